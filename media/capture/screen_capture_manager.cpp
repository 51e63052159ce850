/*
 * Works through screenshot requests with a queue whose head is the one in progress.
 * CaptureScreenshot queues an operation, and Execute starts a routine that waits for the end of
 * the frame, encodes the picture and hands the bytes to the file manager with the operation as
 * report target. The first report to reach the operation settles it: it runs the matching
 * callback, then calls Advance, which drops the head and starts the next. The queue moves only
 * when its head finishes, so a capture that breaks off early has to report too.
 */
#include "media/capture/screen_capture_manager.hpp"

#include "framework/execution/coroutine_executor.hpp"
#include "framework/files/directory.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/startup/initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/render/frame_capture.hpp"

namespace tv::media {

TV_TYPE(ScreenCaptureManager, framework::Manager, "Tarvolin.Capture")
TV_TYPE_END

namespace {

void RequirePlainName(const std::string& name) {
  // The explicit length 3 makes NUL one of the characters searched for; without it the view would
  // end after the backslash. Dots inside a name are fine, so "a..b" passes.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
  if (!plain) {
    throw ArgumentException("A screenshot name must be a single plain file name: '" + name + "'.", "name");
  }
}

// Lives in the routine's frame: a routine destroyed before the capture was
// handed on (its component went away) fails the operation.
struct AbandonGuard {
  std::shared_ptr<ScreenCaptureManager::CaptureOperation> operation;
  // Set once the wait is over; from then on the outcome is reported by other means than this
  // guard.
  bool handedOn = false;
  ~AbandonGuard();
};

}  // namespace

// --- CaptureOperation ------------------------------------------------------------------

ScreenCaptureManager::CaptureOperation::CaptureOperation(ScreenCaptureManager& manager, framework::SystemPath path,
                                                         SuccessAction action, FailureAction errorAction)
    : Action(std::move(action)), ErrorAction(std::move(errorAction)), manager_(&manager), path_(std::move(path)) {}

framework::FileManager* ScreenCaptureManager::CaptureOperation::FileManager() const {
  ScreenCaptureManager* manager = manager_.get();
  return manager ? manager->fileManager() : nullptr;
}

void ScreenCaptureManager::CaptureOperation::OnComplete() {
  if (finished_) return;
  // Set before the callback runs, so a further report, even one made from inside the callback, is
  // ignored.
  finished_ = true;
  // The write holds this operation as its report target: let go of it both ways.
  handle_.reset();
  // The callback comes before Advance. A screenshot requested inside it finds this operation still
  // at the head and queues behind it, and Advance then starts whichever request is next.
  if (Action) Action(path_);
  if (ScreenCaptureManager* manager = manager_.get()) manager->Advance(*this);
}

void ScreenCaptureManager::CaptureOperation::Fail() {
  if (finished_) return;
  finished_ = true;
  handle_.reset();
  if (ErrorAction) ErrorAction();
  if (ScreenCaptureManager* manager = manager_.get()) manager->Advance(*this);
}

void ScreenCaptureManager::CaptureOperation::OnFailed(const std::shared_ptr<framework::IError>&) { Fail(); }
void ScreenCaptureManager::CaptureOperation::OnException(std::exception_ptr) { Fail(); }
void ScreenCaptureManager::CaptureOperation::OnCancel() { Fail(); }

// Only asks the write to stop. The operation stays at the head of the queue until a report such as
// OnCancel reaches it.
bool ScreenCaptureManager::CaptureOperation::Cancel() { return handle_ ? handle_->Cancel() : false; }

AbandonGuard::~AbandonGuard() {
  if (handedOn || !operation) return;
  try {
    operation->OnCancel();
  } catch (...) {
    // A destructor must not throw; the failure callback's own error is dropped like any queued callback's.
  }
}

// --- ScreenCaptureManager --------------------------------------------------------------

ScreenCaptureManager::ScreenCaptureManager() = default;
ScreenCaptureManager::~ScreenCaptureManager() = default;

void ScreenCaptureManager::OnInitialise() {
  Manager::OnInitialise();
  writeQueue_.clear();
  framework::Directory::CreateDirectory(framework::SystemPath::PersistentDataPath().AppendRelativePath(DirectoryName));
}

void ScreenCaptureManager::OnRegister() {
  Manager::OnRegister();
  fileManager_ = framework::Initialiser::Of(*this).AcquireManager<framework::FileManager>();
}

framework::SystemPath ScreenCaptureManager::GetFilePath(const std::string& filename) const {
  RequirePlainName(filename);
  return framework::SystemPath::PersistentDataPath().Append(
      framework::RelativePath(DirectoryName).AppendRelativePath(filename + ".png"));
}

void ScreenCaptureManager::CaptureScreenshot(const std::string& name, SuccessAction onComplete,
                                             FailureAction onFailure) {
  // Throws before anything is queued, so a bad name calls neither callback and leaves the waiting
  // requests untouched.
  framework::SystemPath path = GetFilePath(name);
  auto operation = std::make_shared<CaptureOperation>(*this, std::move(path), std::move(onComplete),
                                                      std::move(onFailure));
  writeQueue_.push_back(operation);
  // A size of 1 means nothing was in progress; otherwise Advance starts this request when its turn
  // comes.
  if (writeQueue_.size() == 1) Execute(operation);
}

namespace {

platform::StepRoutine CaptureAtEndOfFrame(std::shared_ptr<ScreenCaptureManager::CaptureOperation> operation,
                                          std::function<void(platform::Bytes)> write) {
  AbandonGuard guard{operation};
  co_yield platform::WaitEndOfFrame{};
  // Without this the guard would cancel the operation as the routine ends, while the file may
  // still be being written.
  guard.handedOn = true;
  platform::Bytes png;
  try {
    png = platform::EncodePng(platform::FrameCapture::CaptureScreenshot());
  } catch (...) {
    operation->OnException(std::current_exception());
    co_return;
  }
  write(std::move(png));
}

}  // namespace

void ScreenCaptureManager::Execute(const std::shared_ptr<CaptureOperation>& operation) {
  // The routine itself owns the operation while it runs, so the lambda needs no ownership of its
  // own.
  std::weak_ptr<CaptureOperation> weak = operation;
  auto write = [this, weak](platform::Bytes png) {
    auto op = weak.lock();
    if (!op) return;
    if (!fileManager_) {
      op->OnException(std::make_exception_ptr(InvalidOperationException("No file manager to write the screenshot.")));
      return;
    }
    op->handle_ = fileManager_->WriteFile(op->Path(), std::move(png), op, true);
  };
  try {
    GetAsynchronousExecutors().StartExecutor(
        framework::CoroutineExecutor::Create(CaptureAtEndOfFrame(operation, std::move(write))));
  } catch (...) {
    // A start that fails counts as a failed capture; left unreported, it would hold up the
    // requests behind it. If the guard has already reported, finished_ makes this call do nothing.
    operation->OnException(std::current_exception());
  }
}

void ScreenCaptureManager::Advance(const CaptureOperation& finished) {
  // A report may come from an operation that is no longer queued, for instance after OnInitialise
  // cleared the queue. It must not remove another request's entry.
  if (writeQueue_.empty() || writeQueue_.front().get() != &finished) return;
  writeQueue_.pop_front();
  if (!writeQueue_.empty()) Execute(writeQueue_.front());
}

}  // namespace tv::media
