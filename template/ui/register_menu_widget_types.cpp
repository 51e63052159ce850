/*
 * Adds the reflected types of the menus' small widgets to the registry it is given;
 * RegisterTemplateUiTypes calls it after its own node kinds and before the panel data, and it
 * keeps no state.
 */
#include "template/ui/register_menu_widget_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/ui/badge_populator.hpp"
#include "template/ui/bounce_populator.hpp"
#include "template/ui/random_reward_advert.hpp"
#include "template/ui/tab_view.hpp"

namespace tv::tmpl {

void RegisterMenuWidgetTypes(platform::TypeRegistry& r) {
  r.Add<UiDataStorageNodeIdleRandomRewardAdvert>();
  r.Add<UiIdleRandomRewardAdvertPopulator>();
  r.Add<UiSelectorPopulatorRandomAdvert>();
  r.Add<UiBouncePopulator>();
  r.Add<UiDataStorageNodeBadge>();
  r.Add<Badge>();
  r.Add<UiBadgePopulator>();
  r.Add<UiDataStorageNodeTabView>();
  r.Add<TabView>();
  r.Add<UiTabViewPopulator>();
}

}  // namespace tv::tmpl
