#include "template/ui/register_template_ui_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/data/register_template_data_types.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::tmpl {

void RegisterTemplateUiTypes(platform::TypeRegistry& r) {
  RegisterTemplateDataTypes(r);
  r.Add<TemplateUiManager>();
}

}  // namespace tv::tmpl
