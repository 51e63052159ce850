// The shared half of every executor: its callbacks, the host while it runs,
// and the order of a report (the callbacks, then the end of execution).
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "framework/execution/async_execution_host.hpp"
#include "framework/execution/async_executor.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class AsyncExecutorCollection;

namespace execution_detail {
// A shared pointer that shares nothing: for looking up an element of a set of
// shared pointers by address.
template <class T>
std::shared_ptr<T> Borrowed(T* pointer) noexcept {
  return std::shared_ptr<T>(std::shared_ptr<T>(), pointer);
}
// The collection's part of a report: it forgets the executor.
void ForgetExecutor(AsyncExecutorCollection& collection, IAsyncExecutor& executor);
}  // namespace execution_detail

template <class TExecutor>
class BaseExecutor : public FrameworkDataObject, public IAsyncExecutor {
 public:
  class Callbacks : public IAsyncExecutorCallbacks<TExecutor> {
    using Base = IAsyncExecutorCallbacks<TExecutor>;

   public:
    using typename Base::ExceptionHandler;
    using typename Base::ExecutorHandler;
    using typename Base::FailedHandler;

    // Subscribing and unsubscribing swap the subscriber list atomically.
    platform::Event<TExecutor&> onCancel;
    platform::Event<TExecutor&> onComplete;
    platform::Event<TExecutor&, const std::shared_ptr<IError>&> onFailed;
    platform::Event<TExecutor&, std::exception_ptr> onException;

    void HandleComplete(TExecutor& executor) const {
      ReportToCollection(executor);
      if (!onComplete.IsEmpty()) onComplete(executor);
    }
    void HandleCancel(TExecutor& executor) const {
      ReportToCollection(executor);
      if (!onCancel.IsEmpty()) onCancel(executor);
    }
    void HandleFailed(TExecutor& executor, const std::shared_ptr<IError>& error) const {
      ReportToCollection(executor);
      if (!onFailed.IsEmpty()) onFailed(executor, error);
    }
    void HandleException(TExecutor& executor, std::exception_ptr exception) const {
      ReportToCollection(executor);
      if (!onException.IsEmpty()) onException(executor, exception);
    }

    void AddOnCancel(ExecutorHandler handler) override { onCancel.Add(std::move(handler)); }
    bool RemoveOnCancel(const ExecutorHandler& handler) override { return onCancel.Remove(handler); }
    void AddOnComplete(ExecutorHandler handler) override { onComplete.Add(std::move(handler)); }
    bool RemoveOnComplete(const ExecutorHandler& handler) override { return onComplete.Remove(handler); }
    void AddOnFailed(FailedHandler handler) override { onFailed.Add(std::move(handler)); }
    bool RemoveOnFailed(const FailedHandler& handler) override { return onFailed.Remove(handler); }
    void AddOnException(ExceptionHandler handler) override { onException.Add(std::move(handler)); }
    bool RemoveOnException(const ExceptionHandler& handler) override { return onException.Remove(handler); }

   private:
    friend class AsyncExecutorCollection;

    // The first collection to start an executor on callbacks nobody had
    // subscribed to yet is told of every report ahead of all subscribers:
    // exactly where its four handlers would stand, without building four
    // subscriber lists per start.
    bool TakeFirstCollection(AsyncExecutorCollection& collection) {
      if (firstCollection_ != nullptr || !onCancel.IsEmpty() || !onComplete.IsEmpty() || !onFailed.IsEmpty() ||
          !onException.IsEmpty()) {
        return false;
      }
      firstCollection_ = &collection;
      return true;
    }
    void ReportToCollection(TExecutor& executor) const {
      if (firstCollection_ != nullptr) execution_detail::ForgetExecutor(*firstCollection_, executor);
    }

    AsyncExecutorCollection* firstCollection_ = nullptr;
  };

  // Lets the executor collection begin an execution; nothing else may.
  class Manipulator {
   public:
    explicit Manipulator(TExecutor& executor) : executor_(executor) {}

   private:
    friend class AsyncExecutorCollection;
    void BeginExecution(AsyncExecutionHost& host) { static_cast<BaseExecutor&>(executor_).BeginExecution(host); }
    TExecutor& executor_;
  };

  class DebugInfo {
   public:
    explicit DebugInfo(const TExecutor& executor) : executor_(executor) {}
    std::string info() const { return static_cast<const BaseExecutor&>(executor_).debugInfo(); }

   private:
    const TExecutor& executor_;
  };

  // Executors are made by their own Create operations only.
  template <class T>
  static platform::AssetRef<T> CreateInstance() {
    throw InvalidOperationException("Cannot instantiate using this method.");
  }
  template <class T>
  static std::shared_ptr<T> CreateOwned() {
    throw InvalidOperationException("Cannot instantiate using this method.");
  }

  // The callbacks run first, then the end of execution.
  void OnComplete() override {
    ReportScope scope(*this);
    if (callbacks_) callbacks_->HandleComplete(Self());
    EndExecution();
  }
  void OnFailed(const std::shared_ptr<IError>& error) override {
    ReportScope scope(*this);
    if (callbacks_) callbacks_->HandleFailed(Self(), error);
    EndExecution();
  }
  void OnException(std::exception_ptr exception) override {
    ReportScope scope(*this);
    if (callbacks_) callbacks_->HandleException(Self(), exception);
    EndExecution();
  }
  void OnCancel() override {
    ReportScope scope(*this);
    if (callbacks_) callbacks_->HandleCancel(Self());
    EndExecution();
  }

  virtual std::string debugInfo() const = 0;
  bool IsExecuting() const override = 0;
  bool Cancel() override = 0;

  const std::shared_ptr<Callbacks>& baseCallbacks() const { return callbacks_; }
  // The host while the executor runs; none otherwise (or once the host is gone).
  AsyncExecutionHost* executionHandler() const { return executionHandler_.get(); }

 protected:
  BaseExecutor() = default;

  virtual void BeginExecution(AsyncExecutionHost& host) {
    executionHandler_ = platform::Ref<AsyncExecutionHost>(&host);
  }
  virtual void EndExecution() { executionHandler_.reset(); }

  void SetCallbacks(std::shared_ptr<Callbacks> callbacks) {
    if (!callbacks) throw ArgumentNullException("callbacks");
    callbacks_ = std::move(callbacks);
  }
  bool HasExecutionHandler() const { return executionHandler_.IsAssigned(); }
  std::shared_ptr<TExecutor> SharedSelf() { return std::static_pointer_cast<TExecutor>(shared_from_this()); }
  TExecutor& Self() { return static_cast<TExecutor&>(*this); }

  // A report may drop the last reference to the executor (the collection's
  // handler takes it out of its set). The report keeps it alive to its end;
  // inside one of the executor's own calls (CallScope) the release waits until
  // that call returns, so the call may still touch its members.
  class ReportScope {
   public:
    explicit ReportScope(BaseExecutor& executor) : executor_(executor), keep_(executor.weak_from_this().lock()) {}
    ~ReportScope() {
      if (executor_.callDepth_ > 0 && keep_) executor_.heldBack_ = std::move(keep_);
    }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

   private:
    BaseExecutor& executor_;
    std::shared_ptr<FrameworkDataObject> keep_;
  };

  class CallScope {
   public:
    explicit CallScope(BaseExecutor& executor) : executor_(executor) { executor_.EnterCall(); }
    ~CallScope() { executor_.LeaveCall(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    BaseExecutor& executor_;
  };

  // A call scope in two halves, for a caller that enters it only once it
  // learns the call needs it (the update collection's pass).
  void EnterCall() noexcept { ++callDepth_; }
  void LeaveCall() noexcept {
    if (--callDepth_ > 0 || !heldBack_) return;
    std::shared_ptr<FrameworkDataObject> last = std::move(heldBack_);
  }  // `last` may free the executor here; nothing touches it afterwards

 private:
  std::shared_ptr<Callbacks> callbacks_;  // set by the Create operations
  platform::Ref<AsyncExecutionHost> executionHandler_;
  // What keeps the executor alive to the end of a call that ended it.
  std::shared_ptr<FrameworkDataObject> heldBack_;
  int callDepth_ = 0;
};

}  // namespace tv::framework
