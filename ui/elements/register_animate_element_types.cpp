/*
 * Adds the animate populator base, the prefab instance and the prefab event handler to the
 * registry the caller passes in.
 */
#include "ui/elements/register_animate_element_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/elements/ui_animate_populator.hpp"
#include "ui/elements/ui_prefab_event_handler.hpp"
#include "ui/elements/ui_prefab_instance.hpp"

namespace tv::ui {

void RegisterAnimateElementTypes(platform::TypeRegistry& r) {
  r.Add<UiAnimatePopulator>();
  r.Add<UiPrefabInstance>();
  // The inner Add runs first, and the event enumeration is added to the entry it returns.
  r.AddEnum<UiPrefabEventHandler::Event>(r.Add<UiPrefabEventHandler>());
}

}  // namespace tv::ui
