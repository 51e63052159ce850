/*
 * Reads and writes the start colour through the particle system on the same object. A write also
 * goes to the local field, so without a system the last colour set can still be read back.
 */
#include "platform/av/ui_particles.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::UiParticles, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&UiParticles::colour_>("startColor", TV_PRIVATE);
TV_TYPE_END

ParticleSystem* UiParticles::particleSystem() const { return GetComponent<ParticleSystem>(); }

Color UiParticles::startColor() const {
  if (const ParticleSystem* system = particleSystem()) return system->main.startColor;
  return colour_;
}

void UiParticles::set_startColor(Color colour) {
  colour_ = colour;
  if (ParticleSystem* system = particleSystem()) system->main.startColor = colour;
}

}  // namespace tv::platform
