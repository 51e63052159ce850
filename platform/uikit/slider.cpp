/*
 * Implements the slider's value rules and its pointer control. Code and pointer changes meet in
 * Set, which clamps, compares and then notifies; a press or drag gets there through MoveTo, which
 * turns the screen position into a fraction of the rectangle, and set_normalizedValue, which turns
 * the fraction into a value.
 */
#include "platform/uikit/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Slider, tv::platform::Selectable, "Engine")
  tv_b_.template Field<&Slider::minValue_>("minValue", TV_PRIVATE);
  tv_b_.template Field<&Slider::maxValue_>("maxValue", TV_PRIVATE);
  tv_b_.template Field<&Slider::wholeNumbers_>("wholeNumbers", TV_PRIVATE);
  tv_b_.template Field<&Slider::direction_>("direction", TV_PRIVATE);
  tv_b_.template Field<&Slider::value_>("value", TV_PRIVATE);
TV_TYPE_END

void Slider::set_minValue(float value) {
  if (minValue_ == value) return;
  minValue_ = value;
  // Fits the current value to the new bound: with value 8, lowering the maximum from 10 to 5
  // stores 5 and raises the event, while a value of 3 stays and raises nothing.
  Set(value_, true);
}

void Slider::set_maxValue(float value) {
  if (maxValue_ == value) return;
  maxValue_ = value;
  Set(value_, true);
}

void Slider::set_wholeNumbers(bool value) {
  if (wholeNumbers_ == value) return;
  wholeNumbers_ = value;
  Set(value_, true);
}

float Slider::Clamped(float value) const {
  float v = value;
  // NaN fails both comparisons below, so it has to be replaced first.
  if (std::isnan(v)) v = minValue_;
  if (v < minValue_) v = minValue_;
  if (v > maxValue_) v = maxValue_;
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float value, bool notify) {
  const float next = Clamped(value);
  // Compared after clamping, so pushing further past an end raises no repeated events.
  if (next == value_) return;
  value_ = next;
  if (notify && !onValueChanged.IsEmpty()) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  const float range = maxValue_ - minValue_;
  // An empty range would divide by zero.
  if (!(std::fabs(range) > 0)) return 0;
  return std::clamp((value_ - minValue_) / range, 0.f, 1.f);
}

void Slider::set_normalizedValue(float value) {
  const float t = std::clamp(value, 0.f, 1.f);
  set_value(minValue_ + (maxValue_ - minValue_) * t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  // The base runs first, so selection and the pressed state are settled before onValueChanged can
  // fire.
  Selectable::OnPointerDown(data);
  if (data.button == PointerButton::Left && IsInteractable()) MoveTo(data);
}

void Slider::OnInitialisePotentialDrag(PointerEventData& data) {
  // The value follows the finger from the first pixel.
  data.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button == PointerButton::Left && IsInteractable()) MoveTo(data);
}

void Slider::MoveTo(const PointerEventData& data) {
  auto* rect = dynamic_cast<RectTransform*>(&transform());
  if (rect == nullptr) return;
  // The camera comes from the raycast of the press, so it stays the same while a drag wanders off
  // the slider.
  const StandardRaycaster* raycaster = data.pointerPressRaycast.module.get();
  const Camera* camera = raycaster ? raycaster->eventCamera() : nullptr;
  Vector2 local;
  if (!RectGeometry::ScreenPointToLocalPointInRectangle(*rect, data.position, camera, local)) return;
  const Rect area = rect->rect();
  const bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
  const float extent = horizontal ? area.width : area.height;
  if (!(extent > 0)) return;
  float t = horizontal ? (local.x - area.xMin()) / extent : (local.y - area.yMin()) / extent;
  // The fraction grows rightwards or upwards, so the two opposite directions mirror it: 30 units
  // into a 120 wide RightToLeft slider gives 0.25, then 0.75, or 7.5 on a range of 0 to 10.
  if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1 - t;
  set_normalizedValue(t);
}

}  // namespace tv::platform
