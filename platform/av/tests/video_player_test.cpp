// The null video player: a preparation completes the device's prepare frames
// after Play, once, and again only after a Stop; a clip plays for its length
// and a file for the device's address length, on real time; a missing file or
// an unknown scheme raises the error event instead; an empty address is only
// stored; disabling stops and destroying lets the device go of the player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/av/register_types.hpp"
#include "platform/av/video_player.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

constexpr double kDt = 0.25;  // exact in binary, so lengths end on a frame

class VideoPlayerTest : public EngineFixture {
 protected:
  VideoPlayerTest() {
    av::RegisterTypes(TypeRegistry::Instance());
    // The process id and the test name keep this folder apart from those of other tests and of
    // test processes running at the same time.
    folder = std::filesystem::temp_directory_path() / ("tv_video_player_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  ~VideoPlayerTest() override {
    // With the error_code overload a failed removal is ignored. An exception leaving the
    // destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void SetUp() override {
    Boot();
    // Comes after Boot, since the device is fetched from the engine. At kDt = 0.25 an address
    // plays for 1.5 / 0.25 = 6 frames.
    Video().SetPrepareFrames(2);
    Video().SetAddressLength(1.5);
  }

  VideoDevice& Video() { return VideoDevice::Of(engine()); }

  // A player that notes its events: "prepared", "started", "end", "error:<text>".
  VideoPlayer& Player() {
    // The handlers write to the fixture's one list, so with several players the entries mix and do
    // not tell whose they are.
    auto* player = SceneObject::Create("Screen")->AddComponent<VideoPlayer>();
    player->prepareCompleted += [this](VideoPlayer&) { events.push_back("prepared"); };
    player->started += [this](VideoPlayer&) { events.push_back("started"); };
    player->loopPointReached += [this](VideoPlayer&) { events.push_back("end"); };
    player->errorReceived += [this](VideoPlayer&, std::string error) { events.push_back("error:" + error); };
    return *player;
  }
  static AssetRef<VideoClip> Clip(float length) {
    auto clip = DataObject::CreateInstance<VideoClip>();
    clip->set_length(length);
    return clip;
  }
  std::string File(const std::string& name) {
    const std::filesystem::path path = folder / name;
    // The temporary stream closes at the end of this statement, so the file is written before its
    // path is returned.
    std::ofstream(path) << "video";
    return path.string();
  }
  void Frames(int count) { Step(count, kDt); }

  std::filesystem::path folder;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(VideoPlayerTest, PreparesAfterTheSetFramesThenPlaysTheClipForItsLength) {
  VideoPlayer& player = Player();
  player.set_clip(Clip(1.0f));
  player.Play();
  EXPECT_TRUE(player.isPlaying());
  EXPECT_FALSE(player.isPrepared());
  // Preparation takes 2 frames, and prepared and started both come on the second. isPlaying is
  // true from Play on, so it does not tell whether the clip is running yet.
  Frames(1);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_EQ(events, (Events{"prepared", "started"}));
  EXPECT_TRUE(player.isPrepared());
  EXPECT_DOUBLE_EQ(player.length(), 1.0);
  // Playing time counts from the frame after the start: 3 x 0.25 = 0.75. The fourth frame reaches
  // the clip's length of 1.0 and raises the end.
  Frames(3);
  EXPECT_DOUBLE_EQ(player.time(), 0.75);
  EXPECT_EQ(events.size(), 2u);
  Frames(1);
  EXPECT_EQ(events, (Events{"prepared", "started", "end"}));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(player.isPrepared());
  Frames(8);
  EXPECT_EQ(events.size(), 3u) << "the end is reported once";

  // Played again, it starts over without another preparation.
  player.Play();
  // The player is still prepared, so started is raised inside Play, before another frame runs.
  EXPECT_EQ(events.back(), "started");
  Frames(4);
  EXPECT_EQ(events, (Events{"prepared", "started", "end", "started", "end"}));
}

TEST_F(VideoPlayerTest, StopDropsThePreparationSoTheNextPlayPreparesAgain) {
  Video().SetPrepareFrames(3);
  VideoPlayer& player = Player();
  player.set_clip(Clip(10.0f));
  player.Play();
  // Three frames prepare and the fourth plays, so the time has moved on before Stop puts it back
  // to 0.
  Frames(4);
  ASSERT_EQ(events, (Events{"prepared", "started"}));
  player.Stop();
  EXPECT_FALSE(player.isPrepared());
  EXPECT_EQ(player.time(), 0.0);
  player.Play();
  // The preparation is counted from the beginning again: two frames are too few, and the third
  // completes it.
  Frames(2);
  EXPECT_EQ(events.size(), 2u);
  Frames(1);
  EXPECT_EQ(events, (Events{"prepared", "started", "prepared", "started"}));

  // Prepare alone loads without playing; Play then starts at once.
  player.Stop();
  events.clear();
  player.Prepare();
  EXPECT_FALSE(player.isPlaying());
  Frames(3);
  EXPECT_EQ(events, (Events{"prepared"}));
  EXPECT_FALSE(player.isPlaying());
  player.Play();
  EXPECT_EQ(events, (Events{"prepared", "started"}));
}

TEST_F(VideoPlayerTest, AddressesPlayWhenTheirFileExistsAndRaiseTheErrorOtherwise) {
  const std::string present = File("promo.mp4");
  struct Case {
    std::string url;
    std::string outcome;  // first event
  };
  const Case cases[] = {
      {present, "prepared"},
      {"file://" + present, "prepared"},
      {"https://cdn.example.com/promo.mp4", "prepared"},  // streamed
      {(folder / "missing.mp4").string(),
       "error:The video file '" + (folder / "missing.mp4").string() + "' was not found"},
      {"file://" + (folder / "gone.mp4").string(),
       "error:The video file '" + (folder / "gone.mp4").string() + "' was not found"},
      {"ftp://cdn.example.com/promo.mp4", "error:The video address 'ftp://cdn.example.com/promo.mp4' is not supported"},
  };
  // Each case gets a new player and an emptied list. The players that do play reach their end
  // within their own round, so they add nothing to a later one.
  for (const Case& c : cases) {
    events.clear();
    VideoPlayer& player = Player();
    player.set_url(c.url);
    EXPECT_EQ(player.source(), VideoSource::Url);
    player.Play();
    // Two frames cover the preparation, and the error for a missing file or an unknown scheme must
    // have come by then too.
    Frames(2);
    ASSERT_FALSE(events.empty()) << c.url;
    EXPECT_EQ(events.front(), c.outcome) << c.url;
    const bool plays = c.outcome == "prepared";
    EXPECT_EQ(player.isPlaying(), plays) << c.url;
    if (plays) {
      Frames(6);  // 1.5 s
      EXPECT_EQ(events.back(), "end") << c.url;
    }
  }
}

TEST_F(VideoPlayerTest, PlaysOnRealTimeAndLoopsWhenAsked) {
  VideoPlayer& player = Player();
  player.isLooping = true;
  player.set_clip(Clip(0.5f));
  player.Play();
  Frames(2);
  // The clip must run on at time scale 0. Over a 0.5 s clip, five frames of 0.25 s raise the end
  // on the second and the fourth, and the fifth leaves the time at 0.25. Looping reports each end
  // but does not raise started again.
  Time::SetTimeScale(0);
  Frames(5);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(events, (Events{"prepared", "started", "end", "end"}));
  EXPECT_DOUBLE_EQ(player.time(), 0.25);
}

TEST_F(VideoPlayerTest, AnEmptyAddressIsOnlyStoredWhileANewSourceReplacesWhatPlays) {
  VideoPlayer& player = Player();
  player.set_clip(Clip(10.0f));
  player.Play();
  Frames(3);
  // An empty address and a null clip must leave both the playing clip and source() as they are.
  player.set_url("");
  player.set_clip(AssetRef<VideoClip>());
  EXPECT_TRUE(player.isPlaying()) << "nothing new to play: what plays goes on";
  EXPECT_EQ(player.source(), VideoSource::VideoClip);
  // A real address takes over at once: the old clip stops without an event, and nothing plays
  // until Play is called.
  player.set_url(File("next.mp4"));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.source(), VideoSource::Url);
  player.Play();
  player.set_url("");  // while preparing: the preparation keeps its address
  Frames(2);
  EXPECT_EQ(events, (Events{"prepared", "started", "prepared", "started"}));
  // 1.5 is the device's address length, so what played last was the file and not the 10 s clip.
  EXPECT_DOUBLE_EQ(player.length(), 1.5);
}

TEST_F(VideoPlayerTest, DisablingStopsAndDestroyingLetsTheDeviceGo) {
  VideoPlayer& player = Player();
  player.set_clip(Clip(10.0f));
  player.Play();
  Frames(2);
  EXPECT_EQ(Video().LivePlayers(), 1u);
  player.set_enabled(false);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.isPrepared());
  // Set while the player is disabled, so it is the enabling below that starts the clip, with no
  // call to Play.
  player.playOnAwake = true;
  player.set_enabled(true);
  EXPECT_TRUE(player.isPlaying()) << "play on awake";
  DestroyNow(&player.sceneObject());
  Frames(1);
  EXPECT_EQ(Video().LivePlayers(), 0u);
}

TEST_F(VideoPlayerTest, AHandlerMayDestroyAnotherPlayerDuringThePass) {
  VideoPlayer& first = Player();
  VideoPlayer& second = Player();
  first.set_clip(Clip(1.0f));
  second.set_clip(Clip(1.0f));
  // Both players are due to finish preparing on the same frame. This handler destroys second
  // during that pass, so one prepared and one started are all that is logged, and the device has
  // to cope with a player leaving while it goes through them.
  first.prepareCompleted += [&second](VideoPlayer&) { DestroyNow(&second.sceneObject()); };
  first.Play();
  second.Play();
  Frames(2);
  EXPECT_EQ(Video().LivePlayers(), 1u);
  EXPECT_EQ(events, (Events{"prepared", "started"}));
}

}  // namespace
}  // namespace tv::platform::testing
