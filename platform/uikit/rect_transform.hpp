// The UI toolkit's rectangle transform: a transform whose object is laid out
// as a rectangle inside its parent's. Anchors (fractions of the parent's
// rectangle), the pivot (a fraction of its own), the anchored position (the
// pivot's offset from the anchor reference point) and the size delta (what is
// added to the anchors' span) give its rectangle.
//
// The plain transform's local position stays the pose the hierarchy uses: the
// anchored position is read from it and written into it, and when a rectangle
// changes, its descendants move so that their anchored positions stay. Every
// change of a rectangle reaches OnRectChanged of the behaviours on the object
// and below it.
#pragma once

#include <array>

#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

class RectTransform : public Transform, public ISerialisationCallbacks {
  TV_REFLECTABLE(RectTransform);

 public:
  // Corner order of every corner query: bottom left, top left, top right, bottom right.
  using Corners = std::array<Vector3, 4>;

  RectTransform() = default;

  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 value);
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 value);
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 value);
  Vector2 anchoredPosition() const;
  void set_anchoredPosition(Vector2 value);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 value);

  // Its rectangle in its own space, relative to the pivot. A parent that is
  // not a rectangle counts as one of no size.
  Rect rect() const;
  // The lower-left and upper-right corners' offsets from their anchors.
  Vector2 offsetMin() const;
  void set_offsetMin(Vector2 value);
  Vector2 offsetMax() const;
  void set_offsetMax(Vector2 value);

  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  TV_NESTED_ENUM(Edge, Left, Right, Top, Bottom)
  // Anchors both ends of the edge's axis to that parent edge and places the
  // rectangle `inset` from it with `size` along the axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Sets the size along one axis (0 horizontal, 1 vertical), whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle's corners in its own space and in world space.
  void GetLocalCorners(Corners& corners) const;
  void GetWorldCorners(Corners& corners) const;

  // Re-sends the change to the object's behaviours and its descendants'.
  void ForceUpdateRectTransforms();

  void OnBeforeSave() override;
  void OnAfterLoad() override;

 protected:
  void CopyPoseFrom(const Transform& other) override;

 private:
  // The parent's rectangle (zero size at its pivot when it has none).
  Rect ParentRect() const;
  Rect RectIn(const Rect& parentRect) const;
  // Where the pivot sits, in the parent's space, at anchored position zero.
  Vector2 AnchorReference(const Rect& parentRect) const;
  void SetAnchoredPositionIn(const Rect& parentRect, Vector2 value);
  // Runs a change of this rectangle's layout, keeping its anchored position
  // and its descendants', then tells the subtree.
  template <class F>
  void ChangeLayout(F&& change);
  // The parent's rectangle went from `before` to `after`.
  void ParentRectChanged(const Rect& before, const Rect& after);
  void ChildrenFollow(const Rect& before, const Rect& after);
  void NotifySubtree();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  // The authored form of the anchored position (kept in step when saving).
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace tv::platform
