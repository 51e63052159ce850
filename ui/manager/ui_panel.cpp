/*
 * Describes the panel component's authored references to the reflection system and keeps a
 * separate run-time list of raycasters, which changes only through the add and remove calls below.
 */
#include "ui/manager/ui_panel.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/input/graphic_raycaster.hpp"
#include "ui/input/occluder.hpp"

namespace tv::ui {

// The stored key "raycasters" fills legacyRaycasters, not the private vector of that name, which
// is not reflected.
TV_TYPE(UiPanel, framework::FrameworkBehaviour, "Tarvolin.UI")
  TV_FIELD(dataStorage)
  TV_FIELD(eventSystem)
  TV_FIELD(secondaryDataStorageList)
  TV_FIELD(occluders)
  TV_FIELD(canvases)
  TV_FIELD(legacyRaycasters, TV_STORED_NAMES("raycasters"))
TV_TYPE_END

UiDataStorage* UiPanel::PrimaryDataStorage() const { return dataStorage.get(); }
platform::EventSystem* UiPanel::RemovableEventSystem() const { return eventSystem.get(); }

void UiPanel::OnRaycasterAdded(GraphicRaycaster* raycaster) { raycasters.push_back(raycaster); }

// A pointer added twice needs two removals, and an unknown one is ignored.
void UiPanel::OnRaycasterRemoved(GraphicRaycaster* raycaster) {
  auto it = std::find(raycasters.begin(), raycasters.end(), raycaster);
  if (it != raycasters.end()) raycasters.erase(it);
}

}  // namespace tv::ui
