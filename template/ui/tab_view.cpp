/*
 * Runs a set of tabs of which at most one is current, the others being shifted by an offset.
 * OnCreate wraps each authored tab in a Tab that remembers its home position, OnStart works out
 * the current index from the sibling order, and Current reorders the siblings, starts the moves
 * and raises CurrentHasChanged. The populator carries node values to the view in Refresh and view
 * changes back to the node through that event. Both ends ignore a value they already hold, which
 * keeps the two directions from echoing each other.
 */
#include "template/ui/tab_view.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "template/ui/badge_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::tmpl {

TV_TYPE(TabView, framework::FrameworkBehaviour, "Tarvolin.Template")
  TV_FIELD(background)
  TV_FIELD(tabs)
  TV_FIELD(inactiveOffet)
  TV_FIELD(minimisedOffset)
  TV_FIELD(minimised)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeTabView, ui::UiDataStorageNode, "Tarvolin.Template")
  TV_FIELD(trackChanges)
  TV_FIELD(current)
  TV_FIELD(count)
  TV_FIELD(minimised)
TV_TYPE_END

TV_TYPE(UiTabViewPopulator, ui::UiPopulator, "Tarvolin.Template")
  TV_FIELD(tabViewData)
  TV_FIELD(tabView)
  TV_FIELD(id)
TV_TYPE_END

using platform::Vector2;

namespace {

// Each frame of a move: the share of the way at `timer` seconds.
float Progress(float timer) { return platform::Mathf::Clamp01(timer / TabView::kMoveDuration); }

}  // namespace

// ---- a tab ---------------------------------------------------------------------------

TabView::Tab::Tab(TabView& owner, platform::Ref<platform::RectTransform> rectTransform,
                  platform::Ref<platform::Button> button, Vector2 position, platform::Ref<tv::tmpl::Badge> badge)
    : owner_(&owner),
      rectTransform_(std::move(rectTransform)),
      button_(std::move(button)),
      position_(position),
      badge_(std::move(badge)) {}

void TabView::Tab::Move(Vector2 offset) {
  // One move per tab at a time: two routines would both write the same position every frame.
  if (moveRoutine_.IsRunning()) owner_->StopRoutine(moveRoutine_);
  platform::RectTransform* rect = rectTransform_.get();
  if (rect == nullptr) return;
  // An inactive view runs no routines: the tab goes straight to its place.
  if (!owner_->sceneObject().IsActiveInHierarchy()) {
    rect->set_anchoredPosition(position_ + offset);
    return;
  }
  moveRoutine_ = owner_->StartRoutine(MoveRoutine(offset));
}

platform::StepRoutine TabView::Tab::MoveRoutine(Vector2 offset) {
  // From home, whatever the tab's position was.
  float timer = 0;
  // With an offset of (0, -20) the tab is at (0, -10) from home halfway through. With a zero
  // offset each frame writes the home position, so a tab that becomes current is there from the
  // first frame.
  while (true) {
    timer += platform::Time::UnscaledDeltaTime();
    // Looked up again after each yield, since the transform may have been destroyed in between.
    platform::RectTransform* rect = rectTransform_.get();
    if (rect == nullptr) co_return;
    if (timer >= kMoveDuration) {
      rect->set_anchoredPosition(position_ + offset);
      co_return;
    }
    rect->set_anchoredPosition(position_ + offset * Progress(timer));
    co_yield platform::NextFrame{};
  }
}

// ---- the view ------------------------------------------------------------------------

TabView::TabView() = default;
TabView::~TabView() = default;

void TabView::OnCreate() {
  framework::FrameworkBehaviour::OnCreate();
  tabList.clear();
  // An empty slot gets a Tab as well, so that tabList and tabs share one index; Current,
  // PositionTabs and SetBadgeCount depend on that. The position read here becomes the tab's home,
  // so it has to be read before anything moves the tab.
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    platform::RectTransform* rect = tabs[i].get();
    platform::Button* button = rect ? rect->GetComponent<platform::Button>() : nullptr;
    // A badge with a count of 0 has hidden itself: inactive ones count too.
    tv::tmpl::Badge* badge = rect ? rect->GetComponentInChildren<tv::tmpl::Badge>(true) : nullptr;
    if (button != nullptr) {
      // The index is captured by value, so each button reports its own tab. The delegate is kept
      // beside its button because OnDestroy needs it to unsubscribe.
      platform::Delegate<void()> handler(this, [this, i] { OnTabClicked(i); });
      button->onClick += handler;
      clickHandlers_.emplace_back(platform::Ref<platform::Button>(button), handler);
    }
    tabList.push_back(std::make_unique<Tab>(*this, tabs[i], platform::Ref<platform::Button>(button),
                                            rect ? rect->anchoredPosition() : Vector2(),
                                            platform::Ref<tv::tmpl::Badge>(badge)));
  }
}

void TabView::OnStart() {
  framework::FrameworkBehaviour::OnStart();
  // The view's resting place, from which the minimised offset is measured.
  if (auto* own = GetComponent<platform::RectTransform>()) position = own->anchoredPosition();
  // The highest index held by the background or a tab, not the last child of all: with the
  // background at 0 and three tabs at 1 to 3 it is 3, and a further child at 4 stays in front when
  // tabs are reordered.
  lastIndex = background ? background->GetSiblingIndex() : 0;
  for (const auto& tab : tabs) {
    if (tab) lastIndex = std::max(lastIndex, tab->GetSiblingIndex());
  }
  current_ = -1;
  if (platform::RectTransform* active = ActiveTab()) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      if (tabs[i].get() == active) {
        current_ = static_cast<std::int32_t>(i);
        break;
      }
    }
  }
}

void TabView::OnDestroy() {
  // The handlers capture this view, so a button that outlives it must not keep them. A button
  // destroyed earlier gives null and is skipped.
  for (auto& [button, handler] : clickHandlers_) {
    if (platform::Button* live = button.get()) live->onClick -= handler;
  }
  clickHandlers_.clear();
  framework::FrameworkBehaviour::OnDestroy();
}

// A click takes the same way as a change from code, so clicking the current tab does nothing.
void TabView::OnTabClicked(std::size_t index) { Current(static_cast<std::int32_t>(index)); }

std::int32_t TabView::EnabledCount() const {
  std::int32_t enabledCount = 0;
  for (const auto& tab : tabs) {
    // Asks for the tab's own flag, so the count stays the same while a parent is inactive.
    if (tab && tab->sceneObject().IsActiveSelf()) ++enabledCount;
  }
  return enabledCount;
}

void TabView::EnabledCount(std::int32_t value) {
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    // The first `value` tabs are on and the rest off: 3 of 5 leaves 0, 1 and 2. Zero or less
    // switches all of them off; the signed cast keeps a negative value from comparing as a huge
    // one.
    if (tabs[i]) tabs[i]->sceneObject().SetActive(static_cast<std::int64_t>(i) < value);
  }
}

// Finds the current tab from the sibling order alone, as the tab nearest the end. The background
// as first child means that none is current, which is the order Current leaves for -1.
platform::RectTransform* TabView::ActiveTab() const {
  const platform::Transform& own = transform();
  const std::size_t children = own.childCount();
  if (children == 0) return nullptr;
  if (background && own.GetChild(0) == background.get()) return nullptr;
  // Tests before it decrements, so the unsigned index stops at 0 without wrapping.
  for (std::size_t i = children; i-- > 0;) {
    platform::Transform* child = own.GetChild(i);
    for (const auto& tab : tabs) {
      if (tab && tab.get() == child) return tab.get();
    }
  }
  return nullptr;
}

void TabView::Current(std::int32_t value) {
  // Any index outside the tabs means no current tab, so -1 is the only such value stored or
  // reported.
  if (value < 0 || value >= Count()) value = -1;
  if (value == current_) return;
  current_ = value;
  if (current_ == -1) {
    if (background) background->SetAsFirstSibling();
  } else {
    // Background first, then the tab, both to the same index: with a lastIndex of 3 the background
    // goes to 3, then the tab takes 3 and pushes it down to 2. That leaves the background just
    // behind the current tab and in front of the others.
    if (background) MoveToLast(*background);
    if (platform::RectTransform* tab = tabs[static_cast<std::size_t>(current_)].get()) MoveToLast(*tab);
  }
  PositionTabs();
  // Raised last, so a listener that asks the view finds the new index and sibling order in place.
  if (!CurrentHasChanged.IsEmpty()) CurrentHasChanged.Invoke(current_);
}

void TabView::PositionTabs() {
  for (std::size_t i = 0; i < tabList.size(); ++i) {
    // With no current tab the index is -1, which matches no entry, so every tab gets the offset.
    tabList[i]->Move(static_cast<std::int32_t>(i) == current_ ? Vector2() : inactiveOffet);
  }
}

void TabView::MoveToLast(platform::RectTransform& rectTransform) const { rectTransform.SetSiblingIndex(lastIndex); }

void TabView::Minimised(bool value) {
  // The populator calls this on every refresh; without this return the move would start again each
  // time and not get to its end.
  if (value == minimised) return;
  minimised = value;
  if (minimiseRoutine_.IsRunning()) StopRoutine(minimiseRoutine_);
  if (!sceneObject().IsActiveInHierarchy()) {
    // No routine can run: the view takes its end place at once.
    if (auto* own = GetComponent<platform::RectTransform>()) {
      own->set_anchoredPosition(position + minimisedOffset * (value ? 1.f : 0.f));
    }
    return;
  }
  minimiseRoutine_ = StartRoutine(MinimiseRoutine(value));
}

platform::StepRoutine TabView::MinimiseRoutine(bool toMinimised) {
  float timer = 0;
  while (true) {
    timer += platform::Time::UnscaledDeltaTime();
    auto* own = GetComponent<platform::RectTransform>();
    if (own == nullptr) co_return;
    const float t = timer >= kMoveDuration ? 1.f : Progress(timer);
    // The factor runs from 0 to 1 when minimising and from 1 to 0 when restoring: a quarter of the
    // way in it is 0.25 or 0.75. At the end it is exactly 1 or 0, so no rounding is left in the
    // final place.
    const float f = toMinimised ? t : 1 - t;
    own->set_anchoredPosition(position + minimisedOffset * f);
    if (timer >= kMoveDuration) co_return;
    co_yield platform::NextFrame{};
  }
}

void TabView::SetBadgeCount(std::int32_t tabIndex, std::int32_t badgeCount) {
  if (tabIndex < 0 || tabIndex >= Count()) {
    throw ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the collection.", "index");
  }
  // A view never activated has not looked for its badges yet.
  const std::size_t index = static_cast<std::size_t>(tabIndex);
  if (index >= tabList.size()) return;
  if (tv::tmpl::Badge* badge = tabList[index]->Badge()) badge->Count(badgeCount);
}

// ---- the node ------------------------------------------------------------------------

void UiDataStorageNodeTabView::RegisterInstance(const std::string& instanceId, std::int32_t value) {
  if (instanceId.empty()) return;
  // Run again after the event below, because adding an entry or a listener's own changes can leave
  // the earlier iterator invalid. Searching by id before adding also keeps each id to one entry.
  auto find = [&] {
    return std::find_if(instanceMap.begin(), instanceMap.end(),
                        [&](const auto& entry) { return entry.first == instanceId; });
  };
  auto it = find();
  if (it == instanceMap.end()) {
    instanceMap.emplace_back(instanceId, Instance{});
    if (!InstanceHasRegistered.IsEmpty()) InstanceHasRegistered.Invoke(instanceId);
    // A listener may have unregistered it.
    it = find();
    if (it == instanceMap.end()) return;
  }
  // A new entry already has the starting value of Instance; a first value equal to that raises the
  // registration event but no change event.
  if (it->second.current == value) return;
  it->second.current = value;
  // Written before the event, so listeners already find it in the node. All instances share this
  // one value, so the latest change wins.
  if (trackChanges) current.SetValue(value);
  if (!InstanceCurrentHasChanged.IsEmpty()) InstanceCurrentHasChanged.Invoke(instanceId);
}

void UiDataStorageNodeTabView::UnregisterInstance(const std::string& instanceId) {
  if (instanceId.empty()) return;
  // An unknown id is no error, and no event is raised for a removal.
  std::erase_if(instanceMap, [&](const auto& entry) { return entry.first == instanceId; });
}

void UiDataStorageNodeTabView::SetBadgeCount(std::int32_t index, std::int32_t badgeCount) {
  // Counts are kept by tab index and not by instance, so all views bound to this node show the
  // same ones.
  badgeCountMap[index] = badgeCount;
}

std::int32_t UiDataStorageNodeTabView::GetBadgeCount(std::int32_t index) const {
  const auto found = badgeCountMap.find(index);
  return found == badgeCountMap.end() ? 0 : found->second;
}

const UiDataStorageNodeTabView::Instance& UiDataStorageNodeTabView::FirstInstance() const {
  if (instanceMap.empty()) throw InvalidOperationException("Sequence contains no elements");
  // Entries are added at the end, so this is the earliest one still registered. The reference is
  // good only while that entry stays in the list.
  return instanceMap.front().second;
}

void UiDataStorageNodeTabView::RemapReferences(ReferenceMap& referenceMap) {
  ui::UiDataStorageNode::RemapReferences(referenceMap);
  // These three values can each refer to another node. A further value of that kind has to be
  // listed both here and in ForEachNodeReference.
  current.RemapReference(referenceMap);
  count.RemapReference(referenceMap);
  minimised.RemapReference(referenceMap);
}

void UiDataStorageNodeTabView::ForEachNodeReference(
    const std::function<void(const ui::UiDataStorageNode*, std::string_view field)>& visit) const {
  ui::UiDataStorageNode::ForEachNodeReference(visit);
  visit(current.ReferenceNode(), "current");
  visit(count.ReferenceNode(), "count");
  visit(minimised.ReferenceNode(), "minimised");
}

// ---- the populator -------------------------------------------------------------------

void UiTabViewPopulator::Register(ui::UiDataStorageNode* node) { tabViewData = ui::BindNode<UiDataStorageNodeTabView>(node); }

bool UiTabViewPopulator::Setup() {
  TabView* view = tabView.get();
  if (!tabViewData || view == nullptr) return false;
  current = std::make_unique<IntegerValue>(tabViewData->current, view->Current());
  count = std::make_unique<IntegerValue>(tabViewData->count, view->EnabledCount());
  minimised = std::make_unique<BooleanValue>(tabViewData->minimised, view->Minimised());
  view->CurrentHasChanged += platform::Delegate<void(std::int32_t)>(this, &UiTabViewPopulator::OnCurrentHasChanged);
  // Remembers which view was subscribed to, so Shutdown detaches from that one even if tabView has
  // been pointed elsewhere since.
  subscribedView_ = tabView;
  return true;
}

void UiTabViewPopulator::Shutdown() {
  if (TabView* view = subscribedView_.get()) {
    view->CurrentHasChanged -= platform::Delegate<void(std::int32_t)>(this, &UiTabViewPopulator::OnCurrentHasChanged);
  }
  subscribedView_ = platform::Ref<TabView>();
}

void UiTabViewPopulator::OnCurrentHasChanged(std::int32_t value) {
  if (tabViewData) tabViewData->RegisterInstance(id, value);
}

void UiTabViewPopulator::Refresh() {
  TabView* view = tabView.get();
  UiDataStorageNodeTabView* node = tabViewData.get();
  // Leaves before currentValue and countValue are touched, so the node's values are still applied
  // once the view has tabs.
  if (view == nullptr || node == nullptr || view->Count() == 0) return;
  const std::int32_t wantedCurrent = current->Value();
  // Compared with the last value taken from the node, not with the view, so an unchanged node
  // value does not undo a click. With trackChanges on, a click on tab 2 sets the node's current to
  // 2; this then passes 2 on and the view ignores it, being there already.
  if (wantedCurrent != currentValue) {
    currentValue = wantedCurrent;
    view->Current(wantedCurrent);
  }
  const std::int32_t wantedCount = count->Value();
  if (wantedCount != countValue) {
    countValue = wantedCount;
    view->EnabledCount(wantedCount);
  }
  view->Minimised(minimised->Value());
  node->RegisterInstance(id, currentValue);
  // Sent for every tab at each refresh, as the node raises no event for badge counts. The loop
  // ends at Count, so the range check in SetBadgeCount does not throw.
  for (std::int32_t i = 0; i < view->Count(); ++i) view->SetBadgeCount(i, node->GetBadgeCount(i));
}

}  // namespace tv::tmpl
