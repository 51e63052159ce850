/*
 * Keeps a target page and glides the scroll view to it over successive frame updates. The target
 * is set by game code, or by the end of a drag from what is in view and how fast it moves; a
 * change of content size rebuilds the page list and keeps the target. Each of these ends in
 * StartSnapping, which registers for the frame update, and OnUpdate does the moving until it
 * arrives or a drag takes over. Page numbers are indexes into pageList_, so they shift when pages
 * appear or go.
 */
#include "ui/widgets/scroll_view_page_snap.hpp"

#include <cmath>
#include <limits>

#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"

namespace tv::ui {

TV_TYPE(ScrollViewPageSnap, framework::FrameworkBehaviour, "Tarvolin.UI")
  TV_FIELD(scrollRect)
  TV_FIELD(content)
  TV_FIELD(smoothing)
  TV_FIELD(jogVelocityThreshold)
TV_TYPE_END

namespace scroll_detail {

// Scrolling covers the content size less the viewport size, so that difference is the divisor.
// With content from x 0, 3000 wide, and a viewport 1000 wide, an aim at 1000 gives 1000 / 2000 =
// 0.5.
platform::Vector2 NormalisedTarget(const platform::Rect& contentRect, platform::Vector2 viewSize, platform::Vector2 aim) {
  const platform::Rect scrollable(contentRect.x, contentRect.y, contentRect.width - viewSize.x,
                                  contentRect.height - viewSize.y);
  auto along = [](float at, float from, float size) {
    return size == 0 ? 0.0f : platform::Mathf::Clamp01((at - from) / size);
  };
  return platform::Vector2(along(aim.x, scrollable.x, scrollable.width), along(aim.y, scrollable.y, scrollable.height));
}

float ArrivalThreshold(const platform::Rect& contentRect, float epsilon) {
  // No height: any distance counts as arrived.
  if (contentRect.height == 0) return std::numeric_limits<float>::infinity();
  // One content unit as a fraction of the height, squared because the caller compares squared
  // lengths. A height of 500 gives 0.002 squared, 4e-6; at 2000 the square is 2.5e-7, and an
  // epsilon of 1e-6 takes over.
  const float perUnit = 1.0f / contentRect.height;
  return platform::Mathf::Max(perUnit * perUnit, epsilon);
}

}  // namespace scroll_detail

void ScrollViewPageSnap::OnCreate() {
  FrameworkBehaviour::OnCreate();
  created_ = true;
  pageList_.clear();
  if (ScrollRect* view = scrollRect.get()) {
    view->contentSizeChanged += platform::Delegate<void(platform::Vector3)>(this, &ScrollViewPageSnap::ContentSizeChanged);
    view->draggingChanged += platform::Delegate<void(bool)>(this, &ScrollViewPageSnap::DraggingChanged);
    view->draggingOverLimit += platform::Delegate<void(platform::Vector2, platform::Vector2, bool)>(
        this, &ScrollViewPageSnap::PassOnDraggingOverLimit);
    // scrollRect is a public field and may point elsewhere by the time of OnDestroy.
    subscribed_ = scrollRect;
  }
}

void ScrollViewPageSnap::OnDestroy() {
  if (ScrollRect* view = subscribed_.get()) {
    view->contentSizeChanged -= platform::Delegate<void(platform::Vector3)>(this, &ScrollViewPageSnap::ContentSizeChanged);
    view->draggingChanged -= platform::Delegate<void(bool)>(this, &ScrollViewPageSnap::DraggingChanged);
    view->draggingOverLimit -= platform::Delegate<void(platform::Vector2, platform::Vector2, bool)>(
        this, &ScrollViewPageSnap::PassOnDraggingOverLimit);
  }
  subscribed_.reset();
  created_ = false;
  FrameworkBehaviour::OnDestroy();
}

void ScrollViewPageSnap::PassOnDraggingOverLimit(platform::Vector2 overshoot, platform::Vector2 velocity, bool held) {
  if (!draggingOverLimit.IsEmpty()) draggingOverLimit.Invoke(overshoot, velocity, held);
}

void ScrollViewPageSnap::StartSnapping() {
  // Before its creation (an object never active yet) there is nothing to run it.
  if (!created_) return;
  // A glide already under way keeps its registration and turns to the new page, as OnUpdate reads
  // targetPage_ afresh each time.
  if (!IsRegisteredForUpdate(framework::UpdateType::PerFrame)) RegisterForUpdate(framework::UpdateType::PerFrame);
}

int ScrollViewPageSnap::ClampPage(int page) const {
  if (page < 0) return 0;
  if (page > PageCount() - 1) return PageCount() - 1;
  return page;
}

void ScrollViewPageSnap::ActivePage(int value) {
  // The end of the drag picks its own target in DraggingChanged, which would overwrite this one.
  if (scrollRect && scrollRect->Dragging()) return;
  targetPage_ = ClampPage(value);
  StartSnapping();
}

bool ScrollViewPageSnap::Interactable() const { return scrollRect && scrollRect->Interactable(); }

void ScrollViewPageSnap::Interactable(bool value) {
  if (ScrollRect* view = scrollRect.get()) view->Interactable(value);
}

void ScrollViewPageSnap::ContentSizeChanged(platform::Vector3 size) {
  (void)size;
  // Inactive children are left out, so a page's index can differ from its child index: with the
  // first child hidden, the second is page 0.
  pageList_.clear();
  const ScrollRect* view = scrollRect.get();
  const platform::RectTransform* pages = view ? view->content() : nullptr;
  if (pages) {
    for (std::size_t i = 0; i < pages->childCount(); ++i) {
      auto* page = dynamic_cast<platform::RectTransform*>(pages->GetChild(i));
      if (page && page->sceneObject().IsActiveInHierarchy()) pageList_.emplace_back(page);
    }
  }
  // targetPage_ is left as it was; OnUpdate clamps it to the new list and moves to where that page
  // now lies.
  StartSnapping();
}

void ScrollViewPageSnap::DraggingChanged(bool dragging) {
  // The start of a drag needs no work here, since OnUpdate sees it through Dragging and stops.
  if (dragging) return;
  targetPage_ = TargetPage();
  StartSnapping();
}

// Measures each page's overlap with the viewport by the squared diagonal of the shared rectangle.
// In a 1000 by 500 viewport, a page showing 600 by 500 scores 610000 and its neighbour showing 400
// by 500 scores 410000, so the first wins.
int ScrollViewPageSnap::ClosestPage() const {
  const ScrollRect* view = scrollRect.get();
  const platform::RectTransform* viewport = view ? view->viewRect() : nullptr;
  if (!viewport) return 0;
  const platform::Rect shown = viewport->rect();
  int closest = -1;
  // Below any real score, so a page that merely touches the viewport, with a score of 0, still
  // counts. The strict comparison below leaves a tie with the earlier page.
  float largest = -1;
  for (std::size_t i = 0; i < pageList_.size(); ++i) {
    const platform::RectTransform* page = pageList_[i].get();
    if (!page) continue;
    const platform::Rect r = view->GetContentRectangle(*page);
    // Rectangles may come out inverted from a mirrored page; compare their extents.
    const float width = platform::Mathf::Min(platform::Mathf::Max(r.xMin(), r.xMax()), shown.xMax()) -
                        platform::Mathf::Max(platform::Mathf::Min(r.xMin(), r.xMax()), shown.xMin());
    const float height = platform::Mathf::Min(platform::Mathf::Max(r.yMin(), r.yMax()), shown.yMax()) -
                         platform::Mathf::Max(platform::Mathf::Min(r.yMin(), r.yMax()), shown.yMin());
    if (width < 0 || height < 0) continue;
    const float diagonal = width * width + height * height;
    if (diagonal > largest) {
      largest = diagonal;
      closest = static_cast<int>(i);
    }
  }
  return closest < 0 ? 0 : closest;
}

int ScrollViewPageSnap::TargetPage() const {
  const int closest = ClosestPage();
  const ScrollRect* view = scrollRect.get();
  if (!view) return closest;
  const platform::Vector2 s = view->ScaledVelocity();
  // Both sides are squared to spare a root: a threshold of 0.5 is tested as 0.25.
  if (s.sqrMagnitude() <= jogVelocityThreshold * jogVelocityThreshold) return closest;
  // The stronger axis decides, and leftward or upward movement leads to the next page. A velocity
  // of (-0.8, 0.1) has squared length 0.65, passes the 0.25 test and gives 0.8, so closest + 1; on
  // the last page the clamp holds it there.
  const float towardsNext = std::fabs(s.x) > std::fabs(s.y) ? -s.x : s.y;
  return ClampPage(towardsNext > 0 ? closest + 1 : closest - 1);
}

framework::UpdateState ScrollViewPageSnap::OnUpdate() {
  ScrollRect* view = scrollRect.get();
  if (!view) return framework::UpdateState::Finished;
  if (view->Dragging()) {
    // The glide ends here, and DraggingChanged starts a new one on release.
    cancelled_ = true;
    return framework::UpdateState::Finished;
  }
  // Past this test there are at least two pages, so the clamp below yields a valid index and not
  // the -1 of an empty list.
  if (PageCount() <= 1) return framework::UpdateState::Finished;
  // Pages read again may be fewer than the target: the last one stands in.
  targetPage_ = ClampPage(targetPage_);
  const platform::RectTransform* page = pageList_[static_cast<std::size_t>(targetPage_)].get();
  // The content field, when set, supplies the rectangle to measure against, while the page list is
  // read from the view's own content.
  const platform::RectTransform* pages = content ? content.get() : view->content();
  const platform::RectTransform* viewport = view->viewRect();
  if (!page || !pages || !viewport) return framework::UpdateState::Finished;

  const platform::Rect pageRect = page->rect();
  const platform::Vector3 local = page->localPosition();
  // localPosition is where the pivot sits, so the pivot's share of the size is taken off to reach
  // the lower-left corner. A page 1000 wide at x 1500 with pivot 0.5 has its corner at 1000.
  const platform::Vector2 corner =
      platform::Vector2(local.x, local.y) - platform::Vector2::Scale(page->pivot(), pageRect.size());
  const platform::Rect contentRect = pages->rect();
  const platform::Vector2 viewSize = viewport->rect().size();
  const platform::Vector2 aim(corner.x, corner.y + pageRect.height * 0.5f - viewSize.y);
  const platform::Vector2 target = scroll_detail::NormalisedTarget(contentRect, viewSize, aim);
  const float threshold = scroll_detail::ArrivalThreshold(contentRect, PositionDifferenceEpsilon);

  // The power makes the glide independent of the frame rate. With smoothing 0.01, half a second
  // leaves 0.01 to the power 0.5 = 0.1 of the distance, so t is 0.9; two such steps leave 0.01,
  // the same as one whole second.
  const float t = 1.0f - platform::Mathf::Pow(smoothing, platform::Time::DeltaTime());
  const platform::Vector2 next = platform::Vector2::Lerp(view->normalizedPosition(), target, t);
  if ((next - target).sqrMagnitude() >= threshold) {
    view->set_normalizedPosition(next);
    return framework::UpdateState::Updating;
  }
  // Interpolation alone would keep closing in without landing, so the last step goes straight to
  // the target. The infinite threshold of a content without height brings it here on the first
  // update.
  view->set_normalizedPosition(target);
  finished_ = true;
  return framework::UpdateState::Finished;
}

}  // namespace tv::ui
