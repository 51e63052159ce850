// A swipe detector that only logs what it sees ("Swipe UP", "Swipe Down",
// "Swipe Left", "Swipe Right"); the game's own swipes come from elsewhere.
#pragma once

#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"

namespace tv::game {

class TouchController : public platform::Behaviour {
  TV_REFLECTABLE(TouchController);

 public:
  TouchController() = default;

  platform::Vector2 fingerDown;
  platform::Vector2 fingerUp;
  // Authored: judge a swipe only when the finger lifts, not while it moves.
  bool detectSwipeOnlyAfterRelease = false;
  // Pixels a finger must travel along the swipe's axis.
  float SWIPE_THRESHOLD = 20;

 protected:
  void Tick() override;

 private:
  void CheckSwipe();
};

}  // namespace tv::game
