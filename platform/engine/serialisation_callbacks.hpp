// Objects that keep a derived form of their authored fields implement this: the
// loader calls OnAfterLoad once the fields are set and references resolved (also on
// a clone, after its fields are copied), and OnBeforeSave runs before the authored
// fields are read out (writing, or copying the original into a clone).
#pragma once

#include "platform/core/reflect/reflectable.hpp"

namespace tv::platform {

class ISerialisationCallbacks {
  TV_REFLECTABLE(ISerialisationCallbacks);

 public:
  virtual ~ISerialisationCallbacks() = default;
  virtual void OnBeforeSave() = 0;
  virtual void OnAfterLoad() = 0;
};

}  // namespace tv::platform
