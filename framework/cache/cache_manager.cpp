/*
 * Serialises access to cache files through a map from path to the request that holds it. GetPath
 * either enters a new holder and runs its action at once, or appends the request to the holder's
 * queue. Every way of letting go ends in FilePath::Dispose, which calls Release to pass the entry
 * and the rest of the queue to the oldest waiter. WriteAndDispose reaches Dispose through the
 * callbacks of the file manager's write, so an action has to end in one of the two or its path
 * stays held.
 */
#include "framework/cache/cache_manager.hpp"

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/files/file.hpp"
#include "framework/files/path_component.hpp"
#include "platform/core/codec/md5.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/utf16.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/text_asset.hpp"

namespace tv::framework {

TV_TYPE(CacheManager, Manager, "Tarvolin")
TV_TYPE_END

namespace cache_detail {

// Each character outside 7-bit ASCII is one '?', as an ASCII encoder writes it
// (a byte that is no UTF-8 counts as one character).
std::string AsciiBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    // A whole UTF-8 sequence gives one mark, so a two-byte "é" becomes a single '?'. An
    // undecodable byte has length 0 and is stepped over alone, which keeps the loop moving.
    const platform::Utf8Step step = platform::DecodeUtf8(text.substr(at));
    out += '?';
    at += step.length > 0 ? step.length : 1;
  }
  return out;
}

}  // namespace cache_detail

// ---- the manager ------------------------------------------------------------------

CacheManager::CacheManager() = default;

CacheManager::~CacheManager() = default;

std::string CacheManager::GetFilename(std::string_view url, std::string_view extension) {
  std::string name = platform::Md5Hex(cache_detail::AsciiBytes(url), platform::HexCase::Upper);
  // The extension comes without its dot: "png" ends the name in ".png", while ".png" is not purely
  // letters and digits and is left out.
  if (!extension.empty() && IsSafeExtension(extension)) {
    name += '.';
    name += extension;
  }
  return name;
}

SystemPath CacheManager::GetPath(std::string_view folder, std::string_view url, std::string_view extension) {
  return AppendPathComponent(SystemPath::PersistentDataPath().AppendRelativePath(folder), GetFilename(url, extension));
}

std::shared_ptr<IHandle> CacheManager::GetPath(std::string_view folder, std::string_view url,
                                               FilePathAction onComplete, std::string_view extension) {
  return GetPath(folder, GetPath(folder, url, extension), std::move(onComplete));
}

std::shared_ptr<IHandle> CacheManager::GetPath(std::string_view folder, const SystemPath& path,
                                               FilePathAction onComplete) {
  (void)folder;
  auto request = std::make_shared<FilePath>(*this, path, std::move(onComplete));
  auto held = activeFilePathMap_.find(path);
  if (held == activeFilePathMap_.end()) {
    // The entry must exist before the action runs: a Dispose inside the action has to find it, and
    // a nested request for the same path has to queue.
    activeFilePathMap_.emplace(path, request);
    if (request->action_) request->action_(request);
    return nullptr;
  }
  const std::shared_ptr<FilePath>& holder = held->second;
  holder->queue_.push_back(request);
  // The link back is weak because the holder's queue already owns the request; Cancel follows it
  // to find that queue.
  request->queueFilePath_ = holder;
  return std::make_shared<GetPathHandle>(request);
}

void CacheManager::Release(FilePath& holder) {
  auto held = activeFilePathMap_.find(holder.path_);
  // The entry may be gone or belong to another request, for instance after OnInitialise has
  // emptied the map. A late Dispose must then not evict the present holder.
  if (held == activeFilePathMap_.end() || held->second.get() != &holder) return;
  if (holder.queue_.empty()) {
    activeFilePathMap_.erase(held);
    return;
  }
  // With A holding and B, C, D waiting, B takes over the entry with C, D as its queue, and their
  // back links now point to B so that their handles still work.
  std::shared_ptr<FilePath> next = holder.queue_.front();
  for (std::size_t i = 1; i < holder.queue_.size(); ++i) {
    next->queue_.push_back(holder.queue_[i]);
    holder.queue_[i]->queueFilePath_ = next;
  }
  holder.queue_.clear();
  next->queueFilePath_.reset();
  held->second = next;
  // This runs last because the action may dispose at once and re-enter Release, which needs the
  // map and queue already settled. Waiters that each dispose immediately nest one call deeper per
  // waiter.
  if (next->action_) next->action_(next);
}

void CacheManager::ExtractAssets(std::string_view folder, std::string_view assetPath) {
  const SystemPath target = SystemPath::PersistentDataPath().AppendRelativePath(folder);
  auto assets = platform::Engine::Current().GetResources().LoadAll<platform::TextAsset>(assetPath);
  for (const auto& asset : assets) {
    // The closure owns a copy of the bytes, since a request that has to wait runs after the loaded
    // assets have gone out of scope here.
    platform::Bytes bytes(asset->bytes().begin(), asset->bytes().end());
    GetPath(folder, AppendPathComponent(target, asset->name()),
            [bytes = std::move(bytes)](const std::shared_ptr<IFilePath>& file) mutable {
              if (file->Exists()) {
                file->Dispose();
              } else {
                file->WriteAndDispose(std::move(bytes), nullptr);
              }
            });
  }
}

void CacheManager::OnInitialise() {
  Manager::OnInitialise();
  activeFilePathMap_.clear();
}

void CacheManager::OnRegister() {
  Manager::OnRegister();
  fileManager_ = &initialiser()->GetManager<FileManager>();
}

void CacheManager::OnShutdown() {
  // The holders are copied out first: a cancelled write that reports at once disposes its request,
  // which would change the map during the walk.
  std::vector<std::shared_ptr<FilePath>> holders;
  holders.reserve(activeFilePathMap_.size());
  for (const auto& [path, holder] : activeFilePathMap_) holders.push_back(holder);
  for (const auto& holder : holders) holder->CancelWrite();
  Manager::OnShutdown();
}

// ---- requests ---------------------------------------------------------------------

CacheManager::FilePath::FilePath(CacheManager& manager, SystemPath path, FilePathAction action)
    : path_(std::move(path)), manager_(&manager), action_(std::move(action)) {}

bool CacheManager::FilePath::Exists() const { return File::Exists(path_); }

void CacheManager::FilePath::WriteAndDispose(platform::Bytes data, std::shared_ptr<IAsynchronousOperation<>> operation) {
  // The handle is not cleared when the write ends, so a request that has been given one reports
  // this error even after it was disposed.
  if (handle_) throw InvalidOperationException("File is already being written");
  if (disposed_) throw InvalidOperationException("FilePath has already been disposed");
  // Held weakly: the request keeps the write's handle, the write must not keep the request.
  std::weak_ptr<FilePath> weak = weak_from_this();
  auto letGo = [weak] {
    if (std::shared_ptr<FilePath> self = weak.lock()) self->Dispose();
  };
  auto written = std::make_shared<DefaultAsynchronousOperation<>>([letGo, operation] {
    // The path is released before the operation hears the outcome, here and in the other
    // callbacks, so the next waiter's action has already run by then.
    letGo();
    if (operation) operation->OnComplete();
  });
  written->failedAction += [letGo, operation](const std::shared_ptr<IError>& error) {
    letGo();
    if (operation) {
      operation->OnFailed(error);
    } else if (error) {
      // With no operation to tell, the log is where the error goes.
      error->Log();
    }
  };
  written->exceptionAction += [letGo, operation](std::exception_ptr exception) {
    letGo();
    if (operation) operation->OnException(std::move(exception));
  };
  written->cancelAction += [letGo, operation] {
    letGo();
    if (operation) operation->OnCancel();
  };
  CacheManager* manager = manager_.get();
  if (manager == nullptr) throw InvalidOperationException("Manager has been shut down and cannot be used at this point in time");
  handle_ = manager->fileManager_->WriteFile(path_, std::move(data), written, true);
}

void CacheManager::FilePath::Dispose() {
  if (disposed_) throw InvalidOperationException("FilePath has already been disposed");
  // The flag is set before Release, which runs the next waiter's action; a repeated Dispose from
  // there then throws instead of releasing twice.
  disposed_ = true;
  // Leaving the map may drop the last reference to this request.
  std::shared_ptr<FilePath> keep = weak_from_this().lock();
  if (CacheManager* manager = manager_.get()) manager->Release(*this);
}

void CacheManager::FilePath::CancelWrite() {
  // The path is not released here but by the write's cancel callback.
  if (handle_) handle_->Cancel();
}

bool CacheManager::GetPathHandle::Cancel() {
  // The link is reset on promotion to holder and after a withdrawal, so both cases give false, as
  // does a holder that no longer exists.
  std::shared_ptr<FilePath> holder = filePath_->queueFilePath_.lock();
  if (!holder) return false;
  auto& queue = holder->queue_;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    // Requests are compared by identity, because everything in one queue has the same path.
    if (it->get() == filePath_.get()) {
      queue.erase(it);
      break;
    }
  }
  filePath_->queueFilePath_.reset();
  return true;
}

// ---- adapters -----------------------------------------------------------------------

void FilePathAsynchronousOperationFailure::Fail() {
  // The request must not be disposed yet, or this throws and FailureAction is skipped. Releasing
  // first lets FailureAction ask for the same path again: it is granted at once if nobody waited,
  // else queued behind the new holder.
  FilePath->Dispose();
  if (FailureAction) FailureAction();
}

void FilePathAsynchronousOperationFailure::OnFailed(const std::shared_ptr<IError>& error) {
  (void)error;
  Fail();
}

void FilePathAsynchronousOperationFailure::OnException(std::exception_ptr exception) {
  (void)exception;
  Fail();
}

void FilePathAsynchronousOperationFailure::OnCancel() { Fail(); }

}  // namespace tv::framework
