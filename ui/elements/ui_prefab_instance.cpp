/*
 * Keeps the manager for a spawned object, setting it before OnInitialise so overrides can use
 * Manager().
 */
#include "ui/elements/ui_prefab_instance.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(UiPrefabInstance, platform::Behaviour, "Tarvolin.UI")
TV_TYPE_END

void UiPrefabInstance::Initialise(UiManager* manager) {
  manager_ = manager;
  OnInitialise();
}

}  // namespace tv::ui
