#include "template/experiments/template_experiment_manager.hpp"

#include "framework/startup/initialiser.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "template/analytics/template_analytics_manager.hpp"

namespace tv::tmpl {

TV_TYPE(IGameExperimentManager, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(BaseTemplateExperimentManager, online::ExperimentManager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(IdleTemplateExperimentManager, BaseTemplateExperimentManager, "Tarvolin")
TV_TYPE_END

TV_TYPE(StandaloneExperimentManager, BaseTemplateExperimentManager, "Tarvolin")
TV_TYPE_END

online::AnalyticsManager& BaseTemplateExperimentManager::AnalyticsManager() const {
  return framework::Initialiser::Of(*this).GetManager<TemplateAnalyticsManager>();
}

void BaseTemplateExperimentManager::Initialise(const std::function<void()>& createCustomVariables) {
  // Acquired before the initialiser's execution queue, the manager learnt of
  // no queue at its registration and would drop every remote update; by now
  // the queue is there.
  online::ExperimentManager::OnRegister();
  if (createCustomVariables) createCustomVariables();
  online::ExperimentManager::Initialise();
}

const std::set<std::string>& BaseTemplateExperimentManager::ExperimentSet() const {
  static const std::set<std::string> none;
  return none;
}

void BaseTemplateExperimentManager::SetExperimentVariant(const std::string& experiment, const std::string& variant) {
  (void)experiment;
  (void)variant;
}

void BaseTemplateExperimentManager::ClearExperimentVariant(const std::string& experiment) { (void)experiment; }

}  // namespace tv::tmpl
