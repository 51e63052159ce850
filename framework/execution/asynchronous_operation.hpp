// The callback contract of every asynchronous call: exactly one of completion,
// failure, exception or cancellation is reported.
//
// IAsynchronousOperation<> reports completion without a result,
// IAsynchronousOperation<TData> with one. Both share the failure half
// virtually, so one object may implement several of them.
#pragma once

#include <exception>
#include <memory>

#include "framework/execution/error_interface.hpp"

namespace tv::framework {

class IAsynchronousOperationFailure {
 public:
  virtual ~IAsynchronousOperationFailure() = default;

  virtual void OnFailed(const std::shared_ptr<IError>& error) = 0;
  virtual void OnException(std::exception_ptr exception) = 0;
  virtual void OnCancel() = 0;

 protected:
  IAsynchronousOperationFailure() = default;
  IAsynchronousOperationFailure(const IAsynchronousOperationFailure&) = default;
  IAsynchronousOperationFailure& operator=(const IAsynchronousOperationFailure&) = default;
};

template <class TData = void>
class IAsynchronousOperation : public virtual IAsynchronousOperationFailure {
 public:
  virtual void OnComplete(const TData& data) = 0;
};

template <>
class IAsynchronousOperation<void> : public virtual IAsynchronousOperationFailure {
 public:
  virtual void OnComplete() = 0;
};

}  // namespace tv::framework
