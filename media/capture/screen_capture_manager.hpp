// Screenshots on request, one at a time and in request order: each capture
// waits for the end of the frame, takes the drawn frame, encodes it as PNG
// and has the file manager write "Screenshot/<name>.png" under the persistent
// data folder; the requester hears the path or a failure.
//
// A name is one plain file-name component: a separator, ".", "..", NUL or an
// empty name fails that request alone with an ArgumentException. A capture
// whose end-of-frame wait dies with its component fails (its failure callback
// runs) and the queue moves on.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/handle.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/io/paths/system_path.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"

namespace tv::media {

class ScreenCaptureManager : public framework::Manager {
  TV_REFLECTABLE(ScreenCaptureManager);

 public:
  class CaptureOperation;
  using SuccessAction = std::function<void(const framework::SystemPath&)>;
  using FailureAction = std::function<void()>;

  static inline const std::string DirectoryName = "Screenshot";

  ScreenCaptureManager();
  ~ScreenCaptureManager() override;

  // ArgumentException for a name that is not one plain component.
  framework::SystemPath GetFilePath(const std::string& filename) const;
  void CaptureScreenshot(const std::string& name, SuccessAction onComplete, FailureAction onFailure);

  framework::FileManager* fileManager() const { return fileManager_.get(); }
  std::size_t PendingCaptures() const { return writeQueue_.size(); }

 protected:
  void OnInitialise() override;
  void OnRegister() override;

 private:
  friend class CaptureOperation;
  void Execute(const std::shared_ptr<CaptureOperation>& operation);
  // The head finished (one way or another): drop it, start the next.
  void Advance(const CaptureOperation& finished);

  framework::ManagerRef<framework::FileManager> fileManager_;
  std::deque<std::shared_ptr<CaptureOperation>> writeQueue_;
};

class ScreenCaptureManager::CaptureOperation final : public framework::IAsynchronousOperation<>,
                                                     public framework::IHandle,
                                                     public std::enable_shared_from_this<CaptureOperation> {
 public:
  CaptureOperation(ScreenCaptureManager& manager, framework::SystemPath path, SuccessAction action,
                   FailureAction errorAction);

  ScreenCaptureManager* Manager() const { return manager_.get(); }
  framework::FileManager* FileManager() const;
  const framework::SystemPath& Path() const { return path_; }

  void OnComplete() override;
  void OnFailed(const std::shared_ptr<framework::IError>& error) override;
  void OnException(std::exception_ptr exception) override;
  void OnCancel() override;
  // Cancels the write in progress; nothing to cancel before it started.
  bool Cancel() override;

  SuccessAction Action;
  FailureAction ErrorAction;

 private:
  friend class ScreenCaptureManager;
  void Fail();

  platform::Ref<ScreenCaptureManager> manager_;
  framework::SystemPath path_;
  std::shared_ptr<framework::IHandle> handle_;
  bool finished_ = false;
};

}  // namespace tv::media
