// A forced fill wins over the simulation file's scripts for every advert type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/sdk/ads_fill_override.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform {
namespace {

using ::testing::ElementsAre;

class AdsFillOverrideTest : public testing::EngineFixture {};

// Runs one scripted configuration under each forced fill and expects three identical answers from
// three loads.
TEST_F(AdsFillOverrideTest, EveryTypeAnswersEveryLoadAsForced) {
  // Scripted to fill once and then never: the override must outlast the script.
  const char* scripted = R"({
    "interstitial": { "fill": [true], "loadFrames": 1 },
    "rewarded": { "fill": [false], "loadFrames": 1 },
    "banner": { "fill": [true, false], "loadFrames": 1 } })";
  // The lists hold one entry per load. The rewarded script says no fill, so `Always` has to turn a
  // refusal into availability, just as `Never` has to defeat the scripts that begin with a fill.
  struct Case {
    AdsFill fill;
    std::vector<std::string> interstitial, banner;
    bool rewardedAvailable;
  } cases[] = {
      {AdsFill::Never, {"failed", "failed", "failed"}, {"failed", "failed", "failed"}, false},
      {AdsFill::Always, {"ready", "ready", "ready"}, {"loaded", "loaded", "loaded"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill == AdsFill::Never ? "never" : "always");
    // Both rounds install an SDK, so each one restarts before it asks for `engine()`.
    Restart();
    AdsConfig config = AdsConfigFromJson(nlohmann::json::parse(scripted));
    OverrideAdsFill(config, c.fill);
    // The override has to empty the script as well as set the fill mode.
    for (const AdsTypeConfig* type : {&config.interstitial, &config.rewarded, &config.banner}) {
      EXPECT_EQ(type->fill, c.fill);
      EXPECT_TRUE(type->fillScript.empty());
    }
    AdsSdk& sdk = AdsSdk::Install(engine(), config);
    ASSERT_TRUE(sdk.Init("key"));
    std::vector<std::string> interstitial, banner;
    sdk.InterstitialReady += [&] { interstitial.push_back("ready"); };
    sdk.InterstitialLoadFailed += [&](const AdsError&) { interstitial.push_back("failed"); };
    sdk.BannerLoaded += [&] { banner.push_back("loaded"); };
    sdk.BannerLoadFailed += [&](const AdsError&) { banner.push_back("failed"); };
    for (int load = 0; load < 3; ++load) {
      sdk.LoadInterstitial();
      sdk.LoadBanner("BANNER", AdsBannerPosition::Bottom, "DefaultBanner");
      // Three frames outlast the one-frame load time, so each answer arrives before the next load
      // is requested.
      Step(3);
    }
    EXPECT_EQ(interstitial, c.interstitial);
    EXPECT_EQ(banner, c.banner);
    EXPECT_EQ(sdk.IsRewardedAvailable(), c.rewardedAvailable);
  }
}

// "never" and "Always" show that either case of the first letter is accepted, while the trailing
// space in "never " is not trimmed. "script" names a real fill mode but cannot be forced, and
// `OverrideAdsFill` refuses it too when called directly.
TEST_F(AdsFillOverrideTest, OnlyNeverAndAlwaysAreForcedFills) {
  EXPECT_EQ(ParseAdsFillOverride("never"), AdsFill::Never);
  EXPECT_EQ(ParseAdsFillOverride("Always"), AdsFill::Always);
  for (const char* bad : {"", "script", "sometimes", "never "}) EXPECT_EQ(ParseAdsFillOverride(bad), std::nullopt) << bad;
  AdsConfig config;
  EXPECT_THROW(OverrideAdsFill(config, AdsFill::Script), ArgumentException);
}

}  // namespace
}  // namespace tv::platform
