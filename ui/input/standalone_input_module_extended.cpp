/*
 * Turns pointer presses and releases into a valid-tap event before handing the frame to the
 * standard input module. Process picks the source, the mouse when there are no touches and
 * otherwise each touch that began or ended, and passes it to Press or Release. Press stores what
 * was under the pointer with the pointer's id. Release resolves the object again, takes out the
 * stored press with the same id and compares the two.
 */
#include "ui/input/standalone_input_module_extended.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/engine.hpp"
#include "platform/uikit/button.hpp"

namespace tv::ui {

TV_TYPE(StandaloneInputModuleExtended, platform::StandardInputModule, "Tarvolin.UI")
TV_TYPE_END

StandaloneInputModuleExtended::TouchedObjectInfo StandaloneInputModuleExtended::InfoOf(
    const platform::PointerEventData& data) {
  TouchedObjectInfo info;
  platform::SceneObject* hit = data.currentObject();
  info.touchedObject = platform::Ref<platform::SceneObject>(hit);
  // The walk starts at the hit itself and stops at the first button; with no hit it is skipped and
  // both references stay empty.
  for (platform::SceneObject* o = hit; o; o = o->parent()) {
    if (o->GetComponent<platform::Button>()) {
      info.relatedPressableObject = platform::Ref<platform::SceneObject>(o);
      break;
    }
  }
  return info;
}

void StandaloneInputModuleExtended::Press(const platform::PointerEventData& data) {
  uiInteractionTouches->push_back({InfoOf(data), data.pointerId});
}

void StandaloneInputModuleExtended::Release(const platform::PointerEventData& data) {
  const TouchedObjectInfo released = InfoOf(data);
  auto& presses = *uiInteractionTouches;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    if (presses[i].touchId != data.pointerId) continue;
    const TouchedObjectInfo pressed = presses[i].OnTouchDownUiObject;
    // Copied out and erased before the event is raised, so a listener reading the waiting presses
    // no longer finds this one.
    presses.erase(presses.begin() + static_cast<std::ptrdiff_t>(i));
    platform::SceneObject* down = pressed.touchedObject.get();
    platform::SceneObject* up = released.touchedObject.get();
    // The null checks keep two misses from matching: pressing and releasing over nothing would
    // otherwise compare null with null.
    const bool valid = down && (down == up || (pressed.relatedPressableObject.get() &&
                                               pressed.relatedPressableObject.get() ==
                                                   released.relatedPressableObject.get()));
    if (valid && !(up && up->HasTag(InvisibleUiTag)) && !validTapOnUiObjectEvent.IsEmpty()) {
      validTapOnUiObjectEvent.Invoke(released);
    }
    return;
  }
}

void StandaloneInputModuleExtended::Process() {
  // Press and Release dereference the optional unchecked, so it is filled before either can run.
  if (!uiInteractionTouches) {
    uiInteractionTouches.emplace();
    uiInteractionTouches->reserve(16);
  }
  platform::InputSim& input = platform::Engine::Current().Input();
  if (input.touchCount() == 0) {
    if (const platform::PointerEventData* mouse = GetLastPointerEventData(kMouseLeftId)) {
      if (LeftMouseWentDown()) Press(*mouse);
      if (LeftMouseWentUp()) Release(*mouse);
    }
  } else {
    for (int i = 0; i < input.touchCount(); ++i) {
      const platform::Touch& touch = input.GetTouch(i);
      const bool ends = touch.phase == platform::TouchPhase::Ended || touch.phase == platform::TouchPhase::Canceled;
      if (!ends && touch.phase != platform::TouchPhase::Began) continue;
      bool pressed = false, released = false;
      const platform::PointerEventData& data = GetTouchPointerEventData(touch, pressed, released);
      if (ends) {
        Release(data);
      } else {
        Press(data);
      }
    }
  }
  platform::StandardInputModule::Process();
}

}  // namespace tv::ui
