/*
 * Adds the audio, video clip and particle types to the registry the caller passes in, with nested
 * group, parameter and module types as entries of their own. No state is kept here, so the
 * registry holds the whole result.
 */
#include "platform/av/register_types.hpp"

#include "platform/av/audio_clip.hpp"
#include "platform/av/audio_mixer.hpp"
#include "platform/av/audio_source.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/av/ui_particles.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/av/video_clip.hpp"

namespace tv::platform::av {

void RegisterTypes(TypeRegistry& r) {
  r.Add<AudioClip>();
  r.Add<AudioMixer>();
  r.Add<AudioMixer::Group>();
  r.Add<AudioMixer::ExposedParameter>();
  r.Add<AudioSource>();
  r.Add<VideoClip>();
  r.Add<ParticleMinMax>();
  r.Add<ParticleSystem::MainModule>();
  r.Add<ParticleSystem::EmissionModule>();
  r.Add<ParticleSystem>();
  r.Add<UiParticles>();
}

}  // namespace tv::platform::av
