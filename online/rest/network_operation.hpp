// The callback contract of a network operation, and a holder for its
// callbacks. Adding or removing a callback swaps the callback list with
// compare-and-swap, so it is safe from any thread; an On... call runs the list
// current when it reads it. Nothing is caught: a callback's exception reaches
// the caller of On....
#pragma once

#include <exception>
#include <memory>

#include "framework/execution/error_interface.hpp"
#include "platform/core/event.hpp"

namespace tv::online {

template <class TStatus>
class INetworkOperationCommon {
 public:
  virtual ~INetworkOperationCommon() = default;
  virtual void OnIncomplete(const TStatus& status) = 0;
  virtual void OnTimeout() = 0;
  virtual void OnFailed(const std::shared_ptr<framework::IError>& error) = 0;
  virtual void OnException(std::exception_ptr exception) = 0;
  virtual void OnCancel() = 0;
};

// INetworkOperation<TStatus> completes with a status, INetworkOperation<TStatus, TData> with data too.
template <class TStatus, class... TData>
class INetworkOperation;

template <class TStatus>
class INetworkOperation<TStatus> : public INetworkOperationCommon<TStatus> {
 public:
  virtual void OnComplete(const TStatus& status) = 0;
};

template <class TStatus, class TData>
class INetworkOperation<TStatus, TData> : public INetworkOperationCommon<TStatus> {
 public:
  virtual void OnComplete(const TStatus& status, const TData& data) = 0;
};

namespace network_detail {

template <class TStatus>
class CommonCallbacks {
 public:
  platform::MulticastDelegate<void(const TStatus&)> incompleteAction;
  platform::MulticastDelegate<void()> timeoutAction;
  platform::MulticastDelegate<void(const std::shared_ptr<framework::IError>&)> failedAction;
  platform::MulticastDelegate<void(std::exception_ptr)> exceptionAction;
  platform::MulticastDelegate<void()> cancelAction;

 protected:
  void RunIncomplete(const TStatus& status) { incompleteAction.Invoke(status); }
  void RunTimeout() { timeoutAction.Invoke(); }
  void RunFailed(const std::shared_ptr<framework::IError>& error) { failedAction.Invoke(error); }
  // Without a callback the exception is dropped.
  void RunException(std::exception_ptr exception) { exceptionAction.Invoke(std::move(exception)); }
  void RunCancel() { cancelAction.Invoke(); }
};

}  // namespace network_detail

template <class TStatus, class... TData>
class DefaultNetworkOperation;

template <class TStatus>
class DefaultNetworkOperation<TStatus> final : public INetworkOperation<TStatus>,
                                               public network_detail::CommonCallbacks<TStatus> {
 public:
  platform::MulticastDelegate<void(const TStatus&)> completeAction;

  void OnComplete(const TStatus& status) override { completeAction.Invoke(status); }
  void OnIncomplete(const TStatus& status) override { this->RunIncomplete(status); }
  void OnTimeout() override { this->RunTimeout(); }
  void OnFailed(const std::shared_ptr<framework::IError>& error) override { this->RunFailed(error); }
  void OnException(std::exception_ptr exception) override { this->RunException(std::move(exception)); }
  void OnCancel() override { this->RunCancel(); }
};

template <class TStatus, class TData>
class DefaultNetworkOperation<TStatus, TData> final : public INetworkOperation<TStatus, TData>,
                                                      public network_detail::CommonCallbacks<TStatus> {
 public:
  platform::MulticastDelegate<void(const TStatus&, const TData&)> completeAction;

  void OnComplete(const TStatus& status, const TData& data) override { completeAction.Invoke(status, data); }
  void OnIncomplete(const TStatus& status) override { this->RunIncomplete(status); }
  void OnTimeout() override { this->RunTimeout(); }
  void OnFailed(const std::shared_ptr<framework::IError>& error) override { this->RunFailed(error); }
  void OnException(std::exception_ptr exception) override { this->RunException(std::move(exception)); }
  void OnCancel() override { this->RunCancel(); }
};

}  // namespace tv::online
