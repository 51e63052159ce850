// The template's selector node kinds: one per enumeration of the template
// whose states the UI author binds to widgets. An enumeration kind holds one
// state, named by the member; a bitmask kind holds a set of flags, its state
// string their names joined by "|". They add nothing to their generic base.
//
//   panel->menuStateSelector->CurrentState(MenuState::Settings);   // "Settings"
//   panel->topRightSelector->SetState(MenuLayout::Worlds);           // "...|Worlds"
#pragma once

#include <cstdint>

#include "platform/core/reflect/enum_info.hpp"
#include "template/configuration/runtime_configuration.hpp"
#include "template/data/template_enumerations.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"

namespace tv::tmpl {

#define TV_TEMPLATE_SELECTOR_KIND_(Kind, Base, Enumeration) \
  class Kind : public ui::Base<Enumeration> {               \
    TV_REFLECTABLE(Kind);                                   \
                                                            \
   public:                                                  \
    Kind() = default;                                       \
  };

TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorIdleMenuState, UiDataStorageNodeSelectorEnumeration,
                           idle_template_detail::MenuState)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorIdleMenu, UiDataStorageNodeSelectorBitmaskEnumeration,
                           idle_template_detail::MenuLayout)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorIdleSettings, UiDataStorageNodeSelectorBitmaskEnumeration,
                           idle_template_detail::SettingsLayout)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorIdleOfflineState, UiDataStorageNodeSelectorEnumeration,
                           idle_template_detail::OfflineState)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorIdleUnlocksType, UiDataStorageNodeSelectorEnumeration,
                           idle_economy_detail::UnlocksType)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorTimedAdvert, UiDataStorageNodeSelectorEnumeration,
                           idle_economy_detail::BoostType)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorGdprMode, UiDataStorageNodeSelectorEnumeration,
                           base_template_detail::GdprMode)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorDebugMenuMode, UiDataStorageNodeSelectorEnumeration,
                           base_template_detail::DebugMenuMode)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorBannerSetting, UiDataStorageNodeSelectorEnumeration,
                           RuntimeConfiguration::BannerSetting)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorIdleRequestType, UiDataStorageNodeSelectorEnumeration,
                           idle_template_detail::RequestType)
TV_TEMPLATE_SELECTOR_KIND_(UiDataStorageNodeSelectorIdleTab, UiDataStorageNodeSelectorEnumeration,
                           idle_economy_detail::TabType)
#undef TV_TEMPLATE_SELECTOR_KIND_

namespace selector_idle_unlock_detail {
enum class State : std::int32_t { Locked = 0, Purchase = 1, Unlocked = 2 };
TV_ENUM(State, Locked, Purchase, Unlocked)
}  // namespace selector_idle_unlock_detail

// A menu button's unlock state.
class UiDataStorageNodeSelectorIdleUnlock
    : public ui::UiDataStorageNodeSelectorEnumeration<selector_idle_unlock_detail::State> {
  TV_REFLECTABLE(UiDataStorageNodeSelectorIdleUnlock);

 public:
  using State = selector_idle_unlock_detail::State;
  UiDataStorageNodeSelectorIdleUnlock() = default;
};

namespace selector_idle_level_detail {
enum class State : std::int32_t { Level = 1, Value = 2, Unlock = 4 };
TV_FLAGS_ENUM(State, Level, Value, Unlock)
}  // namespace selector_idle_level_detail

// What a level display shows, as flags.
class UiDataStorageNodeSelectorIdleLevel
    : public ui::UiDataStorageNodeSelectorBitmaskEnumeration<selector_idle_level_detail::State> {
  TV_REFLECTABLE(UiDataStorageNodeSelectorIdleLevel);

 public:
  using State = selector_idle_level_detail::State;
  UiDataStorageNodeSelectorIdleLevel() = default;
};

}  // namespace tv::tmpl
