// The initialiser of a game without the idle economy: the standalone
// experiment manager, the template's start-up, then the game's standalone game
// manager (gameManagerType, a StandaloneTemplateGameManager). No experiment
// list, no game data, no analytics experiment.
#pragma once

#include <string>

#include "template/startup/base_template_initialiser.hpp"

namespace tv::tmpl {

class StandaloneExperimentManager;
class StandaloneTemplateGameManager;

class StandaloneTemplateInitialiser : public BaseTemplateInitialiser {
  TV_REFLECTABLE(StandaloneTemplateInitialiser);

 public:
  StandaloneTemplateInitialiser();
  ~StandaloneTemplateInitialiser() override;

  // Authored.
  std::string gameManagerType = "StandaloneGameManager";

  StandaloneTemplateGameManager* GameManager() const;
  StandaloneExperimentManager* ExperimentManager() const;
  BaseTemplateGameManager* BaseGameManager() const override;
  BaseTemplateExperimentManager* BaseExperimentManager() const override;

 protected:
  void OnInitialise() override;

 private:
  framework::ManagerRef<StandaloneExperimentManager> experimentManager_;
  platform::Ref<framework::BaseManager> gameManager_;
};

}  // namespace tv::tmpl
