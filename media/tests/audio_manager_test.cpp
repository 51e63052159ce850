// The audio manager: mute reasons per category driving the master mixer, the
// player's choices in the preference store across starts, playback on the
// null device at the muted level, transitions every frame, the clip cache and
// music with fades, and the window before the master mixer has loaded.
#include <gtest/gtest.h>

#include "media/tests/media_fixture.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::media::testing {
namespace {

using Category = AudioManager::AudioCategory;
using Kind = platform::AudioDeviceEvent::Kind;

// Builds a new description on each call, so two plays share one only when a test keeps the
// pointer.
std::shared_ptr<AudioClipProperties> Clip(const std::string& name) {
  return std::make_shared<AudioClipProperties>(name, 0.f, false);
}

// Adds no start of its own: each test calls Start() or StartWithoutLoading() first, because one of
// them has to act before the master mixer is there.
class AudioManagerTest : public MediaFixture {
 protected:
  // Every mute notification as "<category>:<mute>".
  void ListenForMutes() {
    // The category is written as its number, so Sfx reads 0 and Music reads 1 in the expected
    // notes. Both tests that listen do so after their start call, as audio() is used here.
    audio().Listen<NotificationUpdateAudioMuteStatus>(&listener, [this](const NotificationUpdateAudioMuteStatus& n) {
      notes.push_back(std::to_string(int(n.audioCategory)) + ":" + (n.mute ? "muted" : "unmuted"));
    });
  }
  // Has no behaviour; it only stands for the subscriber, and the lambda passed to Listen does the
  // recording.
  struct Listener : framework::INotificationListener {} listener;
  std::vector<std::string> notes;
};

TEST_F(AudioManagerTest, ACategoryStaysSilentWhileAnyReasonRemains) {
  Start();
  ListenForMutes();
  EXPECT_TRUE(AudioManager::SetCategoryMuted(Category::Sfx, "tutorial", true));
  EXPECT_TRUE(AudioManager::SetCategoryMuted(Category::Sfx, "advert", true));
  EXPECT_EQ(MasterParameter("MasterSfxVolume"), -80.f);
  EXPECT_TRUE(AudioManager::SetCategoryMuted(Category::Sfx, "tutorial", false));
  // One of two reasons is gone, but "advert" still holds the category down, so the mixer must not
  // have moved.
  EXPECT_EQ(MasterParameter("MasterSfxVolume"), -80.f);
  EXPECT_TRUE(AudioManager::IsCategoryMuted(Category::Sfx));
  EXPECT_TRUE(AudioManager::SetCategoryMuted(Category::Sfx, "advert", false));
  EXPECT_EQ(MasterParameter("MasterSfxVolume"), 0.f);
  // Four changes give four notes, and each carries the resulting state, not the direction of the
  // change: removing "tutorial" reports muted because "advert" remains.
  EXPECT_EQ(notes, (std::vector<std::string>{"0:muted", "0:muted", "0:muted", "0:unmuted"}));

  // A reason already present changes nothing and notifies nobody.
  notes.clear();
  AudioManager::SetCategoryMuted(Category::Music, "advert", true);
  // The call above really adds a reason, so whatever it notified is dropped and only the repeated
  // call is measured.
  notes.clear();
  EXPECT_FALSE(AudioManager::SetCategoryMuted(Category::Music, "advert", true));
  EXPECT_TRUE(notes.empty());
  // The same reason text is held per category: it was taken off Sfx earlier and is now present on
  // Music alone.
  EXPECT_FALSE(AudioManager::IsCategoryMuted(Category::Sfx, "advert"));
  EXPECT_TRUE(AudioManager::IsCategoryMuted(Category::Music, "advert"));
}

TEST_F(AudioManagerTest, AnInvalidCategoryIsAnArgumentErrorNamingIt) {
  Start();
  try {
    AudioManager::IsCategoryMuted(static_cast<Category>(3));
    // FAIL records a fatal failure and returns, so a missing error cannot slip past the catch,
    // which is there to compare the text as well as the type.
    FAIL() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Invalid category=3");
  }
}

TEST_F(AudioManagerTest, ThePlayersChoicesAreStoredAndReadBackAtTheNextStart) {
  Start();
  audio().set_SfxMuted(true);
  audio().set_MusicMuted(false);
  // The default of -1 separates a missing key from a stored 0, which matters for the music line
  // below, where "unmuted" is itself a stored choice.
  EXPECT_EQ(engine().Prefs().GetInt("muteSfxKey", -1), 1);
  EXPECT_EQ(engine().Prefs().GetInt("muteMusicKey", -1), 0);
  // The all-muted choice was never made, so no key may appear for it.
  EXPECT_FALSE(engine().Prefs().HasKey("muteAllKey"));
  EXPECT_EQ(MasterParameter("MasterSfxVolume"), -80.f);

  Restart();
  // Before any mixer exists the table is built from the stored choices.
  EXPECT_TRUE(AudioManager::IsCategoryMuted(Category::Sfx));
  // A choice read back from the store comes in under the manager's own mute reason, not merely as
  // a muted category.
  EXPECT_TRUE(AudioManager::IsCategoryMuted(Category::Sfx, AudioManager::muteReason));
  EXPECT_FALSE(AudioManager::IsCategoryMuted(Category::Music));
  EXPECT_FALSE(AudioManager::IsCategoryMuted(Category::All));
  Start();
  EXPECT_TRUE(audio().SfxMuted());
  // Starting carries the restored table over to the new mixer without any setter being called
  // again.
  EXPECT_EQ(MasterParameter("MasterSfxVolume"), -80.f);
  EXPECT_EQ(MasterParameter("MasterMusicVolume"), 0.f);
}

TEST_F(AudioManagerTest, AMutedCategoryPlaysAtSilenceOnTheDevice) {
  Start();
  audio().set_SfxMuted(true);
  auto handle = audio().PlayAudioClip(Clip("hit"), 0.f);
  // The handle is listed at once, before a frame has run.
  EXPECT_EQ(audio().handles().size(), 1u);
  Step(3);
  ASSERT_FALSE(speakers().Events().empty());
  const auto& start = speakers().Events().front();
  EXPECT_EQ(start.kind, Kind::Start);
  EXPECT_EQ(start.clip, "hit");
  EXPECT_EQ(start.group, "Master/MasterSfx");
  // Muting does not suppress playback: the start still reaches the device, and the silence comes
  // from the level of the group it plays through.
  EXPECT_EQ(start.effectiveDb, -80.f);
  // The default group was written back into the shared description.
  RunFor(1.0);
  EXPECT_FALSE(handle->IsPlaying());
  // A finished handle leaves the manager's list by itself; nothing here cancels it.
  EXPECT_TRUE(audio().handles().empty());

  audio().set_SfxMuted(false);
  // Without this, front() would still be the muted start from the first play.
  speakers().ClearEvents();
  audio().PlayAudioClip(Clip("hit"), 0.f);
  Step(3);
  ASSERT_FALSE(speakers().Events().empty());
  EXPECT_EQ(speakers().Events().front().effectiveDb, 0.f);
}

TEST_F(AudioManagerTest, MutingAllSilencesEveryGroupUnderTheMaster) {
  Start();
  audio().set_AllMuted(true);
  auto properties = Clip("hit");
  // Only All is muted, so a clip sent to the music group shows that the mute reaches a group whose
  // own category was left alone.
  properties->audioMixerGroup = audio().GetMasterMixerGroup(Category::Music);
  audio().PlayAudioClip(properties, 0.f);
  Step(3);
  ASSERT_FALSE(speakers().Events().empty());
  EXPECT_EQ(speakers().Events().front().group, "Master/MasterMusic");
  EXPECT_EQ(speakers().Events().front().effectiveDb, -80.f);
}

TEST_F(AudioManagerTest, MuteChangesBeforeTheMasterMixerLoadsAreTakenWhenItLoads) {
  StartWithoutLoading();
  ASSERT_FALSE(audio().MasterMixerLoaded());
  ListenForMutes();
  audio().set_MusicMuted(true);  // no mixer to write: no key-not-found error
  // Listeners hear of the change even though there is no mixer yet to apply it to.
  EXPECT_EQ(notes, std::vector<std::string>{"1:muted"});
  // Before the master mixer a clip without its own group plays on the default output.
  audio().PlayAudioClip(Clip("hit"), 0.f);
  ASSERT_TRUE(engine().RunUntil([this] { return audio().MasterMixerLoaded(); }, 2.0));
  // The mute made earlier is written when the mixer arrives, while Sfx, which nobody muted, stays
  // at 0.
  EXPECT_EQ(MasterParameter("MasterMusicVolume"), -80.f);
  EXPECT_EQ(MasterParameter("MasterSfxVolume"), 0.f);
  Step(2);
  ASSERT_FALSE(speakers().Events().empty());
  EXPECT_EQ(speakers().Events().front().group, "");
}

TEST_F(AudioManagerTest, TransitionsRunEveryFrameAndRefuseNegativeRates) {
  Start();
  int completions = 0;
  // Without a rate the value is set directly, which gives the transition below its starting point.
  audio().SetMixerParameterFloat("MasterMixer", "MasterVolume", -80.f);
  audio().SetMixerParameterFloat("MasterMixer", "MasterVolume", 0.f, 10.f, [&] { ++completions; });
  // 0.25 s frames: 2.5 dB each, 32 updates from -80.
  Step(31, 0.25);
  // 31 updates of 2.5 add 77.5 to -80, leaving one step to go, so the callback must not have run
  // yet.
  EXPECT_EQ(MasterParameter("MasterVolume"), -2.5f);
  EXPECT_EQ(completions, 0);
  Step(1, 0.25);
  EXPECT_EQ(MasterParameter("MasterVolume"), 0.f);
  // The 32nd update lands on the target, and the callback runs with it, once.
  EXPECT_EQ(completions, 1);

  try {
    audio().SetMixerParameterFloat("MasterMixer", "MasterVolume", -80.f, -1.f, nullptr);
    FAIL() << "no error";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(),
                 "Cannot transition audio mixer parameter with a delta speed of less than '0'. The value will not "
                 "change. Mixer: MasterMixer. Parameter: MasterVolume");
  }
  // The refused call must leave the parameter where the finished transition put it, not at the -80
  // it asked for.
  EXPECT_EQ(MasterParameter("MasterVolume"), 0.f);
  EXPECT_THROW(audio().SetMixerParameterFloat("Nope", "MasterVolume", 0.f), KeyNotFoundException);
  try {
    // "Mast" is only the beginning of an existing name, so this shows that a group is not found by
    // a partial match.
    audio().GetMixerGroup("MasterMixer", "Mast");
    FAIL() << "no error";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Cannot find mixer-group Mast");
    EXPECT_EQ(e.ParamName(), "mixerGroupName");
  }
  EXPECT_EQ(audio().GetMixerGroup("MasterMixer", "Master")->path(), "Master");
}

TEST_F(AudioManagerTest, TheClipCacheNamesItsObjectsAndHandsOutOnlyIdleHandles) {
  Start();
  // Zero instances still make the name known to the cache, which is why playing it later gives
  // null instead of an error.
  audio().CacheClip(std::make_shared<AudioClipProperties>("hit", 0.f, false), 0);
  AddClip("boom", 1.f);
  auto properties = Clip("boom");
  audio().CacheClip(properties, 3);
  // Three instances are numbered from 0, and their objects exist as soon as CacheClip returns,
  // before any frame has run.
  for (const char* name : {"CachedAudio_boom_0", "CachedAudio_boom_1", "CachedAudio_boom_2"}) {
    platform::SceneObject* object = platform::SceneObject::FindByName(name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(&object->transform().parent()->sceneObject(), audio().cachedAudioParent());
  }
  EXPECT_EQ(audio().PlayCachedClip("hit", 0.f), nullptr);  // cached with no instances
  // Played before their clips arrive: each counts as playing, so three different ones come out.
  auto a = audio().PlayCachedClip("boom", 0.f);
  auto b = audio().PlayCachedClip("boom", 0.f);
  auto c = audio().PlayCachedClip("boom", 0.f);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // All three handles are taken, so a fourth request gets null; no extra instance is made and no
  // playing one is interrupted.
  EXPECT_EQ(audio().PlayCachedClip("boom", 0.f), nullptr);
  Step(3);
  EXPECT_EQ(speakers().Events().size(), 3u);
  // A name that was never cached is an error, unlike a cached one that has no idle handle.
  EXPECT_THROW(audio().PlayCachedClip("never", 0.f), KeyNotFoundException);
}

TEST_F(AudioManagerTest, TheNotificationPlaysOnItsParentOrANewObject) {
  Start();
  platform::SceneObject* speaker = platform::SceneObject::Create("Speaker");
  audio().Trigger(NotificationPlayAudioClip(Clip("hit"), speaker, 0.f));
  audio().Trigger(NotificationPlayAudioClip(Clip("hit"), nullptr, 0.f));
  Step(3);
  EXPECT_NE(speaker->GetComponent<platform::AudioSource>(), nullptr);
  // With no parent given, the new object takes the clip's name, which is how it can be found here.
  platform::SceneObject* made = platform::SceneObject::FindByName("hit");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetComponent<platform::AudioSource>(), nullptr);
  EXPECT_EQ(speakers().Events().size(), 2u);
}

class MusicTest : public AudioManagerTest {
 protected:
  // Fetches the master mixer, so it is called only after Start(). The regular volume of 0 is the
  // level a fading play climbs to.
  std::shared_ptr<MusicAudioClipProperties> Track(const std::string& name, const std::string& parameter) {
    auto track = std::make_shared<MusicAudioClipProperties>(name);
    track->audioMixer = audio().GetMixer("MasterMixer");
    track->exposedVolumeParameter = parameter;
    track->regularVolumeValue = 0.f;
    return track;
  }
};

TEST_F(MusicTest, WithoutInitialiseMusicStoppingFailsWithItsTexts) {
  Start();
  // Asking is allowed before InitialiseMusic() and answers false; only the stop calls below throw.
  EXPECT_FALSE(audio().IsMusicPlaying("theme"));
  try {
    audio().StopMusic("theme");
    FAIL();
  } catch (const UnassignedReferenceException& e) {
    EXPECT_STREQ(e.what(), "Trying to stop music: theme but AudioManager.InitialiseMusic() has not been called yet");
  }
  try {
    audio().StopAllMusic();
    FAIL();
  } catch (const UnassignedReferenceException& e) {
    EXPECT_STREQ(e.what(), "Trying to stop all music but AudioManager.InitialiseMusic() has not been called yet");
  }
  try {
    // The fading form has its own message, so it is checked apart from the immediate one.
    audio().StopAllMusic(0.5f);
    FAIL();
  } catch (const UnassignedReferenceException& e) {
    EXPECT_STREQ(e.what(),
                 "Trying to fade and stop all music but AudioManager.InitialiseMusic() has not been called yet");
  }
}

TEST_F(MusicTest, AFadingStopOfAllMusicSparesTheExcludedTrackAndCancelsTheRestOnArrival) {
  Start();
  AddClip("calm", 10.f);
  // Each track gets its own volume parameter, so fading one cannot move the other's level.
  audio().InitialiseMusic({Track("theme", "ThemeVolume"), Track("calm", "MasterMusicVolume")});
  audio().PlayMusic("theme", true);
  audio().PlayMusic("calm", true);
  Step(3);
  ASSERT_TRUE(audio().IsMusicPlaying("theme"));
  ASSERT_TRUE(audio().IsMusicPlaying("calm"));
  // Kept in a named local because StopAllMusic takes its address, and it lives on through the
  // frames of the fade.
  const std::vector<std::string> keep{"calm"};
  audio().StopAllMusic(40.f, &keep);
  Step(1, 0.25);
  // At 40 per second a 0.25 s frame takes off 10, so the fade is under way while the excluded
  // track's parameter stays at 0.
  EXPECT_EQ(MasterParameter("ThemeVolume"), -10.f);
  EXPECT_EQ(MasterParameter("MasterMusicVolume"), 0.f);
  Step(7, 0.25);
  // Seven more frames make eight in all, 8 x 10 = 80, so the fade arrives at -80 and the track is
  // stopped there.
  EXPECT_EQ(MasterParameter("ThemeVolume"), -80.f);
  EXPECT_FALSE(audio().IsMusicPlaying("theme"));
  EXPECT_TRUE(audio().IsMusicPlaying("calm"));

  // A plain play writes no volume: it plays at the faded level. The fading form restores it.
  audio().PlayMusic("theme", true);
  Step(2);
  EXPECT_EQ(MasterParameter("ThemeVolume"), -80.f);
  // Starts at -80 and climbs 160 per second, 40 in each 0.25 s frame, so two frames bring it to
  // the track's regular 0.
  audio().PlayMusic("theme", -80.f, 160.f, true);
  Step(2, 0.25);
  EXPECT_EQ(MasterParameter("ThemeVolume"), 0.f);
  EXPECT_THROW(audio().PlayMusic("none", true), KeyNotFoundException);
}

}  // namespace
}  // namespace tv::media::testing
