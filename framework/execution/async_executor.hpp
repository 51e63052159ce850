// The contract of an executor: an asynchronous operation that can be cancelled
// while it runs, and the four callbacks through which it reports its end.
#pragma once

#include <exception>
#include <memory>

#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/error_interface.hpp"
#include "framework/execution/handle.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

// Joins the operation and handle interfaces into one executor type and adds the question whether
// it is still running. The callback template that follows is separate from it and declares how
// others subscribe to an executor's end: cancelled, complete, failed or ended by an exception.
// Each handler is passed the executor concerned.
class IAsyncExecutor : public IAsynchronousOperation<>, public IHandle {
  TV_REFLECTABLE(IAsyncExecutor);

 public:
  virtual bool IsExecuting() const = 0;
};

// TExecutor is the type the handlers receive, so they can use its members without a cast. Each
// instantiation is a class of its own, with no common base for all executors' callbacks.
template <class TExecutor>
class IAsyncExecutorCallbacks {
 public:
  using ExecutorHandler = platform::Delegate<void(TExecutor&)>;
  using FailedHandler = platform::Delegate<void(TExecutor&, const std::shared_ptr<IError>&)>;
  using ExceptionHandler = platform::Delegate<void(TExecutor&, std::exception_ptr)>;

  virtual ~IAsyncExecutorCallbacks() = default;

  virtual void AddOnCancel(ExecutorHandler handler) = 0;
  virtual bool RemoveOnCancel(const ExecutorHandler& handler) = 0;
  virtual void AddOnComplete(ExecutorHandler handler) = 0;
  virtual bool RemoveOnComplete(const ExecutorHandler& handler) = 0;
  // A failure brings an IError and an exception its exception_ptr, hence two handler types.
  virtual void AddOnFailed(FailedHandler handler) = 0;
  virtual bool RemoveOnFailed(const FailedHandler& handler) = 0;
  virtual void AddOnException(ExceptionHandler handler) = 0;
  virtual bool RemoveOnException(const ExceptionHandler& handler) = 0;

 protected:
  // Protected, so the interface part can be copied only as part of a derived object.
  IAsyncExecutorCallbacks() = default;
  IAsyncExecutorCallbacks(const IAsyncExecutorCallbacks&) = default;
  IAsyncExecutorCallbacks& operator=(const IAsyncExecutorCallbacks&) = default;
};

}  // namespace tv::framework
