/*
 * Scrolls a content rectangle inside a view by moving the content's anchored position. Limits and
 * normalised positions are worked out from viewBounds_ and contentBounds_, both in the view's
 * local space; UpdateBounds refreshes them and has to run after anything moves or resizes. Drag
 * handlers place the content directly, while LateTick applies spring-back and inertia when no drag
 * is running, samples the drag's speed when one is, and raises onValueChanged if something changed
 * since its last snapshot. CalculateOffset is the shared rule for how far the content has left its
 * limits.
 */
#include "platform/uikit/scroll_rect.hpp"

#include "platform/core/maths/mathf.hpp"
#include "platform/core/maths/matrix4x4.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::ScrollView, tv::platform::Behaviour, "Engine", TV_CALLBACKS(LateTick))
  tv_b_.template Field<&ScrollView::content_>("content", TV_PRIVATE);
  tv_b_.template Field<&ScrollView::horizontal_>("horizontal", TV_PRIVATE);
  tv_b_.template Field<&ScrollView::vertical_>("vertical", TV_PRIVATE);
  tv_b_.template Field<&ScrollView::movementType_>("movementType", TV_PRIVATE);
  tv_b_.template Field<&ScrollView::elasticity_>("elasticity", TV_PRIVATE);
  tv_b_.template Field<&ScrollView::inertia_>("inertia", TV_PRIVATE);
  tv_b_.template Field<&ScrollView::decelerationRate_>("decelerationRate", TV_PRIVATE);
  tv_b_.template Field<&ScrollView::scrollSensitivity_>("scrollSensitivity", TV_PRIVATE);
  tv_b_.template Field<&ScrollView::viewport_>("viewport", TV_PRIVATE);
TV_TYPE_END

namespace {

// The camera the press was seen through (none for an overlay canvas).
const Camera* PressCamera(const PointerEventData& data) {
  StandardRaycaster* module = data.pointerPressRaycast.module.get();
  // Falls back to what the pointer is over now when the press recorded no raycaster.
  if (!module) module = data.pointerCurrentRaycast.module.get();
  return module ? module->eventCamera() : nullptr;
}

float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// The viewport if one is set, else this object's own rectangle. The result is null when its
// transform is not a RectTransform, so callers test it.
RectTransform* ScrollView::viewRect() const {
  if (RectTransform* view = viewport_.get()) return view;
  return dynamic_cast<RectTransform*>(&transform());
}

// ---- bounds -------------------------------------------------------------------------

Bounds ScrollView::MeasureContentBounds() const {
  const RectTransform* c = content_.get();
  const RectTransform* view = viewRect();
  if (!c || !view) return Bounds();
  RectTransform::Corners corners;
  c->GetWorldCorners(corners);
  // Corners go from world to view space, so content that is scaled or rotated against the view
  // gets the box enclosing it there.
  const Matrix4x4 toView = view->worldToLocalMatrix();
  // Infinite seeds let the first corner replace both ends.
  Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
  Vector3 hi(Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity);
  for (const Vector3& corner : corners) {
    const Vector3 p = toView.MultiplyPoint3x4(corner);
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // Starts as a point at lo and grows to reach hi.
  Bounds bounds(lo, Vector3::zero);
  bounds.Encapsulate(hi);
  return bounds;
}

// Pads content smaller than the view up to the view's size, so the limits hold it in place instead
// of letting it roam. The shift keeps the pivot side fixed: view 100, content 0 to 60 and pivot 0
// give an excess of 40, moving the centre from 30 to 50, which is 0 to 100.
void ScrollView::AdjustBounds(const Bounds& view, Vector2 pivot, Vector3& contentSize, Vector3& contentPosition) {
  const Vector3 excess = view.size() - contentSize;
  if (excess.x > 0) {
    contentPosition.x -= excess.x * (pivot.x - 0.5f);
    contentSize.x = view.size().x;
  }
  if (excess.y > 0) {
    contentPosition.y -= excess.y * (pivot.y - 0.5f);
    contentSize.y = view.size().y;
  }
}

void ScrollView::UpdateBounds() {
  const RectTransform* view = viewRect();
  if (view) {
    const Rect r = view->rect();
    viewBounds_ = Bounds(Vector3(r.center().x, r.center().y, 0), Vector3(r.width, r.height, 0));
  } else {
    viewBounds_ = Bounds();
  }
  contentBounds_ = MeasureContentBounds();
  const RectTransform* c = content_.get();
  // Without content the bounds stay the empty ones from MeasureContentBounds.
  if (!c) return;
  Vector3 size = contentBounds_.size();
  Vector3 position = contentBounds_.center;
  AdjustBounds(viewBounds_, c->pivot(), size, position);
  contentBounds_ = Bounds(position, size);
}

// Returns the correction that brings the content, once moved by delta, back to the view's edges;
// zero while it covers the view, on a disabled axis or when movement is unrestricted. With the
// view at 0 to 100 and content at 0 to 300, a delta of 20 opens a gap on the left and gives -20,
// while -250 leaves the right edge at 50 and gives 50.
Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector3 lo = contentBounds_.min();
  Vector3 hi = contentBounds_.max();
  const Vector3 viewLo = viewBounds_.min();
  const Vector3 viewHi = viewBounds_.max();
  if (horizontal_) {
    lo.x += delta.x;
    hi.x += delta.x;
    const float maxOffset = viewHi.x - hi.x;
    const float minOffset = viewLo.x - lo.x;
    if (minOffset < -kOffsetTolerance) {
      offset.x = minOffset;
    } else if (maxOffset > kOffsetTolerance) {
      offset.x = maxOffset;
    }
  }
  if (vertical_) {
    lo.y += delta.y;
    hi.y += delta.y;
    const float maxOffset = viewHi.y - hi.y;
    const float minOffset = viewLo.y - lo.y;
    // The top edge is tested first here, so it decides if both edges fall short.
    if (maxOffset > kOffsetTolerance) {
      offset.y = maxOffset;
    } else if (minOffset < -kOffsetTolerance) {
      offset.y = minOffset;
    }
  }
  return offset;
}

// Maps an overshoot to the smaller distance the content may show, keeping its sign and staying
// below viewSize however far the pull goes. An overshoot of 100 in a view of 100 gives (1 - 1 /
// 1.55) * 100, about 35.5.
float ScrollView::RubberDelta(float overStretching, float viewSize) {
  if (viewSize == 0) return 0;
  return (1 - (1 / ((Mathf::Abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(overStretching);
}

// Uses the bounds as last updated; the margin keeps rounding differences from counting as
// overflow.
bool ScrollView::HorizontalScrollingNeededNow() const {
  return contentBounds_.size().x > viewBounds_.size().x + kScrollingNeededMargin;
}

bool ScrollView::VerticalScrollingNeededNow() const {
  return contentBounds_.size().y > viewBounds_.size().y + kScrollingNeededMargin;
}

// ---- normalised position ------------------------------------------------------------

float ScrollView::NormalizedPositionOnAxis(int axis) const {
  const float contentSize = Axis(contentBounds_.size(), axis);
  const float viewSize = Axis(viewBounds_.size(), axis);
  const float contentMin = Axis(contentBounds_.min(), axis);
  const float viewMin = Axis(viewBounds_.min(), axis);
  // With nothing hidden the ratio below would divide by zero or turn negative, so the answer is
  // one end or the other.
  if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize)) return viewMin > contentMin ? 1.0f : 0.0f;
  // 0 when the content's left or bottom edge meets the view's, 1 at the opposite end. View 0 to
  // 100 with content -50 to 250 gives 50 / 200 = 0.25.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

Vector2 ScrollView::normalizedPosition() {
  UpdateBounds();
  return Vector2(NormalizedPositionOnAxis(0), NormalizedPositionOnAxis(1));
}

void ScrollView::set_normalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

float ScrollView::horizontalNormalizedPosition() {
  UpdateBounds();
  return NormalizedPositionOnAxis(0);
}

float ScrollView::verticalNormalizedPosition() {
  UpdateBounds();
  return NormalizedPositionOnAxis(1);
}

// Moves one axis, even one closed to dragging, and does not clamp value to the range 0 to 1.
void ScrollView::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content_.get();
  if (!c) return;
  // The hidden length depends on the content's size, so layout must have run before the bounds are
  // measured.
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  const float hidden = Axis(contentBounds_.size(), axis) - Axis(viewBounds_.size(), axis);
  // Where the content's lower edge should lie: 200 hidden, a value of 0.25 and a view starting at
  // 0 give -50. The anchored position then shifts by the difference from the present edge.
  const float contentMin = Axis(viewBounds_.min(), axis) - value * hidden;
  Vector2 anchored = c->anchoredPosition();
  const float target = anchored[axis] + contentMin - Axis(contentBounds_.min(), axis);
  if (Mathf::Abs(anchored[axis] - target) > kScrollingNeededMargin) {
    anchored[axis] = target;
    c->set_anchoredPosition(anchored);
    // Otherwise leftover inertia would carry the content away from the position just set.
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

void ScrollView::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content_.get();
  if (!c) return;
  const Vector2 current = c->anchoredPosition();
  // A disabled axis keeps its current coordinate, whatever the drag or inertia asked for.
  if (!horizontal_) position.x = current.x;
  if (!vertical_) position.y = current.y;
  // Exact: the equality of vectors would let sub-threshold moves pile up unseen.
  if (position.x != current.x || position.y != current.y) {
    c->set_anchoredPosition(position);
    UpdateBounds();
  }
}

// ---- drags --------------------------------------------------------------------------

void ScrollView::OnInitialisePotentialDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  // A press halts gliding content, even if no drag follows.
  velocity_ = Vector2::zero;
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  if (!isActiveAndEnabled()) return;
  RectTransform* view = viewRect();
  RectTransform* c = content_.get();
  if (!view || !c) return;
  UpdateBounds();
  pointerStartLocalCursor_ = Vector2::zero;
  RectGeometry::ScreenPointToLocalPointInRectangle(*view, data.position, PressCamera(data), pointerStartLocalCursor_);
  // The drag is measured from this start, so clamping or resistance in one event does not build up
  // as error in the next.
  contentStartPosition_ = c->anchoredPosition();
  // Set last, so OnDrag only works with a recorded start.
  dragging_ = true;
}

void ScrollView::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  // velocity_ is left alone; LateTick turns it into the glide after release.
  dragging_ = false;
}

void ScrollView::OnDrag(PointerEventData& data) {
  if (!dragging_) return;
  if (data.button != PointerButton::Left) return;
  if (!isActiveAndEnabled()) return;
  RectTransform* view = viewRect();
  RectTransform* c = content_.get();
  if (!view || !c) return;
  Vector2 cursor;
  if (!RectGeometry::ScreenPointToLocalPointInRectangle(*view, data.position, PressCamera(data), cursor)) return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (cursor - pointerStartLocalCursor_);
  // The bounds describe the content where it is now, so the delta is taken from the current
  // position, not from the drag's start.
  const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    // Adding the offset put the content at its limit; this gives back the damped part. Pulled 100
    // too far right in a view of 100, the offset is -100 and the content ends about 35.5 beyond
    // the edge.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

// ---- frame --------------------------------------------------------------------------

void ScrollView::EnsureLayoutHasRebuilt() {
  if (hasRebuiltLayout_) return;
  // Before its first layout the content may not have its size yet.
  LayoutRebuilder* rebuilder = LayoutRebuilder::Current();
  // Layout cannot be started from within itself. The flag stays unset, so a later call tries
  // again.
  if (rebuilder && rebuilder->rebuilding()) return;
  if (rebuilder) rebuilder->PerformLayout();
  hasRebuiltLayout_ = true;
}

void ScrollView::UpdatePrevData() {
  const RectTransform* c = content_.get();
  prevPosition_ = c ? c->anchoredPosition() : Vector2::zero;
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
}

void ScrollView::OnEnable() {}

void ScrollView::OnDisable() {
  dragging_ = false;
  // Makes the next use after enabling run the layout once more.
  hasRebuiltLayout_ = false;
  velocity_ = Vector2::zero;
}

void ScrollView::LateTick() {
  RectTransform* c = content_.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  // Unscaled time, so scrolling goes on at its usual pace when game time is slowed or paused.
  const float dt = Time::UnscaledDeltaTime();
  const Vector2 offset = CalculateOffset(Vector2::zero);
  const bool moving = offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0;
  if (!dragging_ && moving) {
    const Vector2 anchored = c->anchoredPosition();
    Vector2 position = anchored;
    for (int axis = 0; axis < 2; ++axis) {
      // Spring-back takes precedence over inertia on an axis outside its limits. SmoothDamp
      // updates speed through its reference, and that carries over to the next frame.
      if (movementType_ == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        position[axis] = Mathf::SmoothDamp(anchored[axis], anchored[axis] + offset[axis], speed, elasticity_,
                                           Mathf::Infinity, dt);
        if (Mathf::Abs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia_) {
        // The power makes the decay independent of frame rate: at a rate of 0.1, a velocity of
        // 1000 falls to 100 after one second, however many frames it took.
        velocity_[axis] *= Mathf::Pow(decelerationRate_, dt);
        // Decay alone would never reach zero, so small speeds are cut to let the content come to
        // rest.
        if (Mathf::Abs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - anchored);
    SetContentAnchoredPosition(position);
  }
  // Blends in the speed since the last snapshot, so release follows the recent motion and not one
  // jerky frame; at a dt of 0.02 the new sample weighs 0.2. A zero dt would divide by zero.
  if (dragging_ && inertia_ && dt > 0) {
    const Vector2 dragVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, dragVelocity, dt * 10);
  }
  const bool changed = !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
                       !(c->anchoredPosition() == prevPosition_);
  if (changed) {
    if (!onValueChanged.IsEmpty()) onValueChanged.Invoke(normalizedPosition());
    // Taken after the handler, so content moved by the handler counts as seen and raises no second
    // event next frame.
    UpdatePrevData();
  }
}

}  // namespace tv::platform
