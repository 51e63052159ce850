/*
 * Turns a request for a named asset or scene into a loader object that ends once, by completing,
 * failing, an exception or cancellation. The manager picks a bundle or resource loader, wires the
 * caller's operation into its actions and then starts it; coroutines or callbacks later report
 * back. Every ending passes through Deliver, which runs the matching action and then Finalise.
 * Loaders count references for their children, so a parent's final action waits for each child,
 * and the last step takes the loader out of the manager.
 */
#include "framework/assets/asset_manager.hpp"

#include <utility>

#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/coroutine_executor.hpp"
#include "framework/execution/standard_errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"

namespace tv::framework {

TV_TYPE(AssetManager, Manager, "Tarvolin")
TV_TYPE_END

namespace asset_detail {

void ThrowInvalidCast() { throw InvalidCastException("Specified cast is not valid."); }

}  // namespace asset_detail

// --- AssetManager ----------------------------------------------------------------------

AssetManager::AssetManager() = default;
AssetManager::~AssetManager() = default;

void AssetManager::OnInitialise() {
  Manager::OnInitialise();
  sceneManager_ = &initialiser()->GetManager<framework::SceneManager>();
}

void AssetManager::OnActivate(bool firstActivation) {
  Manager::OnActivate(firstActivation);
  // No initialiser of this program acquires the asset-bundle manager: every
  // name then loads from the resource store.
  AssetBundleManager* bundles = nullptr;
  initialiser()->TryGetManager(bundles);
  assetBundleManager_ = bundles;
}

// A bundle manager that is present but not ready counts as absent, so the same name can come from
// the resource store now and from a bundle later.
bool AssetManager::IsAssetBundleAsset(const std::string& assetName) const {
  AssetBundleManager* bundles = assetBundleManager_.get();
  return bundles != nullptr && bundles->Ready() && bundles->ContainsAsset(assetName);
}

// Called for its throws. Null means no parent and passes; a handle that is not an AssetLoader is
// refused, and so is a parent whose count is 0, since its final action can no longer wait for a
// new child.
std::shared_ptr<AssetManager::AssetLoader> AssetManager::CheckParent(const std::shared_ptr<IHandle>& parentHandle) {
  if (!parentHandle) return nullptr;
  auto parent = std::dynamic_pointer_cast<AssetLoader>(parentHandle);
  if (!parent) asset_detail::ThrowInvalidCast();
  if (parent->referenceCount_ == 0) throw InvalidOperationException("Parent has already finalised");
  return parent;
}

std::shared_ptr<AssetManager::AssetLoader> AssetManager::CreateAssetLoader(
    const std::string& assetName, const std::shared_ptr<IAsynchronousOperationFailure>& operation,
    const std::shared_ptr<IHandle>& parentHandle, FinaliseAction finaliseAction, bool persistDeactivate) {
  if (assetName.empty()) throw InvalidOperationException(std::string(kEmptyNameMessage));
  // A refused parent leaves nothing half made behind.
  CheckParent(parentHandle);
  std::shared_ptr<AssetLoader> loader;
  if (IsAssetBundleAsset(assetName)) {
    loader = CreateManagedObject<AssetManager, BundleAssetLoader>(*assetBundleManager_);
  } else {
    loader = CreateManagedObject<AssetManager, ResourceAssetLoader>();
  }
  if (persistDeactivate) PersistManagedObject(loader);
  loader->asset_ = assetName;
  // Counts this loader on the parent before any load starts, so the parent cannot finalise ahead
  // of it.
  loader->SetParent(parentHandle);
  loader->CancelledAction = [operation] { operation->OnCancel(); };
  loader->ExceptionAction = [operation](std::exception_ptr exception) { operation->OnException(std::move(exception)); };
  loader->FinaliseAction = std::move(finaliseAction);
  return loader;
}

std::shared_ptr<AssetManager::IHandle> AssetManager::LoadAssetScene(
    const std::string& sceneName,
    std::shared_ptr<IAsynchronousOperation<std::shared_ptr<IScene>>> asynchronousOperation,
    const std::shared_ptr<IHandle>& parentHandle, FinaliseAction finaliseAction, bool persistDeactivate) {
  if (!asynchronousOperation) throw ArgumentNullException("asynchronousOperation");
  std::shared_ptr<AssetLoader> loader =
      CreateAssetLoader(sceneName, asynchronousOperation, parentHandle, std::move(finaliseAction), persistDeactivate);
  // Each action is set before LoadScene, so an answer that comes during that call is still
  // delivered.
  loader->SetCompletionAction<std::shared_ptr<IScene>>(
      [asynchronousOperation](const std::shared_ptr<IScene>& scene) { asynchronousOperation->OnComplete(scene); });
  loader->FailedAction = [asynchronousOperation](const std::shared_ptr<IError>& error) {
    asynchronousOperation->OnFailed(error);
  };
  loader->ExceptionAction = [asynchronousOperation](std::exception_ptr exception) {
    asynchronousOperation->OnException(std::move(exception));
  };
  loader->LoadScene(sceneName);
  return loader;
}

// A group loads nothing: it is a parent for other loads. Its OnComplete comes one frame after
// creation, whatever the children are doing; finaliseAction is the one that waits for them.
// Children must be attached before that frame passes, or the count falls to 0 and CheckParent
// refuses the group.
std::shared_ptr<AssetManager::IHandle> AssetManager::CreateAssetLoadGroup(
    std::shared_ptr<IAsynchronousOperation<>> asynchronousOperation, const std::shared_ptr<IHandle>& parentHandle,
    FinaliseAction finaliseAction, bool persistDeactivate) {
  if (!asynchronousOperation) throw ArgumentNullException("asynchronousOperation");
  CheckParent(parentHandle);
  auto group = CreateManagedObject<AssetManager, GroupAssetLoader>();
  if (persistDeactivate) PersistManagedObject(group);
  group->completionAction_ = [asynchronousOperation](const std::any&) { asynchronousOperation->OnComplete(); };
  group->SetParent(parentHandle);
  group->CancelledAction = [asynchronousOperation] { asynchronousOperation->OnCancel(); };
  group->FinaliseAction = std::move(finaliseAction);
  return group;
}

void AssetManager::StartLoaderRoutine(platform::StepRoutine routine) {
  GetAsynchronousExecutors().StartExecutor(CoroutineExecutor::Create(std::move(routine)));
}

namespace {

// Both pointers are taken by value so that the coroutine frame owns them; references could dangle
// once the caller returns after a suspension.
platform::StepRoutine WaitForResource(std::shared_ptr<AssetManager::ResourceAssetLoader> loader,
                                      std::shared_ptr<platform::ResourceRequest> request) {
  co_yield request;
  if (loader->cancelled()) co_return;
  if (!request->asset()) {
    loader->OnFail(std::make_shared<LogError>(AssetManager::LogCategory,
                                              "Failed to load asset: '" + loader->asset() + "'."));
    co_return;
  }
  loader->OnComplete(std::any(request->asset()));
}

platform::StepRoutine WaitOneFrame(std::shared_ptr<AssetManager::GroupAssetLoader> group) {
  co_yield platform::NextFrame{};
  if (!group->cancelled()) group->OnComplete(std::any());
}

}  // namespace

// --- AssetLoader -----------------------------------------------------------------------

AssetManager::AssetLoader::AssetLoader() = default;
AssetManager::AssetLoader::~AssetLoader() = default;

// Throws once the manager has gone. Finalise tests manager() itself instead, so that a loader can
// still end after that.
AssetManager& AssetManager::AssetLoader::Owner() const {
  AssetManager* owner = manager();
  if (owner == nullptr) manager_ref_detail::ThrowShutDown();
  return *owner;
}

// A parent, once set, stays. The increment at the end is paid back when this loader finalises its
// parent; an unpaired one would keep the parent's final action from ever running.
void AssetManager::AssetLoader::SetParent(const std::shared_ptr<IAssetHandle>& parentHandle) {
  if (parent_) throw InvalidOperationException("Parent has already been set");
  if (!parentHandle) return;
  auto parent = std::dynamic_pointer_cast<AssetLoader>(parentHandle);
  if (!parent) asset_detail::ThrowInvalidCast();
  parent_ = parent;
  if (parent->referenceCount_ == 0) throw InvalidOperationException("Parent has already finalised");
  ++parent->referenceCount_;
}

// The one gate for all four endings. The first to succeed wins: later calls return false and run
// nothing. finished_ is set after the action, so an action that throws leaves the loader open with
// its reference held, and a later Cancel can still close it. With report set, the exception also
// goes to the initialiser before it is rethrown.
template <class F>
bool AssetManager::AssetLoader::Deliver(F&& action, bool report) {
  if (finished_) return false;
  try {
    action();
  } catch (...) {
    if (report) {
      if (IInitialiser* owner = initialiser()) owner->InitialisationException(std::current_exception());
    }
    throw;
  }
  finished_ = true;
  Finalise();
  return true;
}

void AssetManager::AssetLoader::OnComplete(const std::any& asset) {
  Deliver([&] {
    if (completionAction_) completionAction_(asset);
  }, true);
}

void AssetManager::AssetLoader::OnFail(const std::shared_ptr<IError>& error) {
  Deliver([&] {
    if (FailedAction) FailedAction(error);
  }, true);
}

void AssetManager::AssetLoader::OnException(std::exception_ptr exception) {
  Deliver([&] {
    if (ExceptionAction) ExceptionAction(exception);
  }, false);
}

bool AssetManager::AssetLoader::Cancel() {
  return Deliver([&] {
    if (CancelledAction) CancelledAction();
  }, true);
}

// Runs once for this loader's own ending and once for each child that finalises. With one child
// still open, a loader that ends goes from 2 to 1 and stops; the child's later call takes it to 0,
// and the final action, the parent's count and the release follow in that order.
void AssetManager::AssetLoader::Finalise() {
  if (referenceCount_ == 0) throw InvalidOperationException("Reference count error");
  if (--referenceCount_ > 0) return;
  // Leaving the manager drops its hold; this call keeps the loader alive to the end.
  std::shared_ptr<AssetLoader> self = shared_from_this();
  if (FinaliseAction) FinaliseAction();
  if (parent_) parent_->Finalise();
  if (!released_) {
    released_ = true;
    if (AssetManager* owner = manager()) owner->ReleaseManagedObject(ManagedHandle(this));
  }
}

void AssetManager::AssetLoader::OnShutdown() {
  if (!released_) {
    // Set before Cancel, so Finalise does not ask a manager that is shutting down to release this
    // loader.
    released_ = true;
    Cancel();
  }
  ManagedObject<AssetManager>::OnShutdown();
}

// --- ResourceAssetLoader ---------------------------------------------------------------

void AssetManager::ResourceAssetLoader::Load(const std::string& assetName, const platform::TypeInfo* type) {
  if (assetName.empty()) throw ArgumentException("Loading an empty asset is not supported");
  std::shared_ptr<platform::ResourceRequest> request =
      platform::Engine::Current().GetResources().LoadAsync(assetName, type);
  Owner().StartLoaderRoutine(
      WaitForResource(std::static_pointer_cast<ResourceAssetLoader>(shared_from_this()), std::move(request)));
}

// The callback captures self, so the loader lives for as long as that callback is kept. A scene
// that arrives after a cancel reaches Deliver and is ignored there.
void AssetManager::ResourceAssetLoader::LoadScene(const std::string& sceneName) {
  auto self = std::static_pointer_cast<ResourceAssetLoader>(shared_from_this());
  sceneLoadHandle_ = Owner().sceneManager().LoadSceneAdditive(
      sceneName,
      [self, sceneName](const std::shared_ptr<IScene>& scene) {
        if (scene) {
          self->OnComplete(std::any(scene));
        } else {
          self->OnFail(
              std::make_shared<LogError>(AssetManager::LogCategory, "Failed to load scene: '" + sceneName + "'."));
        }
      },
      nullptr);
}

// The flag stops WaitForResource when it resumes. The resource request itself is not stopped here,
// only its result is dropped; a scene load is told to cancel.
bool AssetManager::ResourceAssetLoader::Cancel() {
  cancelled_ = true;
  if (sceneLoadHandle_) sceneLoadHandle_->Cancel();
  return AssetLoader::Cancel();
}

// --- BundleAssetLoader -----------------------------------------------------------------

void AssetManager::BundleAssetLoader::RequireFirstLoad() const {
  if (handle_) throw InvalidOperationException("Cannot load two assets with the same AssetLoader");
}

void AssetManager::BundleAssetLoader::Load(const std::string& assetName, const platform::TypeInfo* type) {
  RequireFirstLoad();
  auto self = std::static_pointer_cast<BundleAssetLoader>(shared_from_this());
  // The operation refers back to the loader weakly, as the loader holds handle_; a strong pointer
  // could close a cycle and keep both alive.
  handle_ = assetBundleManager_->LoadAsset(assetName, type, std::make_shared<Operation>(self));
}

void AssetManager::BundleAssetLoader::LoadScene(const std::string& sceneName) {
  (void)sceneName;
  RequireFirstLoad();
  throw NotImplementedException("Asset bundle loading is not yet implemented");
}

// The base ends this loader first. handle_->Cancel() may come back through Operation::OnCancel to
// this method, and by then Deliver returns false, so the second pass stops at the first line.
bool AssetManager::BundleAssetLoader::Cancel() {
  if (!AssetLoader::Cancel()) return false;
  return handle_ ? handle_->Cancel() : false;
}

void AssetManager::BundleAssetLoader::Operation::OnComplete(const AssetBundleManager::ObjectRef& object) {
  // lock() gives null once the loader has gone, and the late answer is dropped.
  if (auto loader = Loader.lock()) loader->OnComplete(std::any(object));
}

void AssetManager::BundleAssetLoader::Operation::OnFailed(const std::shared_ptr<IError>& error) {
  if (auto loader = Loader.lock()) loader->OnFail(error);
}

void AssetManager::BundleAssetLoader::Operation::OnException(std::exception_ptr exception) {
  if (auto loader = Loader.lock()) loader->OnException(std::move(exception));
}

void AssetManager::BundleAssetLoader::Operation::OnCancel() {
  if (auto loader = Loader.lock()) loader->Cancel();
}

// --- GroupAssetLoader ------------------------------------------------------------------

void AssetManager::GroupAssetLoader::OnInitialise(AssetManager& ownerManager) {
  AssetLoader::OnInitialise(ownerManager);
  // The wait starts at creation and lasts one frame, which leaves CreateAssetLoadGroup time to set
  // the actions and its caller time to attach children.
  ownerManager.StartLoaderRoutine(WaitOneFrame(std::static_pointer_cast<GroupAssetLoader>(shared_from_this())));
}

void AssetManager::GroupAssetLoader::Load(const std::string& assetName, const platform::TypeInfo* type) {
  (void)assetName;
  (void)type;
  throw InvalidOperationException("Group asset loaders cannot load assets themselves");
}

void AssetManager::GroupAssetLoader::LoadScene(const std::string& sceneName) {
  (void)sceneName;
  throw InvalidOperationException("Group asset loaders cannot load assets themselves");
}

// Ends the group alone: its children run on, and the final action still waits for them. The flag
// keeps WaitOneFrame from completing the group afterwards.
bool AssetManager::GroupAssetLoader::Cancel() {
  cancelled_ = true;
  return AssetLoader::Cancel();
}

}  // namespace tv::framework
