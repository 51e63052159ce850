// The framework's graphic raycaster: the standard one, registered with the
// panel it belongs to while it exists, with an optional filter that sees the
// results of every raycast of these raycasters.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/uikit/event_system.hpp"

namespace tv::ui {

class UiPanel;

class GraphicRaycaster : public platform::StandardRaycaster {
  TV_REFLECTABLE(GraphicRaycaster);

 public:
  using FilterRaycastArray = std::function<void(std::vector<platform::RaycastResult>&)>;
  // Nothing in the program sets it.
  static FilterRaycastArray filterRaycastArrayDelegate;

  GraphicRaycaster() = default;

  // Required: the raycaster registers with it.
  platform::Ref<UiPanel> uiPanel;

  void Raycast(platform::PointerEventData& eventData, std::vector<platform::RaycastResult>& results) override;
  // A raycast at a screen position with fresh pointer data of that event system.
  void Raycast(platform::Vector2 screenPosition, platform::EventSystem* eventSystem,
               std::vector<platform::RaycastResult>& results);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace tv::ui
