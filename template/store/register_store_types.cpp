/*
 * Registers the template's store manager, its three enums and its currency notification; the enums
 * are added under the manager's type record, so the manager has to come first.
 */
#include "template/store/register_store_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/store/template_store_manager.hpp"

namespace tv::tmpl {

void RegisterStoreTypes(platform::TypeRegistry& r) {
  const platform::TypeInfo& store = r.Add<TemplateStoreManager>();
  r.AddEnum<TemplateStoreManager::ProductClass>(store);
  r.AddEnum<TemplateStoreManager::SelectMode>(store);
  r.AddEnum<TemplateStoreManager::PageMode>(store);
  r.Add<TemplateStoreManager::CurrencyChangeNotification>();
}

}  // namespace tv::tmpl
