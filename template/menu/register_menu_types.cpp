/*
 * Adds the menu's generic menu type to the registry that the caller passes in.
 */
#include "template/menu/register_menu_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/menu/main_menu_panel.hpp"

namespace tv::tmpl {

void RegisterMenuTypes(platform::TypeRegistry& r) { r.Add<IdleTemplateGenericMenu>(); }

}  // namespace tv::tmpl
