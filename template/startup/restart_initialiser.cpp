/*
 * Acquires the advert manager and the save store on top of the base initialiser's managers, then
 * loads the first scene when loading completes. Only the save store's handle is kept, because
 * saveGameManager() has to return it.
 */
#include "template/startup/restart_initialiser.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/adverts/template_advert_manager.hpp"
#include "template/save/template_save_game_manager.hpp"

namespace tv::tmpl {

TV_TYPE(RestartInitialiser, framework::SceneInitialiser, "Tarvolin")
TV_TYPE_END

RestartInitialiser::RestartInitialiser() = default;
RestartInitialiser::~RestartInitialiser() = default;

framework::SaveGameManager& RestartInitialiser::saveGameManager() const {
  TemplateSaveGameManager* store = templateSaveGameManager_.get();
  // The handle is filled by the last step of OnInitialise, so a call made during the base step
  // still ends here.
  if (store == nullptr) throw InvalidOperationException("The save store has not been acquired yet");
  return *store;
}

void RestartInitialiser::OnInitialise() {
  set_initialisationMarker("Framework managers");
  SceneInitialiser::OnInitialise();
  set_initialisationMarker("Kept managers");
  // Kept alive across the restart: the advert platform must not start twice.
  AcquireManager<TemplateAdvertManager>();
  templateSaveGameManager_ = AcquireManager<TemplateSaveGameManager>();
}

void RestartInitialiser::OnLoadingComplete() {
  SceneInitialiser::OnLoadingComplete();
  sceneManager()->LoadScene(sceneManager()->FirstSceneName());
}

}  // namespace tv::tmpl
