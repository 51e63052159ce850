/*
 * Extends the toolkit's drag callbacks and late frame step with events and the adaptive mode. A
 * drag runs through OnBeginDrag, OnDrag and OnEndDrag, which share the dragging flag and the last
 * overshoot; disabling interaction clears both and makes the three ignore their input. LateTick
 * reports a changed content size, then, in an adaptive mode, sets the scroll directions and the
 * pivot and returns to the origin when the content's children change.
 */
#include "ui/widgets/scroll_rect.hpp"

#include <algorithm>

#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

TV_TYPE(ScrollRect, platform::ScrollView, "Tarvolin.UI", TV_CALLBACKS(LateTick))
  TV_FIELD(adaptiveMode)
TV_TYPE_END

namespace {

bool IsPrimary(const platform::PointerEventData& data) { return data.button == platform::PointerButton::Left; }

// Having no current engine counts as not running.
bool ProgramRuns() {
  platform::Engine* engine = platform::Engine::TryCurrent();
  return engine && engine->Device().Application().IsPlaying();
}

}  // namespace

void ScrollRect::Interactable(bool value) {
  interactionDisabled_ = !value;
  if (value) return;
  // The drag's own events are ignored from here on, its release too: without
  // this the content would stay where the drag left it until the next drag.
  CancelDrag();
  // Forgets the overshoot, so no released report follows for the cancelled drag.
  draggedOverLimit_.reset();
  Dragging(false);
}

void ScrollRect::Dragging(bool value) {
  if (draggingValue_ == value) return;
  // Stored before the event is raised, so a listener that asks Dragging() sees the new value. A
  // call with the value already held raises nothing.
  draggingValue_ = value;
  if (!draggingChanged.IsEmpty()) draggingChanged.Invoke(value);
}

// False outside a running program, so there an adaptive mode switches both directions off and
// centres the pivot.
bool ScrollRect::HorizontalScrollingNeeded() const { return programRuns_ && HorizontalScrollingNeededNow(); }

bool ScrollRect::VerticalScrollingNeeded() const { return programRuns_ && VerticalScrollingNeededNow(); }

platform::Vector2 ScrollRect::ScaledVelocity() const {
  const platform::RectTransform* view = viewRect();
  const platform::Vector2 size = view ? view->rect().size() : platform::Vector2::zero;
  const platform::Vector2 v = velocity();
  // A velocity of 300 in a viewport 600 wide gives 0.5.
  return platform::Vector2(size.x != 0 ? v.x / size.x : 0, size.y != 0 ? v.y / size.y : 0);
}

platform::Rect ScrollRect::GetContentRectangle(const platform::RectTransform& rectTransform) const {
  platform::RectTransform::Corners corners;
  rectTransform.GetWorldCorners(corners);
  const platform::RectTransform* view = viewRect();
  // Two opposite corners are enough to span the rectangle. Without a viewport they stay in world
  // space.
  platform::Vector3 lowerLeft = corners[0];
  platform::Vector3 upperRight = corners[2];
  if (view) {
    lowerLeft = view->InverseTransformPoint(lowerLeft);
    upperRight = view->InverseTransformPoint(upperRight);
  }
  return platform::Rect(lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
}

void ScrollRect::CollectContent(std::vector<std::int32_t>& into) const {
  into.clear();
  const platform::RectTransform* c = content();
  if (!c) return;
  const std::size_t count = c->childCount();
  for (std::size_t i = 0; i < count; ++i) {
    if (auto* child = dynamic_cast<platform::RectTransform*>(c->GetChild(i))) into.push_back(child->InstanceId());
  }
  // Sorted so that a mere reordering of the children does not count as a change.
  std::sort(into.begin(), into.end());
}

bool ScrollRect::ContentChanged() {
  CollectContent(contentSet_);
  const bool changed = contentSet_ != previousContentSet_;
  // The new ids become the previous ones, and the old buffer is reused by the next call. The
  // remembered set starts empty, so a first call with children present reports a change.
  contentSet_.swap(previousContentSet_);
  return changed;
}

// ---- drags --------------------------------------------------------------------------

void ScrollRect::OnBeginDrag(platform::PointerEventData& data) {
  if (interactionDisabled_) return;
  ScrollView::OnBeginDrag(data);
  if (!startedScrolling.IsEmpty()) startedScrolling.Invoke();
  // The start event above is raised for whichever button drags, but only the primary button on an
  // active view sets the dragging flag.
  if (IsPrimary(data) && isActiveAndEnabled()) Dragging(true);
}

void ScrollRect::OnDrag(platform::PointerEventData& data) {
  if (interactionDisabled_) return;
  const platform::Vector2 n = normalizedPosition();
  // Each axis gives 0 within 0 to 1 and otherwise the signed excess: 1.25 gives 0.25 and -0.5
  // stays -0.5. It is read before the base class handles this drag event, so it describes the
  // position the previous one left.
  const platform::Vector2 overshoot(platform::Mathf::Min(0.0f, n.x) + platform::Mathf::Max(0.0f, n.x - 1),
                                    platform::Mathf::Min(0.0f, n.y) + platform::Mathf::Max(0.0f, n.y - 1));
  if (overshoot.sqrMagnitude() > platform::Mathf::Epsilon) {
    // Kept for OnEndDrag, which reports it once more with the held flag false. Coming back within
    // the limits clears it, and the release then reports nothing.
    draggedOverLimit_ = overshoot;
    if (!draggingOverLimit.IsEmpty()) draggingOverLimit.Invoke(overshoot, velocity(), true);
  } else {
    draggedOverLimit_.reset();
  }
  ScrollView::OnDrag(data);
}

void ScrollRect::OnEndDrag(platform::PointerEventData& data) {
  if (interactionDisabled_) return;
  ScrollView::OnEndDrag(data);
  if (!IsPrimary(data)) return;
  if (draggedOverLimit_) {
    const platform::Vector2 overshoot = *draggedOverLimit_;
    // Cleared before the listeners run, so the next drag starts without an old overshoot.
    draggedOverLimit_.reset();
    if (!draggingOverLimit.IsEmpty()) draggingOverLimit.Invoke(overshoot, velocity(), false);
  }
  Dragging(false);
}

// ---- life -------------------------------------------------------------------------

void ScrollRect::OnCreate() {
  ScrollView::OnCreate();
  programRuns_ = ProgramRuns();
}

void ScrollRect::OnEnable() {
  ScrollView::OnEnable();
  set_normalizedPosition(normalizedPosition());
}

void ScrollRect::OnDisable() {
  ScrollView::OnDisable();
  // A view disabled in mid-drag tells its listeners that dragging is over without waiting for the
  // release.
  Dragging(false);
}

void ScrollRect::ApplyAdaptivePivot(bool horizontalNeeded, bool verticalNeeded) {
  platform::RectTransform* c = content();
  if (!c) return;
  // An axis that needs no scrolling keeps 0.5 and so stays centred; one that does takes the mode's
  // side, with 0 for left or bottom and 1 for right or top. TopLeft with only vertical scrolling
  // needed gives (0.5, 1).
  float x = 0.5f;
  float y = 0.5f;
  switch (adaptiveMode) {
    case AdaptiveMode::TopLeft:
      x = horizontalNeeded ? 0.0f : 0.5f;
      y = verticalNeeded ? 1.0f : 0.5f;
      break;
    case AdaptiveMode::TopCentre:
      y = verticalNeeded ? 1.0f : 0.5f;
      break;
    case AdaptiveMode::TopRight:
      x = horizontalNeeded ? 1.0f : 0.5f;
      y = verticalNeeded ? 1.0f : 0.5f;
      break;
    case AdaptiveMode::MiddleLeft:
      x = horizontalNeeded ? 0.0f : 0.5f;
      break;
    case AdaptiveMode::MiddleRight:
      x = horizontalNeeded ? 1.0f : 0.5f;
      break;
    case AdaptiveMode::BottomLeft:
      x = horizontalNeeded ? 0.0f : 0.5f;
      y = verticalNeeded ? 0.0f : 0.5f;
      break;
    case AdaptiveMode::BottomCentre:
      y = verticalNeeded ? 0.0f : 0.5f;
      break;
    case AdaptiveMode::BottomRight:
      x = horizontalNeeded ? 1.0f : 0.5f;
      y = verticalNeeded ? 0.0f : 0.5f;
      break;
    default:
      return;  // not a mode: the pivot stays
  }
  const platform::Vector2 pivot = c->pivot();
  // Exact, and only on a change: setting a pivot re-lays the whole content.
  if (pivot.x != x || pivot.y != y) c->set_pivot(platform::Vector2(x, y));
}

void ScrollRect::LateTick() {
  ScrollView::LateTick();
  const platform::Vector3 size = contentBounds().size();
  if (!(size == currentContentSize_)) {
    currentContentSize_ = size;
    if (!contentSizeChanged.IsEmpty()) contentSizeChanged.Invoke(size);
  }
  // The size event above is raised in every mode; the steps from here on would override the
  // directions and pivot set by hand.
  if (adaptiveMode == AdaptiveMode::None) return;
  const bool horizontalNeeded = HorizontalScrollingNeeded();
  const bool verticalNeeded = VerticalScrollingNeeded();
  set_horizontal(horizontalNeeded);
  set_vertical(verticalNeeded);
  ApplyAdaptivePivot(horizontalNeeded, verticalNeeded);
  platform::RectTransform* c = content();
  // ContentChanged replaces the remembered children, so it is tested last and runs only when the
  // reset can follow. A call from elsewhere uses up the change, and this step then does not see
  // it.
  if (c && programRuns_ && ContentChanged()) {
    c->set_anchoredPosition(platform::Vector2::zero);
    set_normalizedPosition(platform::Vector2::zero);
    // Stops motion left over from the old children from carrying the new ones away from the
    // origin.
    set_velocity(platform::Vector2::zero);
  }
}

}  // namespace tv::ui
