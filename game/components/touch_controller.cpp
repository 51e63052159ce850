/*
 * Each tick walks the engine's current touches and turns a finger's travel into a logged swipe
 * direction. The touch phases feed two points that CheckSwipe compares: fingerUp holds where the
 * measured stretch began, fingerDown the latest position. A touch has to pass through Began first,
 * as that is where both points are reset.
 */
#include "game/components/touch_controller.hpp"

#include <cmath>

#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/engine.hpp"

namespace tv::game {

TV_TYPE(TouchController, platform::Behaviour, "Tarvolin", TV_CALLBACKS(Tick))
  TV_FIELD(detectSwipeOnlyAfterRelease)
  TV_FIELD(SWIPE_THRESHOLD)
TV_TYPE_END

void TouchController::Tick() {
  const platform::InputSim& input = platform::Engine::Current().Input();
  for (int index = 0; index < input.touchCount(); ++index) {
    const platform::Touch& touch = input.GetTouch(index);
    switch (touch.phase) {
      case platform::TouchPhase::Began:
        // Both points start equal, so a tap without movement has zero travel on both axes and
        // matches neither branch of CheckSwipe.
        fingerUp = touch.position;
        fingerDown = touch.position;
        break;
      case platform::TouchPhase::Moved:
        if (!detectSwipeOnlyAfterRelease) {
          fingerDown = touch.position;
          CheckSwipe();
        }
        break;
      case platform::TouchPhase::Ended:
        fingerDown = touch.position;
        CheckSwipe();
        break;
      default:
        break;
    }
  }
}

void TouchController::CheckSwipe() {
  const float vertical = std::abs(fingerDown.y - fingerUp.y);
  const float horizontal = std::abs(fingerDown.x - fingerUp.x);
  // Plain messages, as a developer's trace: no category of their own.
  platform::Logger& log = platform::Logger::Get();
  // One axis has to win strictly: 30 up and 30 across logs nothing, while 25 up and 10 across
  // passes the default threshold of 20 and logs "Swipe UP".
  if (vertical > SWIPE_THRESHOLD && vertical > horizontal) {
    if (fingerDown.y > fingerUp.y)
      log.Log(platform::LogType::Log, "Swipe UP");
    else if (fingerDown.y < fingerUp.y)
      log.Log(platform::LogType::Log, "Swipe Down");
  } else if (horizontal > SWIPE_THRESHOLD && horizontal > vertical) {
    if (fingerDown.x > fingerUp.x)
      log.Log(platform::LogType::Log, "Swipe Right");
    else if (fingerDown.x < fingerUp.x)
      log.Log(platform::LogType::Log, "Swipe Left");
  } else {
    // Leaving fingerUp alone lets slow movement add up over several ticks until it passes the
    // threshold.
    return;
  }
  // Measuring restarts here, so one long drag can log again after a further threshold's worth of
  // travel.
  fingerUp = fingerDown;
}

}  // namespace tv::game
