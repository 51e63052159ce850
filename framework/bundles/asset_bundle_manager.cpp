/*
 * Loads assets by name out of downloaded bundles. LoadAsset only queues: calls for one name share
 * a LoadRequest, and Tick first advances the downloader, then moves each request from finding its
 * bundle, through downloading it and its dependencies, to loading the object and telling its
 * entries. SetupWith must come first, and it fetches the manifest and then the mapping through
 * this same queue; other names can be resolved once both are there. Callbacks may start or cancel
 * loads, so loops that call them run over copies of the maps' keys or values.
 */
#include "framework/bundles/asset_bundle_manager.hpp"

#include <utility>

#include "framework/device/application_helper.hpp"
#include "framework/files/path_component.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/net/url_policy.hpp"

namespace tv::framework {

TV_TYPE(NotificationDownloadOfAssetBundlesFailed, BaseNotification, "Tarvolin")
TV_TYPE_END

TV_TYPE(AssetBundleManager, Manager, "Tarvolin")
TV_TYPE_END

namespace {

using ObjectRef = AssetBundleManager::ObjectRef;
using Bundle = AssetBundleManager::Bundle;

std::string SimpleName(const platform::TypeInfo* type) { return type != nullptr ? type->name : "Object"; }

const platform::TypeInfo* RuntimeType(const platform::Object& object) { return platform::FindRuntimeTypeOf(typeid(object)); }

// A null type accepts any object. An object whose runtime type is not registered passes for no
// other type.
bool IsA(const platform::Object& object, const platform::TypeInfo* type) {
  if (type == nullptr) return true;
  const platform::TypeInfo* actual = RuntimeType(object);
  return actual != nullptr && actual->IsAssignableTo(*type);
}

// Reports to a callback, for the download operation's four outcomes.
class BundleOperation final : public IAsynchronousOperation<Bundle> {
 public:
  // All four must be set before the operation is handed out, because calling an empty
  // std::function throws.
  std::function<void(const Bundle&)> completed;
  std::function<void(const std::shared_ptr<IError>&)> failed;
  std::function<void(std::exception_ptr)> excepted;
  std::function<void()> cancelled;

  void OnComplete(const Bundle& bundle) override { completed(bundle); }
  void OnFailed(const std::shared_ptr<IError>& error) override { failed(error); }
  void OnException(std::exception_ptr exception) override { excepted(std::move(exception)); }
  void OnCancel() override { cancelled(); }
};

// What reaches a load's operations while its manifest or mapping arrives.
class StoreInto final : public IAsynchronousOperation<ObjectRef> {
 public:
  explicit StoreInto(std::function<void(const ObjectRef&)> store) : store_(std::move(store)) {}
  void OnComplete(const ObjectRef& object) override { store_(object); }
  void OnFailed(const std::shared_ptr<IError>&) override {}
  void OnException(std::exception_ptr) override {}
  void OnCancel() override {}

 private:
  std::function<void(const ObjectRef&)> store_;
};

}  // namespace

// ---- the manager --------------------------------------------------------------------

AssetBundleManager::AssetBundleManager() = default;

AssetBundleManager::~AssetBundleManager() = default;

// The manifest sits in a bundle named after the current platform, so this name is known before
// anything has been downloaded.
std::string AssetBundleManager::ManifestAssetBundleName() const { return ApplicationHelper::CurrentPlatformName(); }

void AssetBundleManager::OnCreate() {
  Manager::OnCreate();
  loadRequestMap_.Clear();
  assetBundleMap_.clear();
  assetBundleDownloadMap_.Clear();
  updateLoadRequestList_.clear();
  // Stays disabled until SetupWith has a downloader to work with.
  set_enabled(false);
}

void AssetBundleManager::Setup(std::string baseUrl, std::uint32_t crc) {
  Setup<DefaultDownloader>(std::move(baseUrl), crc);
}

void AssetBundleManager::SetupWith(std::string baseUrl, std::uint32_t crc, std::unique_ptr<IDownloader> downloader) {
  if (downloader_) throw InvalidOperationException("Asset Bundle Manager has already been set up");
  // Checked before any member changes, so a refused address leaves the manager not set up and
  // SetupWith can be called again.
  platform::RequireAcceptedScheme(platform::UrlUse::Bundle, baseUrl);
  // The downloader joins address and bundle name with its own "/", so "base//" is cut to "base"
  // here.
  url_ = std::move(baseUrl);
  while (!url_.empty() && url_.back() == '/') url_.pop_back();
  manifestCrc_ = crc;
  downloader_ = std::move(downloader);
  // The callbacks hold the manager weakly and look it up when they run, as they may outlive it.
  platform::Ref<AssetBundleManager> self(this);
  // Nothing is downloaded yet; this queues the request for Tick. The mapping is asked for inside
  // the manifest's callback because its bundle's dependencies and hash are read from the manifest,
  // and TryGetAssetBundle throws without one.
  LoadAsset(std::string(ManifestAssetName), platform::FindTypeOf<platform::AssetBundleManifest>(),
            std::make_shared<StoreInto>([self](const ObjectRef& manifest) {
              AssetBundleManager* manager = self.get();
              if (manager == nullptr) return;
              manager->manifest_ = platform::AssetRefCast<platform::AssetBundleManifest>(manifest);
              manager->LoadAsset(std::string(MappingAssetName), platform::FindTypeOf<AssetBundleMapping>(),
                                 std::make_shared<StoreInto>([self](const ObjectRef& mapping) {
                                   if (AssetBundleManager* owner = self.get()) {
                                     owner->mapping_ = platform::AssetRefCast<AssetBundleMapping>(mapping);
                                   }
                                 }));
            }));
  set_enabled(true);
}

// A handler can be replaced only by passing null first; null itself is accepted at any time.
void AssetBundleManager::SetDownloadErrorHandler(std::shared_ptr<IErrorHandler> downloadErrorHandler) {
  if (downloadErrorHandler && errorHandler_) throw InvalidOperationException("Download error handler has already been set");
  errorHandler_ = std::move(downloadErrorHandler);
}

std::shared_ptr<IHandle> AssetBundleManager::LoadAsset(const std::string& assetName, const platform::TypeInfo* type,
                                                       std::shared_ptr<IAsynchronousOperation<ObjectRef>> operation) {
  if (!operation) throw ArgumentNullException("operation");
  // One request per asset name, whatever types are asked for: two loads of "hero" as different
  // types make two entries on one request, and each entry checks the type for itself.
  std::shared_ptr<LoadRequest>* found = loadRequestMap_.Find(assetName);
  std::shared_ptr<LoadRequest> request = found != nullptr ? *found : nullptr;
  if (!request) {
    request = std::make_shared<LoadRequest>(assetName);
    loadRequestMap_.Add(assetName, request);
  }
  // The returned handle is the entry. The request owns it, while the entry refers back weakly, so
  // a kept handle does not keep a finished request alive.
  auto entry = std::make_shared<LoadEntry>(request, type, std::move(operation));
  request->AddLoadEntry(entry);
  return entry;
}

void AssetBundleManager::RequireReady() const {
  if (!Ready()) throw InvalidOperationException("AssetBundleManager is not yet ready");
}

bool AssetBundleManager::ContainsAsset(const std::string& assetName) const {
  RequireReady();
  std::string bundle;
  return TryGetAssetBundleName(assetName, bundle);
}

std::vector<std::string> AssetBundleManager::GetAssetBundleDependencies(const std::string& assetName) const {
  RequireReady();
  std::string bundle;
  if (!TryGetAssetBundleName(assetName, bundle)) {
    throw InvalidOperationException("Invalid call to GetAssetBundleDependencies: Asset: " + assetName + ": not found");
  }
  // The asset's own bundle comes first, then the manifest's full dependency list for it. The
  // manifest bundle is returned alone.
  std::vector<std::string> bundles{bundle};
  if (bundle != ManifestAssetBundleName()) {
    for (std::string& dependency : manifest_->GetAllDependencies(bundle)) bundles.push_back(std::move(dependency));
  }
  return bundles;
}

// The manifest and mapping names are answered without looking at the mapping, since both must be
// found before Ready. Any other name throws until then; after that an unmapped name gives false
// and an empty bundle name.
bool AssetBundleManager::TryGetAssetBundleName(const std::string& assetName, std::string& assetBundleName) const {
  if (assetName == ManifestAssetName) {
    assetBundleName = ManifestAssetBundleName();
    return true;
  }
  if (assetName == MappingAssetName) {
    assetBundleName = std::string(MappingAssetBundleName);
    return true;
  }
  AssetBundleMapping::Value value;
  if (TryGetAssetBundleMappingValue(assetName, value)) {
    assetBundleName = value.bundleName;
    return true;
  }
  assetBundleName.clear();
  return false;
}

// The manifest and the mapping have no extension entry, so LoadRequest::Update asks the bundle for
// them by their bare names.
bool AssetBundleManager::TryGetAssetExtension(const std::string& assetName, std::string& assetExtension) const {
  assetExtension.clear();
  if (assetName == ManifestAssetName || assetName == MappingAssetName) return false;
  AssetBundleMapping::Value value;
  if (!TryGetAssetBundleMappingValue(assetName, value)) return false;
  assetExtension = value.extension;
  return true;
}

bool AssetBundleManager::TryGetAssetBundleMappingValue(const std::string& assetName,
                                                       AssetBundleMapping::Value& value) const {
  if (!Ready()) {
    throw InvalidOperationException(
        "Cannot get an asset name before the asset mapping data has been loaded. Check 'Ready' before loading assets.");
  }
  return mapping_->assetBundleMapping.TryGetValue(assetName, value);
}

// Needs the manifest but not Ready: the mapping's own bundle is downloaded by hash while the
// mapping is still absent.
std::string AssetBundleManager::GetAssetBundleHash(const std::string& assetBundleName) const {
  if (!manifest_) throw InvalidOperationException("AssetBundleManager is not yet ready");
  return manifest_->GetAssetBundleHash(assetBundleName).ToString();
}

bool AssetBundleManager::IsAssetBundleDownloading(const std::string& assetBundleName) const {
  return assetBundleDownloadMap_.ContainsKey(assetBundleName);
}

// True only when the bundle and its dependencies, followed recursively, are all loaded. If A needs
// B and C and none is loaded, the first call starts all three downloads and returns false. While C
// is still missing, A is withheld even if it has arrived, so callers simply ask again on a later
// Tick.
bool AssetBundleManager::TryGetAssetBundle(const std::string& assetBundleName, Bundle& assetBundle) {
  bool dependenciesLoaded = true;
  if (assetBundleName != ManifestAssetBundleName()) {
    if (!manifest_) throw InvalidOperationException("AssetBundleManager is not yet ready");
    for (const std::string& dependency : manifest_->GetDirectDependencies(assetBundleName)) {
      Bundle ignored;
      // Every dependency, also after one is missing: their downloads all start now.
      dependenciesLoaded = TryGetAssetBundle(dependency, ignored) && dependenciesLoaded;
    }
  }
  if (auto loaded = assetBundleMap_.find(assetBundleName); loaded != assetBundleMap_.end()) {
    assetBundle = dependenciesLoaded ? loaded->second : nullptr;
    return dependenciesLoaded;
  }
  // A download already under way, or one held back after an error, is not started a second time.
  if (!IsAssetBundleDownloading(assetBundleName)) DownloadAssetBundle(assetBundleName);
  assetBundle = nullptr;
  return false;
}

void AssetBundleManager::DownloadAssetBundle(const std::string& assetBundleName) {
  if (IsAssetBundleDownloading(assetBundleName)) {
    throw InvalidOperationException("Asset bundle: " + assetBundleName + ": is already being downloaded");
  }
  // Names come from a downloaded manifest: one plain part of the address, never a way elsewhere.
  if (!IsPlainPathComponent(assetBundleName)) {
    throw ArgumentException("Not a single path component: '" + assetBundleName + "'", "assetBundleName");
  }
  // The outcome arrives on a later Tick or through a cancel, so each callback checks that the
  // manager still exists.
  platform::Ref<AssetBundleManager> self(this);
  auto operation = std::make_shared<BundleOperation>();
  operation->completed = [self, assetBundleName](const Bundle& bundle) {
    if (AssetBundleManager* manager = self.get()) {
      // The entry in this map is what a later TryGetAssetBundle finds; waiting requests are not
      // told directly but pick it up in their own Update.
      manager->assetBundleMap_[assetBundleName] = bundle;
      manager->assetBundleDownloadMap_.Remove(assetBundleName);
    }
  };
  operation->failed = [self, assetBundleName](const std::shared_ptr<IError>& error) {
    if (error) error->Log();
    if (AssetBundleManager* manager = self.get()) manager->HandleDownloadError(assetBundleName);
  };
  operation->excepted = [self, assetBundleName](std::exception_ptr) {
    if (AssetBundleManager* manager = self.get()) manager->HandleDownloadError(assetBundleName);
  };
  operation->cancelled = [self, assetBundleName] {
    if (AssetBundleManager* manager = self.get()) {
      manager->OnAssetBundleDownloadCancelled(assetBundleName);
      manager->assetBundleDownloadMap_.Remove(assetBundleName);
    }
  };
  // Only the address uses the escaped name. The maps stay keyed by the plain one, which is what
  // the manifest and the mapping return.
  const std::string escaped = platform::Uri::EscapeDataString(assetBundleName);
  // The manifest bundle goes by the checksum given to SetupWith, as its hash cannot be looked up
  // before it is loaded. All other bundles go by the hash the manifest lists.
  std::shared_ptr<IHandle> handle =
      assetBundleName == ManifestAssetBundleName()
          ? downloader_->Download(url_, escaped, manifestCrc_, operation)
          : downloader_->Download(url_, escaped, GetAssetBundleHash(assetBundleName), operation);
  // Marks the bundle as downloading after Download has returned. A downloader must therefore not
  // report from inside Download: the removal would run before this line and the mark would remain,
  // blocking further attempts.
  assetBundleDownloadMap_.Set(assetBundleName, std::move(handle));
}

// The requests waiting for the bundle are not failed; they go on waiting. Whether it is tried
// again depends on the download mark, which TryGetAssetBundle respects.
void AssetBundleManager::HandleDownloadError(const std::string& assetBundleName) {
  if (!errorHandler_) {
    // The next update of a request that needs the bundle downloads it again.
    assetBundleDownloadMap_.Remove(assetBundleName);
    return;
  }
  Trigger(NotificationDownloadOfAssetBundlesFailed());
  platform::Ref<AssetBundleManager> self(this);
  // With a handler the mark stays, which holds back new attempts until the handler runs this
  // callback. Removing the mark lets the next Update of a request that needs the bundle download
  // it again.
  errorHandler_->OnError(*this, "Download of asset bundle failed: " + assetBundleName, [self, assetBundleName] {
    if (AssetBundleManager* manager = self.get()) manager->assetBundleDownloadMap_.Remove(assetBundleName);
  });
}

void AssetBundleManager::OnAssetBundleDownloadCancelled(const std::string& assetBundleName) {
  // A copy of the keys, because cancelling runs callbacks that may add or remove requests.
  std::vector<std::string> names(loadRequestMap_.Keys().begin(), loadRequestMap_.Keys().end());
  for (const std::string& name : names) {
    std::shared_ptr<LoadRequest>* request = loadRequestMap_.Find(name);
    if (request == nullptr) continue;
    std::vector<std::string> needed;
    try {
      needed = GetAssetBundleDependencies(name);
    } catch (const InvalidOperationException&) {
      // Before Ready only the manifest and the mapping can be asked for.
      std::string bundle;
      if (name == ManifestAssetName) needed = {ManifestAssetBundleName()};
      if (name == MappingAssetName) needed = {std::string(MappingAssetBundleName)};
    }
    if (std::find(needed.begin(), needed.end(), assetBundleName) == needed.end()) continue;
    // Holds the request while its callbacks run, since the pointer into the map may not survive a
    // change to the map. OnCancel answers false for a request that is already delivering, and Tick
    // removes that one itself.
    std::shared_ptr<LoadRequest> cancelled = *request;
    if (cancelled->OnCancel()) loadRequestMap_.Remove(name);
    break;
  }
}

void AssetBundleManager::CancelRequests() {
  std::vector<std::shared_ptr<LoadRequest>> requests(loadRequestMap_.Values().begin(), loadRequestMap_.Values().end());
  for (const auto& request : requests) request->OnCancel();
  loadRequestMap_.Clear();
}

void AssetBundleManager::CancelDownloads() {
  // Copied because cancelling a download calls back into the manager, which removes the download
  // from this map.
  std::vector<std::shared_ptr<IHandle>> handles(assetBundleDownloadMap_.Values().begin(),
                                                assetBundleDownloadMap_.Values().end());
  for (const auto& handle : handles) {
    if (handle) handle->Cancel();
  }
}

void AssetBundleManager::OnShutdown() {
  // Requests go first: with their map empty, the download cancellations that follow find no
  // request to cancel, so an entry is not told twice.
  CancelRequests();
  CancelDownloads();
  for (auto& [name, bundle] : assetBundleMap_) {
    if (bundle) bundle->Unload(false);
  }
  assetBundleMap_.clear();
  Manager::OnShutdown();
}

void AssetBundleManager::Tick() {
  if (!downloader_) return;
  // The downloader runs before the requests, so a bundle that finishes now can be used in this
  // same Tick.
  if (downloader_->Ready()) downloader_->Update();
  // Works from a snapshot of the names: a request added by a callback waits for the next Tick, and
  // one removed by a callback is skipped by the lookup below.
  updateLoadRequestList_.assign(loadRequestMap_.Keys().begin(), loadRequestMap_.Keys().end());
  for (const std::string& name : updateLoadRequestList_) {
    std::shared_ptr<LoadRequest>* found = loadRequestMap_.Find(name);
    if (found == nullptr) continue;
    // Keeps the request alive during Update even if a callback takes it out of the map.
    std::shared_ptr<LoadRequest> request = *found;
    if (request->Update(*this)) {
      // A cancellation during the update may have replaced or removed it.
      std::shared_ptr<LoadRequest>* still = loadRequestMap_.Find(name);
      if (still != nullptr && *still == request) loadRequestMap_.Remove(name);
    }
  }
  updateLoadRequestList_.clear();
}

// ---- loads ----------------------------------------------------------------------------

AssetBundleManager::LoadEntry::LoadEntry(std::shared_ptr<LoadRequest> request, const platform::TypeInfo* type,
                                         std::shared_ptr<IAsynchronousOperation<ObjectRef>> operation)
    : Request(request), Type(type), Operation(std::move(operation)) {}

// Tries three things in order: the object itself if it has the requested type, then the first
// component of that type when the object is a scene object, else a failure. Asking for a component
// type by the name of a scene object therefore delivers the component.
void AssetBundleManager::LoadEntry::OnComplete(const ObjectRef& object) {
  if (object && IsA(*object, Type)) {
    Operation->OnComplete(object);
    return;
  }
  if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(object.get())) {
    for (std::size_t i = 0; i < sceneObject->componentCount(); ++i) {
      platform::Component* component = sceneObject->GetComponentAt(i);
      if (IsA(*component, Type)) {
        // The component shares the template's hold on its hierarchy.
        Operation->OnComplete(ObjectRef(std::shared_ptr<platform::Object>(object.shared(), component)));
        return;
      }
    }
    Operation->OnFailed(std::make_shared<AssetBundleManager::Error>("Cannot find component of type: " +
                                                                   SimpleName(Type) + ": on SceneObject"));
    return;
  }
  // The message gives the registered type name, "Object" for an object of an unregistered type, or
  // "null" for none.
  const platform::TypeInfo* received = object ? RuntimeType(*object) : nullptr;
  Operation->OnFailed(std::make_shared<AssetBundleManager::Error>(
      "Cannot convert requested object type: Requested type: " + SimpleName(Type) +
      ": Recieved type: " + (received != nullptr ? received->name : std::string(object ? "Object" : "null"))));
}

// False when the request is gone, is already delivering, or no longer lists this entry.
bool AssetBundleManager::LoadEntry::Cancel() {
  std::shared_ptr<LoadRequest> request = Request.lock();
  return request && request->CancelLoadEntry(shared_from_this());
}

void AssetBundleManager::LoadRequest::AddLoadEntry(const std::shared_ptr<ILoadEntry>& entry) {
  // finished is set before the callbacks run and the request leaves the map after them, so a
  // callback that loads the same name again ends here; loading another name from a callback works.
  if (finished) throw InvalidOperationException("It's not possible to load an asset during its own operation actions");
  loadEntryList.push_back(entry);
}

bool AssetBundleManager::LoadRequest::CancelLoadEntry(const std::shared_ptr<ILoadEntry>& entry) {
  if (finished || listDropped) return false;
  auto found = std::find(loadEntryList.begin(), loadEntryList.end(), entry);
  if (found == loadEntryList.end()) return false;
  // Taken out before the callback, so a second cancel from inside it finds nothing and returns
  // false. A request left without entries still runs to its end and then leaves the map.
  loadEntryList.erase(found);
  entry->OnCancel();
  return true;
}

bool AssetBundleManager::LoadRequest::OnCancel() {
  if (finished) return false;
  // Set before delivering, so that cancelling again or adding an entry from a callback is refused.
  finished = true;
  Deliver([](ILoadEntry& entry) { entry.OnCancel(); });
  return true;
}

template <class F>
void AssetBundleManager::LoadRequest::Deliver(F&& report) {
  // A copy: an entry's callback may cancel another entry of this request.
  std::vector<std::shared_ptr<ILoadEntry>> entries = loadEntryList;
  for (const auto& entry : entries) report(*entry);
  // Reached only if no callback threw. After a throw the entries are still listed and listDropped
  // is still false, which lets the catch in Update pass them the exception.
  loadEntryList.clear();
  listDropped = true;
}

// One step per call, picking up where the last one stopped through assetBundle and request. True
// means the outcome was delivered and Tick may drop the request; false means ask again. Apart from
// the manifest and the mapping, a name asked for before Ready throws inside and reaches its
// entries as OnException.
bool AssetBundleManager::LoadRequest::Update(AssetBundleManager& manager) {
  try {
    if (!assetBundle) {
      std::string bundleName;
      if (!manager.TryGetAssetBundleName(AssetName, bundleName)) {
        finished = true;
        auto error = std::make_shared<Error>(shared_from_this());
        Deliver([&](ILoadEntry& entry) { entry.OnFailed(error); });
        return true;
      }
      // The result is not needed: assetBundle stays null until the bundle and its dependencies are
      // loaded, and the next Tick asks again.
      manager.TryGetAssetBundle(bundleName, assetBundle);
    }
    if (assetBundle) {
      if (!request) {
        std::string extension;
        const bool hasExtension = manager.TryGetAssetExtension(AssetName, extension) && !extension.empty();
        // Started once and then polled. "ui/panel" with the extension "prefab" is asked for as
        // "ui/panel.prefab".
        request = assetBundle->LoadAssetAsync(hasExtension ? AssetName + "." + extension : AssetName);
      }
      if (request->isDone()) {
        // Must precede Deliver, because this flag is what stops callbacks from changing the
        // request's entries.
        finished = true;
        const ObjectRef object = request->asset();
        if (!object) {
          auto error = std::make_shared<Error>(shared_from_this());
          Deliver([&](ILoadEntry& entry) { entry.OnFailed(error); });
        } else {
          Deliver([&](ILoadEntry& entry) { entry.OnComplete(object); });
        }
        return true;
      }
    }
    return false;
  } catch (...) {
    // The entries were already told, as when a cancellation came in during this update. There is
    // nobody left to report to, and whoever cancelled the request removes it.
    if (listDropped) return false;
    finished = true;
    const std::exception_ptr exception = std::current_exception();
    Deliver([&](ILoadEntry& entry) { entry.OnException(exception); });
    return true;
  }
}

// ---- the default downloader -------------------------------------------------------------

bool AssetBundleManager::DefaultDownloader::Ready() const {
  return platform::AssetBundleCache::Of(platform::Engine::Current()).ready();
}

std::shared_ptr<IHandle> AssetBundleManager::DefaultDownloader::Start(
    std::string address, std::shared_ptr<platform::AssetBundleRequest> www,
    std::shared_ptr<IAsynchronousOperation<Bundle>> operation) {
  auto entry = std::make_shared<Entry>();
  entry->downloader = this;
  entry->url = address;
  entry->operation = std::move(operation);
  entry->www = std::move(www);
  // Sent before it is listed, so a Send that throws leaves no entry behind to block the address.
  entry->www->Send();
  downloadMap_.Add(address, entry);
  return entry;
}

std::shared_ptr<IHandle> AssetBundleManager::DefaultDownloader::Download(
    const std::string& baseUrl, const std::string& assetBundleName, const std::string& hash,
    std::shared_ptr<IAsynchronousOperation<Bundle>> operation) {
  std::string address = baseUrl + "/" + assetBundleName;
  // The full address is the key: "base" and "hero" give "base/hero", and it can be downloaded once
  // at a time, whichever overload is used.
  if (downloadMap_.ContainsKey(address)) throw InvalidOperationException("Already downloading from: " + address);
  auto www = platform::AssetBundleRequest::Get(address, platform::Hash128::Parse(hash));
  return Start(std::move(address), std::move(www), std::move(operation));
}

std::shared_ptr<IHandle> AssetBundleManager::DefaultDownloader::Download(
    const std::string& baseUrl, const std::string& assetBundleName, std::uint32_t crc,
    std::shared_ptr<IAsynchronousOperation<Bundle>> operation) {
  std::string address = baseUrl + "/" + assetBundleName;
  if (downloadMap_.ContainsKey(address)) throw InvalidOperationException("Already downloading from: " + address);
  auto www = platform::AssetBundleRequest::Get(address, 0, crc);
  return Start(std::move(address), std::move(www), std::move(operation));
}

// Reports finished downloads, each once. It walks a copy of the addresses, so a download that a
// callback cancels is skipped and one that a callback starts waits for the next call.
void AssetBundleManager::DefaultDownloader::Update() {
  updateList_.assign(downloadMap_.Keys().begin(), downloadMap_.Keys().end());
  for (const std::string& address : updateList_) {
    std::shared_ptr<Entry>* found = downloadMap_.Find(address);
    if (found == nullptr) continue;
    std::shared_ptr<Entry> entry = *found;
    const auto& www = entry->www;
    if (!www->isDone()) continue;
    // Out of the map first: the callbacks may start the same download again.
    downloadMap_.Remove(address);
    // A request that ends without an error text but also without a bundle counts as failed.
    if (!www->error().empty() || !www->assetBundle()) {
      entry->operation->OnFailed(std::make_shared<Entry::Error>(www));
    } else {
      entry->operation->OnComplete(www->assetBundle());
    }
  }
  updateList_.clear();
}

bool AssetBundleManager::DefaultDownloader::Entry::Cancel() {
  if (downloader == nullptr || !downloader->downloadMap_.ContainsKey(url)) return false;
  // Keeps the entry alive after the Remove, since the map may hold the last reference while the
  // members are still used below.
  std::shared_ptr<Entry> self = *downloader->downloadMap_.Find(url);
  downloader->downloadMap_.Remove(url);
  if (!www->isDone()) www->Abort();
  // Comes after the removal, so a callback may start the same address again. For the manager's own
  // downloads this leads to OnAssetBundleDownloadCancelled and clears its download mark.
  operation->OnCancel();
  return true;
}

}  // namespace tv::framework
