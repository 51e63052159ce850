// The one way the program loads assets at run time. Every load is a loader
// that is also the handle the caller gets; loads form trees through their
// parent handle, and a handle finalises (its finalise action runs, it leaves
// the manager) only once its own result and all its children's are in,
// leaves first.
//
//   auto group = assets.CreateAssetLoadGroup(std::make_shared<DefaultAsynchronousOperation<>>(),
//                                            nullptr, [] { ... all loaded ... }, false);
//   assets.LoadAsset<TextAsset>("Configuration/AppConfig",
//       std::make_shared<DefaultAsynchronousOperation<platform::AssetRef<TextAsset>>>(
//           [](const platform::AssetRef<TextAsset>& text) { ... }), group, nullptr, false);
//
// A load never completes inside the call that starts it: resources arrive a
// frame later at the earliest, a group completes one frame after it was made,
// so loads chained to a handle that has just been made never meet "Parent has
// already finalised". A missing asset reaches the operation's OnFailed with
// "Failed to load asset: '<name>'." and the loader still finalises. Nothing
// is ever unloaded here: the engine sweeps what nothing holds.
//
// Non-persistent loaders are cancelled when the manager is deactivated (the
// next acquisition cycle); persistDeactivate keeps them going. The waits run
// on the manager's executors. Main thread only.
#pragma once

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/bundles/asset_bundle_manager.hpp"
#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/execution/error_interface.hpp"
#include "framework/execution/handle.hpp"
#include "framework/managers/managed_object.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::framework {

// AssetManager::IHandle: a load handle that also tells whether it finalised.
class IAssetHandle : public IHandle {
 public:
  // True once the loader and everything attached to it are done.
  virtual bool Finalised() const = 0;

 protected:
  IAssetHandle() = default;
};

namespace asset_detail {

// What a clone of a T is handed out as: scene objects and components belong
// to their scene (a weak handle); data objects and other assets to their holders.
template <class T>
struct CloneResult {
  using type = platform::AssetRef<T>;
};
template <class T>
  requires std::is_base_of_v<platform::SceneObject, T> || std::is_base_of_v<platform::Component, T>
struct CloneResult<T> {
  using type = platform::Ref<T>;
};

template <class T>
typename CloneResult<T>::type Clone(const platform::AssetRef<T>& original) {
  if constexpr (std::is_base_of_v<platform::SceneObject, T>) {
    return platform::Ref<T>(static_cast<T*>(platform::Instantiate(static_cast<const platform::SceneObject&>(*original))));
  } else if constexpr (std::is_base_of_v<platform::Component, T>) {
    return platform::Ref<T>(platform::Instantiate(*original));
  } else {
    return platform::Instantiate(*original);
  }
}

[[noreturn]] void ThrowInvalidCast();

// The delivered object (untyped) as T: nothing stays nothing; an object that
// is not a T is an invalid cast.
template <class T>
struct Conversion {
  static T From(const std::any& value) {
    if (!value.has_value()) return T{};
    if (const T* exact = std::any_cast<T>(&value)) return *exact;
    ThrowInvalidCast();
  }
};
template <class U>
struct Conversion<platform::AssetRef<U>> {
  static platform::AssetRef<U> From(const std::any& value) {
    if (!value.has_value()) return {};
    if (const auto* exact = std::any_cast<platform::AssetRef<U>>(&value)) return *exact;
    if (const auto* object = std::any_cast<platform::AssetRef<platform::Object>>(&value)) {
      if (!object->IsAssigned()) return {};
      platform::AssetRef<U> converted = platform::AssetRefCast<U>(*object);
      if (!converted.IsAssigned()) ThrowInvalidCast();
      return converted;
    }
    ThrowInvalidCast();
  }
};

}  // namespace asset_detail

class AssetManager : public Manager {
  TV_REFLECTABLE(AssetManager);

 public:
  using IHandle = IAssetHandle;
  class AssetLoader;
  class ResourceAssetLoader;
  class GroupAssetLoader;
  class BundleAssetLoader;

  template <class T>
  using CloneResult = typename asset_detail::CloneResult<T>::type;
  using FinaliseAction = std::function<void()>;

  static inline const std::string LogCategory = "Tarvolin.AssetManager";
  static constexpr std::string_view kEmptyNameMessage =
      "Cannot pass a null or empty file name to Load/Clone. Use CreateAssetLoadGroup if a handle is required";

  AssetManager();
  ~AssetManager() override;

  // The scene manager the scene loads go through (the property `SceneManager`).
  framework::SceneManager& sceneManager() const { return *sceneManager_; }

  // Loads the asset as T; the operation gets it, a failure, an exception or
  // the cancellation. InvalidOperationException for an empty name (nothing is
  // made), InvalidCastException for a parent handle of another kind,
  // InvalidOperationException "Parent has already finalised".
  template <class T>
  std::shared_ptr<IHandle> LoadAsset(const std::string& assetName,
                                     std::shared_ptr<IAsynchronousOperation<platform::AssetRef<T>>> asynchronousOperation,
                                     const std::shared_ptr<IHandle>& parentHandle = nullptr,
                                     FinaliseAction finaliseAction = nullptr, bool persistDeactivate = false);
  // As LoadAsset, but the operation gets a new instance of the loaded object.
  template <class T>
  std::shared_ptr<IHandle> CloneAsset(const std::string& assetName,
                                      std::shared_ptr<IAsynchronousOperation<CloneResult<T>>> asynchronousOperation,
                                      const std::shared_ptr<IHandle>& parentHandle = nullptr,
                                      FinaliseAction finaliseAction = nullptr, bool persistDeactivate = false);
  // Loads the scene additively through the scene manager; a scene that does
  // not load reaches OnFailed with "Failed to load scene: '<name>'.".
  std::shared_ptr<IHandle> LoadAssetScene(const std::string& sceneName,
                                          std::shared_ptr<IAsynchronousOperation<std::shared_ptr<IScene>>> asynchronousOperation,
                                          const std::shared_ptr<IHandle>& parentHandle = nullptr,
                                          FinaliseAction finaliseAction = nullptr, bool persistDeactivate = false);
  // A loader that loads nothing: its operation completes one frame after this
  // call (unless cancelled first); it finalises once its children have.
  std::shared_ptr<IHandle> CreateAssetLoadGroup(std::shared_ptr<IAsynchronousOperation<>> asynchronousOperation,
                                                const std::shared_ptr<IHandle>& parentHandle = nullptr,
                                                FinaliseAction finaliseAction = nullptr,
                                                bool persistDeactivate = false);

  // Loaders still held by the manager (diagnostics).
  int OpenLoaderCount() const { return ManagedCount(); }

  // The asset-bundle manager taken at activation when the initialiser has
  // one (none in this program), else null.
  AssetBundleManager* assetBundleManager() const { return assetBundleManager_.get(); }
  // Whether a load of the name goes to the asset-bundle manager: there is one,
  // it is ready and it maps the name.
  bool IsAssetBundleAsset(const std::string& assetName) const;

 protected:
  void OnInitialise() override;
  // Takes the initialiser's asset-bundle manager, if it has one.
  void OnActivate(bool firstActivation) override;

 private:
  friend class AssetLoader;
  friend class ResourceAssetLoader;
  friend class GroupAssetLoader;
  friend class BundleAssetLoader;

  // A bundle loader for a name the asset-bundle manager serves, else a resource loader.
  std::shared_ptr<AssetLoader> CreateAssetLoader(const std::string& assetName,
                                                 const std::shared_ptr<IAsynchronousOperationFailure>& operation,
                                                 const std::shared_ptr<IHandle>& parentHandle,
                                                 FinaliseAction finaliseAction, bool persistDeactivate);
  // The parent as a loader of this kind, checked before anything is made.
  static std::shared_ptr<AssetLoader> CheckParent(const std::shared_ptr<IHandle>& parentHandle);
  void StartLoaderRoutine(platform::StepRoutine routine);
  void LoadResource(ResourceAssetLoader& loader, const std::string& assetName, const platform::TypeInfo* type);

  ManagerRef<framework::SceneManager> sceneManager_;
  ManagerRef<AssetBundleManager> assetBundleManager_;
};

class AssetManager::AssetLoader : public ManagedObject<AssetManager>,
                                  public IAssetHandle,
                                  public std::enable_shared_from_this<AssetManager::AssetLoader> {
 public:
  using CompletionAction = std::function<void(const std::any&)>;

  ~AssetLoader() override;

  // The requested asset or scene name.
  const std::string& asset() const { return asset_; }
  int ReferenceCount() const { return referenceCount_; }
  bool finished() const { return finished_; }
  bool released() const { return released_; }
  const std::shared_ptr<AssetLoader>& parent() const { return parent_; }

  // InvalidOperationException "Parent has already been set" when one is;
  // InvalidCastException for a handle of another kind; "Parent has already
  // finalised" for a parent whose count is 0 (the parent stays stored).
  void SetParent(const std::shared_ptr<IAssetHandle>& parentHandle);

  // The completion converts the delivered object to T (InvalidCastException
  // for another kind) and calls the action when it is set.
  template <class T>
  void SetCompletionAction(std::function<void(const T&)> action) {
    completionAction_ = [action = std::move(action)](const std::any& asset) {
      T converted = asset_detail::Conversion<T>::From(asset);
      if (action) action(converted);
    };
  }

  virtual void LoadScene(const std::string& sceneName) = 0;
  // Load<T>: the resource store's asset of that type.
  template <class T>
  void Load(const std::string& assetName) {
    Load(assetName, platform::FindTypeOf<T>());
  }
  virtual void Load(const std::string& assetName, const platform::TypeInfo* type) = 0;

  // True when this call delivered the cancellation.
  bool Cancel() override;
  // One reference given back; at 0 the finalise action, then the parent's
  // Finalise, then the loader leaves the manager. InvalidOperationException
  // "Reference count error" at 0.
  virtual void Finalise();
  bool Finalised() const override { return referenceCount_ == 0; }

  // Each delivers once: the matching action, then finished and Finalise. A
  // throwing action leaves the loader unfinished; it is reported to the
  // initialiser (except from ExceptionAction) and raised again.
  void OnComplete(const std::any& asset);
  void OnFail(const std::shared_ptr<IError>& error);
  void OnException(std::exception_ptr exception);

  std::function<void()> CancelledAction;
  std::function<void(const std::shared_ptr<IError>&)> FailedAction;
  std::function<void(std::exception_ptr)> ExceptionAction;
  std::function<void()> FinaliseAction;

  // Released on the way out without a result: cancelled first.
  void OnShutdown() override;

 protected:
  AssetLoader();

  AssetManager& Owner() const;

 private:
  friend class AssetManager;
  template <class F>
  bool Deliver(F&& action, bool report);

  CompletionAction completionAction_;
  std::shared_ptr<AssetLoader> parent_;
  bool released_ = false;
  bool finished_ = false;
  std::string asset_;
  int referenceCount_ = 1;
};

class AssetManager::ResourceAssetLoader final : public AssetManager::AssetLoader {
 public:
  ResourceAssetLoader() = default;

  using AssetLoader::Load;
  // Starts the resource store's asynchronous load. ArgumentException "Loading
  // an empty asset is not supported" for an empty name.
  void Load(const std::string& assetName, const platform::TypeInfo* type) override;
  void LoadScene(const std::string& sceneName) override;
  bool Cancel() override;

  bool cancelled() const { return cancelled_; }

 private:
  friend class AssetManager;
  bool cancelled_ = false;
  std::shared_ptr<framework::SceneManager::ISceneLoadHandle> sceneLoadHandle_;
};

class AssetManager::GroupAssetLoader final : public AssetManager::AssetLoader {
 public:
  GroupAssetLoader() = default;

  using AssetLoader::Load;
  // Starts the one-frame wait.
  void OnInitialise(AssetManager& ownerManager) override;
  // InvalidOperationException "Group asset loaders cannot load assets themselves".
  void Load(const std::string& assetName, const platform::TypeInfo* type) override;
  void LoadScene(const std::string& sceneName) override;
  bool Cancel() override;

  bool cancelled() const { return cancelled_; }

 private:
  bool cancelled_ = false;
};

// A load the asset-bundle manager serves: the bundle request's outcome is the
// loader's. A bundle loader's first cancel delivers OnCancel and answers what
// cancelling its bundle request answered.
class AssetManager::BundleAssetLoader final : public AssetManager::AssetLoader {
 public:
  // Forwards the bundle request's outcome to the loader (held weakly: the
  // loader holds the request, which holds this).
  class Operation final : public IAsynchronousOperation<AssetBundleManager::ObjectRef> {
   public:
    explicit Operation(const std::shared_ptr<BundleAssetLoader>& loader) : Loader(loader) {}
    void OnComplete(const AssetBundleManager::ObjectRef& object) override;
    void OnFailed(const std::shared_ptr<IError>& error) override;
    void OnException(std::exception_ptr exception) override;
    void OnCancel() override;

    std::weak_ptr<BundleAssetLoader> Loader;
  };

  explicit BundleAssetLoader(AssetBundleManager& bundles) : assetBundleManager_(&bundles) {}

  using AssetLoader::Load;
  // InvalidOperationException "Cannot load two assets with the same AssetLoader" the second time.
  void Load(const std::string& assetName, const platform::TypeInfo* type) override;
  // The same check, then NotImplementedException "Asset bundle loading is not yet implemented".
  void LoadScene(const std::string& sceneName) override;
  bool Cancel() override;

  const std::shared_ptr<framework::IHandle>& handle() const { return handle_; }

 private:
  void RequireFirstLoad() const;

  ManagerRef<AssetBundleManager> assetBundleManager_;
  std::shared_ptr<framework::IHandle> handle_;
};

template <class T>
std::shared_ptr<AssetManager::IHandle> AssetManager::LoadAsset(
    const std::string& assetName, std::shared_ptr<IAsynchronousOperation<platform::AssetRef<T>>> asynchronousOperation,
    const std::shared_ptr<IHandle>& parentHandle, FinaliseAction finaliseAction, bool persistDeactivate) {
  if (!asynchronousOperation) throw ArgumentNullException("asynchronousOperation");
  std::shared_ptr<AssetLoader> loader =
      CreateAssetLoader(assetName, asynchronousOperation, parentHandle, std::move(finaliseAction), persistDeactivate);
  loader->template SetCompletionAction<platform::AssetRef<T>>(
      [asynchronousOperation](const platform::AssetRef<T>& asset) { asynchronousOperation->OnComplete(asset); });
  loader->FailedAction = [asynchronousOperation](const std::shared_ptr<IError>& error) {
    asynchronousOperation->OnFailed(error);
  };
  loader->ExceptionAction = [asynchronousOperation](std::exception_ptr exception) {
    asynchronousOperation->OnException(std::move(exception));
  };
  loader->template Load<T>(assetName);
  return loader;
}

template <class T>
std::shared_ptr<AssetManager::IHandle> AssetManager::CloneAsset(
    const std::string& assetName, std::shared_ptr<IAsynchronousOperation<CloneResult<T>>> asynchronousOperation,
    const std::shared_ptr<IHandle>& parentHandle, FinaliseAction finaliseAction, bool persistDeactivate) {
  if (!asynchronousOperation) throw ArgumentNullException("asynchronousOperation");
  auto cloning = std::make_shared<DefaultAsynchronousOperation<platform::AssetRef<T>>>(
      [asynchronousOperation](const platform::AssetRef<T>& original) {
        asynchronousOperation->OnComplete(asset_detail::Clone<T>(original));
      },
      std::shared_ptr<IAsynchronousOperationFailure>(asynchronousOperation));
  return LoadAsset<T>(assetName, cloning, parentHandle, std::move(finaliseAction), persistDeactivate);
}

}  // namespace tv::framework
