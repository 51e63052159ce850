#include "template/startup/register_startup_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/startup/base_template_initialiser.hpp"
#include "template/startup/game_idle_template_initialiser.hpp"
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
  // The experiment modes are the game's, nested in its initialiser.
  const platform::TypeInfo& game = r.Add<GameIdleTemplateInitialiser>();
  r.AddEnum<ExperimentMode>(game);
  r.Add<StandaloneTemplateInitialiser>();
  r.Add<RestartInitialiser>();
}

}  // namespace tv::tmpl
