/*
 * Narrows the manager's general initialiser to the standalone kind and answers the web-service and
 * sound members by throwing.
 */
#include "template/gamemanager/standalone_template_game_manager.hpp"

#include "platform/core/errors.hpp"
#include "template/startup/standalone_template_initialiser.hpp"

namespace tv::tmpl {

TarvolinIoManager* StandaloneTemplateGameManager::IoManager() const {
  throw NotImplementedException("The method or operation is not implemented.");
}

bool StandaloneTemplateGameManager::SoundEnabled() const {
  throw NotImplementedException("The method or operation is not implemented.");
}

void StandaloneTemplateGameManager::SetSoundEnabled(bool enabled) {
  (void)enabled;
  throw NotImplementedException("The method or operation is not implemented.");
}

// Goes through the checked cast, so callers holding only a base-class pointer can meet the cast
// exception too.
BaseTemplateInitialiser* StandaloneTemplateGameManager::TemplateInitialiser() const { return StandaloneInitialiser(); }

StandaloneTemplateInitialiser* StandaloneTemplateGameManager::StandaloneInitialiser() const {
  framework::IInitialiser* current = initialiser();
  if (current == nullptr) return nullptr;
  // The cast yields null for another kind, which a caller could not tell from having no
  // initialiser; so null is answered earlier and a failed cast throws.
  auto* initialiser = dynamic_cast<StandaloneTemplateInitialiser*>(current);
  if (initialiser == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return initialiser;
}

}  // namespace tv::tmpl
