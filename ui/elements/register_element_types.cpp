/*
 * Adds the abstract base class of the populators to the given type registry.
 */
#include "ui/elements/register_element_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/elements/ui_populator.hpp"

namespace tv::ui {

void RegisterElementTypes(platform::TypeRegistry& r) { r.Add<UiPopulator>(); }

}  // namespace tv::ui
