// Marker for log sources: a class that implements IDebugLogType logs under its
// own full type name (as the reflection registry spells it).
#pragma once

#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class IDebugLogType {
  TV_REFLECTABLE(IDebugLogType);

 public:
  virtual ~IDebugLogType() = default;
};

}  // namespace tv::framework
