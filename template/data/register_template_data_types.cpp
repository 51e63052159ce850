/*
 * Enters the enumerations and classes of the template's data folder into the type registry it is
 * given. Enumerations go in first, then classes, in one pass with no conditions. The template
 * configuration and the economy types are not entered here.
 */
#include "template/data/register_template_data_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/data/debug_views.hpp"
#include "template/data/idle_upgrade.hpp"
#include "template/data/marisk_helper.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/data/template_data_types.hpp"
#include "template/data/template_enumerations.hpp"

namespace tv::tmpl {

void RegisterTemplateDataTypes(platform::TypeRegistry& r) {
  // An enumeration has no TV_TYPE block to carry this second name, so each call passes it. The
  // classes below bring theirs from TV_TYPE, which for the last two is "MariskHelper".
  r.AddEnum<IdleUpgrade>("Tarvolin.Template");
  r.AddEnum<idle_template_detail::MenuState>("Tarvolin.Template");
  r.AddEnum<idle_template_detail::MenuLayout>("Tarvolin.Template");
  r.AddEnum<idle_template_detail::SettingsLayout>("Tarvolin.Template");
  r.AddEnum<idle_template_detail::OfflineState>("Tarvolin.Template");
  r.AddEnum<idle_template_detail::RequestType>("Tarvolin.Template");
  r.AddEnum<base_template_detail::GdprMode>("Tarvolin.Template");
  r.AddEnum<base_template_detail::DebugMenuMode>("Tarvolin.Template");
  r.AddEnum<idle_economy_detail::UnlocksType>("Tarvolin.Template");
  r.AddEnum<idle_economy_detail::BoostType>("Tarvolin.Template");
  r.AddEnum<idle_economy_detail::TabType>("Tarvolin.Template");

  // A new class of this folder needs a line here besides its TV_TYPE block.
  r.Add<TemplateDataManager>();
  r.Add<LocalisationGdpr>();
  r.Add<LocalisationIdle>();
  r.Add<LocalisationLoading>();
  r.Add<LocalisationLocalNotifications>();
  r.Add<LocalisationOrnaments>();
  r.Add<LocalisationTemplate>();
  r.Add<LocalisationWorlds>();
  r.Add<LocalisationZones>();
  r.Add<NotificationAdvertLoaded>();
  r.Add<NotificationStoreChange>();
  r.Add<ConfigurationDataStorageProject>();
  r.Add<DebugConsoleStreamer>();
  r.Add<DebugProfileReport>();
  r.Add<MariskHelper::MariskCrossPromo>();
  r.Add<MariskHelper::PelmoryLoader>();
}

}  // namespace tv::tmpl
