// A boost timer: while active it counts its seconds down and, at 0, turns
// itself off and raises steroidModeOver. The game's boost mode is timed by the
// game manager; the road's controller listens to this one as well.
#pragma once

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/event.hpp"

namespace tv::game {

class SteroidModeController : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(SteroidModeController);

 public:
  SteroidModeController();
  ~SteroidModeController() override;

  bool steroidModeActive = false;
  float steroidModeTimer = 15;

  platform::Event<> steroidModeOver;

 protected:
  void Tick() override;
};

}  // namespace tv::game
