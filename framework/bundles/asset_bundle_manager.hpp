// Assets served from asset bundles that come from a server through the
// engine's bundle cache. The manager holds the bundle manifest (the bundles
// with their version hashes and dependencies) and the asset-to-bundle mapping;
// given an asset name it finds the bundle, downloads it and its dependencies
// when needed, loads the asset asynchronously and delivers it to every
// operation that asked for it.
//
//   bundles.Setup("https://cdn.example/bundles", manifestCrc);   // once
//   ... once Ready():
//   bundles.LoadAsset<platform::TextAsset>("notes", operation);  // asset name -> bundle -> asset
//
// Until Setup the component does no per-frame work. Each frame (after setup)
// the downloads are updated first, then every pending load: a load whose
// bundle and whole dependency tree are loaded starts its asset request, and
// delivers once that is done. A failing download is started again by the next
// load that needs it, in the same frame, unless an error handler is set: the
// handler then decides when (its recovery action). No initialiser of this
// program acquires this manager. Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/bundles/asset_bundle_mapping.hpp"
#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/error_interface.hpp"
#include "framework/execution/handle.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "framework/managers/manager.hpp"
#include "framework/notifications/notification.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/resources.hpp"
#include "platform/net/asset_bundle.hpp"

namespace tv::framework {

// Triggered when a bundle download fails while an error handler is set.
class NotificationDownloadOfAssetBundlesFailed final : public BaseNotification {
  TV_REFLECTABLE(NotificationDownloadOfAssetBundlesFailed);

 public:
  NotificationDownloadOfAssetBundlesFailed() = default;
};

class AssetBundleManager : public Manager {
  TV_REFLECTABLE(AssetBundleManager);

 public:
  using Bundle = std::shared_ptr<platform::AssetBundle>;
  using ObjectRef = platform::AssetRef<platform::Object>;

  class IDownloader;
  class DefaultDownloader;
  class LoadRequest;
  class ILoadEntry;
  class LoadEntry;
  class Error;

  static inline const std::string LogCategory = "Tarvolin.AssetBundleManager";
  static constexpr std::string_view ManifestAssetName = "AssetBundleManifest";
  static constexpr std::string_view MappingAssetBundleName = "assetbundle_mapping";
  static constexpr std::string_view MappingAssetName = "data_assetbundle_mapping";

  AssetBundleManager();
  ~AssetBundleManager() override;

  // The platform's name from the application configuration: the manifest bundle's name.
  std::string ManifestAssetBundleName() const;
  // The manifest and the mapping are both loaded.
  bool Ready() const { return manifest_ != nullptr && mapping_ != nullptr; }

  // Setup<DefaultDownloader>.
  void Setup(std::string baseUrl, std::uint32_t crc);
  // Once (InvalidOperationException "Asset Bundle Manager has already been set
  // up" after): stores the server's address and the manifest bundle's
  // checksum, makes the downloader, starts loading the manifest and enables the
  // per-frame work; the mapping loads once the manifest is in. The address
  // must be https or a local folder (ArgumentException otherwise).
  template <class TDownloader>
  void Setup(std::string baseUrl, std::uint32_t crc) {
    SetupWith(std::move(baseUrl), crc, std::make_unique<TDownloader>());
  }
  // InvalidOperationException "Download error handler has already been set"
  // when both the new handler and the present one are set; null clears it.
  void SetDownloadErrorHandler(std::shared_ptr<IErrorHandler> downloadErrorHandler);

  // Several loads of one name share one request; the handle cancels this one.
  template <class T>
  std::shared_ptr<IHandle> LoadAsset(const std::string& assetName,
                                     std::shared_ptr<IAsynchronousOperation<platform::AssetRef<T>>> operation);
  // The same by registry type (none takes whatever the bundle delivers).
  std::shared_ptr<IHandle> LoadAsset(const std::string& assetName, const platform::TypeInfo* type,
                                     std::shared_ptr<IAsynchronousOperation<ObjectRef>> operation);

  // Both: InvalidOperationException "AssetBundleManager is not yet ready" before Ready.
  bool ContainsAsset(const std::string& assetName) const;
  // The asset's bundle first, then (unless it is the manifest bundle) all its
  // dependencies; InvalidOperationException "Invalid call to
  // GetAssetBundleDependencies: Asset: <name>: not found" for an unmapped name.
  std::vector<std::string> GetAssetBundleDependencies(const std::string& assetName) const;
  bool TryGetAssetBundleName(const std::string& assetName, std::string& assetBundleName) const;
  bool TryGetAssetExtension(const std::string& assetName, std::string& assetExtension) const;
  // InvalidOperationException "Cannot get an asset name before the asset
  // mapping data has been loaded. Check 'Ready' before loading assets." before Ready.
  bool TryGetAssetBundleMappingValue(const std::string& assetName, AssetBundleMapping::Value& value) const;
  std::string GetAssetBundleHash(const std::string& assetBundleName) const;
  bool IsAssetBundleDownloading(const std::string& assetBundleName) const;
  // True with the bundle when it and its whole dependency tree are loaded;
  // otherwise starts the downloads that are missing and answers false.
  bool TryGetAssetBundle(const std::string& assetBundleName, Bundle& assetBundle);
  // InvalidOperationException "Asset bundle: <name>: is already being
  // downloaded"; ArgumentException for a name that is not one plain path part.
  void DownloadAssetBundle(const std::string& assetBundleName);

  // Every pending load hears OnCancel; every download is cancelled.
  void CancelRequests();
  void CancelDownloads();

  // Diagnostics.
  std::size_t PendingRequestCount() const { return loadRequestMap_.Count(); }
  std::size_t LoadedBundleCount() const { return assetBundleMap_.size(); }
  IDownloader* downloader() const { return downloader_.get(); }

 protected:
  // Makes the maps and turns the per-frame work off until Setup.
  void OnCreate() override;
  // Cancels the loads, then the downloads, unloads every bundle (what was
  // loaded from them stays), then the manager's shutdown.
  void OnShutdown() override;
  void Tick() override;

 private:
  friend class LoadRequest;
  void SetupWith(std::string baseUrl, std::uint32_t crc, std::unique_ptr<IDownloader> downloader);
  void HandleDownloadError(const std::string& assetBundleName);
  void OnAssetBundleDownloadCancelled(const std::string& assetBundleName);
  void RequireReady() const;

  std::string url_;
  std::uint32_t manifestCrc_ = 0;
  std::unique_ptr<IDownloader> downloader_;
  platform::AssetRef<platform::AssetBundleManifest> manifest_;
  platform::AssetRef<AssetBundleMapping> mapping_;
  platform::OrderedMap<std::string, std::shared_ptr<LoadRequest>> loadRequestMap_;
  std::map<std::string, Bundle> assetBundleMap_;
  platform::OrderedMap<std::string, std::shared_ptr<IHandle>> assetBundleDownloadMap_;
  std::vector<std::string> updateLoadRequestList_;
  std::shared_ptr<IErrorHandler> errorHandler_;
};

// An error whose Log shows nothing: the message says what went wrong.
class AssetBundleManager::Error final : public IError {
 public:
  explicit Error(std::string message) : Message(std::move(message)) {}
  void Log() override {}
  std::string Message;
};

class AssetBundleManager::IDownloader {
 public:
  virtual ~IDownloader() = default;
  virtual bool Ready() const = 0;
  // Downloads baseUrl + "/" + name through the cache: by version hash (text)...
  virtual std::shared_ptr<IHandle> Download(const std::string& baseUrl, const std::string& assetBundleName,
                                            const std::string& hash,
                                            std::shared_ptr<IAsynchronousOperation<Bundle>> operation) = 0;
  // ... or by version 0 and the checksum.
  virtual std::shared_ptr<IHandle> Download(const std::string& baseUrl, const std::string& assetBundleName,
                                            std::uint32_t crc,
                                            std::shared_ptr<IAsynchronousOperation<Bundle>> operation) = 0;
  virtual void Update() = 0;
};

// The engine's bundle downloads (platform/net/asset_bundle.hpp), polled each frame.
class AssetBundleManager::DefaultDownloader final : public AssetBundleManager::IDownloader, public IDebugLogType {
 public:
  class Entry;

  bool Ready() const override;
  // InvalidOperationException "Already downloading from: <address>".
  std::shared_ptr<IHandle> Download(const std::string& baseUrl, const std::string& assetBundleName,
                                    const std::string& hash,
                                    std::shared_ptr<IAsynchronousOperation<Bundle>> operation) override;
  std::shared_ptr<IHandle> Download(const std::string& baseUrl, const std::string& assetBundleName,
                                    std::uint32_t crc,
                                    std::shared_ptr<IAsynchronousOperation<Bundle>> operation) override;
  // Each finished download delivers (a failure, or the bundle) and leaves the map.
  void Update() override;

 private:
  std::shared_ptr<IHandle> Start(std::string address, std::shared_ptr<platform::AssetBundleRequest> www,
                                 std::shared_ptr<IAsynchronousOperation<Bundle>> operation);

  platform::OrderedMap<std::string, std::shared_ptr<Entry>> downloadMap_;
  std::vector<std::string> updateList_;
};

class AssetBundleManager::DefaultDownloader::Entry final : public IHandle {
 public:
  class Error final : public IError {
   public:
    explicit Error(std::shared_ptr<platform::AssetBundleRequest> request) : www(std::move(request)) {}
    void Log() override {}
    std::shared_ptr<platform::AssetBundleRequest> www;
  };

  // False once the address has left the downloader's map; otherwise it
  // leaves, the engine request stops when not done, and OnCancel is reported.
  bool Cancel() override;

  DefaultDownloader* downloader = nullptr;
  std::string url;
  std::shared_ptr<IAsynchronousOperation<Bundle>> operation;
  std::shared_ptr<platform::AssetBundleRequest> www;
};

// What a load's caller holds: the caller's operation, also the handle.
class AssetBundleManager::ILoadEntry : public IAsynchronousOperation<ObjectRef>, public IHandle {};

class AssetBundleManager::LoadEntry final : public AssetBundleManager::ILoadEntry,
                                            public std::enable_shared_from_this<LoadEntry> {
 public:
  LoadEntry(std::shared_ptr<LoadRequest> request, const platform::TypeInfo* type,
            std::shared_ptr<IAsynchronousOperation<ObjectRef>> operation);

  // The object as the requested type: itself, or its component of that type
  // when it is a scene object; otherwise the caller hears OnFailed.
  void OnComplete(const ObjectRef& object) override;
  void OnFailed(const std::shared_ptr<IError>& error) override { Operation->OnFailed(error); }
  void OnException(std::exception_ptr exception) override { Operation->OnException(std::move(exception)); }
  void OnCancel() override { Operation->OnCancel(); }
  bool Cancel() override;

  std::weak_ptr<LoadRequest> Request;
  const platform::TypeInfo* Type;
  std::shared_ptr<IAsynchronousOperation<ObjectRef>> Operation;
};

// One pending load of one asset name, shared by every entry that asked for it.
class AssetBundleManager::LoadRequest final : public std::enable_shared_from_this<LoadRequest> {
 public:
  class Error final : public IError {
   public:
    explicit Error(std::shared_ptr<LoadRequest> request) : Request(std::move(request)) {}
    void Log() override {}
    std::shared_ptr<LoadRequest> Request;
  };

  explicit LoadRequest(std::string assetName) : AssetName(std::move(assetName)) {}

  // True once the request has ended (delivered, failed or excepted).
  bool Update(AssetBundleManager& manager);
  // False when finished; otherwise every entry hears OnCancel.
  bool OnCancel();
  // InvalidOperationException "It's not possible to load an asset during its
  // own operation actions" once finished.
  void AddLoadEntry(const std::shared_ptr<ILoadEntry>& entry);
  bool CancelLoadEntry(const std::shared_ptr<ILoadEntry>& entry);

  std::string AssetName;
  Bundle assetBundle;
  std::shared_ptr<platform::ResourceRequest> request;
  std::vector<std::shared_ptr<ILoadEntry>> loadEntryList;
  bool listDropped = false;
  bool finished = false;

 private:
  template <class F>
  void Deliver(F&& report);
};

template <class T>
std::shared_ptr<IHandle> AssetBundleManager::LoadAsset(
    const std::string& assetName, std::shared_ptr<IAsynchronousOperation<platform::AssetRef<T>>> operation) {
  class Typed final : public IAsynchronousOperation<ObjectRef> {
   public:
    explicit Typed(std::shared_ptr<IAsynchronousOperation<platform::AssetRef<T>>> inner) : inner_(std::move(inner)) {}
    void OnComplete(const ObjectRef& object) override { inner_->OnComplete(platform::AssetRefCast<T>(object)); }
    void OnFailed(const std::shared_ptr<IError>& error) override { inner_->OnFailed(error); }
    void OnException(std::exception_ptr exception) override { inner_->OnException(std::move(exception)); }
    void OnCancel() override { inner_->OnCancel(); }

   private:
    std::shared_ptr<IAsynchronousOperation<platform::AssetRef<T>>> inner_;
  };
  if (!operation) throw ArgumentNullException("operation");
  return LoadAsset(assetName, platform::FindTypeOf<T>(), std::make_shared<Typed>(std::move(operation)));
}

}  // namespace tv::framework
