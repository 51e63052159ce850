// The listener gain and the master volume are two controls: what plays is
// their product, each is kept to 0..1, and one never changes the other.
#include <gtest/gtest.h>

#include <limits>

#include "platform/av/audio_device.hpp"
#include "platform/av/audio_source.hpp"
#include "platform/av/register_types.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class AudioOutputVolumeTest : public EngineFixture {
 protected:
  // Runs once per test, as googletest builds a new fixture each time, so registering the same
  // types again must be accepted.
  AudioOutputVolumeTest() { av::RegisterTypes(TypeRegistry::Instance()); }
  AudioDevice& Device() { return AudioDevice::Of(engine()); }
};

TEST_F(AudioOutputVolumeTest, WhatPlaysIsTheListenerGainTimesTheMasterVolume) {
  struct Case {
    float listener, master, output;
  };
  Boot();
  // Each factor is limited before the product is taken: 3 x 0.5 becomes 1 x 0.5 = 0.5, not 1.5 cut
  // to 1. A NaN counts as 0, which a plain min and max may not ensure, since ordered comparisons
  // with NaN are false.
  for (const Case& c : {Case{1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 0}, Case{0.5f, 0.5f, 0.25f}, Case{3, 0.5f, 0.5f},
                        Case{-1, 1, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 1, 0},
                        Case{1, std::numeric_limits<float>::quiet_NaN(), 0}}) {
    SCOPED_TRACE(::testing::Message() << c.listener << " x " << c.master);
    // Both controls are set in each round, so no case inherits a value from the one before.
    AudioListener::SetVolume(c.listener);
    AudioListener::SetMasterVolume(c.master);
    EXPECT_FLOAT_EQ(Device().OutputVolume(), c.output);
  }
}

TEST_F(AudioOutputVolumeTest, MutingTheListenerKeepsTheMasterVolumeAndTheLogCarriesBoth) {
  Boot();
  AudioListener::SetMasterVolume(0.0f);  // the player's sound switch off
  AudioListener::SetVolume(0.0f);        // an advert mutes
  AudioListener::SetVolume(1.0f);        // and unmutes
  EXPECT_EQ(AudioListener::MasterVolume(), 0.0f);
  EXPECT_EQ(Device().OutputVolume(), 0.0f) << "the sound stays off for a player who switched it off";

  AudioListener::SetMasterVolume(0.8f);
  auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
  auto clip = DataObject::CreateInstance<AudioClip>();
  clip->set_length(0.5f);
  source->set_clip(clip);
  source->Play();
  Step();
  ASSERT_FALSE(Device().Events().empty());
  // The clip runs for 0.5 s and one frame has passed, so the newest event is still the start. Its
  // output is 1 x 0.8 = 0.8.
  const AudioDeviceEvent& start = Device().Events().back();
  EXPECT_EQ(start.listenerVolume, 1.0f);
  EXPECT_FLOAT_EQ(start.masterVolume, 0.8f);
  EXPECT_FLOAT_EQ(start.outputVolume, 0.8f);
}

}  // namespace
}  // namespace tv::platform::testing
