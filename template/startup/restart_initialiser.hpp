// The initialiser of the scene "Restart", which rebuilds the whole game: it
// acquires only the framework managers, the advert manager and the save store,
// so every other manager of the game is shut down and destroyed when its cycle
// closes; once its (empty) loading is complete it loads the first scene again,
// whose initialiser starts the game afresh. The advert platform and the save
// store live on.
#pragma once

#include "framework/managers/manager_ref.hpp"
#include "framework/startup/scene_initialiser.hpp"

namespace tv::tmpl {

class TemplateSaveGameManager;

class RestartInitialiser : public framework::SceneInitialiser {
  TV_REFLECTABLE(RestartInitialiser);

 public:
  RestartInitialiser();
  ~RestartInitialiser() override;

  // The save store: InvalidOperationException before it is acquired.
  framework::SaveGameManager& saveGameManager() const override;

 protected:
  void OnInitialise() override;
  void OnLoadingComplete() override;

 private:
  framework::ManagerRef<TemplateSaveGameManager> templateSaveGameManager_;
};

}  // namespace tv::tmpl
