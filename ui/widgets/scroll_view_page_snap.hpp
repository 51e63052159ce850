// Pages in a scroll view: the content's active children are the pages, and
// after a drag the view snaps to the page that shows most, or one page on
// after a flick. Snapping covers all but `smoothing` of the remaining
// distance per second and ends exactly on the page. Game code moves to a page
// through ActivePage:
//
//   pages->ActivePage(2);   // ignored while the user drags
//
// The view's over-the-limit reports are passed on through draggingOverLimit.
#pragma once

#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/event.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/widgets/scroll_rect.hpp"

namespace tv::ui {

class ScrollViewPageSnap : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(ScrollViewPageSnap);

 public:
  static constexpr float PositionDifferenceEpsilon = 1e-6f;

  ScrollViewPageSnap() = default;

  platform::Ref<ScrollRect> scrollRect;
  platform::Ref<platform::RectTransform> content;
  // The fraction of the distance left after one second of snapping.
  float smoothing = 0.01f;
  // Viewport sizes per second that move one page on release.
  float jogVelocityThreshold = 0.5f;

  platform::Event<platform::Vector2, platform::Vector2, bool> draggingOverLimit;

  // A snapping was interrupted by a drag; a snapping arrived. Never cleared.
  bool Cancelled() const { return cancelled_; }
  bool Finished() const { return finished_; }

  int PageCount() const { return static_cast<int>(pageList_.size()); }
  const std::vector<platform::Ref<platform::RectTransform>>& Pages() const { return pageList_; }
  int ActivePage() const { return targetPage_; }
  // Ignored while the view is dragged; otherwise clamped into the pages (-1
  // with none) and snapped to.
  void ActivePage(int value);
  bool Interactable() const;
  void Interactable(bool value);

  // The page overlapping the viewport most (0 when none does).
  int ClosestPage() const;
  // The closest page, or one on from it after a flick faster than the threshold.
  int TargetPage() const;

  // The view's content bounds changed size: the pages are read again.
  void ContentSizeChanged(platform::Vector3 size);
  void DraggingChanged(bool dragging);

  void OnCreate() override;
  void OnDestroy() override;
  framework::UpdateState OnUpdate() override;

 private:
  void StartSnapping();
  int ClampPage(int page) const;
  void PassOnDraggingOverLimit(platform::Vector2 overshoot, platform::Vector2 velocity, bool held);

  std::vector<platform::Ref<platform::RectTransform>> pageList_;
  int targetPage_ = 0;
  bool cancelled_ = false;
  bool finished_ = false;
  bool created_ = false;
  // The view subscribed to at creation, so the same one is left at destruction.
  platform::Ref<ScrollRect> subscribed_;
};

namespace scroll_detail {
// The normalised position at which the point `aim` (in the content's space)
// comes to the viewport's lower-left corner: per axis, the aim's place in the
// content rectangle less the viewport, clamped, 0 on an axis with no room.
platform::Vector2 NormalisedTarget(const platform::Rect& contentRect, platform::Vector2 viewSize, platform::Vector2 aim);
// The squared distance below which a glide has arrived.
float ArrivalThreshold(const platform::Rect& contentRect, float epsilon);
}  // namespace scroll_detail

}  // namespace tv::ui
