// The initialiser of a scene whose content loads after start-up. Besides the
// acquisition cycle it acquires the scene and asset managers, hands its two
// loading steps to the scene manager, and, when the scene manager runs them,
// loads the scene's asset scene (assetSceneName, additively) or, without one,
// an empty load group. Every acquired manager hears each stage through its
// asset hooks, in map order, with the stage announced on the bus after it:
//
//   NotificationBeforeLoadSceneAssets -> OnLoadSceneAssets(handle) ->
//   NotificationLoadSceneAssets -> (later) OnAssetSceneLoaded(scene, handle) ->
//   NotificationAssetSceneLoaded -> (once everything under the handle is in)
//   NotificationLoadSceneAssetsComplete -> NotificationSceneTransitionComplete ->
//   OnAssetLoadingComplete(scene) -> OnLoadingComplete()
//
// Without an asset scene the managers get neither OnAssetSceneLoaded nor
// OnAssetLoadingComplete. An error in a hook goes to OnInitialisationException
// with the marker and is raised again.
//
// A concrete initialiser supplies the save store.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/assets/asset_manager.hpp"
#include "framework/debug/debug_manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/initialiser.hpp"

namespace tv::framework {

class SaveGameManager;

class SceneInitialiser : public Initialiser {
  TV_REFLECTABLE(SceneInitialiser);

 public:
  class InitialiserScene;

  // Authored: the asset scene to load, empty for none.
  std::string assetSceneName;
  // Authored: the asset scene becomes the engine's active scene once loaded.
  bool makeAssetSceneActive = true;

  ~SceneInitialiser() override;

  // The properties named after manager types are spelt in lower camel case so
  // that the types stay nameable here.
  //
  // The initialiser's own scene, from the creation hook on.
  const std::shared_ptr<IScene>& scene() const { return scene_; }
  // The loaded asset scene; none before it loaded (and without one).
  const std::shared_ptr<IScene>& assetScene() const { return assetScene_; }
  framework::SceneManager* sceneManager() const { return sceneManager_.get(); }
  framework::AssetManager* assetManager() const { return assetManager_.get(); }
  framework::DebugManager* debugManager() const { return debugManager_.get(); }
  // The save store the concrete initialiser acquired.
  virtual framework::SaveGameManager& saveGameManager() const = 0;

  void OnCreate() override;

 protected:
  SceneInitialiser();

  // The framework managers, then SceneManager, AssetManager and DebugManager;
  // then the two loading steps go to the scene manager.
  void OnInitialise() override;
  // Announces the asset scene as gone (NotificationAssetSceneUnloaded).
  void OnDeactivate() override;

  // Answers true at once.
  virtual void PrepareLoadAssets(std::function<void(bool)> completionAction);
  virtual void OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle);
  // Makes the scene active (makeAssetSceneActive), then every manager's hook.
  virtual void OnAssetSceneLoaded(const std::shared_ptr<IScene>& scene,
                                  const std::shared_ptr<IAssetHandle>& parentHandle);
  virtual void OnAssetLoadingComplete(const std::shared_ptr<IScene>& scene);
  virtual void OnLoadingComplete() {}

 private:
  void LoadAssets(std::function<void()> completionAction);
  // The hook's error goes to OnInitialisationException, then on.
  template <class F>
  void Guarded(F&& hook);
  void Announce(const INotification& notification);

  std::shared_ptr<IScene> scene_;
  std::shared_ptr<IScene> assetScene_;
  std::shared_ptr<IAssetHandle> loadHandle_;
  ManagerRef<framework::SceneManager> sceneManager_;
  ManagerRef<framework::DebugManager> debugManager_;
  ManagerRef<framework::AssetManager> assetManager_;
};

// The initialiser's own scene: it cannot be unloaded, persisted or switched.
class SceneInitialiser::InitialiserScene final : public IScene {
 public:
  explicit InitialiserScene(const SceneInitialiser& initialiser);

  std::string Name() const override;
  std::vector<platform::SceneObject*> RootSceneObjectList() const override;
  void TransferRootSceneObjects(const std::vector<platform::SceneObject*>& rootSceneObjects) override;
  platform::SceneObject* CreateSceneObject() override { return CreateSceneObject("Game Object"); }
  platform::SceneObject* CreateSceneObject(const std::string& name) override;
  // InvalidOperationException "Cannot manually unload an initialiser scene".
  void Unload(bool destroySceneObjects) override;
  // NotImplementedException "Persist not implemented on initialiser scene".
  void Persist() override;
  // NotImplementedException "Enable not implemented on initialiser scene".
  void SetActive(bool active) override;
  std::string ToString() const override { return "Tarvolin.SceneInitialiser+InitialiserScene"; }

  // The engine scene holding the initialiser's object (its handle).
  const int engineScene;
};

}  // namespace tv::framework
