#include "template/data/register_template_data_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/data/template_data_manager.hpp"

namespace tv::tmpl {

void RegisterTemplateDataTypes(platform::TypeRegistry& r) {
  r.Add<TemplateDataManager>();
}

}  // namespace tv::tmpl
