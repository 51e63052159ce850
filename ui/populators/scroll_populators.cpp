/*
 * Connects two kinds of scroll view to their data nodes, in both directions. Settings such as
 * interactable are polled in Refresh, while the scroll position and target page are pushed to the
 * view by node events. View events are only noted in a field when they arrive and reach the node
 * at the next Refresh. Both classes follow the same order: Setup or Register builds the value
 * wrappers and then listens, and Shutdown removes the handlers. The listening_ and listeningView_
 * members remember where handlers were added, so they can be removed there after a binding
 * changes.
 */
#include "ui/populators/scroll_populators.hpp"

#include <cmath>

#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiScrollViewPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(scrollViewData)
  TV_FIELD(scrollRect)
  TV_RUNTIME_FIELD(hasStartedScrolling)
TV_TYPE_END

TV_TYPE(UiScrollViewPageSnapPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(scrollViewPageSnapData)
  TV_FIELD(scrollViewPageSnap)
  TV_FIELD(id)
  TV_FIELD(scrollLimitVelocity)
  TV_RUNTIME_FIELD(activePageSet)
TV_TYPE_END

namespace {
using OverLimitHandler = platform::Delegate<void(platform::Vector2, platform::Vector2, bool)>;
}  // namespace

// ---- scroll view -----------------------------------------------------------------------

UiScrollViewPopulator::~UiScrollViewPopulator() = default;

void UiScrollViewPopulator::Register(UiDataStorageNode* node) {
  // Bound into a local first, so the old node and its handler stay untouched until the new binding
  // is in hand.
  platform::AssetRef<UiDataStorageNodeScrollView> next = BindNode<UiDataStorageNodeScrollView>(node);
  if (!WasSetup()) {
    scrollViewData = std::move(next);
    return;
  }
  // Has to come before ListenToNode, which returns early while listening_ still holds a node.
  StopListeningToNode();
  scrollViewData = std::move(next);
  if (!scrollViewData || !scrollRect) {
    // Without a node or a view the wrappers are dropped, and Refresh takes the empty interactable
    // as its sign to do nothing.
    interactable.reset();
    horizontal.reset();
    vertical.reset();
    normalizedVerticalPosition.reset();
    return;
  }
  Initialise();
  ListenToNode();
}

bool UiScrollViewPopulator::Setup() {
  ScrollRect* view = scrollRect.get();
  if (!scrollViewData || view == nullptr) return false;
  // Added in Setup only: Register swaps the node, not the view, so adding it there would subscribe
  // twice.
  view->startedScrolling += platform::Delegate<void()>(this, &UiScrollViewPopulator::OnStartedScrolling);
  listeningView_ = scrollRect;
  Initialise();
  ListenToNode();
  return true;
}

// Dereferences both references unchecked, so callers must first make sure that the node and the
// view are present. The view's current settings go in as the second arguments.
void UiScrollViewPopulator::Initialise() {
  UiDataStorageNodeScrollView& node = *scrollViewData;
  ScrollRect& view = *scrollRect;
  interactable = std::make_unique<BooleanValue>(node.interactable, view.Interactable());
  horizontal = std::make_unique<BooleanValue>(node.horizontal, view.horizontal());
  vertical = std::make_unique<BooleanValue>(node.vertical, view.vertical());
  normalizedVerticalPosition =
      std::make_unique<FloatValue>(node.normalizedVerticalPosition, view.verticalNormalizedPosition());
}

void UiScrollViewPopulator::ListenToNode() {
  // Keeps the handler from being added twice, and needs Initialise to have run, as the
  // subscription goes through the wrapper.
  if (listening_ || !normalizedVerticalPosition) return;
  listening_ = scrollViewData;
  normalizedVerticalPosition->onDataValueChanged() +=
      platform::Delegate<void(float, float)>(this, &UiScrollViewPopulator::OnNormalizedVerticalPositionChanged);
}

void UiScrollViewPopulator::StopListeningToNode() {
  if (!listening_) return;
  // Goes through the node kept in listening_, so it works whatever scrollViewData and the wrappers
  // hold by now.
  listening_->normalizedVerticalPosition.onChanged -=
      platform::Delegate<void(float, float)>(this, &UiScrollViewPopulator::OnNormalizedVerticalPositionChanged);
  listening_ = {};
}

// Copes with a populator that never listened: an empty listeningView_ and an empty listening_ are
// both skipped.
void UiScrollViewPopulator::Shutdown() {
  if (ScrollRect* view = listeningView_.get()) {
    view->startedScrolling -= platform::Delegate<void()>(this, &UiScrollViewPopulator::OnStartedScrolling);
  }
  listeningView_ = {};
  StopListeningToNode();
}

// Several starts between two refreshes reach the node as one.
void UiScrollViewPopulator::OnStartedScrolling() { hasStartedScrolling = true; }

void UiScrollViewPopulator::OnNormalizedVerticalPositionChanged(float, float newValue) {
  if (ScrollRect* view = scrollRect.get()) view->set_verticalNormalizedPosition(newValue);
}

void UiScrollViewPopulator::Refresh() {
  ScrollRect* view = scrollRect.get();
  UiDataStorageNodeScrollView* node = scrollViewData.get();
  if (view == nullptr || node == nullptr || !interactable) return;
  // Switching interaction off ends a drag: only a real change may.
  if (const bool v = interactable->Value(); view->Interactable() != v) view->Interactable(v);
  view->set_horizontal(horizontal->Value());
  view->set_vertical(vertical->Value());
  if (hasStartedScrolling) {
    // Cleared before the call, so a start raised while the node handles this one is kept for the
    // next refresh.
    hasStartedScrolling = false;
    node->OnStartedScrolling();
  }
  // Repeats on each refresh while the node's flag is set, overriding any position the change
  // handler wrote.
  if (node->resetNormalizedPosition) view->set_normalizedPosition(platform::Vector2(0, 0));
}

// ---- paged scroll view -----------------------------------------------------------------

UiScrollViewPageSnapPopulator::~UiScrollViewPageSnapPopulator() = default;

void UiScrollViewPageSnapPopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeScrollViewPageSnap> next = BindNode<UiDataStorageNodeScrollViewPageSnap>(node);
  if (!WasSetup()) {
    scrollViewPageSnapData = std::move(next);
    return;
  }
  // As in the plain scroll view, the old handler must go before ListenToNode can add a new one.
  StopListeningToNode();
  scrollViewPageSnapData = std::move(next);
  if (!scrollViewPageSnapData || !scrollViewPageSnap) {
    interactable.reset();
    targetPage.reset();
    return;
  }
  Initialise();
  ListenToNode();
}

bool UiScrollViewPageSnapPopulator::Setup() {
  ScrollViewPageSnap* view = scrollViewPageSnap.get();
  if (!scrollViewPageSnapData || view == nullptr) return false;
  Initialise();
  ListenToNode();
  view->draggingOverLimit += OverLimitHandler(this, &UiScrollViewPageSnapPopulator::OnDraggingOverLimit);
  listeningView_ = scrollViewPageSnap;
  return true;
}

void UiScrollViewPageSnapPopulator::Initialise() {
  UiDataStorageNodeScrollViewPageSnap& node = *scrollViewPageSnapData;
  const ScrollViewPageSnap& view = *scrollViewPageSnap;
  interactable = std::make_unique<BooleanValue>(node.interactable, view.Interactable());
  targetPage = std::make_unique<IntegerValue>(node.targetPage, view.ActivePage());
}

void UiScrollViewPageSnapPopulator::ListenToNode() {
  if (listening_ || !targetPage) return;
  listening_ = scrollViewPageSnapData;
  // Listens for assignments, where the plain scroll view listens for changes; the page goes to the
  // view at once instead of waiting for Refresh.
  targetPage->onDataValueAssigned() +=
      platform::Delegate<void(std::int32_t, std::int32_t)>(this, &UiScrollViewPageSnapPopulator::OnTargetPageAssigned);
}

void UiScrollViewPageSnapPopulator::StopListeningToNode() {
  if (!listening_) return;
  listening_->targetPage.onAssigned -=
      platform::Delegate<void(std::int32_t, std::int32_t)>(this, &UiScrollViewPageSnapPopulator::OnTargetPageAssigned);
  listening_ = {};
}

void UiScrollViewPageSnapPopulator::Shutdown() {
  if (ScrollViewPageSnap* view = listeningView_.get()) {
    view->draggingOverLimit -= OverLimitHandler(this, &UiScrollViewPageSnapPopulator::OnDraggingOverLimit);
  }
  listeningView_ = {};
  StopListeningToNode();
}

void UiScrollViewPageSnapPopulator::OnTargetPageAssigned(std::int32_t, std::int32_t newValue) {
  if (ScrollViewPageSnap* view = scrollViewPageSnap.get()) view->ActivePage(newValue);
}

// True when, on at least one axis, the speed is above its limit and the velocity points against
// the overshoot. With a limit of 100 and an overshoot of 5, a velocity of -300 counts, while 300
// (same sign) and -80 (too slow) do not. Zero counts as positive.
bool UiScrollViewPageSnapPopulator::Reportable(platform::Vector2 overshoot, platform::Vector2 velocity,
                                               platform::Vector2 limitVelocity) {
  const auto positive = [](float v) { return v >= 0; };
  const auto quiet = [&](float v, float over, float limit) {
    return std::fabs(v) <= limit || positive(v) == positive(over);
  };
  return !(quiet(velocity.x, overshoot.x, limitVelocity.x) && quiet(velocity.y, overshoot.y, limitVelocity.y));
}

void UiScrollViewPageSnapPopulator::OnDraggingOverLimit(platform::Vector2 overshoot, platform::Vector2 velocity,
                                                        bool held) {
  if (!Reportable(overshoot, velocity, scrollLimitVelocity)) {
    // A report that does not qualify also discards one still waiting, so Refresh acts on the
    // latest event only.
    draggedOverLimit.reset();
    return;
  }
  draggedOverLimit = DragLimit{overshoot, platform::Vector3(velocity.x, velocity.y, 0), held};
}

void UiScrollViewPageSnapPopulator::Refresh() {
  ScrollViewPageSnap* view = scrollViewPageSnap.get();
  UiDataStorageNodeScrollViewPageSnap* node = scrollViewPageSnapData.get();
  if (view == nullptr || node == nullptr || !interactable) return;
  if (const bool v = interactable->Value(); view->Interactable() != v) view->Interactable(v);
  // While the view has no pages, the target page is neither applied nor marked as set, so it waits
  // for the first refresh that finds some.
  if (view->PageCount() > 0) {
    // Done once, and Register does not clear the flag; later page changes arrive through
    // OnTargetPageAssigned.
    if (!activePageSet) {
      activePageSet = true;
      view->ActivePage(targetPage->Value());
    }
    // Comes after the initial page is applied, so the node is told the page read back from the
    // view after that step.
    node->RegisterInstance(id, view->ActivePage());
  }
  if (draggedOverLimit) {
    // Copied and cleared before the node is called, so a report that arrives during the call is
    // not wiped afterwards.
    const DragLimit limit = *draggedOverLimit;
    draggedOverLimit.reset();
    node->DraggedOverLimit(id, limit.Limit, limit.Held);
  }
}

}  // namespace tv::ui::populators
