// The on-screen keyboard stand-in. Code opens a keyboard with its options and
// polls the returned keyboard's status; tests (or the main job) play the user:
// type, finish, cancel, lose focus. The call log records opening and each user
// action, but never any text: what is typed can be a password.
//
//   auto kb = device.Keyboard().Open({.text = "name", .secure = true});
//   device.Keyboard().Type("Ada"); device.Keyboard().Finish();
//   kb->status() == TouchScreenKeyboard::Status::Done; kb->text() == "Ada"
#pragma once

#include <memory>
#include <string>

#include "platform/core/reflect/enum_info.hpp"
#include "platform/device/call_log.hpp"

namespace tv::platform {

enum class TouchScreenKeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  Social = 8,
  Search = 9,
  DecimalPad = 10,
};
TV_ENUM(TouchScreenKeyboardType, Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
        EmailAddress, Social, Search, DecimalPad)

// The engine keyboard's own defaults.
struct KeyboardOptions {
  std::string text{};
  TouchScreenKeyboardType keyboardType = TouchScreenKeyboardType::Default;
  bool autocorrection = true;
  bool multiline = false;
  bool secure = false;
  bool alert = false;
  // Shown while the text is empty.
  std::string textPlaceholder{};
  // Characters (code points) the user may enter; 0 for no limit.
  int characterLimit = 0;
};

class TouchScreenKeyboard {
 public:
  enum class Status { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

  explicit TouchScreenKeyboard(KeyboardOptions options) : options_(std::move(options)), text_(options_.text) {}

  Status status() const { return status_; }
  // The initial text until the user types.
  const std::string& text() const { return text_; }
  const KeyboardOptions& options() const { return options_; }
  // Shown: visible or lost focus.
  bool active() const { return status_ == Status::Visible || status_ == Status::LostFocus; }

 private:
  friend class OnScreenKeyboard;
  KeyboardOptions options_;
  std::string text_;
  Status status_ = Status::Visible;
};

class OnScreenKeyboard {
 public:
  explicit OnScreenKeyboard(CallLog& log) : log_(log) {}

  // Shows a keyboard; one already shown is closed as cancelled.
  std::shared_ptr<TouchScreenKeyboard> Open(KeyboardOptions options);
  // The keyboard shown now, or null.
  std::shared_ptr<TouchScreenKeyboard> Current() const;
  bool IsVisible() const { return Current() != nullptr; }

  // The user's side. InvalidOperationException when no keyboard is shown.
  // Typed text beyond the keyboard's character limit is cut off.
  void Type(std::string text);
  void Finish();
  void Cancel();
  void LoseFocus();
  void Focus();

 private:
  TouchScreenKeyboard& Shown(const char* action);
  CallLog& log_;
  std::shared_ptr<TouchScreenKeyboard> current_;
};

const char* ToString(TouchScreenKeyboardType type) noexcept;

}  // namespace tv::platform
