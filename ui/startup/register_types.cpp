#include "ui/startup/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/data/register_data_types.hpp"
#include "ui/input/register_input_types.hpp"
#include "ui/manager/register_manager_types.hpp"

namespace tv::ui {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterDataTypes(r);
  RegisterManagerTypes(r);
  RegisterInputTypes(r);
}

}  // namespace tv::ui
