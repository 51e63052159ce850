/*
 * Runs a text edit as a small state machine around focused_. ActivateInputField starts the edit
 * and opens the keyboard, Tick polls that keyboard each frame, and EndEdit is the single way out
 * for submit, cancel, lost focus, lost selection and disabling. Text from callers and keyboard
 * alike passes through Set, which cuts it with Limited and raises onValueChanged on a real change.
 * Handlers run in the middle of these methods and may end the edit, so focused_ is tested again
 * after them.
 */
#include "platform/uikit/rich_input_field.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/device/device_services.hpp"
#include "platform/device/keyboard.hpp"
#include "platform/engine/engine.hpp"
#include "platform/uikit/event_system.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::RichInputField, tv::platform::Selectable, "Engine")
  tv_b_.template Field<&RichInputField::text_>("text", TV_PRIVATE);
  tv_b_.template Field<&RichInputField::contentType_>("contentType", TV_PRIVATE);
  tv_b_.template Field<&RichInputField::lineType_>("lineType", TV_PRIVATE);
  tv_b_.template Field<&RichInputField::characterLimit_>("characterLimit", TV_PRIVATE);
  tv_b_.template Field<&RichInputField::lineLimit_>("lineLimit", TV_PRIVATE);
  tv_b_.template Field<&RichInputField::readOnly_>("readOnly", TV_PRIVATE);
TV_TYPE_END

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx, so counting the other bytes
// counts code points. In 0xC3 0xA9 only 0xA9 masks to 0x80.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

KeyboardOptions OptionsFor(RichInputField::ContentType type, RichInputField::LineType lines, const std::string& text) {
  using Type = RichInputField::ContentType;
  KeyboardOptions options;
  options.text = text;
  options.multiline = lines != RichInputField::LineType::SingleLine;
  switch (type) {
    case Type::Standard: options.autocorrection = false; break;
    case Type::Autocorrected: break;
    case Type::IntegerNumber: options.keyboardType = TouchScreenKeyboardType::NumberPad; break;
    case Type::DecimalNumber: options.keyboardType = TouchScreenKeyboardType::DecimalPad; break;
    case Type::Alphanumeric: options.keyboardType = TouchScreenKeyboardType::ASCIICapable; break;
    case Type::Name: options.keyboardType = TouchScreenKeyboardType::NamePhonePad; break;
    case Type::EmailAddress: options.keyboardType = TouchScreenKeyboardType::EmailAddress; break;
    case Type::Password: options.secure = true; break;
    case Type::Pin:
      options.keyboardType = TouchScreenKeyboardType::NumberPad;
      options.secure = true;
      break;
    case Type::Custom: break;
  }
  // Digits and secrets must not be rewritten by autocorrection. Standard has it turned off in the
  // switch; the types not named in either place keep the KeyboardOptions default.
  if (type == Type::IntegerNumber || type == Type::DecimalNumber || type == Type::Pin || type == Type::Password) {
    options.autocorrection = false;
  }
  return options;
}

}  // namespace

RichInputField::~RichInputField() = default;

void RichInputField::set_characterLimit(int value) {
  if (characterLimit_ == value) return;
  characterLimit_ = value;
  // Passing text_ to Set is fine although Set assigns text_, because Limited builds a separate
  // string first. Raising the limit does not bring back characters cut earlier.
  Set(text_, true);
}

void RichInputField::set_lineLimit(int value) {
  if (lineLimit_ == value) return;
  lineLimit_ = value;
  Set(text_, true);
}

// Returns the longest prefix that meets both limits; the character pass only looks at what the
// line pass left.
std::string RichInputField::Limited(const std::string& value) const {
  std::size_t end = value.size();
  if (lineLimit_ > 0 && lineType_ != LineType::SingleLine) {
    int lines = 1;
    for (std::size_t i = 0; i < end; ++i) {
      if (value[i] != '\n') continue;
      // The newline that would open one line too many is cut as well: with a limit of 2, "a\nb\nc"
      // ends at index 3 and gives "a\nb".
      if (lines == lineLimit_) {
        end = i;
        break;
      }
      ++lines;
    }
  }
  if (characterLimit_ > 0) {
    int characters = 0;
    for (std::size_t i = 0; i < end; ++i) {
      if (IsContinuationByte(value[i])) continue;
      // Tested at the first byte of the next character, so the cut never splits a multi-byte one.
      if (characters == characterLimit_) {
        end = i;
        break;
      }
      ++characters;
    }
  }
  return value.substr(0, end);
}

void RichInputField::Set(const std::string& value, bool notify) {
  std::string next = Limited(value);
  // Compared after cutting, so input that differs only beyond the limits raises no event.
  if (next == text_) return;
  text_ = std::move(next);
  if (notify && !onValueChanged.IsEmpty()) {
    const std::string shown = text_;  // a handler may change the text again
    onValueChanged.Invoke(shown);
  }
}

void RichInputField::ActivateInputField() {
  if (focused_) return;
  if (!isActiveAndEnabled()) {
    // OnEnable takes the request up again.
    activatePending_ = true;
    return;
  }
  activatePending_ = false;
  // The pending flag is already cleared, so a request on a non-interactable field is dropped, not
  // kept for later.
  if (!IsInteractable()) return;
  // Set before the calls below, so a nested activation returns at the first test.
  focused_ = true;
  textAtActivation_ = text_;
  keyboardText_ = text_;
  // Tick ends the edit when the event system has another object selected, so the selection must
  // move here first.
  if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(&sceneObject());
  EvaluateAndTransition();
  // A read-only field is focused and raises its events, but has no keyboard for Tick to read.
  if (!readOnly_) {
    if (Engine* engine = Engine::TryCurrent()) {
      keyboard_ = engine->Device().Keyboard().Open(OptionsFor(contentType_, lineType_, text_));
    }
  }
  if (!onSelect.IsEmpty()) {
    const std::string shown = text_;
    onSelect.Invoke(shown);
  }
}

void RichInputField::DeactivateInputField() {
  activatePending_ = false;
  if (focused_) EndEdit(false);
}

void RichInputField::EndEdit(bool submit) {
  // State is cleared before the handlers run, so a handler calling DeactivateInputField finds no
  // running edit and the events are not raised twice.
  focused_ = false;
  keyboard_.reset();
  // One copy for the three events, so they report the same text even if a handler changes it.
  const std::string shown = text_;
  if (submit && !onSubmit.IsEmpty()) onSubmit.Invoke(shown);
  if (!onEndEdit.IsEmpty()) onEndEdit.Invoke(shown);
  if (!onDeselect.IsEmpty()) onDeselect.Invoke(shown);
  EvaluateAndTransition();
}

void RichInputField::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  if (IsInteractable()) ActivateInputField();
}

void RichInputField::OnEnable() {
  Selectable::OnEnable();
  if (activatePending_) ActivateInputField();
}

void RichInputField::OnDisable() {
  if (focused_) EndEdit(false);
  Selectable::OnDisable();
}

void RichInputField::Tick() {
  if (!focused_) return;
  EventSystem* events = EventSystem::current();
  if (events && events->currentSelectedGameObject() != &sceneObject()) {
    EndEdit(false);
    return;
  }
  if (!keyboard_) return;
  // Hold the keyboard: a handler below may end the edit and let it go.
  const std::shared_ptr<TouchScreenKeyboard> keyboard = keyboard_;
  // Read before the text is taken over, yet acted on after it, so Done submits what was typed
  // last.
  const TouchScreenKeyboard::Status status = keyboard->status();
  if (status == TouchScreenKeyboard::Status::Canceled) {
    Set(textAtActivation_, true);
    // The onValueChanged handler run by Set may already have ended the edit.
    if (focused_) EndEdit(false);
    return;
  }
  // Against what it last said, so a text cut to the limits is not cut again every frame.
  if (keyboard->text() != keyboardText_) {
    // Keeps the uncut text: with a limit of 3 and "abcd" typed, this holds "abcd" while text_
    // holds "abc".
    keyboardText_ = keyboard->text();
    Set(keyboardText_, true);
  }
  if (!focused_) return;
  if (status == TouchScreenKeyboard::Status::Done) {
    EndEdit(true);
  } else if (status == TouchScreenKeyboard::Status::LostFocus) {
    EndEdit(false);
  }
}

}  // namespace tv::platform
