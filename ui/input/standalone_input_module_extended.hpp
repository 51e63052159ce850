// The framework's input module: the standard processing, plus a report of
// valid taps on interface objects. A tap is valid when it is released over
// what it was pressed on, or over another part of the same button; taps on
// objects tagged "InvisibleUI" are not reported.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/event_system.hpp"

namespace tv::ui {

class StandaloneInputModuleExtended : public platform::StandardInputModule {
  TV_REFLECTABLE(StandaloneInputModuleExtended);

 public:
  static constexpr const char* InvisibleUiTag = "InvisibleUI";

  struct TouchedObjectInfo {
    // What the pointer's raycast hit, and the button on it or its nearest ancestor.
    platform::Ref<platform::SceneObject> touchedObject;
    platform::Ref<platform::SceneObject> relatedPressableObject;
    bool IsPressable() const { return relatedPressableObject.get() != nullptr; }
    bool HasObject() const { return touchedObject.get() != nullptr; }
  };
  struct TouchUiInteractionInfo {
    TouchedObjectInfo OnTouchDownUiObject;
    int touchId = 0;
  };

  StandaloneInputModuleExtended() = default;

  platform::Event<const TouchedObjectInfo&> validTapOnUiObjectEvent;

  void Process() override;

  // Presses waiting for their release; none before the first processing.
  const std::optional<std::vector<TouchUiInteractionInfo>>& UiInteractionTouches() const {
    return uiInteractionTouches;
  }

 private:
  static TouchedObjectInfo InfoOf(const platform::PointerEventData& data);
  void Press(const platform::PointerEventData& data);
  void Release(const platform::PointerEventData& data);

  std::optional<std::vector<TouchUiInteractionInfo>> uiInteractionTouches;
};

}  // namespace tv::ui
