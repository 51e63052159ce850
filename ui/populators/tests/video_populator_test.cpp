// The video player populator against the null video player and a real https
// server on 127.0.0.1: clips and streamed addresses play, a cached address
// plays from disk when complete and is downloaded once otherwise (to its
// ".dl" name, then moved), a second cached address aborts the first download,
// addresses other than https are refused without writing anything, a missing
// clip stops the player, and the node hears of each preparation once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/cache/cache_url.hpp"
#include "platform/av/video_player.hpp"
#include "platform/net/web_request.hpp"
#include "platform/testing/loopback_server.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"
#include "ui/populators/video_player_populator.hpp"

namespace tv::ui::populators::testing {
namespace {

using namespace std::chrono_literals;
using framework::CacheUrl;
using platform::AssetRef;
using platform::Ref;
using platform::VideoPlayer;
using platform::testing::LoopbackRoute;
using platform::testing::LoopbackServer;

// Downloads are compared with this byte for byte, so a file that is cut short or has something in
// front of it is noticed.
const std::string kVideo(40000, 'v');

class VideoPopulatorTest : public PopulatorsFixture {
 protected:
  VideoPopulatorTest() {
    // The folder is chosen before Start, so that the engine never runs with another place for its
    // cache files.
    UsePersistentFolder();
    Start();
    // Preparation takes two frames, which is why tests step twice before they expect the ready
    // count to rise. Addresses play for half a second, short enough to wait for their end.
    platform::VideoDevice::Of(engine()).SetPrepareFrames(2);
    platform::VideoDevice::Of(engine()).SetAddressLength(0.5);
    node = Node<UiDataStorageNodeVideoPlayer>("promo");
    InitialiseTree();
    node->VideoClipIsReady += [this] { ++ready; };
    node->VideoClipHasReachedEnd += [this] { ++ended; };
    player = &Widget<VideoPlayer>("Screen");
    populator = player->sceneObject().AddComponent<UiVideoPlayerPopulator>();
    populator->videoPlayer = Ref<VideoPlayer>(player);
    populator->videoPlayerData = node;
    // Setup happens in this frame, after the player and the node have been assigned, so a test
    // body begins with a bound populator.
    Step();
  }

  // A server on https that this engine's requests trust.
  void Serve(LoopbackServer& server) {
    server.Start();
    // The server signs for itself, and without its certificate the https request would fail before
    // reaching a route. Server objects are locals of the tests and have to outlive the requests
    // made to them.
    platform::WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  }
  // Each call makes a new object, so setting it counts as a change even for the same address. The
  // same address and id lead to the same file on disk.
  static std::shared_ptr<CacheUrl> Cached(const std::string& url, const std::string& id = "Summer") {
    return std::make_shared<CacheUrl>(url, "Promo", id);
  }
  static AssetRef<platform::VideoClip> Clip(float length) {
    auto clip = platform::DataObject::CreateInstance<platform::VideoClip>();
    clip->set_length(length);
    return clip;
  }
  static std::string Read(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened yields an empty
    // string, so a comparison with the expected text fails plainly.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Keeps stepping the engine until the condition holds or ten seconds are over; callers assert
  // the result so that a timeout stops the test.
  bool Until(const std::function<bool()>& done) { return platform::testing::StepUntil(engine(), done, 10s); }
  // Every file under the cache folder, relative.
  std::vector<std::string> CacheFiles() const {
    std::vector<std::string> files;
    const auto root = persistentFolder / "Tarvolin";
    // Walking a folder that does not exist would throw, and a cache that was never written to has
    // no folder.
    if (!std::filesystem::exists(root)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      // Only regular files count, so an empty directory is not taken for a download, while a
      // partial file under its temporary name is.
      if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    return files;
  }

  AssetRef<UiDataStorageNodeVideoPlayer> node;
  VideoPlayer* player = nullptr;
  UiVideoPlayerPopulator* populator = nullptr;
  int ready = 0;
  int ended = 0;
};

TEST_F(VideoPopulatorTest, AClipPlaysAndTheNodeHearsOfEachPreparationOnce) {
  ASSERT_TRUE(populator->WasSetup());
  const auto clip = Clip(0.5f);
  node->videoClip.SetValue(clip);
  EXPECT_EQ(player->clip().get(), clip.get());
  // Playing is reported as soon as the clip is set, while the preparation is still to come; the
  // ready count follows two frames later.
  EXPECT_TRUE(player->isPlaying());
  Step(2);
  EXPECT_EQ(ready, 1);
  // Re-bound to its own node, disabled and enabled: still one subscription.
  populator->Register(node.get());
  populator->set_enabled(false);
  populator->set_enabled(true);
  Step(40);  // past the half second
  EXPECT_EQ(ready, 1);
  // A second subscription left behind by binding again or by enabling would make this 2.
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(player->isPlaying());

  node->videoClip.SetValue(Clip(0.5f));  // another clip: another preparation
  Step(2);
  EXPECT_EQ(ready, 2);
  populator->Register(node.get());
  // Stopping drops the preparation, so Play has to prepare again. One more ready, not two, shows a
  // single subscription, and the end count stays because a stop is not an end.
  player->Stop();
  player->Play();
  Step(2);
  EXPECT_EQ(ready, 3);
  EXPECT_EQ(ended, 1);
}

TEST_F(VideoPopulatorTest, AnEmptyAddressStopsNothingAndAnEmptyCachedAddressStops) {
  node->url.SetValue(std::string("https://cdn.example.com/promo.mp4"));
  EXPECT_EQ(player->url(), "https://cdn.example.com/promo.mp4");
  Step(2);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(player->isPlaying());
  node->url.SetValue(std::string());
  Step();
  EXPECT_TRUE(player->isPlaying()) << "an empty address neither stops nor plays";
  // Here an empty value is an instruction to stop, unlike the empty plain address above, and it
  // starts no request.
  node->cacheUrl.SetEmpty();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(populator->webRequest);
}

TEST_F(VideoPopulatorTest, AMissingClipStopsThePlayer) {
  node->videoClip.SetValue(Clip(10.0f));
  Step(3);
  ASSERT_TRUE(player->isPlaying());
  auto gone = Clip(10.0f);
  // The reference still points at a clip, but the clip is destroyed. That is a different case from
  // a reference that was never set, which comes last in this test.
  platform::DestroyNow(gone.get());
  node->videoClip.SetValue(gone);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->clip());
  node->videoClip.SetValue(AssetRef<platform::VideoClip>());  // a clip taken away: nothing new to play, nothing stops
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPopulatorTest, ACompleteCachedFilePlaysAtOnceWithoutARequest) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  server.Route("/promo.mp4", LoopbackRoute::Body(kVideo));
  Serve(server);
  const auto cached = Cached(server.Url("/promo.mp4"));
  // Opening a file for writing does not create its directories, and nothing has been downloaded
  // yet that would have made them.
  std::filesystem::create_directories(std::filesystem::path(cached->Path()).parent_path());
  // The stream is a temporary and closes at the end of the statement, so the file is whole before
  // the node points to it.
  std::ofstream(cached->Path()) << "on disk";
  node->cacheUrl.SetValue(cached);
  EXPECT_FALSE(populator->webRequest);
  EXPECT_EQ(player->url(), cached->Path());
  EXPECT_TRUE(player->isPlaying());
  Step(2);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(server.Hits("/promo.mp4"), 0);
}

TEST_F(VideoPopulatorTest, ACachedAddressIsDownloadedOnceThenPlayedFromDisk) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  // The delay keeps the request open long enough for the checks made right after the address is
  // set.
  server.Route("/promo.mp4", LoopbackRoute::Body(kVideo).Delay(100ms));
  Serve(server);
  const auto cached = Cached(server.Url("/promo.mp4"));
  node->cacheUrl.SetValue(cached);
  ASSERT_TRUE(populator->webRequest);
  EXPECT_FALSE(player->isPlaying()) << "nothing to play before the file is whole";
  ASSERT_TRUE(Until([&] { return player->isPlaying(); }));
  EXPECT_EQ(player->url(), cached->Path());
  EXPECT_EQ(Read(cached->Path()), kVideo);
  EXPECT_FALSE(std::filesystem::exists(cached->DownloadPath())) << "moved to its final name";
  EXPECT_FALSE(populator->webRequest);
  EXPECT_EQ(server.Hits("/promo.mp4"), 1);
  // Waited for separately, since the player counts as playing before its preparation is done.
  ASSERT_TRUE(Until([&] { return ready == 1; }));

  // The same address again (another value, so a change) after the end: from disk.
  ASSERT_TRUE(Until([&] { return ended == 1; }));
  node->cacheUrl.SetValue(Cached(server.Url("/promo.mp4")));
  EXPECT_FALSE(populator->webRequest);
  // The player had reached its end, so playing can only come from the new value.
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->url(), cached->Path());
  Step(3);
  EXPECT_EQ(server.Hits("/promo.mp4"), 1);
}

TEST_F(VideoPopulatorTest, ASecondCachedAddressAbortsTheFirstDownload) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  // This route never completes, so the first request can be done only through the abort.
  server.Route("/first.mp4", LoopbackRoute::Stall());
  server.Route("/second.mp4", LoopbackRoute::Body(kVideo));
  Serve(server);
  const auto first = Cached(server.Url("/first.mp4"), "First");
  const auto second = Cached(server.Url("/second.mp4"), "Second");
  node->cacheUrl.SetValue(first);
  // A shared copy keeps the request alive after the populator has replaced it, so its final state
  // can still be read.
  const std::shared_ptr<platform::WebRequest> firstRequest = populator->webRequest;
  ASSERT_TRUE(firstRequest);
  node->cacheUrl.SetValue(second);
  EXPECT_TRUE(firstRequest->isDone());
  EXPECT_EQ(firstRequest->error(), "Request aborted");
  ASSERT_TRUE(populator->webRequest);
  EXPECT_NE(populator->webRequest, firstRequest);
  std::vector<std::string> urls;
  ASSERT_TRUE(Until([&] {
    // The condition runs again and again while stepping, so it also notes an address the player
    // held only briefly, which a check at the end would miss.
    if (urls.empty() || urls.back() != player->url()) urls.push_back(player->url());
    return player->isPlaying();
  }));
  EXPECT_EQ(player->url(), second->Path());
  for (const std::string& url : urls) EXPECT_NE(url, first->Path()) << "the aborted download never plays";
  EXPECT_FALSE(first->Complete());
  EXPECT_TRUE(second->Complete());
  EXPECT_FALSE(populator->webRequest);
}

TEST_F(VideoPopulatorTest, OnlyHttpsAddressesAreDownloadedAndNothingIsWrittenForOthers) {
  LoopbackServer plain;
  // The file is there to be had, so a hit count of 0 means that no request was sent, not that one
  // failed.
  plain.Route("/promo.mp4", LoopbackRoute::Body(kVideo));
  plain.Start();
  node->videoClip.SetValue(Clip(10.0f));
  Step(3);
  ASSERT_TRUE(player->isPlaying());
  ExpectError("was not downloaded");
  for (const std::string& address : {plain.Url("/promo.mp4"), std::string("ftp://127.0.0.1/promo.mp4")}) {
    // The log is emptied for each address, so exactly one error has to name the one just refused.
    Log().Clear();
    node->cacheUrl.SetValue(Cached(address));
    EXPECT_FALSE(populator->webRequest) << address;
    ASSERT_EQ(Errors().size(), 1u) << address;
    EXPECT_NE(Errors()[0].find(address), std::string::npos) << Errors()[0];
    Step(3);
    EXPECT_TRUE(player->isPlaying()) << "the player keeps what it had";
  }
  EXPECT_EQ(plain.Hits("/promo.mp4"), 0);
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(VideoPopulatorTest, AFailedDownloadPlaysNothingAndTheNextAttemptStartsAfresh) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  // The failing answer has a body of its own, which must neither be played nor be left in front of
  // the next download.
  server.Route("/promo.mp4", LoopbackRoute::Status(500, "error page"));
  Serve(server);
  node->cacheUrl.SetValue(Cached(server.Url("/promo.mp4")));
  ASSERT_TRUE(Until([&] { return !populator->webRequest; }));
  // A new object with the same address and id, so it looks at the very file the failed attempt
  // would have produced.
  const auto cached = Cached(server.Url("/promo.mp4"));
  EXPECT_FALSE(cached->Complete());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(ready, 0);

  server.Route("/promo.mp4", LoopbackRoute::Body(kVideo));
  node->cacheUrl.SetValue(cached);
  ASSERT_TRUE(Until([&] { return player->isPlaying(); }));
  EXPECT_EQ(Read(cached->Path()), kVideo) << "the partial file went first";
  // One request for each value set: the failed download was not repeated by itself.
  EXPECT_EQ(server.Hits("/promo.mp4"), 2);
}

TEST_F(VideoPopulatorTest, NeedsAPlayerAndANodeAndDefaultsToThePlayersOwnAddress) {
  auto& bare = Widget<VideoPlayer>("Bare");
  bare.set_url("https://cdn.example.com/own.mp4");
  auto* withoutNode = bare.sceneObject().AddComponent<UiVideoPlayerPopulator>();
  withoutNode->videoPlayer = Ref<VideoPlayer>(&bare);
  // A player sits on the same object, but it is not picked up; the reference has to be assigned.
  auto* withoutPlayer = bare.sceneObject().AddComponent<UiVideoPlayerPopulator>();
  withoutPlayer->videoPlayerData = Node<UiDataStorageNodeVideoPlayer>("other");
  Step();
  EXPECT_FALSE(withoutNode->WasSetup());
  EXPECT_FALSE(withoutPlayer->WasSetup());

  auto* bound = bare.sceneObject().AddComponent<UiVideoPlayerPopulator>();
  bound->videoPlayer = Ref<VideoPlayer>(&bare);
  bound->videoPlayerData = Node<UiDataStorageNodeVideoPlayer>("own");
  Step();
  ASSERT_TRUE(bound->WasSetup());
  EXPECT_EQ(bound->url->Value(), std::optional<std::string>("https://cdn.example.com/own.mp4"));
  // With nothing assigned, the default cache entry is derived from the player's own address, under
  // a fixed category and with an id computed from that address.
  const CacheUrlPtr& own = bound->cacheUrl->ValueReference();
  EXPECT_EQ(own->Category(), "Internal");
  EXPECT_EQ(own->Id(), CacheUrl::GetId("https://cdn.example.com/own.mp4"));
  // An address that cannot be used gives an entry that is empty, not a null pointer, so callers
  // can ask it without a check.
  EXPECT_TRUE(UiVideoPlayerPopulator::DefaultCacheUrl("")->Empty());
  EXPECT_TRUE(UiVideoPlayerPopulator::DefaultCacheUrl("not an address")->Empty());
}

}  // namespace
}  // namespace tv::ui::populators::testing
