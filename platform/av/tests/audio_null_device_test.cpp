// The null audio output: mixers refuse unexposed parameters and add group
// levels down the tree; sources play for their clip's length on the audio
// clock, the delay included in IsPlaying; the device log carries the level
// each sound started at.
#include <gtest/gtest.h>

#include "platform/av/audio_device.hpp"
#include "platform/av/audio_mixer.hpp"
#include "platform/av/audio_source.hpp"
#include "platform/av/register_types.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

// The constructor only prepares the types and asset files, and each test calls Boot itself, so
// both are in place before the engine starts.
class AudioNullDeviceTest : public EngineFixture {
 protected:
  AudioNullDeviceTest() {
    av::RegisterTypes(TypeRegistry::Instance());
    // Master/MasterMusic names no volume parameter, while the sfx group starts at -6 dB under a
    // master at 0 dB. The level tests below build on these values.
    Files().Add("audio/Mix.asset.json", R"({ "kind": "asset", "type": "AudioMixer", "id": 1, "fields": {
        "groups": [ { "path": "Master", "volumeParameter": "MasterVolume" },
                    { "path": "Master/MasterSfx", "volumeParameter": "MasterSfxVolume" },
                    { "path": "Master/MasterMusic" } ],
        "parameters": [ { "name": "MasterVolume", "value": 0 }, { "name": "MasterSfxVolume", "value": -6 } ] } })");
    Files().Add("audio/Hit.asset.json", R"({ "kind": "asset", "type": "AudioClip", "id": 1, "fields": { "length": 0.5 } })");
  }

  AssetRef<AudioMixer> Mixer() { return engine().GetResources().Load<AudioMixer>("audio/Mix"); }
  // Builds the clip in memory, so a test picks its length without an asset file. The name is set
  // because the device log reports clips by name.
  AudioSource& Source(float length = 0.5f) {
    auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    auto clip = DataObject::CreateInstance<AudioClip>();
    clip->set_name("Hit");
    clip->set_length(length);
    source->set_clip(clip);
    return *source;
  }
  AudioDevice& Device() { return AudioDevice::Of(engine()); }
};

TEST_F(AudioNullDeviceTest, MixerExposesOnlyAuthoredParametersAndFindsGroupsByPath) {
  Boot();
  auto mixer = Mixer();
  ASSERT_TRUE(mixer);
  float value = 1;
  EXPECT_TRUE(mixer->GetFloat("MasterSfxVolume", value));
  EXPECT_EQ(value, -6.f);
  EXPECT_FALSE(mixer->SetFloat("Unexposed", -80.f));
  EXPECT_FALSE(mixer->GetFloat("Unexposed", value));
  // The text may match anywhere in the path: all three paths hold "Master", while "Sfx" is found
  // in just one. The parent comes before its children.
  auto groups = mixer->FindMatchingGroups("Master");
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0]->name(), "Master");
  EXPECT_EQ(groups[1]->name(), "MasterSfx");
  EXPECT_EQ(groups[1]->mixerName(), "Mix");
  EXPECT_EQ(mixer->FindMatchingGroups("Sfx").size(), 1u);
}

TEST_F(AudioNullDeviceTest, GroupLevelAddsItsAncestorsAndStopsAtSilence) {
  Boot();
  auto mixer = Mixer();
  auto sfx = mixer->FindMatchingGroups("MasterSfx").front();
  auto music = mixer->FindMatchingGroups("MasterMusic").front();
  EXPECT_EQ(sfx->EffectiveVolumeDb(), -6.f);
  EXPECT_EQ(music->EffectiveVolumeDb(), 0.f);
  // The sfx sum would be -80 + -6 = -86 dB, but the level is held at a floor of -80 dB. The music
  // group adds nothing and reads the master's -80.
  ASSERT_TRUE(mixer->SetFloat("MasterVolume", -80.f));
  EXPECT_EQ(sfx->EffectiveVolumeDb(), -80.f);
  EXPECT_EQ(music->EffectiveVolumeDb(), -80.f);
}

TEST_F(AudioNullDeviceTest, DelayedPlayIsPlayingAtOnceButStartsOnTheDeviceAfterTheDelay) {
  Boot();
  AudioSource& source = Source(0.5f);
  source.PlayDelayed(0.25f);
  EXPECT_TRUE(source.isPlaying());
  // 0.1 s is short of the 0.25 s delay, so the log stays empty. The third step reaches 0.3 s, and
  // the start is logged on frame 3.
  Step(1, 0.1);
  EXPECT_TRUE(Device().Events().empty());
  Step(2, 0.1);
  ASSERT_EQ(Device().Events().size(), 1u);
  EXPECT_EQ(Device().Events()[0].kind, AudioDeviceEvent::Kind::Start);
  EXPECT_EQ(Device().Events()[0].clip, "Hit");
  EXPECT_EQ(Device().Events()[0].frame, 3);
  Step(4, 0.1);  // 0.7 s: still inside 0.25 + 0.5
  EXPECT_TRUE(source.isPlaying());
  // 0.8 s is past the end at 0.75 s, so the source ends without a call to Stop and the device logs
  // it.
  Step(1, 0.1);
  EXPECT_FALSE(source.isPlaying());
  ASSERT_EQ(Device().Events().size(), 2u);
  EXPECT_EQ(Device().Events()[1].kind, AudioDeviceEvent::Kind::Stop);
}

TEST_F(AudioNullDeviceTest, LoopingPlaysUntilStoppedAndThePausedListenerHoldsTheClock) {
  Boot();
  AudioSource& source = Source(0.1f);
  source.loop = true;
  source.Play();
  // Ten times the clip's length, so only looping can keep the source playing.
  RunFor(1.0);
  EXPECT_TRUE(source.isPlaying());
  Device().SetListenerPaused(true);
  const double held = Device().Time();
  RunFor(0.5);
  EXPECT_EQ(Device().Time(), held);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(Device().Events().back().kind, AudioDeviceEvent::Kind::Stop);
}

TEST_F(AudioNullDeviceTest, TheLogCarriesTheOutputGroupsLevelAtTheStart) {
  Boot();
  auto mixer = Mixer();
  AudioSource& source = Source();
  source.outputAudioMixerGroup = mixer->FindMatchingGroups("MasterSfx").front();
  // Set before Play, because the event keeps the level found when the sound starts. The master
  // adds 0 dB, so -80 is expected.
  mixer->SetFloat("MasterSfxVolume", -80.f);
  source.Play();
  Step();
  ASSERT_FALSE(Device().Events().empty());
  EXPECT_EQ(Device().Events()[0].group, "Master/MasterSfx");
  EXPECT_EQ(Device().Events()[0].effectiveDb, -80.f);
  Device().SetListenerVolume(3.f);
  EXPECT_EQ(AudioListener::Volume(), 1.f);
}

TEST_F(AudioNullDeviceTest, ADestroyedSourceLeavesTheDevice) {
  Boot();
  AudioSource& source = Source();
  source.Play();
  Step();
  EXPECT_EQ(Device().LiveSources(), 1u);
  // The count is checked before any step, so the source has to leave the device during DestroyNow.
  // The last step then runs the device without it.
  DestroyNow(&source.sceneObject());
  EXPECT_EQ(Device().LiveSources(), 0u);
  Step();
}

}  // namespace
}  // namespace tv::platform::testing
