#include "ui/populators/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/register_button_populator_types.hpp"

namespace tv::ui::populators {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterButtonPopulatorTypes(r);
}

}  // namespace tv::ui::populators
