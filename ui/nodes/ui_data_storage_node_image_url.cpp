/*
 * Shows an image from a web address or a local file, optionally through a disk cache. Url checks
 * the address, stops earlier work and either starts a transfer directly or first asks the cache
 * manager for the file belonging to that address. A file that exists is read in place of the
 * network; otherwise the transfer goes out and its body fills the file. A routine on the UI
 * manager waits for the transfer, and Finish settles the cache file before it touches the node's
 * texture. The transfer and its file access travel together in one shared Download, so that
 * stopping at any stage can release both.
 */
#include "ui/nodes/ui_data_storage_node_image_url.hpp"

#include <filesystem>

#include "framework/save/filename_helper.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/net/web_request_texture.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeImageUrl, UiDataStorageNodeRawImage, "Tarvolin.UI")
  TV_FIELD(imageUrl)
  TV_FIELD(cacheFolder)
TV_TYPE_END

using framework::CacheManager;

// One transfer and the cache file access it holds, released exactly once:
// by the routine when the transfer ends, or by whoever stops the routine.
struct UiDataStorageNodeImageUrl::Download {
  std::shared_ptr<platform::WebRequest> request;
  std::shared_ptr<platform::WebRequestOperation> operation;
  // Null when no cache folder is set, and after the access has been given up or handed to Finish.
  std::shared_ptr<CacheManager::IFilePath> file;
  // True when the file did not exist and is to be filled from this transfer; false when it is the
  // source being read.
  bool write = false;

  // Aborts the transfer and lets go of the file, when not done yet.
  void Release() {
    if (request && !request->isDone()) request->Abort();
    // The exchange empties the member first, so repeated calls, including the one from the
    // destructor, dispose of the access once.
    if (auto held = std::exchange(file, nullptr)) held->Dispose();
  }
  ~Download() {
    // A routine dropped without being stopped (its host went) lets go too.
    try {
      Release();
    } catch (...) {
    }
  }
};

namespace {

const char* const kCategory = "Tarvolin.UI.UiDataStorageNodeImageUrl";

// Whether `path` lies inside `folder` once both are resolved ("..", links).
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Comparing path components instead of text rejects siblings: for folder /data, the path
  // /data2/x becomes ../data2/x and fails, as does /data/a/../../etc/x, which resolves to /etc/x.
  // The folder itself gives "." and fails too. A path that cannot be resolved counts as outside.
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  const std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
  if (error || root.empty()) return false;
  const std::filesystem::path relative = resolved.lexically_relative(root);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

}  // namespace

// Both callers depend on the checks here: Url to refuse an address early, and StartDownload for
// the address it really fetches. The file URL of a cached image passes through as well, so the
// cache folder must lie inside the persistent data folder.
std::shared_ptr<platform::WebRequest> UiDataStorageNodeImageUrl::CreateRequest(const std::string& address) {
  platform::Uri uri(address);
  std::shared_ptr<platform::WebRequest> request;
  if (uri.IsFile()) {
    const std::string& folder = platform::Engine::Current().Device().Application().PersistentDataPath();
    if (!Inside(uri.LocalPath(), folder)) {
      throw ArgumentException("The image address '" + address +
                                  "' is a file outside the persistent data folder; only files inside it may be read.",
                              "url");
    }
    request = platform::WebRequest::Get(address, platform::UrlUse::CachedImage);
  } else if (uri.Scheme() == "http" || uri.Scheme() == "https") {
    request = platform::WebRequest::Get(address, platform::UrlUse::Image);
  } else {
    throw ArgumentException("The image address '" + address + "' has the scheme '" + uri.Scheme() +
                                "'; images come from http, https or files inside the persistent data folder.",
                            "url");
  }
  request->SetConnectTimeout(ConnectTimeout).SetTimeout(DownloadTimeout);
  return request;
}

void UiDataStorageNodeImageUrl::Url(const std::string& address) {
  // A failed download leaves the address assigned, so repeating it does nothing until it is unset
  // or another address is set.
  if (imageUrl.Assigned() && imageUrl.Value() == address) return;
  CreateRequest(address);  // refuses a disallowed address before anything changes
  if (!Manager()) {
    throw InvalidOperationException("An image address is downloaded by the node's UI manager, and this node has none.");
  }
  imageUrl.SetValue(address);
  Cancel();
  handle = ReadFromCacheOrDownload(address);
}

// Returns the handle of the waiting cache request, or null when the download starts without a
// cache.
std::shared_ptr<framework::IHandle> UiDataStorageNodeImageUrl::ReadFromCacheOrDownload(const std::string& address) {
  if (!cacheFolder.Assigned() || !cacheFolder.Value()) {
    StartDownload(address, nullptr, false);
    return nullptr;
  }
  CacheManager* cache = nullptr;
  UiManager* manager = Manager();
  if (!manager->initialiser() || !manager->initialiser()->TryGetManager(cache)) {
    throw InvalidOperationException("An image with a cache folder needs the cache manager, and none is acquired.");
  }
  // The callback may run after the node has gone, so it holds a reference it can test instead of a
  // bare this.
  platform::Ref<UiDataStorageNodeImageUrl> self(this);
  return cache->GetPath(*cacheFolder.Value(), address,
                        [self, address](const std::shared_ptr<CacheManager::IFilePath>& file) {
                          UiDataStorageNodeImageUrl* node = self.get();
                          if (!node) {
                            file->Dispose();  // nobody will read it: the next request may
                            return;
                          }
                          if (file->Exists()) {
                            // The file access goes along even for a read, and is kept until the
                            // transfer ends or is released.
                            node->StartDownload(framework::FilenameHelper::GetFileUrl(file->Path()), file, false);
                          } else {
                            node->StartDownload(address, file, true);
                          }
                        },
                        {});
}

// Takes over the file access at once, so a throw while creating or sending the request still gives
// it up before the exception goes on.
void UiDataStorageNodeImageUrl::StartDownload(const std::string& address,
                                              std::shared_ptr<CacheManager::IFilePath> file, bool write) {
  auto download = std::make_shared<Download>();
  download->file = std::move(file);
  download->write = write;
  try {
    download->request = CreateRequest(address);
    download->operation = download->request->Send();
  } catch (...) {
    download->Release();
    throw;
  }
  // onStarted: the request no longer waits, the routine runs.
  handle.reset();
  // Set before the routine starts, because Finish compares against it to tell whether this
  // transfer is still the node's own.
  download_ = download;
  routine_ = Manager()->StartRoutine(WaitForDownload(platform::Ref<UiDataStorageNodeImageUrl>(this), download));
  if (!routine_) {  // refused (the UI manager is inactive): nothing may stay held
    download_.reset();
    download->Release();
  }
}

// Both parameters are held by the coroutine itself, so the transfer outlives the call that started
// it, and dropping the routine drops its share of the Download. The node is looked up again after
// the wait, since it may have gone by then.
platform::StepRoutine UiDataStorageNodeImageUrl::WaitForDownload(platform::Ref<UiDataStorageNodeImageUrl> node,
                                                                  std::shared_ptr<Download> download) {
  co_yield std::shared_ptr<platform::AsyncOperation>(download->operation);
  if (UiDataStorageNodeImageUrl* self = node.get()) {
    self->Finish(*download);
  } else {
    download->Release();
  }
}

void UiDataStorageNodeImageUrl::Finish(Download& download) {
  platform::AssetRef<platform::Texture2D> image;
  std::string error;
  try {
    image = platform::WebRequestTexture::GetContent(*download.request);
  } catch (const Exception& e) {
    // The failure is kept as text so that the file and the node's state are still settled below.
    error = e.Message();
  }
  // Settled before the replacement check, so a transfer the node no longer owns also gives up its
  // access. Taking the file out of the Download keeps a later Release from disposing of it again.
  if (auto file = std::exchange(download.file, nullptr)) {
    // Only a whole image becomes the cache file; anything else lets go of it unwritten.
    if (image && download.write) {
      // The body is stored as received, not re-encoded from the texture. This call also ends the
      // access, hence no Dispose on this path.
      file->WriteAndDispose(platform::ToBytes(download.request->text()), nullptr);
    } else {
      file->Dispose();
    }
  }
  if (download_.get() != &download) return;  // replaced meanwhile: the node is no longer its
  download_.reset();
  routine_ = platform::RoutineHandle();
  lastError = error;
  // On failure the texture keeps whatever it showed before; only lastError and the log tell of it.
  if (image) {
    texture.SetValue(image);
  } else {
    platform::Logger::Get().Log(platform::LogType::Warning, kCategory,
                                "The image '" + download.request->url() + "' was not shown: " + error);
  }
}

void UiDataStorageNodeImageUrl::Cancel() {
  // A request waiting for its cache path is withdrawn through its handle. StartDownload clears the
  // handle, and from then on the routine and the transfer are what must be stopped.
  if (handle) {
    handle->Cancel();
    return;
  }
  if (routine_.IsRunning()) {
    if (UiManager* manager = Manager()) manager->StopRoutine(routine_);
  }
  // A stopped routine does not reach Finish, so the transfer is aborted and the file given up
  // here.
  if (download_) download_->Release();
}

void UiDataStorageNodeImageUrl::Unset() {
  Cancel();
  texture.Unset();
  imageUrl.Unset();
}

void UiDataStorageNodeImageUrl::OnShutdown() {
  // Cancelling comes before the base shutdown, while the UI manager that runs the routine is still
  // looked up through the node.
  Cancel();
  download_.reset();
  UiDataStorageNodeRawImage::OnShutdown();
}

void UiDataStorageNodeImageUrl::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeRawImage::RemapReferences(referenceMap);
  imageUrl.RemapReference(referenceMap);
  cacheFolder.RemapReference(referenceMap);
}

void UiDataStorageNodeImageUrl::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNodeRawImage::ForEachNodeReference(visit);
  visit(imageUrl.ReferenceNode(), "imageUrl");
  visit(cacheFolder.ReferenceNode(), "cacheFolder");
}

}  // namespace tv::ui
