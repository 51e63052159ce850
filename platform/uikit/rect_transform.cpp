/*
 * Derives a rectangle from its parent's rectangle, the anchors, pivot and size delta, and keeps
 * the transform's local position in agreement with them. Sizes are computed on demand by walking
 * up the parents, while positions are stored and so must be rewritten when a rectangle changes.
 * Layout setters go through ChangeLayout, which restores this object's anchored position, moves
 * the rectangles below and then notifies the subtree once. The live anchored position is read from
 * the local position; the anchoredPosition_ field matters for saving and loading.
 */
#include "platform/uikit/rect_transform.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/toolkit_hooks.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::RectTransform, tv::platform::Transform, "Engine", TV_INTERFACES(ISerialisationCallbacks))
  tv_b_.template Field<&RectTransform::anchorMin_>("anchorMin", TV_PRIVATE);
  tv_b_.template Field<&RectTransform::anchorMax_>("anchorMax", TV_PRIVATE);
  tv_b_.template Field<&RectTransform::pivot_>("pivot", TV_PRIVATE);
  tv_b_.template Field<&RectTransform::anchoredPosition_>("anchoredPosition", TV_PRIVATE);
  tv_b_.template Field<&RectTransform::sizeDelta_>("sizeDelta", TV_PRIVATE);
TV_TYPE_END

Rect RectTransform::ParentRect() const {
  if (auto* parentRect = dynamic_cast<const RectTransform*>(parent())) return parentRect->rect();
  return Rect();
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
  // The anchors' span plus the size delta: a parent width of 200, anchors 0.25 and 0.75 and a
  // delta of 20 give 120. With pivot 0.5 the rectangle then starts at x = -60.
  const float width = parentRect.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float height = parentRect.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return Rect(-pivot_.x * width, -pivot_.y * height, width, height);
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
  const Vector2 lo(parentRect.x + parentRect.width * anchorMin_.x, parentRect.y + parentRect.height * anchorMin_.y);
  const Vector2 hi(parentRect.x + parentRect.width * anchorMax_.x, parentRect.y + parentRect.height * anchorMax_.y);
  // The pivot picks the point between the two anchors. With a parent from -100 to 100, anchors 0
  // and 1 and pivot 0.25, the reference is x = -50.
  return lo + Vector2::Scale(hi - lo, pivot_);
}

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 local = localPosition();
  return Vector2(local.x, local.y) - AnchorReference(ParentRect());
}

void RectTransform::SetAnchoredPositionIn(const Rect& parentRect, Vector2 value) {
  anchoredPosition_ = value;
  const Vector2 at = AnchorReference(parentRect) + value;
  set_localPosition(Vector3(at.x, at.y, localPosition().z));
}

template <class F>
void RectTransform::ChangeLayout(F&& change) {
  const Rect parentRect = ParentRect();
  // Must be read before the change runs, since the anchor reference it is measured from depends on
  // the anchors and the pivot.
  const Vector2 kept = anchoredPosition();
  const Rect before = RectIn(parentRect);
  change();
  SetAnchoredPositionIn(parentRect, kept);
  ChildrenFollow(before, RectIn(parentRect));
  NotifySubtree();
}

void RectTransform::ChildrenFollow(const Rect& before, const Rect& after) {
  SceneObject& self = sceneObject();
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    // A child with a plain transform ends the walk: rectangles below it see a parent of zero size,
    // which this change does not alter.
    if (auto* child = dynamic_cast<RectTransform*>(&self.GetChild(i)->transform())) {
      child->ParentRectChanged(before, after);
    }
  }
}

void RectTransform::ParentRectChanged(const Rect& before, const Rect& after) {
  const Vector3 local = localPosition();
  // Measured against the old parent rectangle; anchoredPosition() would already use the new one
  // and give a wrong offset. No notification is sent here, as the ChangeLayout that started the
  // walk notifies the whole subtree afterwards.
  const Vector2 kept = Vector2(local.x, local.y) - AnchorReference(before);
  const Rect ownBefore = RectIn(before);
  SetAnchoredPositionIn(after, kept);
  ChildrenFollow(ownBefore, RectIn(after));
}

void RectTransform::NotifySubtree() {
  uikit_detail::SendToSubtree<&uikit_detail::ToolkitHooks::RectChanged>(sceneObject());
}

void RectTransform::set_anchorMin(Vector2 value) {
  ChangeLayout([&] { anchorMin_ = value; });
}
void RectTransform::set_anchorMax(Vector2 value) {
  ChangeLayout([&] { anchorMax_ = value; });
}
void RectTransform::set_pivot(Vector2 value) {
  ChangeLayout([&] { pivot_ = value; });
}
void RectTransform::set_sizeDelta(Vector2 value) {
  ChangeLayout([&] { sizeDelta_ = value; });
}

void RectTransform::set_anchoredPosition(Vector2 value) {
  SetAnchoredPositionIn(ParentRect(), value);
  NotifySubtree();
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2(1, 1) - pivot_);
}

void RectTransform::set_offsetMin(Vector2 value) {
  const Vector2 offset = value - offsetMin();
  // Moves the pivot so that the opposite corner stays put. With pivot 0.5, size delta 100 and
  // position 0, changing the minimum from -50 to -70 gives offset -20, position -10 and delta 120,
  // so the maximum stays 50.
  const Vector2 position = anchoredPosition() + Vector2::Scale(offset, Vector2(1, 1) - pivot_);
  ChangeLayout([&] { sizeDelta_ = sizeDelta_ - offset; });
  // Has to follow ChangeLayout, which puts the old anchored position back; the subtree is
  // therefore notified twice.
  set_anchoredPosition(position);
}

void RectTransform::set_offsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  // Mirror of set_offsetMin: shifting by the pivot's share of the growth keeps the minimum corner
  // where it was.
  const Vector2 position = anchoredPosition() + Vector2::Scale(offset, pivot_);
  ChangeLayout([&] { sizeDelta_ = sizeDelta_ + offset; });
  set_anchoredPosition(position);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  const float anchor = fromEnd ? 1.0f : 0.0f;
  Vector2 position = anchoredPosition();
  Vector2 delta = sizeDelta_;
  Vector2 lo = anchorMin_;
  Vector2 hi = anchorMax_;
  if (axis == 0) {
    lo.x = hi.x = anchor;
    delta.x = size;
    // Both anchors sit on the edge, so the position is the pivot's distance from it, negative when
    // measured from the far end. Inset 10, size 40 and pivot 0.5 give 30 from the left or -30 from
    // the right.
    position.x = fromEnd ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    lo.y = hi.y = anchor;
    delta.y = size;
    position.y = fromEnd ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  ChangeLayout([&] {
    anchorMin_ = lo;
    anchorMax_ = hi;
    sizeDelta_ = delta;
  });
  set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Rect parentRect = ParentRect();
  Vector2 delta = sizeDelta_;
  if (axis == 0) {
    // Inverts the formula in RectIn: for size 120 in a parent 200 wide with an anchor span of 0.5,
    // the delta becomes 20.
    delta.x = size - parentRect.width * (anchorMax_.x - anchorMin_.x);
  } else {
    delta.y = size - parentRect.height * (anchorMax_.y - anchorMin_.y);
  }
  set_sizeDelta(delta);
}

void RectTransform::GetLocalCorners(Corners& corners) const {
  const Rect r = rect();
  corners[0] = Vector3(r.xMin(), r.yMin(), 0);
  corners[1] = Vector3(r.xMin(), r.yMax(), 0);
  corners[2] = Vector3(r.xMax(), r.yMax(), 0);
  corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Corners& corners) const {
  GetLocalCorners(corners);
  const Matrix4x4 toWorld = localToWorldMatrix();
  for (Vector3& corner : corners) corner = toWorld.MultiplyPoint3x4(corner);
}

void RectTransform::ForceUpdateRectTransforms() { NotifySubtree(); }

void RectTransform::OnBeforeSave() { anchoredPosition_ = anchoredPosition(); }

void RectTransform::OnAfterLoad() {
  // Uses the stored field, because anchoredPosition() would only read back the local position
  // being replaced here. The parents' layout fields must already be loaded, but their positions
  // need not be, since rect() does not use them.
  const Vector2 at = AnchorReference(ParentRect()) + anchoredPosition_;
  set_localPosition(Vector3(at.x, at.y, localPosition().z));
}

void RectTransform::CopyPoseFrom(const Transform& other) {
  Transform::CopyPoseFrom(other);
  if (auto* rectOther = dynamic_cast<const RectTransform*>(&other)) {
    // Written directly rather than through the setters, so this copy itself neither moves children
    // nor notifies the subtree.
    anchorMin_ = rectOther->anchorMin_;
    anchorMax_ = rectOther->anchorMax_;
    pivot_ = rectOther->pivot_;
    sizeDelta_ = rectOther->sizeDelta_;
    // Asks the getter, as the other's stored field can lag behind its local position.
    anchoredPosition_ = rectOther->anchoredPosition();
  } else {
    anchoredPosition_ = anchoredPosition();
  }
}

}  // namespace tv::platform
