#include "ui/populators/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::ui::populators {

void RegisterTypes(platform::TypeRegistry& r) {
  (void)r;
}

}  // namespace tv::ui::populators
