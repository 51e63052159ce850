#include "template/store/register_store_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/store/template_store_manager.hpp"

namespace tv::tmpl {

void RegisterStoreTypes(platform::TypeRegistry& r) {
  r.Add<TemplateStoreManager>();
}

}  // namespace tv::tmpl
