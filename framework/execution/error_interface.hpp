// Describes why an asynchronous operation failed.
#pragma once

namespace tv::framework {

class IError {
 public:
  virtual ~IError() = default;

  // Reports a failure that nobody handled.
  virtual void Log() = 0;

 protected:
  IError() = default;
  IError(const IError&) = default;
  IError& operator=(const IError&) = default;
};

}  // namespace tv::framework
