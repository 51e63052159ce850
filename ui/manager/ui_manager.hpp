// The UI manager: panel scenes opened and closed by name, the one event system
// and input module every panel uses, reference-counted input blocking while
// panels load or timed actions run, the single-touch gate, the UI frame time,
// the late-phase test whether UI occluders cover the screen, and what the UI
// data tree reads of it (the localisation converter, the language event).
//
//   ui.Load<UiManager::Panel>("uiscene_demo",
//       std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<UiManager::Panel>>>(
//           [](const std::shared_ptr<UiManager::Panel>& panel) { ... }));
//
// Abstract: a program derives its own manager. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/assets/asset_manager.hpp"
#include "framework/cache/cache_manager.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/localisation/localisation_string.hpp"
#include "framework/managers/managed_object.hpp"
#include "framework/managers/manager.hpp"
#include "framework/notifications/notification.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "media/touch/touch_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/render/material.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/data/ui_data_storage_node.hpp"
#include "ui/manager/ui_formatting.hpp"
#include "ui/manager/ui_list_nodes.hpp"

namespace tv::platform {
class Canvas;
class EventSystem;
class StandardRaycaster;
class SceneObject;
}  // namespace tv::platform

namespace tv::ui {

class GraphicRaycaster;
class Occluder;
class StandaloneInputModuleExtended;
class UiPanel;

class UiManager : public framework::Manager, public media::IInputHandlerManager, public UiManagerFormatting {
  TV_REFLECTABLE(UiManager);

 public:
  class Panel;
  class InputBlocker;
  class InputBlockGuard;
  using SceneRef = std::shared_ptr<framework::IScene>;
  using SceneOperation = framework::DefaultAsynchronousOperation<SceneRef>;

  static const std::string LogCategory;
  // The name of the kept-across-loads object that carries the event system.
  static constexpr const char* kEventSystemObjectName = "UiManagerEventSystem";
  static constexpr const char* kGreyscaleMaterialName = "material_ui_defaultgreyscale";
  // Where the resource store keeps it.
  static constexpr const char* kGreyscaleMaterialPath = "materials/material_ui_defaultgreyscale";

  ~UiManager() override;

  framework::AssetManager* AssetManager() const { return assetManager_.get(); }
  framework::CacheManager* CacheManager() const { return cacheManager_.get(); }
  platform::EventSystem* uiEventSystem() const { return uiEventSystem_.get(); }
  StandaloneInputModuleExtended* InputModule() const { return inputModule_.get(); }

  framework::ILocalisationConverter* LocalisationConverter() const { return localisationConverter; }
  void SetLocalisationConverter(framework::ILocalisationConverter* converter) { localisationConverter = converter; }
  // Raised by LanguageChanged, after the language of the converter changed.
  platform::Event<> LanguageHasChanged;
  void LanguageChanged();

  platform::Material* GreyscaleMaterial() const { return greyscaleMaterial_.get(); }

  // ---- panels ----
  // Loads "<panelName><PanelSuffix>" additively and hands the operation the
  // panel (a TPanel made with (scene, primary storage, secondary storages)).
  // Input stays blocked until a frame after the operation's completion.
  template <class TPanel>
  std::shared_ptr<framework::IAssetHandle> Load(
      const std::string& panelName,
      std::shared_ptr<framework::IAsynchronousOperation<std::shared_ptr<TPanel>>> asynchronousOperation,
      const std::shared_ptr<framework::IAssetHandle>& parentHandle = nullptr,
      std::function<void()> finaliseAction = nullptr, bool persistLoadedScene = false, bool enable = true);
  // Releases the panel (its OnShutdown), then unloads its scene.
  virtual void Close(const std::shared_ptr<Panel>& panel);
  void SetActive(const std::shared_ptr<Panel>& panel, bool active);
  // KeyNotFoundException for a name that is not open.
  std::shared_ptr<Panel> GetPanelByName(const std::string& name) const;
  // Open panels by load name, in the order they opened.
  std::vector<std::string> OpenPanelNames() const;
  bool HasCameraCanvas() const;
  virtual std::string PanelSuffix() const { return std::string(); }
  // The scene operation Load attaches its steps to; `enable` is for subclasses.
  virtual std::shared_ptr<SceneOperation> CreateUiLoadingOperation(bool enable);
  virtual bool Ready() const { return greyscaleMaterial_ != nullptr; }
  // Asks for the greyscale material (kept across deactivation).
  virtual void LoadDefaultAssets();
  void EditorCloneAsset(const SceneRef& scene, UiDataStorage* data) { (void)scene, (void)data; }

  // ---- list elements (clones always go into the panel's primary asset) ----
  platform::AssetRef<UiDataStorageNode> CloneListElement(const std::shared_ptr<Panel>& panel,
                                                         UiDataStorageNodeList& list,
                                                         std::optional<std::string> customIdentifier,
                                                         bool disabled);
  platform::AssetRef<UiDataStorageNode> CloneListElement(UiDataStorageNode::ReferenceMap& referenceMap,
                                                         const std::shared_ptr<Panel>& panel,
                                                         UiDataStorageNodeList& list,
                                                         std::optional<std::string> customIdentifier,
                                                         bool disabled);
  platform::AssetRef<UiDataStorageNode> CloneListElement(const platform::TypeInfo& elementType,
                                                         const std::shared_ptr<Panel>& panel,
                                                         UiDataStorageNodeList& list,
                                                         std::optional<std::string> customIdentifier,
                                                         bool disabled);
  template <class TElement>
  platform::AssetRef<TElement> CloneListElement(const std::shared_ptr<Panel>& panel, UiDataStorageNodeList& list,
                                                std::optional<std::string> customIdentifier, bool disabled) {
    UiDataStorageNode::ReferenceMap map;
    return CloneListElement<TElement>(map, panel, list, std::move(customIdentifier), disabled);
  }
  template <class TElement>
  platform::AssetRef<TElement> CloneListElement(UiDataStorageNode::ReferenceMap& referenceMap,
                                                const std::shared_ptr<Panel>& panel, UiDataStorageNodeList& list,
                                                std::optional<std::string> customIdentifier, bool disabled) {
    auto clone = CloneWorker(referenceMap, platform::TypeOf<TElement>(), panel, list, std::move(customIdentifier),
                             disabled);
    auto typed = platform::AssetRefCast<TElement>(clone);
    if (!typed) throw InvalidCastException("Specified cast is not valid.");
    return typed;
  }
  void RemoveListElement(const std::shared_ptr<Panel>& panel, UiDataStorageNodeList& list, UiDataStorageNode& node);
  template <class TElement>
  void RemoveListElement(const std::shared_ptr<Panel>& panel, UiDataStorageNodeList& list, TElement& node) {
    RemoveWorker(platform::TypeOf<TElement>(), panel, list, node);
  }

  // ---- input ----
  // Input stays blocked while any returned handle is undisposed.
  std::shared_ptr<InputBlocker> BlockInput();
  bool InputBlocked() const { return inputBlocked_; }
  int BlockCount() const { return blockInputReferenceCount_; }
  bool IsHandlingInput() override;
  bool IsHandlingInput(int pointerId) override;
  // True for the first call in a frame only.
  bool AcquireSingleTouch();
  // The capped unscaled frame time times the UI time scale.
  float DeltaTime() const;

  // ---- occlusion ----
  bool GetOcclusionArea(platform::Rect& area) const;
  bool IsRectangleOccluded(const platform::Rect& rectangle) const;
  bool IsScreenOccluded() const { return isScreenOccluded_; }

 protected:
  UiManager();

  void OnCreate() override;
  void OnInitialise() override;
  void OnDeactivate() override;
  void OnShutdown() override;
  void OnPause(bool paused) override;
  // The occlusion test; always keeps running.
  framework::UpdateState OnLateFrame() override;

 private:
  friend class Panel;
  struct LoadCallbacks {
    std::function<std::shared_ptr<Panel>(UiManager&, const SceneRef&, UiDataStorage*, std::vector<UiDataStorage*>)> make;
    std::function<void(const std::shared_ptr<Panel>&)> complete;
    std::function<void()> cancel;
    std::function<void(std::exception_ptr)> exception;
    std::function<void(const std::shared_ptr<framework::IError>&)> failed;
  };

  std::shared_ptr<framework::IAssetHandle> LoadPanel(const std::string& panelName, LoadCallbacks callbacks,
                                                     const std::shared_ptr<framework::IAssetHandle>& parentHandle,
                                                     std::function<void()> finaliseAction, bool persistLoadedScene,
                                                     bool enable);
  void CompleteLoad(const SceneRef& scene, const std::string& panelName, const LoadCallbacks& callbacks,
                    const std::shared_ptr<InputBlockGuard>& block, bool persistLoadedScene);
  platform::AssetRef<UiDataStorageNode> CloneWorker(UiDataStorageNode::ReferenceMap& referenceMap,
                                                    const platform::TypeInfo& elementType,
                                                    const std::shared_ptr<Panel>& panel, UiDataStorageNodeList& list,
                                                    std::optional<std::string> customIdentifier, bool disabled);
  void RemoveWorker(const platform::TypeInfo& elementType, const std::shared_ptr<Panel>& panel,
                    UiDataStorageNodeList& list, UiDataStorageNode& node);
  // Every open panel's raycasters off (blocked) or on, then InputBlocked.
  void BlockInput(bool blocked);
  void ShutdownSharedAsset(const platform::Ref<UiDataStorageAsset>& asset);

  framework::ManagerRef<framework::AssetManager> assetManager_;
  framework::ManagerRef<framework::CacheManager> cacheManager_;
  int blockInputReferenceCount_ = 0;
  bool inputBlocked_ = false;
  platform::Ref<platform::EventSystem> uiEventSystem_;
  platform::Ref<StandaloneInputModuleExtended> inputModule_;
  framework::ILocalisationConverter* localisationConverter = nullptr;
  std::unique_ptr<platform::OrderedMap<std::string, std::shared_ptr<Panel>>> namePanelDictionary;
  std::unique_ptr<platform::OrderedMap<const Panel*, std::string>> panelNameDictionary;
  std::unique_ptr<platform::OrderedMap<const UiDataStorageAsset*, platform::Ref<UiDataStorageAsset>>>
      sharedAssetMap;
  std::uint64_t singleTouchFrame_ = 0;
  platform::AssetRef<platform::Material> greyscaleMaterial_;
  float timeScale_ = 1;
  bool isScreenOccluded_ = false;
};

// A disposable input block. Dropping one undisposed keeps the block (logged
// in debug builds); the manager's own blocks sit in InputBlockGuards.
class UiManager::InputBlocker {
 public:
  explicit InputBlocker(UiManager& manager);
  ~InputBlocker();
  InputBlocker(const InputBlocker&) = delete;
  InputBlocker& operator=(const InputBlocker&) = delete;

  // InvalidOperationException "DisableHandle has already been disposed" the second time.
  void Dispose();
  bool disposed() const { return disposed_; }
  UiManager* Manager() const { return manager_.get(); }

 private:
  platform::Ref<UiManager> manager_;
  bool disposed_ = false;
};

// Owns one block and disposes it exactly once: at Release or when it goes.
class UiManager::InputBlockGuard {
 public:
  explicit InputBlockGuard(std::shared_ptr<InputBlocker> blocker) : blocker_(std::move(blocker)) {}
  ~InputBlockGuard() { Release(); }
  InputBlockGuard(const InputBlockGuard&) = delete;
  InputBlockGuard& operator=(const InputBlockGuard&) = delete;

  void Release() noexcept;
  bool released() const { return !blocker_ || blocker_->disposed(); }

 private:
  std::shared_ptr<InputBlocker> blocker_;
};

class UiManager::Panel : public framework::ManagedObject<UiManager>,
                         public std::enable_shared_from_this<UiManager::Panel> {
 public:
  Panel(SceneRef scene, UiDataStorage* data, std::vector<UiDataStorage*> secondaryData);
  ~Panel() override;

  SceneRef Scene;
  platform::Ref<UiDataStorage> Data;
  std::vector<platform::Ref<UiDataStorage>> SecondaryDataList;

  // The scene's name.
  std::string Name() const;
  bool persistent() const { return persistent_; }

  template <class TNode>
  TNode* FindDataStorageNode(const std::string& identifier, const std::optional<std::string>& customIdentifier = {}) const {
    for (UiDataStorageNode* node : PrimaryNodes()) {
      auto* typed = dynamic_cast<TNode*>(node);
      if (!typed || node->identifier != identifier) continue;
      if (customIdentifier && !customIdentifier->empty() && node->customIdentifier != customIdentifier) continue;
      return typed;
    }
    return nullptr;
  }
  template <class TNode>
  std::vector<TNode*> FindDataStorageNodeList(const std::string& identifier) const {
    std::vector<TNode*> found;
    for (UiDataStorageNode* node : PrimaryNodes()) {
      auto* typed = dynamic_cast<TNode*>(node);
      if (typed && node->identifier == identifier) found.push_back(typed);
    }
    return found;
  }
  // One node: it, whatever its identifier; several: the one with the
  // identifier (ArgumentException without one); none: null.
  template <class TPanelData>
  TPanelData* GetPanelData(const std::string& identifier = {}) const {
    std::vector<platform::AssetRef<TPanelData>> list;
    if (UiDataStorage* data = Data.get()) list = data->template GetDataStorage<TPanelData>();
    return PickPanelData(list, identifier);
  }
  template <class TPanelData>
  TPanelData* GetSecondaryPanelData(const std::string& identifier = {}) const {
    std::vector<platform::AssetRef<TPanelData>> list;
    for (const auto& secondary : SecondaryDataList) {
      if (!secondary) continue;
      for (auto& row : secondary->template GetDataStorage<TPanelData>()) list.push_back(row);
    }
    return PickPanelData(list, identifier);
  }

  // Runs the action after `delay` seconds of UI time (at once for 0 or less),
  // unless the panel shuts down first.
  platform::RoutineHandle DelayedAction(float delay, std::function<void()> action);
  // The same with input blocked until the action has run (or the routine is stopped).
  platform::RoutineHandle DelayedActionBlocked(float delay, std::function<void()> action);
  // Routines still pending (finished ones leave the set).
  std::size_t DelayedActionCount();

  virtual void OnPause(bool paused) { (void)paused; }
  void SceneSetActive(bool active);
  void UnloadScene();
  bool HasCameraCanvas() const;

  // Every legacy raycaster, then every framework raycaster, off or on.
  void BlockInput(bool blocked);
  bool GetOcclusionArea(platform::Rect& area) const;
  bool IsTouchOver(platform::Vector2 screenPosition) const;

  void OnShutdown() override;

 private:
  friend class UiManager;
  std::vector<UiDataStorageNode*> PrimaryNodes() const;
  [[noreturn]] static void ThrowAmbiguousPanelData(const std::vector<UiDataStorageNode*>& entries);
  template <class TPanelData>
  static TPanelData* PickPanelData(const std::vector<platform::AssetRef<TPanelData>>& list,
                                   const std::string& identifier) {
    if (list.empty()) return nullptr;
    if (list.size() == 1) return list.front().get();
    if (identifier.empty()) {
      std::vector<UiDataStorageNode*> entries;
      for (const auto& row : list) entries.push_back(row.get());
      ThrowAmbiguousPanelData(entries);
    }
    for (const auto& row : list) {
      if (row && row->identifier == identifier) return row.get();
    }
    return nullptr;
  }
  void PruneDelayedActions();

  std::vector<platform::Ref<Occluder>> occluderList;
  platform::Ref<UiPanel> uiPanel;  // its live raycaster list
  std::vector<platform::Ref<platform::StandardRaycaster>> legacyRaycasterList;
  std::vector<platform::Ref<platform::Canvas>> canvasList;
  bool persistent_ = false;
  std::vector<platform::RoutineHandle> delayedActionSet;
  // Made by a load that then failed to register it: shut down without the
  // registry and storage steps.
  bool discarded_ = false;
};

// Opened after the load's completion callback; Closed before the panel's data shuts down.
class NotificationUiPanel : public framework::INotification {
  TV_REFLECTABLE(NotificationUiPanel);

 public:
  enum class State { Opened = 0, Closed = 1 };
  TV_NESTED_ENUM(State, Opened, Closed)

  NotificationUiPanel(std::shared_ptr<UiManager::Panel> panel, State state)
      : Panel(std::move(panel)), PanelState(state) {}

  std::shared_ptr<UiManager::Panel> Panel;
  State PanelState;
};

class UiDataStorageNodeToggle;

// A toggle node's ticked state changed and it has no ticked action attached.
class UiToggleNotification : public framework::BaseNotification {
  TV_REFLECTABLE(UiToggleNotification);

 public:
  UiToggleNotification(UiDataStorageNodeToggle* data, bool ticked) : Data(data), Ticked(ticked) {}
  UiDataStorageNodeToggle* Data;
  bool Ticked;
};

template <class TPanel>
std::shared_ptr<framework::IAssetHandle> UiManager::Load(
    const std::string& panelName,
    std::shared_ptr<framework::IAsynchronousOperation<std::shared_ptr<TPanel>>> asynchronousOperation,
    const std::shared_ptr<framework::IAssetHandle>& parentHandle, std::function<void()> finaliseAction,
    bool persistLoadedScene, bool enable) {
  static_assert(std::is_base_of_v<Panel, TPanel>, "Load needs UiManager::Panel or a subclass");
  static_assert(std::is_constructible_v<TPanel, SceneRef, UiDataStorage*, std::vector<UiDataStorage*>>,
                "a panel type needs the constructor (scene, primary storage, secondary storages)");
  if (!asynchronousOperation) throw ArgumentNullException("asynchronousOperation");
  LoadCallbacks callbacks;
  callbacks.make = [](UiManager& manager, const SceneRef& scene, UiDataStorage* data,
                      std::vector<UiDataStorage*> secondary) {
    return std::shared_ptr<Panel>(
        manager.CreateManagedObject<UiManager, TPanel>(scene, data, std::move(secondary)));
  };
  callbacks.complete = [asynchronousOperation](const std::shared_ptr<Panel>& panel) {
    asynchronousOperation->OnComplete(std::static_pointer_cast<TPanel>(panel));
  };
  callbacks.cancel = [asynchronousOperation] { asynchronousOperation->OnCancel(); };
  callbacks.exception = [asynchronousOperation](std::exception_ptr e) { asynchronousOperation->OnException(e); };
  callbacks.failed = [asynchronousOperation](const std::shared_ptr<framework::IError>& error) {
    asynchronousOperation->OnFailed(error);
  };
  return LoadPanel(panelName, std::move(callbacks), parentHandle, std::move(finaliseAction), persistLoadedScene,
                   enable);
}

}  // namespace tv::ui
