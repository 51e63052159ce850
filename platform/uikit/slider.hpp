// The slider: a selectable holding a value between a minimum and a maximum
// (optionally whole numbers). A primary-button press or drag on it moves the
// value to the pointer's place along its rectangle, in its direction. Every
// change of the value, by the user, by code or by a new range that clamps it,
// raises onValueChanged with the new value; SetValueWithoutNotify is silent.
//
//   slider->set_minValue(0); slider->set_maxValue(10); slider->set_wholeNumbers(true);
//   slider->set_value(3.6f);   // 4, raises onValueChanged(4)
#pragma once

#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/uikit/selectable.hpp"

namespace tv::platform {

class Slider : public Selectable, public IInitialisePotentialDrag, public IDrag {
  TV_REFLECTABLE(Slider);

 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  TV_NESTED_ENUM(Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

  Slider() = default;

  Event<float> onValueChanged;

  float minValue() const { return minValue_; }
  void set_minValue(float value);
  float maxValue() const { return maxValue_; }
  void set_maxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool value);
  Direction direction() const { return direction_; }
  void set_direction(Direction value) { direction_ = value; }

  // Kept inside the range (a range given upside down holds the maximum).
  float value() const { return value_; }
  void set_value(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // 0 at the minimum, 1 at the maximum; 0 for an empty range.
  float normalizedValue() const;
  void set_normalizedValue(float value);

  void OnPointerDown(PointerEventData& data) override;
  void OnInitialisePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void Set(float value, bool notify);
  float Clamped(float value) const;
  void MoveTo(const PointerEventData& data);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0;
};

}  // namespace tv::platform
