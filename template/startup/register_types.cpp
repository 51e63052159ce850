#include "template/startup/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

void RegisterTypes(platform::TypeRegistry& r) {
  (void)r;
}

}  // namespace tv::tmpl
