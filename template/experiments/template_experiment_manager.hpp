// The template's experiment managers over the remote configuration. The idle
// initialiser acquires IdleTemplateExperimentManager first of all managers,
// the standalone one StandaloneExperimentManager; start-up calls
// Initialise(createCustomVariables) once every manager is there. As yet they
// know no experiment variables, so remote keys change nothing.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "online/analytics/experiment_manager.hpp"

namespace tv::tmpl {

// What the template asks of the game's experiment manager: its own variables,
// created in Initialise once the template's exist.
class IGameExperimentManager {
  TV_REFLECTABLE(IGameExperimentManager);

 public:
  virtual ~IGameExperimentManager() = default;
  virtual void Initialise() = 0;
};

class BaseTemplateExperimentManager : public online::ExperimentManager {
  TV_REFLECTABLE(BaseTemplateExperimentManager);

 public:
  // The initialiser's TemplateAnalyticsManager.
  online::AnalyticsManager& AnalyticsManager() const override;

  // The game's own step (none is allowed), then the remote values already
  // known are applied.
  void Initialise(const std::function<void()>& createCustomVariables);
  using online::ExperimentManager::Initialise;

 protected:
  BaseTemplateExperimentManager() = default;

  const std::set<std::string>& ExperimentSet() const override;
  void SetExperimentVariant(const std::string& experiment, const std::string& variant) override;
  void ClearExperimentVariant(const std::string& experiment) override;
};

class IdleTemplateExperimentManager final : public BaseTemplateExperimentManager {
  TV_REFLECTABLE(IdleTemplateExperimentManager);

 public:
  IdleTemplateExperimentManager() = default;
};

class StandaloneExperimentManager final : public BaseTemplateExperimentManager {
  TV_REFLECTABLE(StandaloneExperimentManager);

 public:
  StandaloneExperimentManager() = default;
};

}  // namespace tv::tmpl
