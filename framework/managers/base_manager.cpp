/*
 * Runs a manager through its life cycle and owns the objects it creates. An Activation, of which a
 * manager accepts one at a time, forwards each stage to the matching hook: initialise, register,
 * activate, deactivate, shut down. Managed objects sit in one of two sets: deactivation disposes
 * the ordinary set, shutdown the persistent one, and PersistManagedObject moves an object from the
 * first to the second. Shutdown does not touch the ordinary set, so deactivation has to come
 * before it. The pause state follows activation, so OnPause runs on changes only.
 */
#include "framework/managers/base_manager.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>

#include "framework/execution/async_executor_collection.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"

namespace tv::framework {

TV_TYPE(IInitialiser, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(IManaged<void>, void, "Tarvolin", TV_INTERFACE, TV_NAME("IManaged"))
TV_TYPE_END

namespace {

// Built on first use, so a loader can be set even during static initialisation.
ManagerAssetLoader& AssetLoader() {
  static ManagerAssetLoader loader;
  return loader;
}

[[noreturn]] void ThrowBothPersistentAndNot() {
  throw InvalidOperationException("Managed object was both persistent and non-persistent");
}

}  // namespace

void SetManagerAssetLoader(ManagerAssetLoader loader) { AssetLoader() = std::move(loader); }

BaseManager::BaseManager() = default;

// Unbinds an activation that outlives the manager. Its later calls then throw instead of reaching
// a destroyed object, and its destructor does nothing.
BaseManager::~BaseManager() {
  if (activation_ != nullptr) activation_->manager_ = nullptr;
}

double BaseManager::RealEpochSeconds() {
  using Seconds = std::chrono::duration<double>;
  // Prefers the engine's clock and falls back to the system clock when no engine is current.
  if (platform::Engine* engine = platform::Engine::TryCurrent())
    return std::chrono::duration_cast<Seconds>(engine->Clock().UtcNow().time_since_epoch()).count();
  return std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::int32_t BaseManager::EpochSeconds() { return ToEpochSeconds(RealEpochSeconds()); }

std::int32_t BaseManager::ToEpochSeconds(double realEpochSeconds) {
  // The limits are the first values whose truncated form no longer fits, since casting such a
  // value is undefined. So 2147483647.5 is still cast and gives 2147483647, while 2147483648.0 is
  // clamped to that same maximum.
  constexpr double kAboveMax = 2147483648.0;   // 2^31
  constexpr double kBelowMin = -2147483649.0;  // -2^31 - 1
  // NaN fails both comparisons below and would otherwise reach the cast.
  if (std::isnan(realEpochSeconds)) return 0;
  if (realEpochSeconds >= kAboveMax) return std::numeric_limits<std::int32_t>::max();
  if (realEpochSeconds <= kBelowMin) return std::numeric_limits<std::int32_t>::min();
  // Truncates towards zero: 1.9 gives 1 and -1.9 gives -1.
  return static_cast<std::int32_t>(realEpochSeconds);
}

void BaseManager::OnApplicationPause(bool paused) {
  // A repeated notification with the same state is dropped, so OnPause isn't run twice for one
  // change.
  if (paused != previousePauseState_) Pause(paused);
}

void BaseManager::OnApplicationQuit() {
  FrameworkBehaviour::OnApplicationQuit();
  // Quitting counts as a pause unless the manager is paused already.
  if (!previousePauseState_) Pause(true);
}

void BaseManager::Pause(bool paused) {
  // The hook runs before the state is stored: during OnPause the field still holds the old value,
  // and a hook that throws leaves it unchanged.
  OnPause(paused);
  previousePauseState_ = paused;
}

void BaseManager::OnActivate(bool firstActivation) {
  (void)firstActivation;
  if (previousePauseState_) Pause(false);
}

void BaseManager::OnDeactivate() {
  // Pausing comes first so that OnPause still finds the managed objects undisposed. Persistent
  // objects survive this step.
  if (!previousePauseState_) Pause(true);
  DisposeAll(managedObjectMap_);
}

void BaseManager::OnShutdown() {
  DisposeAll(persistentManagedObjectMap_);
  GetAsynchronousExecutors().Dispose();
}

void BaseManager::OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle) { (void)parentHandle; }

void BaseManager::OnAssetSceneLoaded(const std::shared_ptr<IScene>& scene,
                                     const std::shared_ptr<IAssetHandle>& parentHandle) {
  (void)scene;
  (void)parentHandle;
}

void BaseManager::OnAssetLoadingComplete(const std::shared_ptr<IScene>& scene) { (void)scene; }

// The initialiser is set by InitialiseInitialiser and cleared by ShutdownInitialiser, so this also
// throws before the first initialisation.
void BaseManager::ValidateManager() const {
  if (initialiser() == nullptr)
    throw InvalidOperationException("Manager has been shut down and cannot be used at this point in time");
}

std::string BaseManager::AssetPath() const {
  std::string filename = TypeName();
  // Goes through unsigned char because tolower is undefined for negative values. A TypeName of
  // AudioManager gives the file name audiomanager.
  std::transform(filename.begin(), filename.end(), filename.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::string(kAssetFolder) + "/" + filename;
}

platform::AssetRef<platform::Object> BaseManager::LoadAssetOfType(const platform::TypeInfo* wanted) const {
  const ManagerAssetLoader& loader = AssetLoader();
  // With no loader set, the result is a null asset and not an error.
  if (!loader) return nullptr;
  return loader(AssetPath(), wanted);
}

void BaseManager::PersistManagedObject(const ManagedHandle& managedObject) {
  const bool transient = managedObjectMap_.Contains(managedObject);
  const bool persistent = persistentManagedObjectMap_.Contains(managedObject);
  if (transient && persistent) ThrowBothPersistentAndNot();
  // Persisting an object twice is allowed and changes nothing.
  if (persistent) return;
  if (!transient)
    throw InvalidOperationException(
        "Managed object cannot be found. Ensure that it is created with CreateManaged*Object()?");
  // The stored handle owns the object; the argument may be a bare lookup.
  for (const ManagedHandle& entry : managedObjectMap_) {
    if (entry == managedObject) {
      persistentManagedObjectMap_.Add(entry);
      break;
    }
  }
  // Removed only after the persistent set holds its copy, so an owning handle exists throughout
  // the move.
  managedObjectMap_.Remove(managedObject);
}

void BaseManager::ReleaseManagedObject(const ManagedHandle& managedObject) {
  if (!managedObject) throw ArgumentNullException("managedObject");
  // The set's own handle keeps a plain object alive until it is removed.
  if (IManaged<>* live = managedObject.get()) live->Dispose();
  // Both removals run before either result is judged, so an object found in both sets has left
  // both by the time the error is thrown.
  const bool transient = managedObjectMap_.Remove(managedObject);
  const bool persistent = persistentManagedObjectMap_.Remove(managedObject);
  if (transient && persistent) ThrowBothPersistentAndNot();
  if (!transient && !persistent)
    throw InvalidOperationException("Object is not owned by this manager. Ensure " + TypeName() +
                                    ".Create/RegisterManagedObject was called");
}

void BaseManager::ForEachManaged(const std::function<void(IManaged<>&)>& action) const { ForEachLive(action); }

void BaseManager::ForEachLive(const std::function<void(IManaged<>&)>& action) const {
  // Walks copies: an action may register or release managed objects.
  for (const ManagedSet* set : {&managedObjectMap_, &persistentManagedObjectMap_}) {
    const std::vector<ManagedHandle> entries(set->begin(), set->end());
    // The object is looked up when its turn comes, so one that is gone by then is skipped.
    for (const ManagedHandle& entry : entries)
      if (IManaged<>* live = entry.get()) action(*live);
  }
}

// Counts the stored handles of both sets without asking whether their objects are still live.
int BaseManager::ManagedCount() const {
  return static_cast<int>(managedObjectMap_.Count() + persistentManagedObjectMap_.Count());
}

void BaseManager::DisposeAll(ManagedSet& set) {
  // A disposal may release or register other managed objects: what it released
  // is skipped, what it registered stays for the next time.
  const std::vector<ManagedHandle> entries(set.begin(), set.end());
  for (const ManagedHandle& entry : entries) {
    // Say the set holds A and B, and disposing A releases B and registers C. B was disposed by its
    // release and must not be disposed again; C is not in the copy, so the removal below leaves it
    // in the set.
    if (!set.Contains(entry)) continue;
    if (IManaged<>* live = entry.get()) live->Dispose();
  }
  for (const ManagedHandle& entry : entries) set.Remove(entry);
}

// --- Activation -------------------------------------------------------------------

BaseManager::Activation::Activation(BaseManager& manager) : manager_(&manager) {
  // The activation already bound stays in charge; the refused one never enters activation_.
  if (manager.activation_ != nullptr) {
    manager_ = nullptr;
    throw InvalidOperationException("Manager is already being activated");
  }
  manager.activation_ = this;
}

BaseManager::Activation::~Activation() { Complete(); }

// The common guard for the stage calls: it throws after Complete and also after the manager has
// been destroyed.
BaseManager& BaseManager::Activation::Bound() const {
  if (manager_ == nullptr) throw InvalidOperationException("The activation has been completed");
  return *manager_;
}

void BaseManager::Activation::InitialiseInitialiser(IInitialiser* initialiser, bool initial) {
  BaseManager& manager = Bound();
  // Stored before the hook, so ValidateManager already passes inside OnInitialise. When initial is
  // false, only the initialiser is exchanged.
  manager.initialiser_ = platform::Ref<IInitialiser>(initialiser);
  if (initial) manager.OnInitialise();
}

void BaseManager::Activation::RegisterInitialiser() { Bound().OnRegister(); }

void BaseManager::Activation::ActivateInitialiser(bool firstActivation) { Bound().OnActivate(firstActivation); }

void BaseManager::Activation::DeactivateInitialiser() { Bound().OnDeactivate(); }

void BaseManager::Activation::ShutdownInitialiser() {
  BaseManager& manager = Bound();
  // The hook runs while the initialiser is still set, so OnShutdown can use the manager normally.
  // Once it is reset, ValidateManager throws.
  manager.OnShutdown();
  manager.set_enabled(false);
  manager.initialiser_.reset();
}

void BaseManager::Activation::Complete() {
  // Makes a second call harmless, such as the destructor's after an explicit Complete. Afterwards
  // the manager can be bound by a new activation.
  if (manager_ == nullptr) return;
  if (manager_->activation_ == this) manager_->activation_ = nullptr;
  manager_ = nullptr;
}

}  // namespace tv::framework
