#include "ui/startup/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/data/register_data_types.hpp"

namespace tv::ui {

void RegisterTypes(platform::TypeRegistry& r) { RegisterDataTypes(r); }

}  // namespace tv::ui
