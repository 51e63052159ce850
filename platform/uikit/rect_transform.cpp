#include "platform/uikit/rect_transform.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::RectTransform, tv::platform::Transform, "Engine")
  tv_b_.template Field<&RectTransform::anchorMin_>("anchorMin", TV_PRIVATE);
  tv_b_.template Field<&RectTransform::anchorMax_>("anchorMax", TV_PRIVATE);
  tv_b_.template Field<&RectTransform::pivot_>("pivot", TV_PRIVATE);
  tv_b_.template Field<&RectTransform::anchoredPosition_>("anchoredPosition", TV_PRIVATE);
  tv_b_.template Field<&RectTransform::sizeDelta_>("sizeDelta", TV_PRIVATE);
TV_TYPE_END

Vector2 RectTransform::ParentSize() const {
  auto* parentRect = dynamic_cast<const RectTransform*>(parent());
  if (!parentRect) return Vector2::zero;
  const Rect r = parentRect->rect();
  return {r.width, r.height};
}

Rect RectTransform::rect() const {
  const Vector2 parentSize = ParentSize();
  const float width = parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float height = parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return Rect(-pivot_.x * width, -pivot_.y * height, width, height);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Vector2 parentSize = ParentSize();
  if (axis == 0) {
    sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  } else {
    sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  }
}

}  // namespace tv::platform
