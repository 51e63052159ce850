#include "template/startup/register_startup_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/startup/base_template_initialiser.hpp"
#include "template/startup/experiment_mode.hpp"
#include "template/startup/idle_template_initialiser.hpp"
#include "template/startup/logo_splash.hpp"
#include "template/startup/restart_initialiser.hpp"
#include "template/startup/standalone_template_initialiser.hpp"

namespace tv::tmpl {

void RegisterStartupTypes(platform::TypeRegistry& r) {
  r.Add<LogoSplash>();
  r.Add<LogoSplash::Translation>();
  r.Add<IdleTemplateExperiment>();
  const platform::TypeInfo& data = r.Add<IdleTemplateInitialiserData>();
  r.AddEnum<IdleTemplateInitialiserData::OperationMode>(data);
  r.Add<BaseTemplateInitialiser>();
  r.Add<IdleTemplateInitialiser>();
  // The game's experiment modes, which the experiment records are typed with;
  // the game's initialiser names them as its own.
  r.AddEnum<ExperimentMode>("Tarvolin");
  r.Add<StandaloneTemplateInitialiser>();
  r.Add<RestartInitialiser>();
}

}  // namespace tv::tmpl
