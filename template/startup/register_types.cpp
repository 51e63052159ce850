#include "template/startup/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/ui/register_template_ui_types.hpp"

namespace tv::tmpl {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterTemplateUiTypes(r);
}

}  // namespace tv::tmpl
