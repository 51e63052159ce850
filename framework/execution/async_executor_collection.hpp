// The executors one object started: it starts them on the host, forgets each
// when it ends, and cancels those still running when it is reset or disposed.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "framework/collections/deferred_hash_set.hpp"
#include "framework/objects/disposable.hpp"
#include "framework/execution/async_execution_host.hpp"
#include "framework/execution/async_executor.hpp"
#include "framework/execution/base_executor.hpp"
#include "framework/execution/update_executor.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class AsyncExecutorCollection : public IDisposable {
  TV_REFLECTABLE(AsyncExecutorCollection);

 public:
  using ExecutorSet = DeferredHashSet<std::shared_ptr<IAsyncExecutor>>;

  // Finds or creates the host under the framework root object.
  AsyncExecutorCollection();
  // Cancels what is still running: the executors' callbacks point back here.
  ~AsyncExecutorCollection() override;
  AsyncExecutorCollection(const AsyncExecutorCollection&) = delete;
  AsyncExecutorCollection& operator=(const AsyncExecutorCollection&) = delete;

  // Subscribes the collection's handlers (cancel, complete, failed, exception;
  // after those the caller subscribed before), records the executor and begins
  // its execution on the host.
  template <class TExecutor>
  void StartExecutor(const std::shared_ptr<TExecutor>& executor);

  // Runs the action once, at the next pass of that type that starts after this
  // call, unless the returned executor is cancelled first. Once warm an action
  // costs two heap allocations: the executor's engine control block and its
  // entry in the set of running executors.
  std::shared_ptr<IAsyncExecutor> DeferExecution(std::function<void()> action, UpdateType updateType);

  // The executor's Cancel (InvalidOperationException when it is not running).
  bool CancelExecutor(IAsyncExecutor& executor) { return executor.Cancel(); }

  // Cancels every executor of the set and drops the set.
  void Reset();
  // Reset, then forgets the host.
  void Dispose() override;

  // The set of running executors; none before the first start and after Reset.
  const ExecutorSet* executors() const { return executors_.get(); }
  AsyncExecutionHost* executionHandler() const { return executionHandler_.get(); }

 private:
  friend void execution_detail::ForgetExecutor(AsyncExecutorCollection& collection, IAsyncExecutor& executor);

  template <class TExecutor>
  void OnCompleteExecutor(TExecutor& executor) {
    Forget(executor);
  }
  template <class TExecutor>
  void OnCancelExecutor(TExecutor& executor) {
    Forget(executor);
  }
  template <class TExecutor>
  void OnFailedExecutor(TExecutor& executor, const std::shared_ptr<IError>&) {
    Forget(executor);
  }
  template <class TExecutor>
  void OnExceptionExecutor(TExecutor& executor, std::exception_ptr) {
    Forget(executor);
  }
  void Forget(IAsyncExecutor& executor);
  AsyncExecutionHost& Host() const;

  platform::Ref<AsyncExecutionHost> executionHandler_;
  std::unique_ptr<ExecutorSet> executors_;
};

template <class TExecutor>
void AsyncExecutorCollection::StartExecutor(const std::shared_ptr<TExecutor>& executor) {
  if (!executor) throw ArgumentNullException("executor");
  AsyncExecutionHost& host = Host();
  auto& callbacks = *executor->baseCallbacks();
  // On callbacks without subscribers the handlers would stand first: the
  // callbacks report to this collection directly instead.
  if (!callbacks.TakeFirstCollection(*this)) {
    callbacks.onCancel.Add({this, &AsyncExecutorCollection::OnCancelExecutor<TExecutor>});
    callbacks.onComplete.Add({this, &AsyncExecutorCollection::OnCompleteExecutor<TExecutor>});
    callbacks.onFailed.Add({this, &AsyncExecutorCollection::OnFailedExecutor<TExecutor>});
    callbacks.onException.Add({this, &AsyncExecutorCollection::OnExceptionExecutor<TExecutor>});
  }
  if (!executors_) executors_ = std::make_unique<ExecutorSet>();
  executors_->Add(executor);
  typename BaseExecutor<TExecutor>::Manipulator(*executor).BeginExecution(host);
}

}  // namespace tv::framework
