/*
 * Adds the four experiment manager types to the registry it is given, so they can be found there
 * by type information.
 */
#include "template/experiments/register_experiment_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/experiments/template_experiment_manager.hpp"

namespace tv::tmpl {

void RegisterExperimentTypes(platform::TypeRegistry& r) {
  r.Add<IGameExperimentManager>();
  r.Add<BaseTemplateExperimentManager>();
  r.Add<IdleTemplateExperimentManager>();
  r.Add<StandaloneExperimentManager>();
}

}  // namespace tv::tmpl
