/*
 * Turns each frame's touches into tap and swipe events. Touch index 0 also starts a gesture when
 * it begins, and its moves run CheckSwipe until a swipe is raised or a finger lifts, both of which
 * clear canUpdateSwipe.
 */
#include "game/input/input_controller.hpp"

#include <cmath>

#include "framework/device/haptic_feedback.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/input.hpp"
#include "platform/device/screen.hpp"
#include "platform/engine/engine.hpp"

namespace tv::game {

TV_TYPE(InputController, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(minimumSwipeDelta)
TV_TYPE_END

InputController::InputController() = default;
InputController::~InputController() = default;

float InputController::SwipeThreshold() const {
  const int width = platform::Engine::Current().Device().Screen().Width();
  // The default 200 on a screen 1440 pixels wide gives 200 / 1080 * 1440, about 267 pixels.
  return minimumSwipeDelta / baseScreenWidth * static_cast<float>(width);
}

void InputController::Tick() {
  const platform::InputSim& input = platform::Engine::Current().Input();
  for (int index = 0; index < input.touchCount(); ++index) {
    const platform::Touch& touch = input.GetTouch(index);
    switch (touch.phase) {
      case platform::TouchPhase::Began:
        if (index == 0) {
          // Both points start at the touch, so travel from an earlier gesture does not count
          // towards this one.
          fingerUp = touch.position;
          fingerDown = touch.position;
          canUpdateSwipe = true;
        }
        tap(touch.position);
        if (index == 0) framework::HapticFeedback::ImpactVibrate(framework::HapticFeedback::ImpactStyle::Light);
        break;
      case platform::TouchPhase::Moved:
        if (index == 0 && canUpdateSwipe) {
          fingerDown = touch.position;
          CheckSwipe();
        }
        break;
      case platform::TouchPhase::Ended:
        // Any finger's lift ends the gesture, the first finger's or not.
        fingerDown = touch.position;
        canUpdateSwipe = false;
        break;
      default:
        break;
    }
  }
}

void InputController::CheckSwipe() {
  const float threshold = SwipeThreshold();
  const float vertical = std::abs(fingerDown.y - fingerUp.y);
  const float horizontal = std::abs(fingerDown.x - fingerUp.x);
  // A mostly vertical drag returns without ending the gesture or moving its start, so it can still
  // become a swipe if the finger later goes far enough sideways.
  if (vertical > threshold && vertical > horizontal) return;
  if (horizontal <= threshold || horizontal <= vertical) return;
  const float dx = fingerDown.x - fingerUp.x;
  if (dx > 0) {
    canUpdateSwipe = false;
    swipe(SwipeDirection::Right);
  } else if (dx < 0) {
    canUpdateSwipe = false;
    swipe(SwipeDirection::Left);
  }
  fingerUp = fingerDown;
}

}  // namespace tv::game
