/*
 * Passes failure, exception and cancellation to their callback lists; ForwardFailure subscribes
 * another operation to all three, and only an unhandled failure has a fallback.
 */
#include "framework/execution/default_asynchronous_operation.hpp"

namespace tv::framework::async_detail {

void FailureCallbacks::OnFailed(const std::shared_ptr<IError>& error) {
  // One snapshot decides, so a callback removed meanwhile cannot leave the failure unreported.
  if (const auto callbacks = failedAction.InvocationList()) {
    // A callback that throws ends the loop, so the ones after it are not called.
    for (const auto& callback : *callbacks) callback(error);
  } else if (error) {
    error->Log();
  }
}

void FailureCallbacks::OnException(std::exception_ptr exception) { exceptionAction.Invoke(std::move(exception)); }

void FailureCallbacks::OnCancel() { cancelAction.Invoke(); }

void FailureCallbacks::ForwardFailure(const std::shared_ptr<IAsynchronousOperationFailure>& other) {
  IAsynchronousOperationFailure* key = other.get();
  // Each delegate holds its own copy of other, so the target lives at least as long as it stays
  // subscribed. While this one is listed, OnFailed leaves logging to the target.
  failedAction += platform::Delegate<void(const std::shared_ptr<IError>&)>(
      key, [other](const std::shared_ptr<IError>& error) { other->OnFailed(error); });
  exceptionAction += platform::Delegate<void(std::exception_ptr)>(
      key, [other](std::exception_ptr exception) { other->OnException(std::move(exception)); });
  cancelAction += platform::Delegate<void()>(key, [other] { other->OnCancel(); });
}

}  // namespace tv::framework::async_detail
