// Touch input of the content scenes: a tap for every finger that comes down,
// and at most one horizontal swipe per first-finger gesture.
//
// A swipe is judged while the first finger moves: its horizontal travel must
// pass `minimumSwipeDelta` (pixels of a `baseScreenWidth`-wide screen, scaled
// to the real width) and be longer than its vertical travel. A vertical drag
// never swipes. Every first finger that comes down gives a light haptic pulse,
// wherever it lands.
#pragma once

#include <cstdint>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::game {

class InputController : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(InputController);

 public:
  enum class SwipeDirection : std::int32_t { Left = 0, Right = 1 };
  TV_NESTED_ENUM(SwipeDirection, Left, Right)

  // The reference screen width that `minimumSwipeDelta` is measured on.
  static constexpr float baseScreenWidth = 1080;

  InputController();
  ~InputController() override;

  // Authored.
  float minimumSwipeDelta = 200;

  // Where the running first-finger gesture began (or where its swipe was
  // recognised), and the first finger's latest position, in screen pixels.
  platform::Vector2 fingerUp;
  platform::Vector2 fingerDown;
  // A first-finger gesture is running and has not swiped yet.
  bool canUpdateSwipe = false;

  platform::Event<SwipeDirection> swipe;
  platform::Event<platform::Vector2> tap;

  // The swipe distance on the current screen, in pixels.
  float SwipeThreshold() const;

 protected:
  void Tick() override;

 private:
  void CheckSwipe();
};

}  // namespace tv::game
