// What a scene initialiser announces while a scene's assets load.
#pragma once

#include <memory>

#include "framework/assets/asset_manager.hpp"
#include "framework/notifications/notification.hpp"
#include "framework/scenes/scene_interface.hpp"

namespace tv::framework {

// The scene's asset loading has started; loads attached to ParentHandle delay its completion.
class NotificationLoadSceneAssets : public BaseNotification {
  TV_REFLECTABLE(NotificationLoadSceneAssets);

 public:
  explicit NotificationLoadSceneAssets(std::shared_ptr<AssetManager::IHandle> parentHandle)
      : ParentHandle(std::move(parentHandle)) {}
  std::shared_ptr<AssetManager::IHandle> ParentHandle;
};

// The asset scene is loaded and every manager has seen it.
class NotificationAssetSceneLoaded : public BaseNotification {
  TV_REFLECTABLE(NotificationAssetSceneLoaded);

 public:
  explicit NotificationAssetSceneLoaded(std::shared_ptr<IScene> loaded) : loadedScene(std::move(loaded)) {}
  std::shared_ptr<IScene> loadedScene;
};

// An asset scene went away.
class NotificationAssetSceneUnloaded : public BaseNotification {
  TV_REFLECTABLE(NotificationAssetSceneUnloaded);

 public:
  explicit NotificationAssetSceneUnloaded(std::shared_ptr<IScene> unloadedScene)
      : UnloadedScene(std::move(unloadedScene)) {}
  std::shared_ptr<IScene> UnloadedScene;
};

}  // namespace tv::framework
