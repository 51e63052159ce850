/*
 * Takes interface panels from scene load to close and handles the input blocking, list cloning and
 * occlusion tracking around them. LoadPanel blocks input and starts a scene load; CompleteLoad
 * builds a Panel from the scene, records it in two dictionaries, name to panel and panel to name,
 * and announces it. Panel::OnShutdown undoes the records and announces the close. Loads and
 * blocked delayed actions hold counted input blocks, and the first and last of these switch the
 * open panels' raycasters. OnCreate has to come first because it makes the dictionaries.
 */
#include "ui/manager/ui_manager.hpp"

#include <utility>

#include "framework/cache/cache_manager.hpp"
#include "framework/device/time_helper.hpp"
#include "framework/maths/rect_extensions.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/toolkit_state.hpp"
#include "ui/input/graphic_raycaster.hpp"
#include "ui/input/occluder.hpp"
#include "ui/input/occlusion_notifications.hpp"
#include "ui/input/standalone_input_module_extended.hpp"
#include "ui/manager/ui_panel.hpp"

namespace tv::ui {

TV_TYPE(UiManager, framework::Manager, "Tarvolin.UI", TV_ABSTRACT, TV_INTERFACES(media::IInputHandlerManager))
TV_TYPE_END

TV_TYPE(NotificationUiPanel, void, "Tarvolin.UI", TV_INTERFACES(framework::INotification))
TV_TYPE_END

TV_TYPE(UiToggleNotification, framework::BaseNotification, "Tarvolin.UI")
TV_TYPE_END

const std::string UiManager::LogCategory = "Tarvolin.UI.UiManager";

namespace {

using platform::RoutineHandle;
using platform::StepRoutine;

// Holds the block over one more frame, so the input of the frame in which a panel completes does
// not reach it.
StepRoutine ReleaseNextFrame(std::shared_ptr<UiManager::InputBlockGuard> block) {
  co_yield platform::NextFrame{};
  block->Release();
}

// Counts down by the manager's DeltaTime. With a delay of 0.05 and 0.02 a frame, remaining goes
// 0.03, 0.01, -0.01, so the action runs after three yields. A delay of zero or less runs it
// without yielding, and if the manager goes away meanwhile the action is dropped.
StepRoutine DelayedActionRoutine(platform::Ref<UiManager> manager, float delay, std::function<void()> action) {
  float remaining = delay;
  while (remaining > 0) {
    UiManager* ui = manager.get();
    if (!ui) co_return;
    remaining -= ui->DeltaTime();
    co_yield platform::NextFrame{};
  }
  action();
}

// Runs at the end of a scope whatever leaves it.
template <class F>
struct AtExit {
  F f;
  // A destructor must not throw, so f must not either; the uses here call
  // InputBlockGuard::Release, which is noexcept.
  ~AtExit() { f(); }
};
template <class F>
AtExit(F) -> AtExit<F>;

}  // namespace

// ---- construction and hooks -----------------------------------------------------

UiManager::UiManager() = default;
UiManager::~UiManager() = default;

void UiManager::OnCreate() {
  framework::Manager::OnCreate();
  // Most methods dereference these maps without a check; OpenPanelNames is the one that tolerates
  // a missing dictionary.
  namePanelDictionary = std::make_unique<platform::OrderedMap<std::string, std::shared_ptr<Panel>>>();
  panelNameDictionary = std::make_unique<platform::OrderedMap<const Panel*, std::string>>();
  sharedAssetMap = std::make_unique<
      platform::OrderedMap<const UiDataStorageAsset*, platform::Ref<UiDataStorageAsset>>>();
}

void UiManager::OnInitialise() {
  framework::Manager::OnInitialise();
  assetManager_ = &initialiser()->GetManager<framework::AssetManager>();
  cacheManager_ = &initialiser()->GetManager<framework::CacheManager>();
  // The event system's object survives scene loads, so a repeated initialise finds and reuses it.
  if (!uiEventSystem_) {
    platform::SceneObject* holder = platform::SceneObject::Create(kEventSystemObjectName);
    holder->KeepAcrossLoads();
    uiEventSystem_ = platform::Ref<platform::EventSystem>(holder->AddComponent<platform::EventSystem>());
    inputModule_ = platform::Ref<StandaloneInputModuleExtended>(holder->AddComponent<StandaloneInputModuleExtended>());
  }
  RegisterForUpdate(framework::UpdateType::LateFrame);
}

void UiManager::ShutdownSharedAsset(const platform::Ref<UiDataStorageAsset>& asset) {
  if (!asset) return;
  // Shutdown has to come while the asset is still loaded.
  asset->Shutdown();
  asset->Unload();
}

void UiManager::OnDeactivate() {
  // The references are copied first because the loop below removes entries from the map.
  std::vector<platform::Ref<UiDataStorageAsset>> shared;
  for (const auto& entry : *sharedAssetMap) shared.push_back(entry.second);
  for (const auto& asset : shared) {
    // Assets marked persistentData outlive a deactivation and stay in the map until OnShutdown.
    if (!asset || asset->persistentData) continue;
    sharedAssetMap->Remove(asset.get());
    ShutdownSharedAsset(asset);
  }
  framework::Manager::OnDeactivate();
}

void UiManager::OnShutdown() {
  UnregisterForUpdate(framework::UpdateType::LateFrame);
  std::vector<platform::Ref<UiDataStorageAsset>> shared;
  for (const auto& entry : *sharedAssetMap) shared.push_back(entry.second);
  // Emptied before the assets go down, so a lookup made during their shutdown does not find them.
  sharedAssetMap->Clear();
  for (const auto& asset : shared) ShutdownSharedAsset(asset);
  std::vector<std::shared_ptr<Panel>> open;
  // Working from a copy keeps the loop below valid if an unload takes panels out of the
  // dictionary.
  for (const auto& entry : *namePanelDictionary) open.push_back(entry.second);
  for (const auto& panel : open) {
    if (panel->persistent_) panel->UnloadScene();
  }
  if (platform::EventSystem* events = uiEventSystem_.get()) framework::HierarchyHelper::Destroy(&events->sceneObject());
  uiEventSystem_.reset();
  inputModule_.reset();
  framework::Manager::OnShutdown();
}

void UiManager::OnPause(bool paused) {
  framework::Manager::OnPause(paused);
  std::vector<std::shared_ptr<Panel>> open;
  // The copy shares ownership, so a panel closed by another's OnPause neither breaks the loop nor
  // is destroyed before its turn.
  for (const auto& entry : *namePanelDictionary) open.push_back(entry.second);
  for (const auto& panel : open) panel->OnPause(paused);
}

void UiManager::LanguageChanged() {
  if (!LanguageHasChanged.IsEmpty()) LanguageHasChanged.Invoke();
}

// ---- default assets ---------------------------------------------------------------

void UiManager::LoadDefaultAssets() {
  // The load may finish after the manager is gone, so the callback holds a Ref and does nothing
  // once it is empty.
  platform::Ref<UiManager> self(this);
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<platform::AssetRef<platform::Material>>>(
      [self](const platform::AssetRef<platform::Material>& material) {
        if (UiManager* ui = self.get()) ui->greyscaleMaterial_ = material;
      });
  // Without a material loader the program runs on without the greyscale look.
  operation->failedAction += [](const std::shared_ptr<framework::IError>&) {
    platform::Logger::Get().Log(platform::LogType::Warning, LogCategory,
                                std::string("The default greyscale material '") + kGreyscaleMaterialName +
                                    "' is not available; the interface runs without it.");
  };
  AssetManager()->LoadAsset<platform::Material>(kGreyscaleMaterialPath, operation, nullptr, nullptr, true);
}

// ---- panels -------------------------------------------------------------------------

std::shared_ptr<UiManager::SceneOperation> UiManager::CreateUiLoadingOperation(bool enable) {
  (void)enable;
  return std::make_shared<SceneOperation>();
}

std::shared_ptr<framework::IAssetHandle> UiManager::LoadPanel(
    const std::string& panelName, LoadCallbacks callbacks, const std::shared_ptr<framework::IAssetHandle>& parentHandle,
    std::function<void()> finaliseAction, bool persistLoadedScene, bool enable) {
  std::shared_ptr<SceneOperation> operation = CreateUiLoadingOperation(enable);
  // Input is blocked before the load starts. The guard is shared by all the outcomes below, and
  // whichever arrives ends the block.
  auto block = std::make_shared<InputBlockGuard>(BlockInput());
  auto shared = std::make_shared<LoadCallbacks>(std::move(callbacks));
  platform::Ref<UiManager> self(this);
  operation->completionAction += [self, panelName, shared, block, persistLoadedScene](const SceneRef& scene) {
    UiManager* ui = self.get();
    // Without a manager there is no registry to join: the block is released and no callback is
    // called.
    if (!ui) {
      block->Release();
      return;
    }
    ui->CompleteLoad(scene, panelName, *shared, block, persistLoadedScene);
  };
  // Each reaches the caller first; the block goes whatever the caller does.
  operation->cancelAction += [shared, block] {
    AtExit release{[&] { block->Release(); }};
    shared->cancel();
  };
  operation->exceptionAction += [shared, block](std::exception_ptr exception) {
    AtExit release{[&] { block->Release(); }};
    shared->exception(exception);
  };
  operation->failedAction += [shared, block](const std::shared_ptr<framework::IError>& error) {
    AtExit release{[&] { block->Release(); }};
    shared->failed(error);
  };
  // The suffix belongs to the scene's name only; the dictionaries use the bare panelName.
  return AssetManager()->LoadAssetScene(panelName + PanelSuffix(), operation, parentHandle, std::move(finaliseAction),
                                        persistLoadedScene);
}

void UiManager::CompleteLoad(const SceneRef& scene, const std::string& panelName, const LoadCallbacks& callbacks,
                             const std::shared_ptr<InputBlockGuard>& block, bool persistLoadedScene) {
  // A failure anywhere below reaches the outer catch, which releases the block at once and
  // rethrows. On success the release is left to ReleaseNextFrame.
  try {
    UiPanel* ui = nullptr;
    // Only the scene's root objects are asked, and the first one with a UiPanel wins.
    for (platform::SceneObject* root : scene->RootSceneObjectList()) {
      if ((ui = root->GetComponent<UiPanel>()) != nullptr) break;
    }
    if (!ui) throw InvalidOperationException("Could not find the UiPanel object in the scene: " + panelName);
    UiDataStorage* primary = ui->dataStorage.get();
    if (!primary) throw InvalidOperationException("Panel's dataStorage field is null in the scene: " + panelName);
    // Initialised before callbacks.make, so the panel is built on a storage that is already up.
    primary->Initialise(this);
    platform::EventSystem* sceneEvents = ui->eventSystem.get();
    if (!sceneEvents) throw InvalidOperationException("Panel's eventSystem field is null in scene: " + panelName);
    // The panel scene brings its own event system; it is removed because the manager's serves all
    // panels.
    framework::HierarchyHelper::Destroy(&sceneEvents->sceneObject());
    if (!ui->secondaryDataStorageList) {
      throw InvalidOperationException("Panel's secondard data storage node list is null in scene: " + panelName);
    }
    std::vector<UiDataStorage*> secondary;
    for (const auto& storage : *ui->secondaryDataStorageList) {
      UiDataStorage* s = storage.get();
      // Null storages are passed on as well, which keeps positions equal to those in the scene's
      // list.
      secondary.push_back(s);
      if (!s || !s->UiAsset()) continue;
      UiDataStorageAsset* asset = s->UiAsset();
      // TryAdd succeeds only for the first panel that brings an asset, so one shared by two panels
      // is initialised once. Closing a panel leaves it in the map; OnDeactivate or OnShutdown
      // takes it down.
      if (sharedAssetMap->TryAdd(asset, platform::Ref<UiDataStorageAsset>(asset))) s->Initialise(this);
    }

    std::shared_ptr<Panel> panel = callbacks.make(*this, scene, primary, std::move(secondary));
    // The lists are filled before the panel is registered, since any BlockInput or occlusion query
    // from then on walks them.
    panel->occluderList = ui->occluders;
    panel->legacyRaycasterList = ui->legacyRaycasters;
    panel->uiPanel = platform::Ref<UiPanel>(ui);
    panel->canvasList = ui->canvases;
    panel->persistent_ = persistLoadedScene;

    // Goes in first, so a name clash below leaves just this one entry to take back.
    panelNameDictionary->Add(panel.get(), panelName);
    try {
      namePanelDictionary->Add(panelName, panel);
    } catch (...) {
      // The name is open already: this panel never joins the registry, and
      // the primary storage it shares with the open one stays up.
      panelNameDictionary->Remove(panel.get());
      // Set before the release because Panel::OnShutdown reads it to skip the registry, the Closed
      // notification and the primary storage's shutdown.
      panel->discarded_ = true;
      ReleaseManagedObject(framework::ManagedHandle(panel.get()));
      panel->UnloadScene();
      throw;
    }
    // This panel was not in the dictionary when the block began, so its raycasters are switched
    // off here. The release of the last block switches them on with the rest.
    panel->BlockInput(true);
    // The caller receives a panel that can already be found by name while input is still blocked.
    callbacks.complete(panel);
    StartRoutine(ReleaseNextFrame(block));
    if (persistLoadedScene) {
      PersistManagedObject(framework::ManagedHandle(panel.get()));
      scene->Persist();
    }
    // Sent last, so listeners hear of the panel after the caller has had its callback.
    Trigger(NotificationUiPanel(panel, NotificationUiPanel::State::Opened));
  } catch (...) {
    block->Release();
    throw;
  }
}

void UiManager::Close(const std::shared_ptr<Panel>& panel) {
  if (!panel) throw ArgumentNullException("panel");
  // The caller's shared pointer keeps the panel alive between the release and the unload.
  ReleaseManagedObject(framework::ManagedHandle(panel.get()));
  panel->UnloadScene();
}

void UiManager::SetActive(const std::shared_ptr<Panel>& panel, bool active) { panel->SceneSetActive(active); }

std::shared_ptr<UiManager::Panel> UiManager::GetPanelByName(const std::string& name) const {
  return namePanelDictionary->at(name);
}

std::vector<std::string> UiManager::OpenPanelNames() const {
  std::vector<std::string> names;
  if (!namePanelDictionary) return names;
  for (const auto& entry : *namePanelDictionary) names.push_back(entry.first);
  return names;
}

bool UiManager::HasCameraCanvas() const {
  for (const auto& entry : *namePanelDictionary) {
    if (entry.second->HasCameraCanvas()) return true;
  }
  return false;
}

// ---- list elements ---------------------------------------------------------------

platform::AssetRef<UiDataStorageNode> UiManager::CloneWorker(UiDataStorageNode::ReferenceMap& referenceMap,
                                                             const platform::TypeInfo& elementType,
                                                             const std::shared_ptr<Panel>& panel,
                                                             UiDataStorageNodeList& list,
                                                             std::optional<std::string> customIdentifier,
                                                             bool disabled) {
  // All checks come before the first change, so a call refused here leaves the asset, the list and
  // the reference map as they were.
  if (!panel) throw ArgumentNullException("panel");
  UiDataStorageNode* element = list.element.get();
  if (!element) throw NullReferenceException("Object reference not set to an instance of an object.");
  UiDataStorageAsset* asset = panel->Data ? panel->Data->UiAsset() : nullptr;
  if (!asset) throw NullReferenceException("Object reference not set to an instance of an object.");
  platform::AssetRef<UiDataStorageNode> clone =
      asset->AddNode(referenceMap, elementType, *element, std::move(customIdentifier));
  // Mapped before RemapReferences runs, so that references to the template inside the clone can be
  // redirected to the clone.
  referenceMap.AddMapping(*element, *clone);
  list.AddNode(*clone, disabled);
  clone->RemapReferences(referenceMap);
  return clone;
}

platform::AssetRef<UiDataStorageNode> UiManager::CloneListElement(const std::shared_ptr<Panel>& panel,
                                                                  UiDataStorageNodeList& list,
                                                                  std::optional<std::string> customIdentifier,
                                                                  bool disabled) {
  // A fresh map for each call, so mappings from earlier clones have no effect. To let several
  // clones share mappings, pass one map to the overload that takes it.
  UiDataStorageNode::ReferenceMap map;
  return CloneListElement(map, panel, list, std::move(customIdentifier), disabled);
}

platform::AssetRef<UiDataStorageNode> UiManager::CloneListElement(UiDataStorageNode::ReferenceMap& referenceMap,
                                                                  const std::shared_ptr<Panel>& panel,
                                                                  UiDataStorageNodeList& list,
                                                                  std::optional<std::string> customIdentifier,
                                                                  bool disabled) {
  // Checked here as well as in CloneWorker because the element's type is read before that call.
  UiDataStorageNode* element = list.element.get();
  if (!element) throw NullReferenceException("Object reference not set to an instance of an object.");
  return CloneWorker(referenceMap, element->GetType(), panel, list, std::move(customIdentifier), disabled);
}

platform::AssetRef<UiDataStorageNode> UiManager::CloneListElement(const platform::TypeInfo& elementType,
                                                                  const std::shared_ptr<Panel>& panel,
                                                                  UiDataStorageNodeList& list,
                                                                  std::optional<std::string> customIdentifier,
                                                                  bool disabled) {
  // The given type is used in place of the element's own.
  UiDataStorageNode::ReferenceMap map;
  return CloneWorker(map, elementType, panel, list, std::move(customIdentifier), disabled);
}

void UiManager::RemoveWorker(const platform::TypeInfo& elementType, const std::shared_ptr<Panel>& panel,
                             UiDataStorageNodeList& list, UiDataStorageNode& node) {
  if (!panel) throw ArgumentNullException("panel");
  // The list goes first: it matches the node by address, and the node may not outlive its removal
  // from the asset.
  list.RemoveNode(node);
  UiDataStorageAsset* asset = panel->Data ? panel->Data->UiAsset() : nullptr;
  if (!asset) throw NullReferenceException("Object reference not set to an instance of an object.");
  asset->RemoveNode(elementType, node);
}

void UiManager::RemoveListElement(const std::shared_ptr<Panel>& panel, UiDataStorageNodeList& list,
                                  UiDataStorageNode& node) {
  RemoveWorker(node.GetType(), panel, list, node);
}

// ---- input blocking, single touch, time ------------------------------------------

std::shared_ptr<UiManager::InputBlocker> UiManager::BlockInput() { return std::make_shared<InputBlocker>(*this); }

// Switches all open panels without touching the count. InputBlocker calls it when the count leaves
// zero and when it returns there.
void UiManager::BlockInput(bool blocked) {
  std::vector<std::shared_ptr<Panel>> open;
  for (const auto& entry : *namePanelDictionary) open.push_back(entry.second);
  for (const auto& panel : open) panel->BlockInput(blocked);
  inputBlocked_ = blocked;
}

UiManager::InputBlocker::InputBlocker(UiManager& manager) : manager_(&manager) {
  // With two blockers the count goes 0, 1, 2 and only the first switches input off; disposing both
  // brings it back through 1 to 0, and only the last switches input on.
  if (manager.blockInputReferenceCount_++ == 0) manager.BlockInput(true);
}

// Destruction does not lower the count, so a holder has to call Dispose once; builds without
// NDEBUG log the omission.
UiManager::InputBlocker::~InputBlocker() {
#ifndef NDEBUG
  if (!disposed_ && manager_.get()) {
    platform::Logger::Get().Log(platform::LogType::Warning, LogCategory,
                                "An input block was dropped without being disposed; input stays blocked.");
  }
#endif
}

void UiManager::InputBlocker::Dispose() {
  // A second call must not lower the count again, or input would come back while another blocker
  // still holds it.
  if (disposed_) throw InvalidOperationException("DisableHandle has already been disposed");
  if (UiManager* manager = manager_.get()) {
    if (manager->blockInputReferenceCount_-- == 1) manager->BlockInput(false);
  }
  disposed_ = true;
}

void UiManager::InputBlockGuard::Release() noexcept {
  // Does nothing when there is no blocker or it is already disposed, so several paths may call it
  // on the same guard.
  if (!blocker_ || blocker_->disposed()) return;
  try {
    blocker_->Dispose();
  } catch (...) {
    // Releasing runs on every way out of a load; a failing raycaster switch
    // must not stop the rest of that way.
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (engine) engine->ReportException(std::current_exception(), nullptr);
  }
}

bool UiManager::IsHandlingInput() {
  // A block counts as the interface handling input, so code that asks first stays quiet during a
  // load even with no pointer over anything.
  if (inputBlocked_) return true;
  platform::EventSystem* events = uiEventSystem_.get();
  return events && events->IsPointerOverObject(platform::StandardInputModule::kMouseLeftId);
}

bool UiManager::IsHandlingInput(int pointerId) {
  if (inputBlocked_) return true;
  platform::EventSystem* events = uiEventSystem_.get();
  return events && events->IsPointerOverObject(pointerId);
}

bool UiManager::AcquireSingleTouch() {
  const std::uint64_t frame = platform::Engine::Current().Times().frameCount;
  // One caller per frame gets true: the first in frame 100 stores 100, a second in that frame is
  // refused, and frame 101 is open again.
  if (frame == singleTouchFrame_) return false;
  singleTouchFrame_ = frame;
  return true;
}

// Panel delays count down by this value, so at a timeScale_ of 0 they stand still.
float UiManager::DeltaTime() const { return framework::TimeHelper::CappedUnscaledDeltaTime() * timeScale_; }

// ---- occlusion ---------------------------------------------------------------------

bool UiManager::GetOcclusionArea(platform::Rect& area) const {
  area = platform::Rect();
  bool found = false;
  for (const auto& entry : *namePanelDictionary) {
    platform::Rect panelArea;
    if (!entry.second->GetOcclusionArea(panelArea)) continue;
    // The first rectangle is taken alone; joining it with the empty start value could pull the
    // area towards the origin. NonInverted is applied to it because it does not pass through
    // Union.
    area = found ? framework::RectExtensions::Union(area, panelArea) : framework::RectExtensions::NonInverted(panelArea);
    found = true;
  }
  return found;
}

bool UiManager::IsRectangleOccluded(const platform::Rect& rectangle) const {
  platform::Rect area;
  if (!GetOcclusionArea(area)) return false;
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: an area
  // starting at x 1080 leaves a screen ending at 1080 free.
  return area.xMax() > rectangle.xMin() && area.xMin() < rectangle.xMax() && area.yMax() > rectangle.yMin() &&
         area.yMin() < rectangle.yMax();
}

framework::UpdateState UiManager::OnLateFrame() {
  const platform::UiToolkitState& toolkit = platform::UiToolkitState::Of(platform::Engine::Current());
  const platform::Rect screen(0, 0, static_cast<float>(toolkit.screenWidth()), static_cast<float>(toolkit.screenHeight()));
  // Overlap is enough, full cover is not needed: a small occluder in one corner makes the screen
  // count as occluded.
  const bool occluded = IsRectangleOccluded(screen);
  // Notifications go out only on a change, not on each frame the screen stays occluded.
  if (occluded != isScreenOccluded_) {
    // Listeners still read the previous value.
    if (occluded) {
      Trigger(ScreenHasBecomeOccludedByUiNotification());
    } else {
      Trigger(ScreenHasStoppedBeingOccludedByUiNotification());
    }
    isScreenOccluded_ = occluded;
  }
  return framework::UpdateState::Updating;
}

// ---- Panel ----------------------------------------------------------------------------

UiManager::Panel::Panel(SceneRef scene, UiDataStorage* data, std::vector<UiDataStorage*> secondaryData)
    : Scene(std::move(scene)), Data(data) {
  for (UiDataStorage* s : secondaryData) SecondaryDataList.emplace_back(s);
}

UiManager::Panel::~Panel() = default;

std::string UiManager::Panel::Name() const { return Scene ? Scene->Name() : std::string(); }

std::vector<UiDataStorageNode*> UiManager::Panel::PrimaryNodes() const {
  UiDataStorage* data = Data.get();
  UiDataStorageAsset* asset = data ? data->UiAsset() : nullptr;
  // A missing storage or asset gives an empty vector, the same as an asset without nodes.
  return asset ? asset->UiDataStorage() : std::vector<UiDataStorageNode*>();
}

void UiManager::Panel::ThrowAmbiguousPanelData(const std::vector<UiDataStorageNode*>& entries) {
  std::string names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) names += ", ";
    const UiDataStorageNode* node = entries[i];
    // An entry reads as its type name with the identifier in brackets, such as ShopNode[main]; a
    // null entry reads null[].
    names += (node ? platform::GetTypeOf(*node).name : std::string("null")) + "[" + (node ? node->identifier : "") + "]";
  }
  throw ArgumentException("There are two configs in the data and no identifier was specified: " + names);
}

void UiManager::Panel::PruneDelayedActions() {
  // Handles stay behind when their routines end. Clearing them at each new action and each count
  // keeps the set from growing over a long-lived panel.
  std::erase_if(delayedActionSet, [](const RoutineHandle& handle) { return !handle.IsRunning(); });
}

std::size_t UiManager::Panel::DelayedActionCount() {
  PruneDelayedActions();
  return delayedActionSet.size();
}

RoutineHandle UiManager::Panel::DelayedAction(float delay, std::function<void()> action) {
  UiManager* ui = manager();
  if (!ui) throw InvalidOperationException("The panel has been shut down.");
  PruneDelayedActions();
  RoutineHandle handle = ui->StartRoutine(DelayedActionRoutine(platform::Ref<UiManager>(ui), delay, std::move(action)));
  // A routine that has already ended when StartRoutine returns needs no handle, as there is
  // nothing left to stop.
  if (handle.IsRunning()) delayedActionSet.push_back(handle);
  return handle;
}

RoutineHandle UiManager::Panel::DelayedActionBlocked(float delay, std::function<void()> action) {
  UiManager* ui = manager();
  if (!ui) throw InvalidOperationException("The panel has been shut down.");
  // The routine owns the block: stopping it (the panel closing) releases it too.
  auto block = std::make_shared<InputBlockGuard>(ui->BlockInput());
  return DelayedAction(delay, [block, action = std::move(action)] {
    // Released after the action returns or throws, so the action itself still runs with input
    // blocked.
    AtExit release{[&] { block->Release(); }};
    action();
  });
}

void UiManager::Panel::SceneSetActive(bool active) {
  if (Scene) Scene->SetActive(active);
}

void UiManager::Panel::UnloadScene() {
  if (Scene) Scene->Unload(true);
}

bool UiManager::Panel::HasCameraCanvas() const {
  for (const auto& canvas : canvasList) {
    // Each mode other than ScreenSpaceOverlay counts, not just a camera one.
    if (canvas && canvas->renderMode() != platform::RenderMode::ScreenSpaceOverlay) return true;
  }
  return false;
}

void UiManager::Panel::BlockInput(bool blocked) {
  // These raycasters were noted when the scene loaded; the UiPanel's own list is read afresh
  // below, so it reflects what is there at the time of the call.
  for (const auto& raycaster : legacyRaycasterList) {
    if (raycaster) raycaster->set_enabled(!blocked);
  }
  if (UiPanel* ui = uiPanel.get()) {
    const std::vector<GraphicRaycaster*>& live = ui->RaycasterList();
    // Indexing with the size read again on each pass stays in range should the list change while a
    // raycaster is being switched.
    for (std::size_t i = 0; i < live.size(); ++i) live[i]->set_enabled(!blocked);
  }
}

bool UiManager::Panel::GetOcclusionArea(platform::Rect& area) const {
  area = platform::Rect();
  bool found = false;
  for (const auto& occluder : occluderList) {
    platform::Rect occluded;
    // Occluders that are gone or report no area are passed over. If none is left, the area stays
    // empty and the result is false.
    if (!occluder || !occluder->GetOccludedArea(occluded)) continue;
    area = found ? framework::RectExtensions::Union(area, occluded) : framework::RectExtensions::NonInverted(occluded);
    found = true;
  }
  return found;
}

bool UiManager::Panel::IsTouchOver(platform::Vector2 screenPosition) const {
  UiPanel* ui = uiPanel.get();
  UiManager* owner = manager();
  if (!ui || !owner) return false;
  std::vector<platform::RaycastResult> results;
  for (GraphicRaycaster* raycaster : ui->RaycasterList()) {
    // Emptied each time so that one raycaster's hits cannot be taken for another's, while the
    // capacity is reused.
    results.clear();
    raycaster->Raycast(screenPosition, owner->uiEventSystem(), results);
    if (!results.empty()) return true;
  }
  return false;
}

void UiManager::Panel::OnShutdown() {
  UiManager* owner = manager();
  if (owner) {
    // Pending actions are stopped first, so none of them runs against a panel that is being taken
    // down.
    for (const RoutineHandle& handle : delayedActionSet) owner->StopRoutine(handle);
  }
  delayedActionSet.clear();
  if (owner && !discarded_) {
    // The name is needed as the key for the other dictionary, so it is copied out before the entry
    // holding it is removed.
    const std::string name = owner->panelNameDictionary->at(this);
    // Removing the dictionary entry may drop the last other owner; this pointer keeps the panel
    // alive for the rest of the block and for the notification.
    auto self = shared_from_this();
    owner->panelNameDictionary->Remove(this);
    owner->namePanelDictionary->Remove(name);
    // At this point the panel can no longer be found by name, but its primary storage is still up
    // for listeners to read.
    owner->Trigger(NotificationUiPanel(self, NotificationUiPanel::State::Closed));
    if (UiDataStorage* data = Data.get()) {
      // Only the primary storage goes down with the panel; assets of the secondary ones are held
      // in sharedAssetMap and may serve other panels.
      data->Shutdown();
      data->Unload();
    }
  }
  framework::ManagedObject<UiManager>::OnShutdown();
}

}  // namespace tv::ui
