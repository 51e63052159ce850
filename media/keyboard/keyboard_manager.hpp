// Opens the device's on-screen keyboard for one caller at a time and reports
// the entered text or the cancellation through the caller's callbacks, polling
// the keyboard once per frame through the frame loop. The entered text only
// ever reaches the completion callback: nothing here logs it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/managers/manager.hpp"
#include "platform/device/keyboard.hpp"

namespace tv::media {

class KeyboardManager : public framework::Manager {
  TV_REFLECTABLE(KeyboardManager);

 public:
  using Keyboard = std::shared_ptr<platform::TouchScreenKeyboard>;
  using Opener = std::function<Keyboard()>;
  using CompletionAction = std::function<void(const std::string&)>;
  using CancelledAction = std::function<void()>;

  KeyboardManager() = default;

  // Runs the opener only when no keyboard is open; otherwise calls this
  // request's cancelledAction at once and answers false.
  bool OpenKeyboard(Opener function, CompletionAction completionAction, CancelledAction cancelledAction);
  bool OpenKeyboard(std::string text, CompletionAction completionAction, CancelledAction cancelledAction);
  bool OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType,
                    CompletionAction completionAction, CancelledAction cancelledAction);
  bool OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType, bool autocorrection,
                    CompletionAction completionAction, CancelledAction cancelledAction);
  bool OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType, bool autocorrection,
                    bool multiline, CompletionAction completionAction, CancelledAction cancelledAction);
  bool OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType, bool autocorrection,
                    bool multiline, bool secure, CompletionAction completionAction, CancelledAction cancelledAction);
  bool OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType, bool autocorrection,
                    bool multiline, bool secure, bool alert, CompletionAction completionAction,
                    CancelledAction cancelledAction);

  bool IsOpen() const { return keyboard_ != nullptr; }

  framework::UpdateState OnUpdate() override;
  // Forgets the open keyboard.
  framework::UpdateState Finished();

 private:
  bool Open(platform::KeyboardOptions options, CompletionAction completionAction, CancelledAction cancelledAction);

  Keyboard keyboard_;
  CompletionAction onComplete_;
  CancelledAction onCancelled_;
};

}  // namespace tv::media
