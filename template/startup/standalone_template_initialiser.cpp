/*
 * Starts a game with its experiment manager acquired before the template's shared start-up and its
 * game manager after it. OnInitialise fills two handles; the typed accessors read them, and the
 * base overrides pass the same pointers on to code that knows only the base types.
 */
#include "template/startup/standalone_template_initialiser.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/gamemanager/standalone_template_game_manager.hpp"

namespace tv::tmpl {

TV_TYPE(StandaloneTemplateInitialiser, BaseTemplateInitialiser, "Tarvolin")
  TV_FIELD(gameManagerType)
TV_TYPE_END

StandaloneTemplateInitialiser::StandaloneTemplateInitialiser() = default;
StandaloneTemplateInitialiser::~StandaloneTemplateInitialiser() = default;

StandaloneTemplateGameManager* StandaloneTemplateInitialiser::GameManager() const {
  // Null until OnInitialise has acquired the manager, and null too if the one held is of another
  // type.
  return dynamic_cast<StandaloneTemplateGameManager*>(gameManager_.get());
}

StandaloneExperimentManager* StandaloneTemplateInitialiser::ExperimentManager() const {
  return experimentManager_.get();
}

BaseTemplateGameManager* StandaloneTemplateInitialiser::BaseGameManager() const { return GameManager(); }

BaseTemplateExperimentManager* StandaloneTemplateInitialiser::BaseExperimentManager() const {
  return ExperimentManager();
}

void StandaloneTemplateInitialiser::OnInitialise() {
  set_initialisationMarker("Experiment manager");
  // Acquired first so that BaseExperimentManager() answers during the base steps;
  // BaseGameManager() is still null while they run.
  experimentManager_ = AcquireManager<StandaloneExperimentManager>();
  BaseTemplateInitialiser::OnInitialise();
  set_initialisationMarker("Game manager");
  gameManager_ = platform::Ref<framework::BaseManager>(&AcquireManagerNamed(
      gameManagerType, platform::TypeOf<StandaloneTemplateGameManager>(), "gameManagerType"));
  set_initialisationMarker("Standalone managers acquired");
}

}  // namespace tv::tmpl
