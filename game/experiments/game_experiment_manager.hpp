// The game's experiment-variable manager. The template creates its own remote
// variables and then asks this manager for the game's: this game has none.
#pragma once

#include "framework/managers/manager.hpp"
#include "template/experiments/template_experiment_manager.hpp"

namespace tv::tmpl {
class BaseTemplateInitialiser;
}  // namespace tv::tmpl

namespace tv::game {

// The game's own defaults of remote variables, beside the template's: none.
class GameExperimentDefaults {
  TV_REFLECTABLE(GameExperimentDefaults);

 public:
  GameExperimentDefaults() = default;
};

class GameExperimentManager final : public framework::Manager, public tmpl::IGameExperimentManager {
  TV_REFLECTABLE(GameExperimentManager);

 public:
  GameExperimentManager() = default;

  // The initialiser as the template's base initialiser: none without one,
  // InvalidCastException when it is of another kind.
  tmpl::BaseTemplateInitialiser* BaseTemplateInitialiser() const;
  // That initialiser's template experiment manager.
  tmpl::BaseTemplateExperimentManager* ExperimentManager() const;

  // The game's step of creating the remote variables: it only fetches the
  // runtime configuration, and defines none.
  void Initialise() override;
};

}  // namespace tv::game
