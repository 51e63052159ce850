// The download cache's file places and the order of access to them. A cache
// file is named after the MD5 digest of its address under the persistent
// "Data" folder; one request at a time holds a path, later requests for the
// same path wait first-in first-out and are served, one by one, as each holder
// lets go. The holder looks whether the file exists and, if not, downloads
// the content itself and hands it back for writing (WriteAndDispose), which
// keeps the path held until the write has reported.
//
//   cache.GetPath("Images", url, [&](const std::shared_ptr<CacheManager::IFilePath>& file) {
//     if (file->Exists()) { use(file->Path()); file->Dispose(); }
//     else download(url, [file](platform::Bytes bytes) { file->WriteAndDispose(std::move(bytes), nullptr); });
//   }, "png");
//
// Main thread only (the writes run on the file manager's workers).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/handle.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/io/paths/system_path.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/objects/disposable.hpp"
#include "platform/core/codec/bytes.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class CacheManager : public Manager {
  TV_REFLECTABLE(CacheManager);

 public:
  // One request's view of the path it holds.
  class IFilePath : public IDisposable {
   public:
    // Whether the file exists now.
    virtual bool Exists() const = 0;
    virtual const SystemPath& Path() const = 0;
    // Writes the content through the file manager and lets go of the path
    // once the write has reported; `operation` (optional) then hears the same
    // outcome. InvalidOperationException "File is already being written" the
    // second time.
    virtual void WriteAndDispose(platform::Bytes data, std::shared_ptr<IAsynchronousOperation<>> operation) = 0;
    // Lets go of the path: the next waiting request becomes the holder now.
    // InvalidOperationException "FilePath has already been disposed" the second time.
    void Dispose() override = 0;
  };
  class FilePath;
  class GetPathHandle;
  using FilePathAction = std::function<void(const std::shared_ptr<IFilePath>&)>;

  CacheManager();
  ~CacheManager() override;

  // The upper-case hexadecimal MD5 digest of the address's ASCII bytes (each
  // character outside 7-bit ASCII counts as '?'), then "." and the extension
  // when one is given; an extension that is not 1 to 8 letters or digits is
  // left out.
  static std::string GetFilename(std::string_view url, std::string_view extension = {});
  // The persistent "Data" folder, the folder, then GetFilename.
  static SystemPath GetPath(std::string_view folder, std::string_view url, std::string_view extension = {});

  // Asks for the file of GetPath(folder, url, extension). A free path is
  // granted at once (onComplete runs before this returns) and no handle is
  // given; otherwise the request waits behind the holder and the handle
  // withdraws it.
  std::shared_ptr<IHandle> GetPath(std::string_view folder, std::string_view url, FilePathAction onComplete,
                                   std::string_view extension);
  // The same for a given path (`folder` is not used).
  std::shared_ptr<IHandle> GetPath(std::string_view folder, const SystemPath& path, FilePathAction onComplete);

  // Copies every text asset of the resource store under `assetPath` to
  // "Data"/folder/<asset name>, leaving files that exist already unchanged.
  void ExtractAssets(std::string_view folder, std::string_view assetPath);

  const ManagerRef<FileManager>& fileManager() const { return fileManager_; }
  // Paths held now (diagnostics).
  std::size_t HeldPathCount() const { return activeFilePathMap_.size(); }

 protected:
  void OnInitialise() override;
  // Acquires the file manager through the initialiser, which must have
  // acquired it before this manager.
  void OnRegister() override;
  // Cancels every holder's running write, then the manager's shutdown.
  void OnShutdown() override;

 private:
  friend class FilePath;
  void Release(FilePath& holder);

  ManagerRef<FileManager> fileManager_;
  std::unordered_map<SystemPath, std::shared_ptr<FilePath>> activeFilePathMap_;
};

class CacheManager::FilePath final : public CacheManager::IFilePath, public std::enable_shared_from_this<FilePath> {
 public:
  FilePath(CacheManager& manager, SystemPath path, FilePathAction action);

  bool Exists() const override;
  const SystemPath& Path() const override { return path_; }
  void WriteAndDispose(platform::Bytes data, std::shared_ptr<IAsynchronousOperation<>> operation) override;
  void Dispose() override;
  // Cancels the running write, when there is one.
  void CancelWrite();

  // Equal when the paths are (same path type, equal lower-case text).
  bool Equals(const FilePath& other) const { return path_.Equals(&other.path_); }
  std::size_t GetHashCode() const { return path_.GetHashCode(); }
  bool disposed() const { return disposed_; }

 private:
  friend class CacheManager;
  friend class GetPathHandle;

  SystemPath path_;
  platform::Ref<CacheManager> manager_;
  FilePathAction action_;
  std::shared_ptr<IHandle> handle_;
  bool disposed_ = false;
  // While holder: the waiting requests, oldest first.
  std::vector<std::shared_ptr<FilePath>> queue_;
  // While waiting: the holder in whose queue it stands.
  std::weak_ptr<FilePath> queueFilePath_;
};

// The handle of a waiting request.
class CacheManager::GetPathHandle final : public IHandle {
 public:
  explicit GetPathHandle(std::shared_ptr<FilePath> filePath) : filePath_(std::move(filePath)) {}
  // Withdraws the waiting request (its action never runs): true. False once
  // it stands in no queue, the holder among them: a holder must dispose.
  bool Cancel() override;
  const std::shared_ptr<FilePath>& filePath() const { return filePath_; }

 private:
  std::shared_ptr<FilePath> filePath_;
};

// Adapters from the asynchronous-operation contract to plain callbacks: every
// failure, exception or cancellation lets go of the path first, then calls
// the failure action.
class FilePathAsynchronousOperationFailure : public virtual IAsynchronousOperationFailure {
 public:
  FilePathAsynchronousOperationFailure(std::shared_ptr<CacheManager::IFilePath> filePath,
                                       std::function<void()> failureAction)
      : FilePath(std::move(filePath)), FailureAction(std::move(failureAction)) {}

  void OnFailed(const std::shared_ptr<IError>& error) override;
  void OnException(std::exception_ptr exception) override;
  void OnCancel() override;

  std::shared_ptr<CacheManager::IFilePath> FilePath;
  std::function<void()> FailureAction;

 private:
  void Fail();
};

// Completion lets go of the path when `Dispose` is set, then calls the success action.
template <class TData = void>
class FilePathAsynchronousOperation final : public FilePathAsynchronousOperationFailure,
                                            public IAsynchronousOperation<TData> {
 public:
  FilePathAsynchronousOperation(std::shared_ptr<CacheManager::IFilePath> disposeFilePath,
                                std::function<void(const TData&)> onSuccess, std::function<void()> onFailure,
                                bool disposeOnSuccess)
      : FilePathAsynchronousOperationFailure(std::move(disposeFilePath), std::move(onFailure)),
        SuccessAction(std::move(onSuccess)),
        Dispose(disposeOnSuccess) {}

  void OnComplete(const TData& data) override {
    if (Dispose) FilePath->Dispose();
    if (SuccessAction) SuccessAction(data);
  }

  std::function<void(const TData&)> SuccessAction;
  bool Dispose;
};

template <>
class FilePathAsynchronousOperation<void> final : public FilePathAsynchronousOperationFailure,
                                                  public IAsynchronousOperation<> {
 public:
  FilePathAsynchronousOperation(std::shared_ptr<CacheManager::IFilePath> disposeFilePath,
                                std::function<void()> onSuccess, std::function<void()> onFailure,
                                bool disposeOnSuccess)
      : FilePathAsynchronousOperationFailure(std::move(disposeFilePath), std::move(onFailure)),
        SuccessAction(std::move(onSuccess)),
        Dispose(disposeOnSuccess) {}

  void OnComplete() override {
    if (Dispose) FilePath->Dispose();
    if (SuccessAction) SuccessAction();
  }

  std::function<void()> SuccessAction;
  bool Dispose;
};

}  // namespace tv::framework
