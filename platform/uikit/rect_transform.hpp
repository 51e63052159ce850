// The UI toolkit's rectangle transform: a transform whose object is laid out
// as a rectangle inside its parent's. Anchors (fractions of the parent's
// rectangle), the pivot (a fraction of its own), the anchored position (the
// pivot's offset from the anchor reference point) and the size delta (what is
// added to the anchors' span) give its rectangle.
#pragma once

#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

class RectTransform : public Transform {
  TV_REFLECTABLE(RectTransform);

 public:
  RectTransform() = default;

  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 value) { anchorMin_ = value; }
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 value) { anchorMax_ = value; }
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 value) { pivot_ = value; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void set_anchoredPosition(Vector2 value) { anchoredPosition_ = value; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 value) { sizeDelta_ = value; }

  // Its rectangle in its own space, relative to the pivot. A parent that is
  // not a rectangle counts as one of no size.
  Rect rect() const;
  // Sets the size along one axis (0 horizontal, 1 vertical), whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

 private:
  Vector2 ParentSize() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace tv::platform
