/*
 * Fills one type registry with the template's data and UI types in a single call. It works in
 * groups: the data types, then the manager, splash selector, configuration and navigation types,
 * then the node kinds and menu widgets, and the panels last. The data types and the widgets are
 * handed to functions of their own, which receive the same registry. A new type belongs in the
 * group ahead of the types that name it.
 */
#include "template/ui/register_template_ui_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/data/register_template_data_types.hpp"
#include "template/ui/navigation_object.hpp"
#include "template/ui/platform_splash_selector.hpp"
#include "template/ui/register_menu_widget_types.hpp"
#include "template/ui/register_menu_widget_types.hpp"
#include "template/ui/template_panel_data.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "template/ui/template_ui_manager.hpp"
#include "template/ui/ui_configuration_data_storage.hpp"
#include "template/ui/ui_data_storage_node_bounce.hpp"
#include "template/ui/ui_data_storage_node_named_sprite_value.hpp"

namespace tv::tmpl {

void RegisterTemplateUiTypes(platform::TypeRegistry& r) {
  RegisterTemplateDataTypes(r);
  r.Add<TemplateUiManager>();
  // The link goes in before the selector, whose platformSplashObjectLinks field is a vector of it.
  r.Add<PlatformSplashSelector::PlatformSplashObjectLink>();
  r.Add<PlatformSplashSelector>();
  r.Add<UiConfigurationDataStorageAsset>();
  r.Add<UiConfigurationDataStorage>();
  r.Add<navigation::NavigationObject>();

  // Node kinds, before the panel data that names them.
  r.AddEnum<bounce_detail::Animation>("Tarvolin.Template");
  r.Add<UiDataStorageNodeBounceAnimationValue>();
  r.Add<UiDataStorageNodeBounce>();
  r.Add<UiDataStorageNodeNamedSpriteValue>();
  r.Add<UiDataStorageNodeSelectorIdleMenuState>();
  r.Add<UiDataStorageNodeSelectorIdleMenu>();
  r.Add<UiDataStorageNodeSelectorIdleSettings>();
  r.Add<UiDataStorageNodeSelectorIdleOfflineState>();
  // The inner Add is evaluated first, so the node is in the registry before its nested State enum,
  // and its result is what AddEnum receives. The level selector below works the same way.
  r.AddEnum<UiDataStorageNodeSelectorIdleUnlock::State>(r.Add<UiDataStorageNodeSelectorIdleUnlock>());
  r.Add<UiDataStorageNodeSelectorIdleUnlocksType>();
  r.Add<UiDataStorageNodeSelectorTimedAdvert>();
  r.Add<UiDataStorageNodeSelectorGdprMode>();
  r.Add<UiDataStorageNodeSelectorDebugMenuMode>();
  r.Add<UiDataStorageNodeSelectorBannerSetting>();
  r.Add<UiDataStorageNodeSelectorIdleRequestType>();
  r.Add<UiDataStorageNodeSelectorIdleTab>();
  r.AddEnum<UiDataStorageNodeSelectorIdleLevel::State>(r.Add<UiDataStorageNodeSelectorIdleLevel>());
  // The menus' small widgets: random-reward button, bounce, badge, tab view.
  RegisterMenuWidgetTypes(r);

  // Menu and UpgradeSprites are nested in the main menu panel and go in before it.
  r.Add<UiDataPanelIdleMainMenu::Menu>();
  r.Add<UiDataPanelIdleMainMenu::UpgradeSprites>();
  r.Add<UiDataPanelIdleMainMenu>();
  r.Add<UiDataPanelIdleMainMenuExperiment>();
  r.Add<UiDataPanelBusy>();
  r.Add<UiDataPanelOverlay>();
  r.Add<UiDataPanelGdpr>();
  r.Add<UiDataPanelGdprBanner>();
  r.Add<UiDataPanelInGame>();
  r.Add<UiDataPanelBonus>();
  r.Add<UiDataPanelCrossPromotion>();
  r.Add<UiDataPanelTips>();
  r.Add<UiDataPanelStreak>();
  r.Add<UiDataPanelDebugMenu>();
}

}  // namespace tv::tmpl
