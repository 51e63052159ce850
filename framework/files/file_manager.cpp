/*
 * Runs whole-file reads and writes on worker threads and brings each outcome back through the
 * execution queue. A call creates an operation and posts a task holding it; the task does the file
 * work, records the outcome in the operation and hands its reference to Finish, which queues it
 * for Execute. Workers reach the queue only through the shared Link, which outlives the manager
 * and drops work once its target is cleared. Cancelling and shutting down compete with the worker
 * for the operation's state, so each transition is made under the operation's lock, which is taken
 * before the link's mutex.
 */
#include "framework/files/file_manager.hpp"

#include "framework/files/directory.hpp"
#include "framework/files/file.hpp"
#include "framework/files/file_errors.hpp"
#include "framework/files/temporary_file.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"

namespace tv::framework {

TV_TYPE(FileManager, Manager, "Tarvolin")
TV_TYPE_END

namespace file_manager_detail {

// Rethrowing is how the type behind an exception_ptr is found; the pointer must not be null.
// RunRead uses the answer to choose between OnFailed and OnException.
bool IsMissingFileError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const NotFoundException&) {
    return true;  // the platform's kinds and the file layer's FileNotFoundException
  } catch (const IsolatedStorageException&) {
    return true;
  } catch (...) {
    return false;
  }
}

std::string ReadText(const SystemPath& path) {
  // ReadAllText would decode by byte-order mark and drop it, which would change the content
  // ReadFile turns back into bytes.
  platform::Bytes bytes = File::ReadAllBytes(path);
  return platform::ToText(bytes);
}

}  // namespace file_manager_detail

// ---- the link to the execution queue ----------------------------------------------

void FileManager::Link::Enqueue(std::shared_ptr<IExecutable> execution) {
  // The mutex is held across the call on the target, so once Set(nullptr) returns no worker is
  // still using the old queue pointer.
  std::lock_guard lock(mutex);
  if (target == nullptr) return;
  try {
    target->EnqueueExecution(std::move(execution));
  } catch (const InvalidOperationException&) {
    // The queue has shut down: nobody is left to report to.
  }
}

void FileManager::Link::Remove(const std::shared_ptr<IExecutable>& execution) {
  std::lock_guard lock(mutex);
  if (target != nullptr) target->RemoveExecution(execution);
}

void FileManager::Link::Set(ExecutionManager* manager) {
  std::lock_guard lock(mutex);
  target = manager;
}

// ---- operations -------------------------------------------------------------------

FileManager::OperationBase::~OperationBase() = default;

void FileManager::OperationBase::SetState(OperationState state) {
  std::lock_guard lock(lock_);
  // Cancelled and Released are final here, but Complete is not: a write whose rename throws after
  // HandleCompletion goes from Complete (1) to Exception (3) and reports OnException.
  if (Ended()) return;
  currentState.store(state);
}

void FileManager::OperationBase::HandleError(std::shared_ptr<IError> error) {
  std::lock_guard lock(lock_);
  if (Ended()) return;
  error_ = std::move(error);
  // SetState locks again on the same thread, which is why the lock is recursive.
  SetState(OperationState::Failed);
}

void FileManager::OperationBase::HandleException(std::exception_ptr exception) {
  std::lock_guard lock(lock_);
  if (Ended()) return;
  exception_ = std::move(exception);
  SetState(OperationState::Exception);
}

void FileManager::OperationBase::ReportCancel() {
  // Called with the lock held: the report and the withdrawal happen before
  // anyone else can see the new state.
  currentState.store(OperationState::Cancelled);
  // Needs the operation to be owned by a shared_ptr. With the state already Cancelled, a callback
  // that calls Cancel again gets false instead of a second report.
  if (link_) link_->Remove(shared_from_this());
  Callbacks().OnCancel();
}

bool FileManager::OperationBase::Cancel() {
  std::lock_guard lock(lock_);
  if (currentState.load() != OperationState::Active) return false;
  ReportCancel();
  return true;
}

void FileManager::OperationBase::OnShutdown() {
  std::exception_ptr failure;
  {
    std::lock_guard lock(lock_);
    const OperationState state = currentState.load();
    // Released before its outcome was reported: the caller hears a cancellation instead.
    if (state == OperationState::Active || state == OperationState::Complete || state == OperationState::Failed ||
        state == OperationState::Exception) {
      try {
        ReportCancel();
      } catch (...) {
        // Kept until the end, so a throwing OnCancel can't stop the state from becoming Released
        // or the base class from shutting down.
        failure = std::current_exception();
      }
    }
    currentState.store(OperationState::Released);
  }
  ManagedObject<FileManager>::OnShutdown();
  if (failure) std::rethrow_exception(failure);
}

void FileManager::OperationBase::Execute() {
  OperationState state;
  {
    std::lock_guard lock(lock_);
    state = currentState.load();
    if (state != OperationState::Cancelled && state != OperationState::Released) {
      // Claims the outcome before the callback runs, so a Cancel or OnShutdown arriving from now
      // on doesn't report a cancellation as well. The callbacks below then run without the lock.
      currentState.store(OperationState::Done);
    }
  }
  switch (state) {
    case OperationState::Cancelled:
    case OperationState::Released:
      ReleaseFromManager();
      return;
    case OperationState::Exception:
      Callbacks().OnException(exception_);
      break;
    case OperationState::Failed:
      Callbacks().OnFailed(error_);
      break;
    case OperationState::Complete:
      ReportCompletion();
      break;
    // Active or Done: queued before there was an outcome, or executed a second time.
    default:
      throw InvalidOperationException("Operation is in an unexpected state: " + platform::EnumToString(state));
  }
  ReleaseFromManager();
}

void FileManager::OperationBase::ReleaseFromManager() {
  if (FileManager* owner = manager()) owner->ReleaseManagedObject(ManagedHandle(this));
}

// ---- the manager --------------------------------------------------------------------

FileManager::FileManager() : link_(std::make_shared<Link>()) {}

FileManager::~FileManager() { link_->Set(nullptr); }

void FileManager::OnRegister() {
  Manager::OnRegister();
  executionManger_ = &initialiser()->GetManager<ExecutionManager>();
  link_->Set(executionManger_.get());
}

void FileManager::OnDeactivate() { Manager::OnDeactivate(); }

void FileManager::OnShutdown() {
  // The link is cleared only after this, so operations cancelled by the base shutdown can still
  // withdraw their queued outcomes.
  Manager::OnShutdown();
  link_->Set(nullptr);
}

void FileManager::OnApplicationQuit() {
  Manager::OnApplicationQuit();
  link_->Set(nullptr);
}

void FileManager::CancelExecution(const std::shared_ptr<IExecutable>& operation) { link_->Remove(operation); }

void FileManager::Post(const std::shared_ptr<OperationBase>& operation, WorkerTask task) {
  if (platform::Engine::Current().Workers().Post(std::move(task))) return;
  // A refused task becomes an ordinary outcome: the caller still gets its handle and hears
  // OnException through the queue.
  operation->HandleException(std::make_exception_ptr(InvalidOperationException("The file workers have shut down")));
  link_->Enqueue(operation);
}

std::shared_ptr<IHandle> FileManager::WriteFile(const SystemPath& path, platform::Bytes data,
                                                std::shared_ptr<IAsynchronousOperation<>> asynchronousOperation,
                                                bool persistDeactivate) {
  if (!asynchronousOperation) throw ArgumentNullException("asynchronousOperation");
  auto operation = Create<Operation<>>(persistDeactivate);
  operation->asynchronousOperation = std::move(asynchronousOperation);
  // A std::function must be copyable, so the text sits behind a shared_ptr and copies of the task
  // share it. It is moved out when produced, so produce may be called only once.
  auto content = std::make_shared<std::string>(platform::ToText(data));
  Post(operation, [operation, path, content]() mutable {
    // Moving the captured reference out leaves none in the closure, so Finish decides where it is
    // let go.
    RunWrite(std::move(operation), path, [content] { return std::move(*content); });
  });
  return operation;
}

std::shared_ptr<IHandle> FileManager::ReadFile(
    const SystemPath& path, std::shared_ptr<IAsynchronousOperation<platform::Bytes>> asynchronousOperation,
    bool persistDeactivate) {
  if (!asynchronousOperation) throw ArgumentNullException("asynchronousOperation");
  auto operation = Create<Operation<platform::Bytes>>(persistDeactivate);
  operation->asynchronousOperation = std::move(asynchronousOperation);
  Post(operation, [operation, path]() mutable {
    RunRead<platform::Bytes>(std::move(operation), path, [](const std::string& text) { return platform::ToBytes(text); });
  });
  return operation;
}

void FileManager::RunWrite(std::shared_ptr<OperationBase> operation, const SystemPath& path,
                           const std::function<std::string()>& produce) {
  // Valid because both callers, WriteFile and WriteJsonFile, create an Operation<>.
  auto& write = static_cast<Operation<>&>(*operation);
  try {
    const std::string content = produce();
    bool ended;
    {
      std::lock_guard lock(operation->lock_);
      ended = operation->Ended();
    }
    // Cancelled while the content was being produced: leave before creating a folder or a
    // temporary file.
    if (ended) return Finish(std::move(operation));
    const SystemPath folder = path.GetDirectory();
    Directory::CreateDirectory(folder);
    TemporaryFile temporary(path);
    temporary.Write(platform::AsBytes(content));
    {
      std::lock_guard lock(operation->lock_);
      ended = operation->Ended();
      // The check and the change to Complete share one lock: either a cancel came first and the
      // target stays untouched, or Cancel answers false from here on and the write goes ahead.
      // OnComplete still waits for Finish, after the rename.
      if (!ended) write.HandleCompletion();
    }
    if (ended) {
      temporary.Discard();
      return Finish(std::move(operation));
    }
    const SystemPath temporaryPath = temporary.Publish();
    // Replace needs an existing target and Move refuses one, so the choice depends on this check.
    if (File::Exists(path)) {
      File::Replace(temporaryPath, path);
    } else {
      File::Move(temporaryPath, path);
    }
    // Comes after the rename, so if that throws, the temporary object still cleans up its file.
    temporary.Keep();
    file_detail::SyncDirectory(folder.pathString());
  } catch (...) {
    operation->HandleException(std::current_exception());
  }
  Finish(std::move(operation));
}

void FileManager::Finish(std::shared_ptr<OperationBase> operation) {
  // Copied first, because the operation is moved away below.
  std::shared_ptr<Link> link = operation->link_;
  if (!operation->Ended()) {
    link->Enqueue(std::move(operation));
    return;
  }
  // Ended: nothing is reported, but the last reference still goes to the main thread.
  link->Enqueue(MakeExecutableAction([kept = std::move(operation)] {}));
}

}  // namespace tv::framework
