/*
 * On each tick, turns a primary press or release that misses this object into an event, by
 * raycasting the UI and climbing from each hit through its parents.
 */
#include "ui/widgets/anti_button.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

TV_TYPE(AntiButton, platform::Behaviour, "Tarvolin.UI")
TV_TYPE_END

void AntiButton::Tick() {
  platform::Vector2 position;
  if (platform::PrimaryPointer::WentDown(&position) && !onPressedDown.IsEmpty()) {
    if (!IsOnThis(position)) onPressedDown.Invoke();
    // A press that has listeners ends the tick, so a release in the same frame is not looked at.
    return;
  }
  if (platform::PrimaryPointer::WentUp(&position) && !onPressedUp.IsEmpty() && !IsOnThis(position)) {
    onPressedUp.Invoke();
  }
}

bool AntiButton::IsOnThis(platform::Vector2 position) {
  platform::EventSystem* events = platform::EventSystem::current();
  // Without an event system the point counts as outside, so the events still fire.
  if (!events) return false;
  events->RaycastAll(position, results_);
  for (const platform::RaycastResult& hit : results_) {
    for (platform::SceneObject* o = hit.object(); o; o = o->parent()) {
      if (o->GetComponent<AntiButton>() == this) return true;
    }
  }
  return false;
}

}  // namespace tv::ui
