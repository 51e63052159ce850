// The analytics SDK's own start-up object: a component the game places on a
// scene object of its own when it starts. The stand-in does nothing but
// record its creation in the analytics SDK's call log
// ("Analytics.StartupCreated" with the object's name), so tests see that and
// when it was placed.
#pragma once

#include "platform/engine/component.hpp"

namespace tv::platform {

class AnalyticsStartup : public Behaviour {
  TV_REFLECTABLE(AnalyticsStartup);

 public:
  AnalyticsStartup() = default;

 protected:
  void OnCreate() override;
};

}  // namespace tv::platform
