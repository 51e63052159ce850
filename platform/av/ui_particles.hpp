// The UI particle renderer: shows the particle system on its object inside a
// canvas. Its start colour is that system's start colour; without a system it
// keeps the colour itself.
#pragma once

#include "platform/av/particle_system.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class UiParticles : public Behaviour {
  TV_REFLECTABLE(UiParticles);

 public:
  UiParticles() = default;

  // The particle system on the same object, if any.
  ParticleSystem* particleSystem() const;
  Color startColor() const;
  // Written as a constant start colour.
  void set_startColor(Color colour);

 private:
  Color colour_{1.f, 1.f, 1.f, 1.f};
};

}  // namespace tv::platform
