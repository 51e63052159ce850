// A strip of tabs: the current tab is raised in front of a shared background,
// the others sit back by an offset, and the whole strip can slide away
// (minimised) and back. Moves take a quarter of a second on the unscaled
// clock; a new move of the same tab, or a new minimise change, interrupts the
// running one and starts again from its own beginning.
//
//   TabView { background, tabs = [A, B, C], inactiveOffet, minimisedOffset }
//   UiTabViewPopulator { tabViewData, tabView, id = "shop" }
//
// The node serves any number of views, each under its own identifier: a view's
// new current tab is registered there (and written into `current` while
// `trackChanges`); the node's `current`, `count`, `minimised` and badge counts
// drive the views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"
#include "ui/data/ui_data_storage_node.hpp"
#include "ui/elements/ui_populator.hpp"

namespace tv::platform {
class Button;
class RectTransform;
}  // namespace tv::platform

namespace tv::tmpl {

class Badge;

class TabView : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(TabView);

 public:
  // Seconds of every move.
  static constexpr float kMoveDuration = 0.25f;

  class Tab {
   public:
    Tab(TabView& owner, platform::Ref<platform::RectTransform> rectTransform, platform::Ref<platform::Button> button,
        platform::Vector2 position, platform::Ref<Badge> badge);

    TabView& Owner() const { return *owner_; }
    platform::RectTransform* RectTransform() const { return rectTransform_.get(); }
    // The tab's button, or none.
    platform::Button* Button() const { return button_.get(); }
    // Its home anchored position.
    platform::Vector2 Position() const { return position_; }
    // The first badge among its children, or none.
    tv::tmpl::Badge* Badge() const { return badge_.get(); }

    // Slides from home to home + offset in a quarter second, stopping a move
    // still running.
    void Move(platform::Vector2 offset);
    bool Moving() const { return moveRoutine_.IsRunning(); }

   private:
    platform::StepRoutine MoveRoutine(platform::Vector2 offset);

    TabView* owner_;
    platform::Ref<platform::RectTransform> rectTransform_;
    platform::Ref<platform::Button> button_;
    platform::Vector2 position_;
    platform::Ref<tv::tmpl::Badge> badge_;
    platform::RoutineHandle moveRoutine_;
  };

  TabView();
  ~TabView() override;

  platform::Ref<platform::RectTransform> background;
  std::vector<platform::Ref<platform::RectTransform>> tabs;
  platform::Vector2 inactiveOffet;
  platform::Vector2 minimisedOffset;
  bool minimised = false;

  // Taken at start.
  platform::Vector2 position;
  std::size_t lastIndex = 0;
  std::vector<std::unique_ptr<Tab>> tabList;

  platform::Event<std::int32_t> CurrentHasChanged;

  std::int32_t Count() const { return static_cast<std::int32_t>(tabs.size()); }
  // Tabs whose object is active; setting n activates the first n and deactivates the rest.
  std::int32_t EnabledCount() const;
  void EnabledCount(std::int32_t value);
  // The raised tab; -1 for none.
  std::int32_t Current() const { return current_; }
  // Out of range becomes -1 (no tab raised, the background behind them all).
  void Current(std::int32_t value);
  bool Minimised() const { return minimised; }
  void Minimised(bool value);
  bool MinimiseMoving() const { return minimiseRoutine_.IsRunning(); }
  // The tab drawn in front: none while the background is the first child, else
  // the last child that is one of the tabs.
  platform::RectTransform* ActiveTab() const;
  // ArgumentOutOfRangeException for an index outside the tabs; a tab without a badge ignores it.
  void SetBadgeCount(std::int32_t tabIndex, std::int32_t count);
  // Each tab slides to its place: home when current, else the inactive offset.
  void PositionTabs();
  void MoveToLast(platform::RectTransform& rectTransform) const;

  void OnCreate() override;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  platform::StepRoutine MinimiseRoutine(bool toMinimised);
  void OnTabClicked(std::size_t index);

  std::int32_t current_ = -1;
  platform::RoutineHandle minimiseRoutine_;
  // One click handler per tab button, kept for their removal.
  std::vector<std::pair<platform::Ref<platform::Button>, platform::Delegate<void()>>> clickHandlers_;
};

class UiDataStorageNodeTabView : public ui::UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeTabView);

 public:
  struct Instance {
    std::int32_t current = -1;
  };

  UiDataStorageNodeTabView() = default;

  bool trackChanges = true;
  IntegerValue current;
  IntegerValue count;
  BooleanValue minimised;
  std::map<std::int32_t, std::int32_t> badgeCountMap;
  // In registration order.
  std::vector<std::pair<std::string, Instance>> instanceMap;

  platform::Event<const std::string&> InstanceHasRegistered;
  platform::Event<const std::string&> InstanceCurrentHasChanged;

  // Empty identifiers are ignored. A new one is recorded at -1 and announced;
  // then a different value is taken (and written into `current` while
  // `trackChanges`) and announced.
  void RegisterInstance(const std::string& instanceId, std::int32_t value);
  void UnregisterInstance(const std::string& instanceId);
  void SetBadgeCount(std::int32_t index, std::int32_t badgeCount);
  // 0 when never set.
  std::int32_t GetBadgeCount(std::int32_t index) const;
  // InvalidOperationException while there is none.
  const Instance& FirstInstance() const;
  std::int32_t FirstInstanceCurrent() const { return FirstInstance().current; }

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const ui::UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiTabViewPopulator : public ui::UiPopulator {
  TV_REFLECTABLE(UiTabViewPopulator);

 public:
  UiTabViewPopulator() = default;

  platform::AssetRef<UiDataStorageNodeTabView> tabViewData;
  platform::Ref<TabView> tabView;
  std::string id;

  std::unique_ptr<IntegerValue> current;
  std::unique_ptr<IntegerValue> count;
  std::unique_ptr<BooleanValue> minimised;
  // What was last applied to the view.
  std::int32_t currentValue = -1;
  std::int32_t countValue = -1;

  ui::UiDataStorageNode* Node() const override { return tabViewData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind.
  void Register(ui::UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void OnCurrentHasChanged(std::int32_t value);

  platform::Ref<TabView> subscribedView_;
};

}  // namespace tv::tmpl
