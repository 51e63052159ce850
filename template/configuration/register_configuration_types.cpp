/*
 * Enters the configuration records and their nested enums into the registry handed in by the
 * caller. An enum follows the record that declares it, because its AddEnum call takes the TypeInfo
 * which that record's Add returned.
 */
#include "template/configuration/register_configuration_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/configuration/runtime_configuration.hpp"
#include "template/configuration/template_configuration.hpp"

namespace tv::tmpl {

void RegisterConfigurationTypes(platform::TypeRegistry& r) {
  r.Add<AdvertConfiguration>();
  const platform::TypeInfo& applicationId = r.Add<ApplicationIdConfiguration>();
  r.AddEnum<ApplicationIdConfiguration::AndroidMode>(applicationId);
  r.Add<AttributionConfiguration>();
  r.Add<InstallTrackerConfiguration>();
  r.Add<GameSettingsConfiguration>();
  r.Add<IdleTemplateExperimentDefaults>();
  r.Add<SegmentDefaults>();
  r.Add<TemplateExperimentDefaults>();
  const platform::TypeInfo& runtime = r.Add<RuntimeConfiguration>();
  r.AddEnum<RuntimeConfiguration::BannerPosition>(runtime);
  r.AddEnum<RuntimeConfiguration::BannerVisibility>(runtime);
  r.AddEnum<RuntimeConfiguration::BannerSetting>(runtime);
  r.AddEnum<RuntimeConfiguration::Orientation>(runtime);
  // A nested record needs no owner argument here: its TV_TYPE entry already names
  // RuntimeConfiguration through TV_NESTED_IN.
  r.Add<RuntimeConfiguration::NotificationInfoDefault>();
  r.Add<TemplateConfiguration>();
}

}  // namespace tv::tmpl
