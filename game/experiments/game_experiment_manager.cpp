/*
 * Gives typed access to the template's experiment manager and fills the game's step of remote
 * variable set-up, which defines nothing. ExperimentManager goes through BaseTemplateInitialiser,
 * which narrows the framework's initialiser to the template's kind.
 */
#include "game/experiments/game_experiment_manager.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "template/configuration/runtime_configuration.hpp"
#include "template/startup/base_template_initialiser.hpp"

namespace tv::game {

TV_TYPE(GameExperimentDefaults, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(GameExperimentManager, framework::Manager, "Tarvolin", TV_INTERFACES(tmpl::IGameExperimentManager))
TV_TYPE_END

tmpl::BaseTemplateInitialiser* GameExperimentManager::BaseTemplateInitialiser() const {
  framework::IInitialiser* owner = initialiser();
  if (owner == nullptr) return nullptr;
  auto* initialiser = dynamic_cast<tmpl::BaseTemplateInitialiser*>(owner);
  // No initialiser at all is an ordinary null for the caller, but one of the wrong kind throws, so
  // the two cases cannot be confused.
  if (initialiser == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return initialiser;
}

tmpl::BaseTemplateExperimentManager* GameExperimentManager::ExperimentManager() const {
  tmpl::BaseTemplateInitialiser* initialiser = BaseTemplateInitialiser();
  // Null is passed on, so callers have to test the result; the cast's exception passes through as
  // well.
  return initialiser != nullptr ? initialiser->BaseExperimentManager() : nullptr;
}

void GameExperimentManager::Initialise() {
  // The game's variables would take their defaults from here.
  const platform::AssetRef<tmpl::RuntimeConfiguration> configuration = tmpl::RuntimeConfiguration::GetInstance();
  (void)configuration;
}

}  // namespace tv::game
