/*
 * Adds the save store, its export container and its data type to the registry; the ValueType enum
 * is added with its owner's TypeInfo, so the data type must come first.
 */
#include "template/save/register_save_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/save/template_save_game_manager.hpp"
#include "template/save/template_save_game_manager_data.hpp"

namespace tv::tmpl {

void RegisterSaveTypes(platform::TypeRegistry& r) {
  const platform::TypeInfo& store = r.Add<TemplateSaveGameManager>();
  (void)store;
  r.Add<TemplateSaveGameManager::ExportContainer>();
  const platform::TypeInfo& data = r.Add<TemplateSaveGameManagerData>();
  r.AddEnum<TemplateSaveGameManagerData::ValueType>(data);
}

}  // namespace tv::tmpl
