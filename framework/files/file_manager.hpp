// Whole-file reads and writes off the main thread. Each call becomes an
// operation, a managed object of this manager that is also the caller's handle:
// its file work runs on a worker of the engine's thread pool, and its outcome
// reaches the caller on the main thread through the execution queue, in the
// frame after the worker ran (the pool is gated to frames). Exactly one of
// completion, failure, exception or cancellation is reported.
//
//   files.WriteFile(path, bytes, std::make_shared<DefaultAsynchronousOperation<>>([] { ... }), false);
//   files.ReadJsonFile<Settings>(path, DefaultAsynchronousOperation<Settings>([](const Settings& s) { ... }));
//
// A write goes to an unnamed file in the target's folder, is synced, linked
// under a temporary sibling name ("<target>.<random>", drawn again while taken)
// and then renamed over the target (or moved onto it without replacing when
// there is none): the target holds either the old or the whole new content. A
// failed write deletes its temporary file.
//
// States: Active -> Complete, Failed or Exception (worker) -> Done (reported on
// the main thread) -> Released (the manager let it go). Cancel answers true
// only while the worker has not finished: the caller then hears OnCancel at
// once (on the cancelling thread) and nothing else. Once the worker has
// finished, the outcome is on its way and Cancel answers false. Releasing the
// manager's operations (non-persistent ones at deactivation, persistent ones at
// shutdown) cancels those whose outcome has not been reported.
//
// A read reports a missing file or folder as OnFailed with an ExceptionError
// wrapping the not-found error (or an isolated-storage error); any other
// problem, a JSON parse error among them, as OnException.
//
// Locks: each operation's own re-entrant lock guards its state; Cancel holds
// it while it reports and withdraws the queued outcome, so the order is always
// the operation's lock, then the execution queue's.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/execution/error_interface.hpp"
#include "framework/execution/executable.hpp"
#include "framework/execution/handle.hpp"
#include "framework/execution/standard_errors.hpp"
#include "framework/io/paths/system_path.hpp"
#include "framework/json/json_helper.hpp"
#include "framework/managers/managed_object.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/services/execution_manager.hpp"
#include "platform/core/codec/bytes.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

class FileManager : public Manager {
  TV_REFLECTABLE(FileManager);

 public:
  enum class OperationState : std::int32_t {
    Active = 0,     // created; the worker has not finished
    Complete = 1,   // the worker succeeded; outcome waiting for the main thread
    Failed = 2,     // the worker failed with an ordinary error
    Exception = 3,  // the worker failed with an unexpected error
    Done = 4,       // the outcome has been reported on the main thread
    Cancelled = 5,  // cancelled before the outcome was reported
    Released = 6,   // shut down by its manager
  };
  TV_NESTED_ENUM(OperationState, Active, Complete, Failed, Exception, Done, Cancelled, Released)

  class OperationBase;
  // Operation<> is a write, Operation<TData> a read of TData.
  template <class TData = void>
  class Operation;

  FileManager();
  ~FileManager() override;

  // Writes the bytes to the file, creating missing folders. OnComplete once
  // the file holds them; OnException on any error.
  std::shared_ptr<IHandle> WriteFile(const SystemPath& path, platform::Bytes data,
                                     std::shared_ptr<IAsynchronousOperation<>> asynchronousOperation,
                                     bool persistDeactivate);
  // Reads every byte: OnComplete(bytes), or OnFailed / OnException as above.
  std::shared_ptr<IHandle> ReadFile(const SystemPath& path,
                                    std::shared_ptr<IAsynchronousOperation<platform::Bytes>> asynchronousOperation,
                                    bool persistDeactivate);
  // The object's JSON text (private members left out, type names where
  // needed, not indented), written as WriteFile writes. The operation value
  // is copied; the object too (it is serialised on the worker). Always persistent.
  template <class TData>
  std::shared_ptr<IHandle> WriteJsonFile(const SystemPath& path, const TData& jsonObject,
                                         const DefaultAsynchronousOperation<>& asynchronousOperation);
  // The file's text parsed as TData. Always persistent.
  template <class TData>
  std::shared_ptr<IHandle> ReadJsonFile(const SystemPath& path,
                                        const DefaultAsynchronousOperation<TData>& asynchronousOperation);

  // Operations still held by the manager (diagnostics).
  int OpenOperationCount() const { return ManagedCount(); }

  // The execution manager acquired at registration (the name is the original's).
  const ManagerRef<ExecutionManager>& executionManger() const { return executionManger_; }

  // Quitting: workers still running report nothing any more.
  void OnApplicationQuit() override;

 protected:
  // Acquires the execution manager through the initialiser (which acquires it
  // before any other manager).
  void OnRegister() override;
  void OnDeactivate() override;
  void OnShutdown() override;

 private:
  // How workers reach the execution queue: cleared before the queue can go.
  struct Link;
  template <class TData>
  friend class Operation;
  friend class OperationBase;

  using WorkerTask = std::function<void()>;
  template <class TOperation>
  std::shared_ptr<TOperation> Create(bool persistDeactivate);
  void Post(const std::shared_ptr<OperationBase>& operation, WorkerTask task);
  // Withdraws the operation's queued outcome.
  void CancelExecution(const std::shared_ptr<IExecutable>& operation);

  // Worker bodies. Each hands its reference on to the main thread at the end
  // (the operation itself when it reports, else a holder that reports
  // nothing), so the operation and the caller's callbacks are freed there.
  static void RunWrite(std::shared_ptr<OperationBase> operation, const SystemPath& path,
                       const std::function<std::string()>& produce);
  template <class TData>
  static void RunRead(std::shared_ptr<Operation<TData>> operation, const SystemPath& path,
                      const std::function<TData(const std::string&)>& parse);
  static void Finish(std::shared_ptr<OperationBase> operation);

  ManagerRef<ExecutionManager> executionManger_;
  std::shared_ptr<Link> link_;
};

struct FileManager::Link {
  // Worker threads: queues the outcome unless the queue has been let go.
  void Enqueue(std::shared_ptr<IExecutable> execution);
  void Remove(const std::shared_ptr<IExecutable>& execution);
  void Set(ExecutionManager* manager);

  std::mutex mutex;
  ExecutionManager* target = nullptr;
};

class FileManager::OperationBase : public ManagedObject<FileManager>,
                                   public IHandle,
                                   public IExecutable,
                                   public std::enable_shared_from_this<OperationBase> {
 public:
  ~OperationBase() override;

  // The state (read with full ordering, without the lock).
  OperationState State() const { return currentState.load(); }
  const std::shared_ptr<IError>& error() const { return error_; }
  const std::exception_ptr& exception() const { return exception_; }

  // Any thread. True while the worker has not finished: OnCancel is reported
  // now, and nothing else ever. False otherwise, with nothing reported.
  bool Cancel() override;
  // Main thread, from the execution queue: reports the outcome once, then the
  // operation leaves its manager. An operation cancelled or released before
  // its outcome runs is let go without a word.
  void Execute() override;
  // The manager lets go: an outcome not reported yet becomes a cancellation.
  void OnShutdown() override;

  // Worker: the outcomes. None changes a cancelled or released operation.
  void HandleError(std::shared_ptr<IError> error);
  void HandleException(std::exception_ptr exception);

 protected:
  OperationBase() = default;

  virtual void ReportCompletion() = 0;
  virtual IAsynchronousOperationFailure& Callbacks() = 0;
  // Under the lock: Cancelled or Released.
  bool Ended() const {
    const OperationState state = currentState.load();
    return state == OperationState::Cancelled || state == OperationState::Released;
  }
  // Under the lock. Stores the state unless the operation has ended.
  void SetState(OperationState state);
  void ReportCancel();

  mutable std::recursive_mutex lock_;
  std::atomic<OperationState> currentState{OperationState::Active};
  std::shared_ptr<IError> error_;
  std::exception_ptr exception_;

 private:
  friend class FileManager;
  void ReleaseFromManager();

  std::shared_ptr<Link> link_;
};

// A write.
template <>
class FileManager::Operation<void> final : public FileManager::OperationBase {
 public:
  std::shared_ptr<IAsynchronousOperation<>> asynchronousOperation;

  // Worker: the file holds the content.
  void HandleCompletion() {
    std::lock_guard lock(lock_);
    SetState(OperationState::Complete);
  }

 private:
  friend class FileManager;
  void ReportCompletion() override { asynchronousOperation->OnComplete(); }
  IAsynchronousOperationFailure& Callbacks() override { return *asynchronousOperation; }
};

// A read of TData.
template <class TData>
class FileManager::Operation final : public FileManager::OperationBase {
 public:
  std::shared_ptr<IAsynchronousOperation<TData>> asynchronousOperation;
  TData data{};

  // Worker: stores the result unless the operation has ended.
  void HandleCompletion(TData result) {
    std::lock_guard lock(lock_);
    if (Ended()) return;
    data = std::move(result);
    SetState(OperationState::Complete);
  }

 private:
  friend class FileManager;
  void ReportCompletion() override { asynchronousOperation->OnComplete(data); }
  IAsynchronousOperationFailure& Callbacks() override { return *asynchronousOperation; }
};

namespace file_manager_detail {
// The three read errors that mean "not there": the platform's not-found error,
// the file layer's FileNotFoundException and the isolated-storage error.
bool IsMissingFileError(const std::exception_ptr& error);
std::string ReadText(const SystemPath& path);
}  // namespace file_manager_detail

template <class TOperation>
std::shared_ptr<TOperation> FileManager::Create(bool persistDeactivate) {
  ValidateManager();
  std::shared_ptr<TOperation> operation = CreateManagedObject<FileManager, TOperation>();
  operation->link_ = link_;
  if (persistDeactivate) PersistManagedObject(ManagedHandle(operation.get()));
  return operation;
}

template <class TData>
void FileManager::RunRead(std::shared_ptr<Operation<TData>> operation, const SystemPath& path,
                          const std::function<TData(const std::string&)>& parse) {
  try {
    std::string text = file_manager_detail::ReadText(path);
    bool ended;
    {
      std::lock_guard lock(operation->lock_);
      ended = operation->Ended();
    }
    // Parsing happens outside the lock; a cancel meanwhile discards the result.
    if (!ended) operation->HandleCompletion(parse(text));
  } catch (...) {
    std::exception_ptr error = std::current_exception();
    if (file_manager_detail::IsMissingFileError(error)) {
      operation->HandleError(std::make_shared<ExceptionError>(error));
    } else {
      operation->HandleException(error);
    }
  }
  Finish(std::move(operation));
}

template <class TData>
std::shared_ptr<IHandle> FileManager::WriteJsonFile(const SystemPath& path, const TData& jsonObject,
                                                    const DefaultAsynchronousOperation<>& asynchronousOperation) {
  auto operation = Create<Operation<>>(true);
  operation->asynchronousOperation = std::make_shared<DefaultAsynchronousOperation<>>(asynchronousOperation);
  auto copy = std::make_shared<TData>(jsonObject);
  Post(operation, [operation, path, copy]() mutable {
    RunWrite(std::move(operation), path,
             [copy] { return JsonHelper::SerialiseObject(*copy, false, JsonTypeHandling::Auto, false); });
  });
  return operation;
}

template <class TData>
std::shared_ptr<IHandle> FileManager::ReadJsonFile(const SystemPath& path,
                                                   const DefaultAsynchronousOperation<TData>& asynchronousOperation) {
  auto operation = Create<Operation<TData>>(true);
  operation->asynchronousOperation = std::make_shared<DefaultAsynchronousOperation<TData>>(asynchronousOperation);
  Post(operation, [operation, path]() mutable {
    RunRead<TData>(std::move(operation), path, [](const std::string& text) {
      return JsonHelper::DeserialiseObject<TData>(text, false, JsonTypeHandling::Auto);
    });
  });
  return operation;
}

}  // namespace tv::framework
