/*
 * Enters the advert manager's reflected type in the type registry the caller passes.
 */
#include "template/adverts/register_advert_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/adverts/template_advert_manager.hpp"

namespace tv::tmpl {

void RegisterAdvertTypes(platform::TypeRegistry& r) {
  r.Add<TemplateAdvertManager>();
}

}  // namespace tv::tmpl
