/*
 * Simulates an on-screen keyboard that the caller drives. Open starts a session, and Type, Focus,
 * LoseFocus, Finish and Cancel then change it. Those five go through Shown, which throws unless
 * the current keyboard is active, so Open must come first. The session is shared with whoever
 * opened it, so they see its text and status change through their own pointer.
 */
#include "platform/device/keyboard.hpp"

#include "platform/core/errors.hpp"

namespace tv::platform {

const char* ToString(TouchScreenKeyboardType type) noexcept {
  switch (type) {
    case TouchScreenKeyboardType::Default: return "Default";
    case TouchScreenKeyboardType::ASCIICapable: return "ASCIICapable";
    case TouchScreenKeyboardType::NumbersAndPunctuation: return "NumbersAndPunctuation";
    case TouchScreenKeyboardType::URL: return "URL";
    case TouchScreenKeyboardType::NumberPad: return "NumberPad";
    case TouchScreenKeyboardType::PhonePad: return "PhonePad";
    case TouchScreenKeyboardType::NamePhonePad: return "NamePhonePad";
    case TouchScreenKeyboardType::EmailAddress: return "EmailAddress";
    case TouchScreenKeyboardType::Social: return "Social";
    case TouchScreenKeyboardType::Search: return "Search";
    case TouchScreenKeyboardType::DecimalPad: return "DecimalPad";
  }
  return "Unknown";
}

std::shared_ptr<TouchScreenKeyboard> OnScreenKeyboard::Open(KeyboardOptions options) {
  // The holder of the previous keyboard learns from this status that it was replaced. One that is
  // no longer active keeps the status it ended with.
  if (current_ && current_->active()) current_->status_ = TouchScreenKeyboard::Status::Canceled;
  // The options without the initial text.
  log_.Record("Keyboard.Open", {ToArg(ToString(options.keyboardType)), ToArg(options.autocorrection),
                                ToArg(options.multiline), ToArg(options.secure), ToArg(options.alert)});
  current_ = std::make_shared<TouchScreenKeyboard>(std::move(options));
  return current_;
}

std::shared_ptr<TouchScreenKeyboard> OnScreenKeyboard::Current() const {
  return current_ && current_->active() ? current_ : nullptr;
}

// Throws before the caller changes or records anything, so a refused action leaves no entry in the
// log.
TouchScreenKeyboard& OnScreenKeyboard::Shown(const char* action) {
  if (!current_ || !current_->active()) {
    throw InvalidOperationException(std::string("Cannot ") + action + ": no on-screen keyboard is shown.");
  }
  return *current_;
}

namespace {

// Cuts after `limit` code points (a limit of 0 or less keeps everything); a
// continuation byte never starts a code point, so a character is never split.
void LimitCharacters(std::string& text, int limit) {
  if (limit <= 0) return;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // With a limit of 2, "aéb" is cut at byte 3: the two bytes of é count once, and b is the third
    // character to start, leaving "aé".
    if (count++ == limit) {
      text.resize(i);
      return;
    }
  }
}

}  // namespace

void OnScreenKeyboard::Type(std::string text) {
  TouchScreenKeyboard& keyboard = Shown("type");
  LimitCharacters(text, keyboard.options_.characterLimit);
  // Replaces the whole text rather than adding to it.
  keyboard.text_ = std::move(text);
  // Records that typing happened, without the text.
  log_.Record("Keyboard.Type");
}

void OnScreenKeyboard::Finish() {
  Shown("finish").status_ = TouchScreenKeyboard::Status::Done;
  log_.Record("Keyboard.Done");
}

void OnScreenKeyboard::Cancel() {
  Shown("cancel").status_ = TouchScreenKeyboard::Status::Canceled;
  log_.Record("Keyboard.Cancel");
}

void OnScreenKeyboard::LoseFocus() {
  Shown("lose focus").status_ = TouchScreenKeyboard::Status::LostFocus;
  log_.Record("Keyboard.LostFocus");
}

void OnScreenKeyboard::Focus() {
  Shown("focus").status_ = TouchScreenKeyboard::Status::Visible;
  log_.Record("Keyboard.Focus");
}

}  // namespace tv::platform
