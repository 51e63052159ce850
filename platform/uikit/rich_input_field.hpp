// The rich-text input field. Selecting it (a click, Select or
// ActivateInputField) focuses it and shows the device's on-screen keyboard
// with options from its content type; while focused it reads the keyboard
// once per frame: typed text becomes its text (cut to the character and line
// limits, otherwise stored as typed), Done submits and ends the edit, losing
// the keyboard's focus ends the edit, a cancel (or another caller taking the
// keyboard) puts back the text it had when the edit began and ends the edit.
// Another object taking the event system's selection also ends the edit.
//
// Events: onValueChanged(text) on every change of the text, onSubmit(text),
// then onEndEdit(text) when an edit ends, onSelect / onDeselect around it.
#pragma once

#include <memory>
#include <string>

#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/uikit/selectable.hpp"

namespace tv::platform {

class TouchScreenKeyboard;

class RichInputField : public Selectable, public IPointerClick {
  TV_REFLECTABLE(RichInputField);

 public:
  enum class ContentType {
    Standard = 0, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin, Custom
  };
  TV_NESTED_ENUM(ContentType, Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress,
                 Password, Pin, Custom)
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  TV_NESTED_ENUM(LineType, SingleLine, MultiLineSubmit, MultiLineNewline)

  RichInputField() = default;
  ~RichInputField() override;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;
  Event<const std::string&> onSelect;
  Event<const std::string&> onDeselect;

  const std::string& text() const { return text_; }
  // Cut to the limits; raises onValueChanged when the text changes.
  void set_text(const std::string& value) { Set(value, true); }
  void SetTextWithoutNotify(const std::string& value) { Set(value, false); }

  ContentType contentType() const { return contentType_; }
  void set_contentType(ContentType value) { contentType_ = value; }
  LineType lineType() const { return lineType_; }
  void set_lineType(LineType value) { lineType_ = value; }
  // Characters (code points) at most; 0 for no limit. A new limit cuts the text.
  int characterLimit() const { return characterLimit_; }
  void set_characterLimit(int value);
  // Lines at most for a multi-line field; 0 for no limit.
  int lineLimit() const { return lineLimit_; }
  void set_lineLimit(int value);
  bool readOnly() const { return readOnly_; }
  void set_readOnly(bool value) { readOnly_ = value; }

  bool isFocused() const { return focused_; }
  // The keyboard of the running edit; null when none is shown for it.
  TouchScreenKeyboard* keyboard() const { return keyboard_.get(); }

  // Focuses the field (nothing while it is not interactable); a field not yet
  // active and enabled is focused as it becomes so.
  void ActivateInputField();
  void Select() { ActivateInputField(); }
  // Ends a running edit: onEndEdit, then onDeselect.
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Tick() override;

 private:
  void Set(const std::string& value, bool notify);
  std::string Limited(const std::string& value) const;
  void EndEdit(bool submit);

  std::string text_;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  int characterLimit_ = 0;
  int lineLimit_ = 0;
  bool readOnly_ = false;

  bool focused_ = false;
  bool activatePending_ = false;
  std::string textAtActivation_;
  std::string keyboardText_;
  std::shared_ptr<TouchScreenKeyboard> keyboard_;
};

}  // namespace tv::platform
