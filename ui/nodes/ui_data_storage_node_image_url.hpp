// A raw image node whose texture comes from a web address, through the
// download cache when a cache folder is given: the first display of an
// address downloads it and writes the cache file, later ones read that file.
// At most one download routine (on the UI manager) or one waiting cache
// request per node.
//
//   node->Url("https://cdn.example.com/promo.png");   // texture assigned when the download ends
//
// Addresses: http and https (TLS verified, with time-outs), and "file://"
// only inside the persistent data folder; anything else is an
// ArgumentException and leaves the node as it was. A failed transfer, or
// bytes that are no image, assign no texture, write no cache file and let go
// of the cache file; the reason is kept in lastError and logged as a warning.
// Stopping a routine (a new address, Unset, shutdown) aborts its transfer and
// lets go of the cache file it holds, so later requests for that address are
// not blocked behind it.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "framework/cache/cache_manager.hpp"
#include "framework/execution/handle.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/net/web_request.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"

namespace tv::ui {

class UiDataStorageNodeImageUrl : public UiDataStorageNodeRawImage {
  TV_REFLECTABLE(UiDataStorageNodeImageUrl);

 public:
  // Time-outs of every image download (tests shorten them).
  static inline std::chrono::milliseconds ConnectTimeout{10000};
  static inline std::chrono::milliseconds DownloadTimeout{30000};

  UiDataStorageNodeImageUrl() = default;

  StringValue imageUrl;
  StringValue cacheFolder;
  // The cache request while it waits behind another holder of the same file.
  std::shared_ptr<framework::IHandle> handle;
  // Why the last download assigned no texture; "" after one that did.
  std::string lastError;

  // Nothing when the same address is assigned already. Otherwise assigns it,
  // cancels what runs and starts reading it. ArgumentException for an address
  // that is not allowed (nothing changes then); InvalidOperationException
  // while the node's asset has no UI manager, or with a cache folder but no
  // cache manager.
  void Url(const std::string& address);
  // Withdraws the waiting cache request, else stops the running routine
  // (aborting its transfer and letting go of its cache file).
  void Cancel();
  // Cancel, then unset the texture and the address.
  void Unset();

  // The running download routine, when there is one.
  const platform::RoutineHandle& DownloadRoutine() const { return routine_; }
  bool IsDownloading() const { return routine_.IsRunning(); }

  // The request for an allowed image address; ArgumentException otherwise.
  static std::shared_ptr<platform::WebRequest> CreateRequest(const std::string& address);

  void OnShutdown() override;
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

  struct Download;

 private:
  std::shared_ptr<framework::IHandle> ReadFromCacheOrDownload(const std::string& address);
  void StartDownload(const std::string& address, std::shared_ptr<framework::CacheManager::IFilePath> file,
                     bool write);
  static platform::StepRoutine WaitForDownload(platform::Ref<UiDataStorageNodeImageUrl> node,
                                               std::shared_ptr<Download> download);
  void Finish(Download& download);

  platform::RoutineHandle routine_;
  std::shared_ptr<Download> download_;
};

}  // namespace tv::ui
