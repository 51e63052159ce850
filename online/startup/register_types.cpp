#include "online/startup/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

void RegisterTypes(platform::TypeRegistry& r) {
  (void)r;
}

}  // namespace tv::online
