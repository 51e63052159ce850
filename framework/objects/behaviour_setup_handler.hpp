// Guards a protocol in which an object is set up exactly once.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/reflect/reflectable.hpp"

namespace tv::platform {
class Object;
class TypeInfo;
}  // namespace tv::platform

namespace tv::framework {

class BehaviourSetupHandler {
  TV_REFLECTABLE(BehaviourSetupHandler);

 public:
  // Shared by every handler; on from the start.
  static inline bool enableValidation = true;

  // InvalidOperationException when already set up. The initialiser is not kept.
  void RegisterSetup(const platform::Object* initialiser, const platform::TypeInfo& type);
  // InvalidOperationException when not set up.
  void UnregisterSetup();
  // InvalidOperationException when validation is on and nothing is set up.
  void Validate(std::string_view objectName) const;

  const platform::TypeInfo* type() const { return type_; }
  int setupCount() const { return setupCount_; }

 private:
  const platform::TypeInfo* type_ = nullptr;
  int setupCount_ = 0;
};

}  // namespace tv::framework
