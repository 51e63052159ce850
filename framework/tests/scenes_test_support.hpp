// A headless engine booted into a scene "Start" whose initialiser is a
// SceneInitialiser: it acquires the framework managers, the scene and asset
// managers, a save store and a probe manager that notes its asset hooks and
// the scene-loading notifications in one journal.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/assets/asset_manager.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {

// The lines noted since the last TakeSceneJournal.
std::vector<std::string>& SceneJournal();
std::vector<std::string> TakeSceneJournal();

// Notes "Probe.<Hook>" for its activation and asset hooks, and the name of
// every scene-loading notification it hears (subscribed at its first
// activation, so it hears the first scene's stage).
class ProbeManager final : public Manager {
  TV_REFLECTABLE(ProbeManager);

 public:
  // Runs inside OnLoadSceneAssets (a test attaching its own loads).
  static std::function<void(ProbeManager&, const std::shared_ptr<IAssetHandle>&)>& LoadSceneAssetsHook();

  AssetManager& assets() { return *assetManager_; }

 protected:
  void OnInitialise() override;
  void OnActivate(bool firstActivation) override;
  void OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle) override;
  void OnAssetSceneLoaded(const std::shared_ptr<IScene>& scene,
                          const std::shared_ptr<IAssetHandle>& parentHandle) override;
  void OnAssetLoadingComplete(const std::shared_ptr<IScene>& scene) override;

 private:
  ManagerRef<AssetManager> assetManager_;
};

class TestSceneInitialiser final : public SceneInitialiser {
  TV_REFLECTABLE(TestSceneInitialiser);

 public:
  // Replaces the base preparation when set (a test answering done(false)).
  static std::function<void(std::function<void(bool)>)>& PrepareHook();
  // Throws from the named hook ("OnLoadSceneAssets", "OnAssetSceneLoaded",
  // "OnAssetLoadingComplete", "OnLoadingComplete") when set.
  static std::string& FailingHook();

  // "<marker>: <message>" per OnInitialisationException.
  std::vector<std::string> exceptions;

  SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override;
  void OnDeactivate() override;
  void PrepareLoadAssets(std::function<void(bool)> completionAction) override;
  void OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle) override;
  void OnAssetSceneLoaded(const std::shared_ptr<IScene>& scene,
                          const std::shared_ptr<IAssetHandle>& parentHandle) override;
  void OnAssetLoadingComplete(const std::shared_ptr<IScene>& scene) override;
  void OnLoadingComplete() override;
  void OnInitialisationException(std::exception_ptr exception, const std::string& marker) override;

 private:
  void MaybeFail(const std::string& hook);
  ManagerRef<StartupSaveGameManager> saveGameManager_;
};

class SceneLoadingTest : public platform::testing::EngineFixture {
 protected:
  SceneLoadingTest();
  ~SceneLoadingTest() override;

  // Adds resources/scenes/<name>.scene.json with a few plain root objects
  // (and, with `withInitialiser`, a TestSceneInitialiser on the first).
  void AddScene(const std::string& name, bool withInitialiser = false);
  // Boots into "Start", gives it its initialiser and runs the frame in which
  // the cycle and the first loading stage start.
  TestSceneInitialiser& StartScene(const std::string& assetSceneName = {}, bool makeAssetSceneActive = true);

  SceneManager& sceneManager() const;
  AssetManager& assetManager() const;
  ProbeManager& probe() const;
  // The names of the loaded engine scenes, in load order.
  std::vector<std::string> LoadedSceneNames();
  std::string ActiveSceneName();
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

}  // namespace tv::framework::testing
