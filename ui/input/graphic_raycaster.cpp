/*
 * Extends the standard raycaster with registration at its panel and a filter shared by all
 * instances. OnCreate adds the raycaster to the panel and OnDestroy removes it, while both Raycast
 * overloads end in the same filter step.
 */
#include "ui/input/graphic_raycaster.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/manager/ui_panel.hpp"

namespace tv::ui {

TV_TYPE(GraphicRaycaster, platform::StandardRaycaster, "Tarvolin.UI")
  TV_FIELD(uiPanel)
TV_TYPE_END

GraphicRaycaster::FilterRaycastArray GraphicRaycaster::filterRaycastArrayDelegate;

void GraphicRaycaster::OnCreate() {
  platform::StandardRaycaster::OnCreate();
  UiPanel* panel = uiPanel.get();
  // The base class has already run its OnCreate when this throws; the panel has not been told of
  // the raycaster.
  if (!panel) throw NullReferenceException("GraphicRaycaster '" + name() + "' has no uiPanel.");
  panel->OnRaycasterAdded(this);
}

void GraphicRaycaster::OnDestroy() {
  if (UiPanel* panel = uiPanel.get()) panel->OnRaycasterRemoved(this);
  platform::StandardRaycaster::OnDestroy();
}

void GraphicRaycaster::Raycast(platform::PointerEventData& eventData, std::vector<platform::RaycastResult>& results) {
  platform::StandardRaycaster::Raycast(eventData, results);
  // Calling an empty std::function throws, hence the test. The filter gets the caller's vector
  // itself and may edit it in place.
  if (filterRaycastArrayDelegate) filterRaycastArrayDelegate(results);
}

void GraphicRaycaster::Raycast(platform::Vector2 screenPosition, platform::EventSystem* eventSystem,
                               std::vector<platform::RaycastResult>& results) {
  platform::PointerEventData data;
  data.position = screenPosition;
  data.eventSystem = eventSystem;
  // Goes through the overload above, so the filter applies here too.
  Raycast(data, results);
}

}  // namespace tv::ui
