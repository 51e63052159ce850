// Named assets loaded in one call, and a cache that keeps them by name.
//
//   AssetNameGathering names;
//   names.Add("Audio/click"); names.Add("Audio/coin");
//   cache->LoadAssets(names, std::make_shared<DefaultAsynchronousOperation<AssetNameGathering::AssetMap>>(
//       [](const AssetNameGathering::AssetMap& loaded) { ... }));
//   platform::AssetRef<AudioClip> clip = cache->GetAsset<AudioClip>("Audio/click");
//
// A gathering starts every load at once and chains them for the bookkeeping
// only: its callbacks complete once, after every name has completed, failed or
// been cancelled, with the objects that arrived; a failed or cancelled name is
// also reported on its own first. A cache keeps what it loaded until it is
// reset or disposed, which also calls off every load of its chain still in
// flight: the callbacks then hear OnCancel once and nothing after it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/assets/asset_manager.hpp"
#include "framework/collections/deferred_dictionary.hpp"
#include "framework/execution/asynchronous_operation.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "framework/managers/initialiser_interface.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/ordered_set.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework {

class AssetNameGathering : public IDebugLogType {
  TV_REFLECTABLE(AssetNameGathering);

 public:
  using AssetMap = DeferredDictionary<std::string, platform::AssetRef<platform::Object>>;
  using Callbacks = std::shared_ptr<IAsynchronousOperation<AssetMap>>;

  AssetNameGathering() = default;

  // An empty name is ignored.
  void Add(const std::string& assetName);
  bool Remove(const std::string& assetName);
  void RemoveRange(const std::vector<std::string>& assetNamesToRemove);
  bool Contains(const std::string& assetName) const { return assetNames_.Contains(assetName); }
  std::size_t Count() const { return assetNames_.Count(); }
  const platform::OrderedSet<std::string>& assetNames() const { return assetNames_; }

  // Loads every name; the handle is the last load's. InvalidOperationException
  // "Must have assets in order to load them." for an empty set.
  std::shared_ptr<AssetManager::IHandle> LoadAssets(AssetManager& assetManager, Callbacks callbacks);
  // The same, handing out every load of the chain in order.
  std::shared_ptr<AssetManager::IHandle> LoadAssets(AssetManager& assetManager, Callbacks callbacks,
                                                    std::vector<std::shared_ptr<AssetManager::IHandle>>& chain);

 private:
  platform::OrderedSet<std::string> assetNames_;
};

// Typed reads of cached assets.
class IAssetCacheQuerying {
 public:
  virtual ~IAssetCacheQuerying() = default;

  virtual bool Contains(const std::string& assetName) const = 0;
  // KeyNotFoundException for a name that is not cached.
  virtual platform::AssetRef<platform::Object> GetAssetObject(const std::string& assetName) const = 0;
  // False for an empty name or one not cached.
  virtual bool TryGetAssetObject(const std::string& assetName, platform::AssetRef<platform::Object>& asset) const = 0;

  // The cached object as T: InvalidCastException when it is not one; a cached
  // nothing is nothing.
  template <class T>
  platform::AssetRef<T> GetAsset(const std::string& assetName) const {
    return As<T>(GetAssetObject(assetName));
  }
  template <class T>
  bool TryGetAsset(const std::string& assetName, platform::AssetRef<T>& asset) const {
    platform::AssetRef<platform::Object> object;
    if (!TryGetAssetObject(assetName, object)) {
      asset = nullptr;
      return false;
    }
    asset = As<T>(object);
    return true;
  }
  // The component T of a cached scene object (InvalidCastException for
  // another kind of object); null when it has none.
  template <class T>
  T* GetComponent(const std::string& assetName) const {
    platform::AssetRef<platform::SceneObject> object = GetAsset<platform::SceneObject>(assetName);
    return object ? object->GetComponent<T>() : nullptr;
  }
  template <class T>
  bool TryGetComponent(const std::string& assetName, T*& component) const {
    platform::AssetRef<platform::SceneObject> object;
    if (!TryGetAsset<platform::SceneObject>(assetName, object)) {
      component = nullptr;
      return false;
    }
    component = object ? object->GetComponent<T>() : nullptr;
    return true;
  }

 protected:
  IAssetCacheQuerying() = default;

 private:
  template <class T>
  static platform::AssetRef<T> As(const platform::AssetRef<platform::Object>& object) {
    if (!object.IsAssigned()) return nullptr;
    platform::AssetRef<T> converted = platform::AssetRefCast<T>(object);
    if (!converted.IsAssigned()) throw InvalidCastException("Specified cast is not valid.");
    return converted;
  }
};

class AssetCache : public FrameworkDataObject, public IAssetCacheQuerying {
  TV_REFLECTABLE(AssetCache);

 public:
  // A new cache, set up with the initialiser's asset manager.
  static std::shared_ptr<AssetCache> Create(const IInitialiser& initialiser);
  void Setup(const IInitialiser& initialiser);

  // Loads the gathering's names that are not cached yet; the gathering loses
  // the cached ones. InvalidOperationException "Must have assets in order to
  // load them." when every name is cached.
  std::shared_ptr<AssetManager::IHandle> LoadAssets(AssetNameGathering& assetNames, AssetNameGathering::Callbacks callbacks);
  const std::shared_ptr<AssetManager::IHandle>& loadHandle() const { return loadHandle_; }

  bool Contains(const std::string& assetName) const override;
  platform::AssetRef<platform::Object> GetAssetObject(const std::string& assetName) const override;
  bool TryGetAssetObject(const std::string& assetName, platform::AssetRef<platform::Object>& asset) const override;
  std::size_t Count() const { return assetsByName_.Count(); }

  // Calls off every load still in flight, then empties the cache.
  void Reset() override;
  void Dispose() override;

 private:
  friend class FrameworkDataObject;
  AssetCache() = default;

  struct PendingLoad;

  ManagerRef<AssetManager> assetManager_;
  std::shared_ptr<AssetManager::IHandle> loadHandle_;
  std::vector<std::shared_ptr<PendingLoad>> pending_;
  platform::OrderedMap<std::string, platform::AssetRef<platform::Object>> assetsByName_;
};

}  // namespace tv::framework
