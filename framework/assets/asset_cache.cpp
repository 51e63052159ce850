/*
 * Loads a set of named assets as one chain and keeps the results by name. A gathering starts one
 * load per name, each the child of the one before, and the first load's final action hands over
 * the whole result map. The cache wraps the caller's callbacks in its own operation, which stores
 * the map before passing it on. Each call has a pending record that the cache owns and the
 * callbacks see weakly, so Reset can flag it, cancel its loads and let late results fall away.
 * Setup must run before LoadAssets, as the loads go through the manager it stores.
 */
#include "framework/assets/asset_cache.hpp"

#include <algorithm>
#include <utility>

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/execution/handle_helper.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(AssetNameGathering, void, "Tarvolin", TV_INTERFACES(IDebugLogType))
TV_TYPE_END

TV_TYPE(AssetCache, FrameworkDataObject, "Tarvolin")
TV_TYPE_END

// --- AssetNameGathering ----------------------------------------------------------------

void AssetNameGathering::Add(const std::string& assetName) {
  // AssetManager throws for an empty name, so one let in here would stop a chain half started.
  if (!assetName.empty()) assetNames_.Add(assetName);
}

bool AssetNameGathering::Remove(const std::string& assetName) { return assetNames_.Remove(assetName); }

void AssetNameGathering::RemoveRange(const std::vector<std::string>& assetNamesToRemove) {
  for (const std::string& name : assetNamesToRemove) assetNames_.Remove(name);
}

std::shared_ptr<AssetManager::IHandle> AssetNameGathering::LoadAssets(AssetManager& assetManager, Callbacks callbacks) {
  std::vector<std::shared_ptr<AssetManager::IHandle>> chain;
  return LoadAssets(assetManager, std::move(callbacks), chain);
}

std::shared_ptr<AssetManager::IHandle> AssetNameGathering::LoadAssets(
    AssetManager& assetManager, Callbacks callbacks, std::vector<std::shared_ptr<AssetManager::IHandle>>& chain) {
  if (assetNames_.IsEmpty()) throw InvalidOperationException("Must have assets in order to load them.");
  if (!callbacks) throw ArgumentNullException("callbacks");
  auto results = std::make_shared<AssetMap>();
  AssetManager::FinaliseAction finalAction = [callbacks, results] { callbacks->OnComplete(*results); };

  // A copy: a callback may change the gathering while the loads start.
  const std::vector<std::string> names(assetNames_.begin(), assetNames_.end());
  std::shared_ptr<AssetManager::IHandle> previous;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    auto operation = std::make_shared<DefaultAsynchronousOperation<platform::AssetRef<platform::Object>>>(
        [results, name](const platform::AssetRef<platform::Object>& asset) { results->Add(name, asset); },
        std::shared_ptr<IAsynchronousOperationFailure>(callbacks));
    // Each load takes the one before as its parent, and only the first carries the final action.
    // For names a, b, c the parents are none, a, b: c counts on b and b on a, so a finalises last
    // and OnComplete runs once, after all three have ended.
    previous = assetManager.LoadAsset<platform::Object>(name, operation, previous, i == 0 ? finalAction : nullptr,
                                                        false);
    chain.push_back(previous);
  }
  return previous;
}

// --- AssetCache ------------------------------------------------------------------------

// One LoadAssets call in flight: once the cache is reset it reports OnCancel
// once and nothing after.
struct AssetCache::PendingLoad {
  std::vector<std::shared_ptr<AssetManager::IHandle>> chain;
  bool calledOff = false;
  bool cancelReported = false;
};

std::shared_ptr<AssetCache> AssetCache::Create(const IInitialiser& initialiser) {
  std::shared_ptr<AssetCache> cache = CreateOwned<AssetCache>();
  cache->Setup(initialiser);
  return cache;
}

void AssetCache::Setup(const IInitialiser& initialiser) { assetManager_ = &initialiser.GetManager<AssetManager>(); }

std::shared_ptr<AssetManager::IHandle> AssetCache::LoadAssets(AssetNameGathering& assetNames,
                                                              AssetNameGathering::Callbacks callbacks) {
  // Checked here because a null would be hidden inside the operation made below, which the
  // gathering sees as valid callbacks.
  if (!callbacks) throw ArgumentNullException("callbacks");
  // The loads hold this operation and the pending record holds the loads:
  // the operation sees the record weakly. A record that has gone was reset.
  auto pending = std::make_shared<PendingLoad>();
  std::weak_ptr<PendingLoad> weakPending = pending;
  std::weak_ptr<FrameworkDataObject> weakSelf = weak_from_this();
  auto live = [weakPending]() -> std::shared_ptr<PendingLoad> {
    std::shared_ptr<PendingLoad> load = weakPending.lock();
    return load && !load->calledOff ? load : nullptr;
  };
  using Operation = DefaultAsynchronousOperation<AssetNameGathering::AssetMap>;
  auto operation = std::make_shared<Operation>([this, weakSelf, live, callbacks](const AssetNameGathering::AssetMap& loaded) {
    std::shared_ptr<PendingLoad> load = live();
    // The expiry test comes before any use of this, which is a raw capture.
    if (!load || weakSelf.expired()) return;
    // Keys() walks the map (it is ours, handed over as const); values are read by key.
    for (const std::string& name : const_cast<AssetNameGathering::AssetMap&>(loaded).Keys().GetEnumerator()) {
      platform::AssetRef<platform::Object> asset;
      loaded.TryGetValue(name, asset);
      assetsByName_.Add(name, asset);
    }
    callbacks->OnComplete(loaded);
    // OnComplete may have started another load, so loadHandle_ is cleared only while it still
    // names this one.
    if (!load->chain.empty() && loadHandle_ == load->chain.back()) loadHandle_ = nullptr;
    std::erase(pending_, load);
  });
  operation->failedAction += platform::Delegate<void(const std::shared_ptr<IError>&)>(
      [live, callbacks](const std::shared_ptr<IError>& error) {
        if (live()) callbacks->OnFailed(error);
      });
  operation->exceptionAction += platform::Delegate<void(std::exception_ptr)>(
      [live, callbacks](std::exception_ptr exception) {
        if (live()) callbacks->OnException(std::move(exception));
      });
  operation->cancelAction += platform::Delegate<void()>([weakPending, callbacks] {
    std::shared_ptr<PendingLoad> load = weakPending.lock();
    if (!load) return;
    // Outside a reset each cancelled load is reported. During one, exchange returns false for the
    // first and true for the rest, so a chain of three reports once.
    if (load->calledOff && std::exchange(load->cancelReported, true)) return;
    callbacks->OnCancel();
  });

  // Collected first, as removing names during the loop would change the set being walked. With a
  // cached out of a and b, the caller's gathering keeps b.
  std::vector<std::string> cached;
  for (const std::string& name : assetNames.assetNames())
    if (assetsByName_.ContainsKey(name)) cached.push_back(name);
  assetNames.RemoveRange(cached);

  pending_.push_back(pending);
  try {
    loadHandle_ = assetNames.LoadAssets(*assetManager_, operation, pending->chain);
  } catch (...) {
    // Also covers the empty gathering left when every name was cached. Loads already started find
    // no record, so they neither fill the cache nor report.
    std::erase(pending_, pending);
    throw;
  }
  return loadHandle_;
}

bool AssetCache::Contains(const std::string& assetName) const { return assetsByName_.ContainsKey(assetName); }

platform::AssetRef<platform::Object> AssetCache::GetAssetObject(const std::string& assetName) const {
  if (const auto* asset = assetsByName_.Find(assetName)) return *asset;
  throw KeyNotFoundException("The given key '" + assetName + "' was not present in the dictionary.");
}

bool AssetCache::TryGetAssetObject(const std::string& assetName, platform::AssetRef<platform::Object>& asset) const {
  const auto* found = assetName.empty() ? nullptr : assetsByName_.Find(assetName);
  // The result comes from the entry, not its value: a cached null gives true with a null asset.
  asset = found != nullptr ? *found : nullptr;
  return found != nullptr;
}

void AssetCache::Reset() {
  FrameworkDataObject::Reset();
  // Every load of every chain, not only the last: late arrivals would refill
  // the cache and report after the cancellation.
  std::vector<std::shared_ptr<PendingLoad>> pending = std::move(pending_);
  // With the records in the local, a callback run by a cancel can change pending_ without
  // disturbing the loops, and OnCancel still finds its record alive.
  pending_.clear();
  // All flags go up before the first cancel: cancelling a chain's last open load runs its final
  // action, and live() must drop that completion.
  for (const std::shared_ptr<PendingLoad>& load : pending) load->calledOff = true;
  for (const std::shared_ptr<PendingLoad>& load : pending)
    for (auto it = load->chain.rbegin(); it != load->chain.rend(); ++it) HandleHelper::Cancel(*it);
  HandleHelper::CancelAndMakeDefault(loadHandle_);
  assetsByName_.Clear();
}

void AssetCache::Dispose() {
  Reset();
  FrameworkDataObject::Dispose();
}

}  // namespace tv::framework
