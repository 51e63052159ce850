// An object that holds something it must give back explicitly.
#pragma once

#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class IDisposable {
  TV_REFLECTABLE(IDisposable);

 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;

 protected:
  IDisposable() = default;
  IDisposable(const IDisposable&) = default;
  IDisposable& operator=(const IDisposable&) = default;
};

}  // namespace tv::framework
