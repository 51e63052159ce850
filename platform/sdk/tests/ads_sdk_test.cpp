// The advert-network stand-in: scripted fills, shows and caps, the frames its
// events arrive on, and its simulation-file reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform {
namespace {

using ::testing::ElementsAre;

class AdsSdkTest : public testing::EngineFixture {
 protected:
  // Installs on the fixture's engine. Tests adjust the configuration beforehand and pass it in
  // whole.
  AdsSdk& Sdk(AdsConfig config = {}) { return AdsSdk::Install(engine(), std::move(config)); }
  std::uint64_t FrameNow() { return engine().Times().frameCount; }
};

// An answer comes on the frame after the latency has passed: requested at frame 0 with three load
// frames, it arrives at 4, and requested at 5 it arrives at 9. The third request, at frame 10,
// finds the advert from the second still unshown and is answered at 11, with no further wait for
// loading.
TEST_F(AdsSdkTest, LoadsAnswerAfterTheirLatencyAsTheFillScriptSays) {
  AdsConfig config;
  config.interstitial.fill = AdsFill::Script;
  config.interstitial.fillScript = {false, true};
  config.interstitial.loadFrames = 3;
  AdsSdk& sdk = Sdk(config);
  ASSERT_TRUE(sdk.Init("key"));
  std::vector<std::string> events;
  sdk.InterstitialReady += [&] { events.push_back("ready@" + std::to_string(FrameNow())); };
  sdk.InterstitialLoadFailed += [&](const AdsError& e) { events.push_back(e.description + "@" + std::to_string(FrameNow())); };
  sdk.LoadInterstitial();
  Step(5);
  sdk.LoadInterstitial();
  Step(5);
  sdk.LoadInterstitial();
  Step(5);
  EXPECT_THAT(events, ElementsAre("No fill@4", "ready@9", "ready@11"));
  // The log stamps a call with the frame it was made on, here the second load at frame 5, not the
  // frame of its answer.
  EXPECT_EQ(sdk.Log().Find("AdsSdk.LoadInterstitial").at(1).frame, 5);
}

// No load is requested anywhere: the start fetches the first video and each finished show fetches
// the next. The handlers are attached before `Init` so that the first "available" is caught.
TEST_F(AdsSdkTest, ARewardedShowRunsItsScriptAndLoadsTheNextVideo) {
  AdsConfig config;
  config.rewarded.loadFrames = 2;
  config.rewarded.showFrames = 4;
  config.rewarded.showScript = {AdsShowOutcome::Watched, AdsShowOutcome::Cancelled};
  AdsSdk& sdk = Sdk(config);
  std::vector<std::string> events;
  sdk.RewardedAvailabilityChanged += [&](bool available) { events.push_back(available ? "available" : "gone"); };
  sdk.Rewarded += [&](const AdsPlacement& p) { events.push_back(p.rewardName + ":" + p.placementName); };
  sdk.RewardedClosed += [&] { events.push_back("closed"); };
  sdk.Init("key");
  Step(4);
  ASSERT_TRUE(sdk.IsRewardedAvailable());
  sdk.ShowRewarded("Boost");
  // The show is current as soon as it is requested, before any frame has passed.
  EXPECT_EQ(sdk.CurrentShow()->placement, "Boost");
  Step(10);
  EXPECT_FALSE(sdk.CurrentShow());
  sdk.ShowRewarded("Boost");
  Step(10);
  // The watched show gives gone, reward, closed, available; the cancelled one gives the same
  // without the reward. The reward precedes the close because `rewardBeforeClose` is left at its
  // default.
  EXPECT_THAT(events, ElementsAre("available", "gone", "Reward:Boost", "closed", "available", "gone", "closed",
                                  "available"));
  EXPECT_EQ(sdk.ShowsOf(AdsKind::Rewarded).size(), 2u);
}

TEST_F(AdsSdkTest, ARewardAfterTheCloseComesOneFrameLater) {
  AdsConfig config;
  config.rewarded.loadFrames = 1;
  config.rewarded.showFrames = 2;
  config.rewardBeforeClose = false;
  AdsSdk& sdk = Sdk(config);
  sdk.Init("key");
  Step(3);
  // Zero marks an event not yet raised, so the assertion below tells a missing close apart from a
  // wrong gap between the two events.
  std::uint64_t closed = 0, rewarded = 0;
  sdk.RewardedClosed += [&] { closed = FrameNow(); };
  sdk.Rewarded += [&](const AdsPlacement&) { rewarded = FrameNow(); };
  sdk.ShowRewarded("p");
  Step(6);
  ASSERT_NE(closed, 0u);
  EXPECT_EQ(rewarded, closed + 1);
}

// "A" is capped for two checks, and every advert kind draws on the same count: the interstitial
// and rewarded checks use it up, so the banner check is free. "B" is capped by frame and frees
// itself at frame 3, however often it is asked. "C" has no entry and is never capped.
TEST_F(AdsSdkTest, CapsHoldForTheirChecksOrUntilTheirFrame) {
  AdsConfig config;
  config.caps["A"] = AdsCap{2, 0};
  config.caps["B"] = AdsCap{0, 3};
  AdsSdk& sdk = Sdk(config);
  EXPECT_TRUE(sdk.IsInterstitialPlacementCapped("A"));
  EXPECT_TRUE(sdk.IsRewardedPlacementCapped("A"));
  EXPECT_FALSE(sdk.IsBannerPlacementCapped("A"));
  EXPECT_TRUE(sdk.IsRewardedPlacementCapped("B"));
  Step(3);
  EXPECT_FALSE(sdk.IsRewardedPlacementCapped("B"));
  EXPECT_FALSE(sdk.IsRewardedPlacementCapped("C"));
}

// After a failed start a load still gets its one failure event and does not stay silent. The 20
// frames leave room for the default load time.
TEST_F(AdsSdkTest, AFailedStartFillsNothingAndTheKeyIsNeverRecorded) {
  AdsConfig config;
  config.initSucceeds = false;
  AdsSdk& sdk = Sdk(config);
  EXPECT_FALSE(sdk.Init("secret-app-key"));
  std::vector<std::string> failures;
  sdk.BannerLoadFailed += [&](const AdsError& e) { failures.push_back(e.description); };
  sdk.LoadBanner("BANNER", AdsBannerPosition::Top, "DefaultBanner");
  Step(20);
  EXPECT_THAT(failures, ElementsAre("No fill"));
  EXPECT_FALSE(sdk.RewardedAvailable());
  // Looks for a fragment of the key in every recorded argument, so a key logged as part of a
  // longer text is caught as well.
  for (const auto& call : sdk.Log().Entries())
    for (const auto& arg : call.args) EXPECT_EQ(arg.find("secret"), std::string::npos);
}

TEST_F(AdsSdkTest, WorkerDeliveryRaisesOnAnEngineWorker) {
  AdsConfig config;
  config.delivery = AdsDelivery::WorkerThread;
  config.interstitial.loadFrames = 0;
  AdsSdk& sdk = Sdk(config);
  sdk.Init("key");
  std::thread::id raisedOn;
  sdk.InterstitialReady += [&] { raisedOn = std::this_thread::get_id(); };
  sdk.LoadInterstitial();
  Step(3);
  // A default thread id belongs to no thread, so this first check proves that the handler ran at
  // all; the second proves that it ran off the test's own thread.
  EXPECT_NE(raisedOn, std::thread::id());
  EXPECT_NE(raisedOn, std::this_thread::get_id());
}

// `fill` takes either a list, which selects `Script` and fills the script, or the name of a mode,
// as for the banner.
TEST_F(AdsSdkTest, TheSimulationFileSetsTheScript) {
  const AdsConfig config = AdsConfigFromJson(nlohmann::json::parse(R"({
    "initSucceeds": false, "rewardBeforeClose": false,
    "interstitial": { "fill": [true, false], "loadFrames": 7, "show": ["Cancelled", "ShowFailed"] },
    "banner": { "fill": "Never", "failureDescription": "Empty" },
    "caps": { "Boost": { "checks": 2 } }, "delivery": "WorkerThread" })"));
  EXPECT_FALSE(config.initSucceeds);
  EXPECT_FALSE(config.rewardBeforeClose);
  EXPECT_EQ(config.interstitial.fill, AdsFill::Script);
  EXPECT_THAT(config.interstitial.fillScript, ElementsAre(true, false));
  EXPECT_EQ(config.interstitial.loadFrames, 7u);
  EXPECT_THAT(config.interstitial.showScript, ElementsAre(AdsShowOutcome::Cancelled, AdsShowOutcome::ShowFailed));
  EXPECT_EQ(config.banner.fill, AdsFill::Never);
  EXPECT_EQ(config.banner.failureDescription, "Empty");
  EXPECT_EQ(config.caps.at("Boost").checks, 2u);
  EXPECT_EQ(config.delivery, AdsDelivery::WorkerThread);
  // One bad value for each kind of check: an unknown fill name, a show script that is not a list,
  // a latency given as text, an unknown delivery and a root that is not an object.
  for (const char* bad : {R"({"interstitial": {"fill": "Sometimes"}})", R"({"rewarded": {"show": 3}})",
                          R"({"banner": {"loadFrames": "ten"}})", R"({"delivery": "Anywhere"})", R"([1])"}) {
    EXPECT_THROW(AdsConfigFromJson(nlohmann::json::parse(bad)), ArgumentException) << bad;
  }
}

}  // namespace
}  // namespace tv::platform
