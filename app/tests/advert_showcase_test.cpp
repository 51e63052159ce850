// The job's advert counts: rewarded videos completed with a reward and
// interstitials shown, as the advert network stand-in recorded them.
#include <gtest/gtest.h>

#include "app/online/advert_showcase.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::app::testing {
namespace {

using platform::AdsShowOutcome;

class AdvertShowcaseTest : public platform::testing::EngineFixture {};

// Runs three rounds of one rewarded video and one interstitial, then leaves a fourth video
// unfinished. Of the videos, Watched counts while Cancelled and ShowFailed do not, giving 1; of
// the interstitials, Watched and Cancelled were both shown, giving 2.
TEST_F(AdvertShowcaseTest, OnlyWatchedVideosAndShownInterstitialsCount) {
  platform::AdsConfig config;
  config.rewarded.loadFrames = 1;
  config.rewarded.showFrames = 3;
  // The last video is still on screen when the counts are read: no reward yet.
  config.rewarded.showScript = {AdsShowOutcome::Watched, AdsShowOutcome::Cancelled, AdsShowOutcome::ShowFailed,
                                AdsShowOutcome::Watched};
  config.interstitial.loadFrames = 1;
  config.interstitial.showFrames = 3;
  config.interstitial.showScript = {AdsShowOutcome::Watched, AdsShowOutcome::ShowFailed, AdsShowOutcome::Cancelled};
  platform::AdsSdk& sdk = platform::AdsSdk::Install(engine(), config);
  ASSERT_TRUE(sdk.Init("key"));
  for (int show = 0; show < 3; ++show) {
    // Three frames cover the one-frame load; the six after each show cover its three frames on
    // screen, so one show is over before the next begins.
    Step(3);
    ASSERT_TRUE(sdk.IsRewardedAvailable()) << "show " << show;
    sdk.ShowRewarded("DefaultRewardedVideo");
    Step(6);
    sdk.LoadInterstitial();
    Step(3);
    sdk.ShowInterstitial("DefaultInterstitial");
    Step(6);
  }
  Step(3);
  sdk.ShowRewarded("DefaultRewardedVideo");
  // One frame of the three the video lasts, so its scripted Watched has not been reported yet.
  Step();

  AdvertShowcase adverts;
  adverts.Read(engine());
  EXPECT_EQ(adverts.counts().rewardedVideos, 1);
  EXPECT_EQ(adverts.counts().interstitials, 2) << "the one that failed to show is not counted";
  EXPECT_FALSE(adverts.ready()) << "no advert manager in this engine";
  EXPECT_EQ(adverts.Line(), "adverts: rv=1 int=2 asked-rv=0/0 asked-int=0/0 ready=no");
}

TEST_F(AdvertShowcaseTest, WithoutTheStandInNothingIsCounted) {
  AdvertShowcase adverts;
  adverts.Poll(engine());
  adverts.Read(engine());
  EXPECT_EQ(adverts.counts().rewardedVideos, 0);
  EXPECT_EQ(adverts.counts().interstitials, 0);
  EXPECT_EQ(adverts.rewardedAsked(), 0) << "no game manager to ask";
}

}  // namespace
}  // namespace tv::app::testing
