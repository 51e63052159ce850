// The base of every manager: a singleton service on its own persistent scene
// object, driven through its lifecycle hooks by the manager root (through a
// BaseManager::Activation), owning its managed objects, and turning the
// application's pause and quit callbacks into OnPause calls on changes only.
//
// Life of a manager: created -> initialiser set -> OnInitialise -> mapped ->
// OnRegister -> OnActivate(true); for each later cycle that acquires it again:
// OnDeactivate -> initialiser set -> OnRegister -> OnActivate(false); for the
// cycle that does not: OnDeactivate -> OnShutdown -> disabled -> no initialiser.
//
// Managed objects live in one of two sets: non-persistent ones until the next
// OnDeactivate, persistent ones until OnShutdown. Everything here runs on the
// main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "framework/managers/initialiser_interface.hpp"
#include "framework/managers/managed.hpp"
#include "framework/notifications/notification.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/ordered_set.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class Manager;
// A load handle of the asset manager (AssetManager::IHandle) and a loaded scene
// as the scene manager hands it out (SceneManager::IScene).
class IAssetHandle;
class IScene;

class BaseManager : public FrameworkBehaviour, public INotificationListener {
  TV_REFLECTABLE(BaseManager);

 public:
  class Activation;

  // Reports a failure to the user with a way to recover (held by the asset-bundle manager).
  class IErrorHandler {
   public:
    virtual ~IErrorHandler() = default;
    virtual void OnError(Manager& manager, const std::string& message, std::function<void()> recoveryAction) = 0;
    virtual void OnError(Manager& manager, const std::string& title, const std::string& message,
                         const std::string& confirm, std::function<void()> recoveryAction) = 0;
  };

  static constexpr std::string_view kAssetFolder = "ManagerAssets";

  ~BaseManager() override;

  // The initialiser that acquired the manager last; null after shutdown or
  // once that initialiser has been destroyed.
  IInitialiser* initialiser() const { return initialiser_.get(); }

  // Seconds since 1970-01-01 00:00:00 UTC on the device clock, with the fraction.
  static double RealEpochSeconds();
  // RealEpochSeconds truncated toward zero to 32 bits (see ToEpochSeconds).
  static std::int32_t EpochSeconds();
  // Truncation toward zero, saturated at the 32-bit limits: from 2038-01-19
  // 03:14:08 UTC on the answer stays 2147483647 instead of wrapping; NaN gives 0.
  static std::int32_t ToEpochSeconds(double realEpochSeconds);

  // Disposes the object (always, also when it turns out not to be owned), then
  // removes it from the set it is in. A destroyed scene component is removed
  // without being disposed again.
  void ReleaseManagedObject(const ManagedHandle& managedObject);

  // While a scene's assets load (the asset handles of the load tree).
  virtual void OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle);
  virtual void OnAssetSceneLoaded(const std::shared_ptr<IScene>& scene,
                                  const std::shared_ptr<IAssetHandle>& parentHandle);
  virtual void OnAssetLoadingComplete(const std::shared_ptr<IScene>& scene);

  // Quitting counts as pausing; no manager is shut down at quit.
  void OnApplicationQuit() override;

 protected:
  BaseManager();

  void OnApplicationPause(bool paused) override;

  // Once, when an acquisition creates the manager.
  virtual void OnInitialise() {}
  // Every time it is acquired.
  virtual void OnRegister() {}
  // At the end of every cycle that acquired it; resumes a paused manager.
  virtual void OnActivate(bool firstActivation);
  // At the start of the next cycle: pauses, then disposes the non-persistent
  // managed objects.
  virtual void OnDeactivate();
  // When a cycle does not acquire it again: disposes the persistent managed
  // objects and the manager's executors.
  virtual void OnShutdown();
  // On every change of the pause state.
  virtual void OnPause(bool paused) { (void)paused; }

  // InvalidOperationException "Manager has been shut down and cannot be used at
  // this point in time" when there is no live initialiser.
  void ValidateManager() const;

  // "ManagerAssets/<run-time type name in lower case>".
  std::string AssetPath() const;
  // The manager's own asset from the engine's resource store; none when there
  // is none (or no engine).
  template <class TAsset>
  platform::AssetRef<TAsset> LoadAsset() const {
    return platform::AssetRefCast<TAsset>(LoadAssetOfType(platform::FindTypeOf<TAsset>()));
  }

  // A new TObject made from the arguments, registered as non-persistent.
  template <class TManager, class TObject, class... Args>
  std::shared_ptr<TObject> CreateManagedObject(Args&&... arguments) {
    auto managedObject = std::make_shared<TObject>(std::forward<Args>(arguments)...);
    RegisterManagedObject<TManager>(managedObject);
    return managedObject;
  }

  // Adds the object to the non-persistent set (once) and gives it
  // OnInitialise(this as TManager): InvalidCastException when this manager is
  // not a TManager, InvalidOperationException "Object has already been
  // registered with a manager" when it already has an owner. A null object is
  // ignored. Plain objects and data objects are owned by the set; scene
  // components are held weakly.
  template <class TManager, class TObject>
  void RegisterManagedObject(const std::shared_ptr<TObject>& managedObject) {
    Register<TManager>(managedObject.get(), ManagedHandle(managedObject));
  }
  template <class TManager, class TObject>
  void RegisterManagedBehaviour(TObject* managedBehaviour) {
    Register<TManager>(managedBehaviour, ManagedHandle(managedBehaviour));
  }
  template <class TManager, class TObject>
  void RegisterManagedDataObject(const std::shared_ptr<TObject>& managedDataObject) {
    Register<TManager>(managedDataObject.get(), ManagedHandle(managedDataObject));
  }
  template <class TManager, class TObject>
  void RegisterManagedDataObject(const platform::AssetRef<TObject>& managedDataObject) {
    RegisterManagedDataObject<TManager>(managedDataObject.shared());
  }

  // Moves a non-persistent object to the persistent set; an object already
  // persistent is left alone.
  void PersistManagedObject(const ManagedHandle& managedObject);

  // Every live managed object that is a T: non-persistent ones first, each set
  // in its own order.
  template <class T>
  std::vector<T*> GetManagedObjects() const {
    std::vector<T*> found;
    ForEachLive([&](IManaged<>& managed) {
      if (auto* object = dynamic_cast<T*>(&managed)) found.push_back(object);
    });
    return found;
  }
  // Runs the action on every live managed object, non-persistent first.
  void ForEachManaged(const std::function<void(IManaged<>&)>& action) const;
  // Entries of both sets, destroyed scene components included.
  int ManagedCount() const;

 private:
  using ManagedSet = platform::OrderedSet<ManagedHandle, ManagedHandle::Hash>;

  template <class TManager, class TObject>
  void Register(TObject* managedObject, const ManagedHandle& handle) {
    static_assert(std::is_base_of_v<IManaged<TManager>, TObject>, "the object must be managed by a TManager");
    if (managedObject == nullptr) return;
    managedObjectMap_.Add(handle);
    auto* owner = dynamic_cast<TManager*>(this);
    if (owner == nullptr) throw InvalidCastException("Specified cast is not valid.");
    static_cast<IManaged<TManager>*>(managedObject)->OnInitialise(*owner);
  }

  platform::AssetRef<platform::Object> LoadAssetOfType(const platform::TypeInfo* wanted) const;
  void ForEachLive(const std::function<void(IManaged<>&)>& action) const;
  // Disposes every live entry of the set in order, then removes what it disposed.
  static void DisposeAll(ManagedSet& set);
  void Pause(bool paused);

  friend class Activation;
  Activation* activation_ = nullptr;
  platform::Ref<IInitialiser> initialiser_;
  ManagedSet managedObjectMap_;
  ManagedSet persistentManagedObjectMap_;
  bool previousePauseState_ = false;
};

// The driver of one acquisition cycle for one manager (used by the manager
// root): binds to the manager and calls its hooks on the root's behalf.
class BaseManager::Activation {
 public:
  // InvalidOperationException "Manager is already being activated" when the
  // manager already has one.
  explicit Activation(BaseManager& manager);
  // Unbinds when still bound.
  ~Activation();
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

  // Null once completed (or once the manager is gone).
  BaseManager* manager() const { return manager_; }

  // Sets the manager's initialiser; with `initial`, OnInitialise.
  void InitialiseInitialiser(IInitialiser* initialiser, bool initial);
  void RegisterInitialiser();
  void ActivateInitialiser(bool firstActivation);
  void DeactivateInitialiser();
  // OnShutdown, then disables the manager's component, then clears its initialiser.
  void ShutdownInitialiser();
  // Unbinds: the manager's activation and this activation's manager become none.
  void Complete();

 private:
  friend class BaseManager;
  BaseManager& Bound() const;
  BaseManager* manager_;
};

}  // namespace tv::framework
