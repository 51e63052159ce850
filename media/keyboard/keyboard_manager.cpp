/*
 * Runs one on-screen keyboard request at a time. The text overloads pack their arguments into
 * options and pass through Open to the opener-based OpenKeyboard, which stores the keyboard and
 * both callbacks and registers for per-frame updates. OnUpdate then polls the keyboard's status,
 * calls the matching callback and ends through Finished. The held keyboard pointer is the busy
 * flag: while it is set, new requests are refused.
 */
#include "media/keyboard/keyboard_manager.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"

namespace tv::media {

TV_TYPE(KeyboardManager, framework::Manager, "Tarvolin.Input")
TV_TYPE_END

bool KeyboardManager::OpenKeyboard(Opener function, CompletionAction completionAction,
                                   CancelledAction cancelledAction) {
  // A refused request touches none of the stored state, so the open keyboard still reports to its
  // own caller.
  if (keyboard_) {
    if (cancelledAction) cancelledAction();
    return false;
  }
  // An empty function or a null result still counts as accepted: the answer is true, and the next
  // update finishes without calling either callback.
  keyboard_ = function ? function() : nullptr;
  onComplete_ = std::move(completionAction);
  onCancelled_ = std::move(cancelledAction);
  // The manager may still be registered from an earlier request, so it registers only when needed.
  if (!IsRegisteredForUpdate(framework::UpdateType::PerFrame)) RegisterForUpdate(framework::UpdateType::PerFrame);
  return true;
}

bool KeyboardManager::Open(platform::KeyboardOptions options, CompletionAction completionAction,
                           CancelledAction cancelledAction) {
  // The options are taken now; the keyboard opens only if the request is accepted.
  return OpenKeyboard([options = std::move(options)] { return platform::Engine::Current().Device().Keyboard().Open(options); },
                      std::move(completionAction), std::move(cancelledAction));
}

bool KeyboardManager::OpenKeyboard(std::string text, CompletionAction completionAction,
                                   CancelledAction cancelledAction) {
  // Options not named here keep the defaults that KeyboardOptions gives them.
  return Open({.text = std::move(text)}, std::move(completionAction), std::move(cancelledAction));
}

bool KeyboardManager::OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType,
                                   CompletionAction completionAction, CancelledAction cancelledAction) {
  return Open({.text = std::move(text), .keyboardType = keyboardType}, std::move(completionAction),
              std::move(cancelledAction));
}

// The longer overloads differ only in how many flags they take, always in the order
// autocorrection, multiline, secure, alert; swapped booleans would still compile.
bool KeyboardManager::OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType,
                                   bool autocorrection, CompletionAction completionAction,
                                   CancelledAction cancelledAction) {
  return Open({.text = std::move(text), .keyboardType = keyboardType, .autocorrection = autocorrection},
              std::move(completionAction), std::move(cancelledAction));
}

bool KeyboardManager::OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType,
                                   bool autocorrection, bool multiline, CompletionAction completionAction,
                                   CancelledAction cancelledAction) {
  return Open({.text = std::move(text), .keyboardType = keyboardType, .autocorrection = autocorrection,
               .multiline = multiline},
              std::move(completionAction), std::move(cancelledAction));
}

bool KeyboardManager::OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType,
                                   bool autocorrection, bool multiline, bool secure,
                                   CompletionAction completionAction, CancelledAction cancelledAction) {
  return Open({.text = std::move(text), .keyboardType = keyboardType, .autocorrection = autocorrection,
               .multiline = multiline, .secure = secure},
              std::move(completionAction), std::move(cancelledAction));
}

bool KeyboardManager::OpenKeyboard(std::string text, platform::TouchScreenKeyboardType keyboardType,
                                   bool autocorrection, bool multiline, bool secure, bool alert,
                                   CompletionAction completionAction, CancelledAction cancelledAction) {
  // Designated initialisers must follow the order in which KeyboardOptions declares its members.
  return Open({.text = std::move(text), .keyboardType = keyboardType, .autocorrection = autocorrection,
               .multiline = multiline, .secure = secure, .alert = alert},
              std::move(completionAction), std::move(cancelledAction));
}

framework::UpdateState KeyboardManager::OnUpdate() {
  // An opener that gave no keyboard leaves nothing to wait for.
  if (!keyboard_) return Finished();
  switch (keyboard_->status()) {
    case platform::TouchScreenKeyboard::Status::Canceled:
      // The callback runs before the keyboard is released, so IsOpen() is still true inside it and
      // a request made from there is refused.
      if (onCancelled_) onCancelled_();
      return Finished();
    case platform::TouchScreenKeyboard::Status::Done:
      // The text is read while the keyboard is still held; Finished would drop it.
      if (onComplete_) onComplete_(keyboard_->text());
      return Finished();
    case platform::TouchScreenKeyboard::Status::Visible:
    // Losing focus does not end the request: polling goes on until the status is Done or Canceled.
    case platform::TouchScreenKeyboard::Status::LostFocus:
      break;
  }
  return framework::UpdateState::Updating;
}

// Calls neither callback, so calling it directly abandons a request silently. The stored
// callbacks, and whatever they captured, stay until the next accepted request replaces them.
framework::UpdateState KeyboardManager::Finished() {
  keyboard_.reset();
  return framework::UpdateState::Finished;
}

}  // namespace tv::media
