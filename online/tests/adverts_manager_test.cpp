// The advert manager over the mediation platform and the advert-network
// stand-in: the consent gate, requests, displays, banners, caps and the
// stored rewarded-video windows.
#include <string>
#include <vector>

#include "framework/save/save_game_manager.hpp"
#include "online/tests/advert_test_support.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"
#include "platform/engine/engine.hpp"

namespace tv::online::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(AdvertTest, BeforeConsentEveryQueryIsFalseAndTheNetworkIsNotAsked) {
  // The cap makes the later "not capped" answer meaningful: the same placement answers true once
  // consent is given, at the end of the test.
  Ads().caps["DefaultInterstitial"] = platform::AdsCap{100, 0};
  Start();
  adverts().Activate([] {});
  // The stand-in has a rewarded video long before consent.
  StepUntil([&] { return sdk().RewardedAvailable(); });
  // The extra frames leave room for the activation outcome, so the refusals below are due to the
  // missing consent and not to an unfinished activation.
  Step(5);
  ASSERT_TRUE(adverts().Activated());
  for (AdType type : {AdType::Interstitial, AdType::VideoReward, AdType::Banner}) {
    SCOPED_TRACE(ToString(type));
    EXPECT_FALSE(adverts().CanRequestAdvert(type));
    EXPECT_FALSE(adverts().HasAdvert(type));
    EXPECT_FALSE(adverts().RequestingAdvert(type));
    EXPECT_FALSE(adverts().DisplayingAdvert(type));
    EXPECT_FALSE(adverts().AdvertCapped(type, "DefaultInterstitial", [] {}));
    EXPECT_FALSE(adverts().RequestAdvert(type, [] {}, [](const std::string&) {}));
    EXPECT_FALSE(adverts().DisplayAdvert(type));
  }
  // Showing a banner that was never requested must not queue a load. The LoadBanner count after
  // consent would reveal one.
  adverts().HideBannerAdvert(false);
  EXPECT_EQ(adverts().RequestCount(), 0);

  // Calls made inside UpdateConsent carry this same frame number, hence the comparison below with
  // "at or after" instead of "after".
  const auto consentFrame = static_cast<std::int64_t>(engine().Times().frameCount);
  adverts().UpdateConsent(true, true);
  EXPECT_TRUE(adverts().Ready()) << "consent settles inside the activated action";
  for (const char* call : {"AdsSdk.LoadInterstitial", "AdsSdk.ShowInterstitial", "AdsSdk.ShowRewarded",
                           "AdsSdk.LoadBanner", "AdsSdk.IsInterstitialPlacementCapped",
                           "AdsSdk.IsRewardedPlacementCapped", "AdsSdk.IsBannerPlacementCapped"}) {
    for (auto frame : CallFrames(call)) EXPECT_GE(frame, consentFrame) << call;
  }
  // Consent opens the gate but starts no interstitial or banner load by itself. The first load has
  // to come from a request such as the next line's.
  EXPECT_EQ(Calls("AdsSdk.LoadInterstitial") + Calls("AdsSdk.LoadBanner"), 0u);
  EXPECT_TRUE(adverts().RequestAdvert(AdType::Interstitial));
  EXPECT_TRUE(adverts().AdvertCapped(AdType::Interstitial, "DefaultInterstitial"));
}

// The first three fields are what the player's device and answers supply, and the last two are
// what the platform must hold afterwards. The expected consent is also the value the network must
// receive.
struct ConsentCase {
  const char* country;
  bool ageConfirmed;
  bool consentGiven;
  bool expectAge;
  bool expectConsent;
};

class ConsentRegionTest : public AdvertTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentRegionTest, ConsentReachesTheNetworkAsTheRegionRuleSays) {
  const ConsentCase c = GetParam();
  // The fixture's constructor has already restarted with "US", so the new country needs a restart
  // of its own before Start.
  Config().device.locale_country = c.country;
  Restart();
  Start();
  adverts().Activate([] {});
  adverts().UpdateConsent(c.ageConfirmed, c.consentGiven);
  StepUntil([&] { return adverts().Ready(); });
  EXPECT_EQ(mediation().GdprAgeConfirmed(), c.expectAge);
  EXPECT_EQ(mediation().GdprConsentGiven(), c.expectConsent);
  EXPECT_EQ(sdk().Consent(), c.expectConsent);
  EXPECT_EQ(adverts().GdprApplicable(), std::string(c.country) == "DE");
}

// Outside the region the answers are overridden: "US" with false and false still yields true and
// true. In "DE" they pass through unchanged, so true and false stay true and false, and age
// confirmation alone does not count as consent.
INSTANTIATE_TEST_SUITE_P(Regions, ConsentRegionTest,
                         ::testing::Values(ConsentCase{"US", false, false, true, true},
                                           ConsentCase{"DE", false, false, false, false},
                                           ConsentCase{"DE", true, false, true, false},
                                           ConsentCase{"DE", true, true, true, true}));

TEST_F(AdvertTest, DoNotSellGoesToTheNetworkMetadataWithoutMakingReady) {
  Start();
  adverts().Activate([] {});
  // The choice is made right after Activate, before a frame has run, and must still be found in
  // the metadata once the activation has settled.
  adverts().UpdateCcpa(true);
  StepUntil([&] { return adverts().Activated(); });
  EXPECT_FALSE(adverts().Ready());
  EXPECT_EQ(sdk().MetaData("do_not_sell"), "true");
  adverts().UpdateCcpa(false);
  EXPECT_EQ(sdk().MetaData("do_not_sell"), "false");
  // The platform's region answer is optional and stays unset here, because the do-not-sell choice
  // is separate from the consent step.
  EXPECT_TRUE(mediation().GdprApplicable() == std::nullopt);
}

TEST_F(AdvertTest, RequestConsentLetsThePlatformSettleItThenRefusesAgain) {
  Start();
  // The call is legal only between Activate and readiness, and each end of that span has its own
  // message. The same call in the middle succeeds and leads to readiness.
  EXPECT_THROW_KIND_MSG(adverts().RequestConsent(), InvalidOperationException, "RequestConsent should not be called before Activate()");
  adverts().Activate([] {});
  adverts().RequestConsent();
  StepUntil([&] { return adverts().Ready(); });
  EXPECT_THROW_KIND_MSG(adverts().RequestConsent(), InvalidOperationException, "RequestConsent cannot be called after the manager is ready");
}

TEST_F(AdvertTest, RefusedRequestsLeaveTheCountAlone) {
  Ads().rewarded.loadFrames = 2;
  // A load of 20 frames keeps the first request outstanding while the second one is tried.
  Ads().interstitial.loadFrames = 20;
  Start();
  ActivateAndConsent();
  // Requested: a second one is refused while the first is outstanding.
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Interstitial));
  EXPECT_EQ(adverts().RequestCount(), 1);
  EXPECT_FALSE(adverts().RequestAdvert(AdType::Interstitial));
  EXPECT_EQ(adverts().RequestCount(), 1);
  EXPECT_TRUE(adverts().RequestingAdvert(AdType::Interstitial));
  // Loaded.
  StepUntil([&] { return adverts().HasAdvert(AdType::Interstitial); });
  // The count covers requests still waiting for an outcome, so it goes from 0 to 1 on the accepted
  // request and back to 0 when the load ends. The loaded advert itself is not counted, yet it
  // still blocks another request.
  EXPECT_EQ(adverts().RequestCount(), 0);
  EXPECT_FALSE(adverts().RequestAdvert(AdType::Interstitial));
  // On screen.
  ASSERT_TRUE(adverts().DisplayAdvert(AdType::Interstitial));
  EXPECT_TRUE(adverts().DisplayingAdvert(AdType::Interstitial));
  EXPECT_FALSE(adverts().RequestAdvert(AdType::Interstitial));
  // Hidden banner.
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Banner));
  StepUntil([&] { return adverts().HasAdvert(AdType::Banner); });
  // The banner has finished loading before it is hidden, so hiding does not free the slot for a
  // new request.
  adverts().HideBannerAdvert(true);
  EXPECT_FALSE(adverts().RequestAdvert(AdType::Banner));
  // Not supported.
  EXPECT_FALSE(adverts().RequestAdvert(AdType::OfferWall));
  // The refusals for a loaded, a displayed, a hidden and an unsupported advert have added nothing
  // to the count.
  EXPECT_EQ(adverts().RequestCount(), 0);
}

TEST_F(AdvertTest, FailedLoadAndFailedShowReachTheCallerWithTheNetworksText) {
  Ads().interstitial.fill = platform::AdsFill::Script;
  // One entry is used per load: the first request gets no fill and the second one does. The show
  // script then fails the only display, so both failure paths run in one test.
  Ads().interstitial.fillScript = {false, true};
  Ads().interstitial.failureDescription = "Mediation: no ad to show (code 509)";
  Ads().interstitial.showScript = {platform::AdsShowOutcome::ShowFailed};
  Ads().interstitial.showFailureDescription = "Show failed: activity is finishing";
  Start();
  ActivateAndConsent();
  std::vector<std::string> failures;
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Interstitial, [] { FAIL() << "no fill completes nothing"; },
                                      [&](const std::string& message) { failures.push_back(message); }));
  StepUntil([&] { return !failures.empty(); });
  EXPECT_THAT(failures, ElementsAre("Mediation: no ad to show (code 509)"));
  // The failed request is closed as well as reported. If it stayed outstanding, the second request
  // below would be refused.
  EXPECT_EQ(adverts().RequestCount(), 0);
  EXPECT_FALSE(adverts().HasAdvert(AdType::Interstitial));

  ASSERT_TRUE(adverts().RequestAdvert(AdType::Interstitial));
  StepUntil([&] { return adverts().HasAdvert(AdType::Interstitial); });
  std::vector<std::string> showErrors;
  // The callbacks are, in order, watched, cancelled and error. A failed show must reach the error
  // callback alone, so the other two fail the test when called.
  ASSERT_TRUE(adverts().DisplayAdvert(AdType::Interstitial, [] { FAIL(); }, [] { FAIL(); },
                                      [&](const std::string& message) { showErrors.push_back(message); }));
  StepUntil([&] { return !showErrors.empty(); });
  EXPECT_THAT(showErrors, ElementsAre("Show failed: activity is finishing"));
  EXPECT_FALSE(adverts().DisplayingAdvert(AdType::Interstitial));
}

TEST_F(AdvertTest, AnInterstitialWatchedCompletesWithoutTouchingTheRewardedRecord) {
  Start();
  ActivateAndConsent();
  std::vector<std::string> journal;
  // The manager's event and the caller's callback write to the same journal, so their order can be
  // checked: the caller hears first and the event follows.
  adverts().AdvertHasCompleted += [&](AdType type) { journal.push_back("completed " + ToString(type)); };
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Interstitial));
  StepUntil([&] { return adverts().HasAdvert(AdType::Interstitial); });
  ASSERT_TRUE(adverts().DisplayAdvert(AdType::Interstitial, [&] { journal.push_back("watched"); },
                                      [&] { journal.push_back("cancelled"); }));
  // The refusal does not depend on whether a rewarded video is loaded. An interstitial and a
  // rewarded video both fill the screen and exclude each other, while a banner can stay beside
  // either, as the two conflict queries show.
  EXPECT_FALSE(adverts().DisplayAdvert(AdType::VideoReward)) << "a full-screen advert is already on screen";
  EXPECT_TRUE(adverts().DisplayingConflictingAdvert(AdType::VideoReward));
  EXPECT_FALSE(adverts().DisplayingConflictingAdvert(AdType::Banner));
  StepUntil([&] { return !journal.empty(); });
  EXPECT_THAT(journal, ElementsAre("watched", "completed Interstitial"));
  // Neither the hourly record nor the completion time may be written, as both belong to rewarded
  // videos.
  EXPECT_FALSE(engine().Prefs().HasKey(std::string(AdvertManager::TrackingWindowListKey)));
  EXPECT_FALSE(engine().Prefs().HasKey(std::string(AdvertManager::RewardedVideoCompleteKey)));
  // No placement was given to DisplayAdvert, so the default for the type is used.
  EXPECT_EQ(sdk().ShowsOf(platform::AdsKind::Interstitial).at(0).placement, "DefaultInterstitial");
}

// The journal lists the callbacks expected for the outcome, in order. An extra, missing or swapped
// callback fails the comparison.
struct RewardCase {
  const char* name;
  platform::AdsShowOutcome outcome;
  bool rewardBeforeClose;
  std::vector<std::string> journal;
};

class RewardedOutcomeTest : public AdvertTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedOutcomeTest, TheCloseCompletesOneFrameLaterWithWhateverRewardCameByThen) {
  const RewardCase c = GetParam();
  Ads().rewarded.showScript = {c.outcome};
  // The show lasts several frames, so its end is a separate step from its start and can be waited
  // for.
  Ads().rewarded.showFrames = 10;
  Ads().rewardBeforeClose = c.rewardBeforeClose;
  Ads().rewardName = "Coins";
  Ads().rewardAmount = 5;
  Start();
  ActivateAndConsent();
  StepUntil([&] { return sdk().RewardedAvailable(); });
  ASSERT_TRUE(adverts().RequestAdvert(AdType::VideoReward));
  StepUntil([&] { return adverts().HasAdvert(AdType::VideoReward); });
  std::vector<std::string> journal;
  ASSERT_TRUE(adverts().DisplayAdvert(
      AdType::VideoReward, [&] { journal.push_back("watched"); }, [&] { journal.push_back("cancelled"); },
      [&](const std::string& message) { journal.push_back("error " + message); },
      [&](const std::string& name, double amount) { journal.push_back(name + " " + std::to_string(int(amount))); },
      "ExtraCoins"));
  // First the show has to end, then the expected number of callbacks has to arrive. The three
  // further frames give a surplus callback time to appear before the journals are compared.
  StepUntil([&] { return !sdk().CurrentShow(); });
  StepUntil([&] { return journal.size() == c.journal.size(); });
  Step(3);
  EXPECT_EQ(journal, c.journal);
  EXPECT_EQ(sdk().ShowsOf(platform::AdsKind::Rewarded).at(0).placement, "ExtraCoins");
  // The last entry decides whether a completion time must be stored: "watched" requires one, and
  // "cancelled" requires that there is none.
  const bool watched = !journal.empty() && journal.back() == "watched";
  EXPECT_EQ(engine().Prefs().HasKey(std::string(AdvertManager::RewardedVideoCompleteKey)), watched);
}

// The first two cases expect the same journal although the reward comes on different sides of the
// close. Because completion waits one frame after the close, a late reward still arrives before
// "watched". The third case has no reward and expects "cancelled" alone.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedOutcomeTest,
    ::testing::Values(RewardCase{"RewardBeforeClose", platform::AdsShowOutcome::Watched, true, {"Coins 5", "watched"}},
                      RewardCase{"RewardAfterClose", platform::AdsShowOutcome::Watched, false, {"Coins 5", "watched"}},
                      RewardCase{"ClosedWithoutReward", platform::AdsShowOutcome::Cancelled, true, {"cancelled"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(AdvertTest, ARewardedVideoAlreadyHeldCompletesTheRequestOneFrameLater) {
  Ads().rewarded.loadFrames = 1;
  Start();
  ActivateAndConsent();
  StepUntil([&] { return sdk().RewardedAvailable(); });
  // The spare frames let the network's availability report pass first, so the request meets a
  // video that is already held instead of one just arriving.
  Step(2);
  bool completed = false;
  ASSERT_TRUE(adverts().RequestAdvert(AdType::VideoReward, [&] { completed = true; }));
  EXPECT_TRUE(mediation().IsAdOfTypeRequested(AdType::VideoReward)) << "not inside the request";
  Step();
  EXPECT_TRUE(mediation().HasAdOfType(AdType::VideoReward)) << "the platform completes on the next frame";
  EXPECT_FALSE(completed) << "the caller hears it through the main-thread queue";
  Step();
  EXPECT_TRUE(completed);
}

TEST_F(AdvertTest, AWithdrawnRewardedVideoIsReplacedByTheNextOne) {
  Ads().rewarded.loadFrames = 1;
  Start();
  ActivateAndConsent();
  StepUntil([&] { return sdk().RewardedAvailable(); });
  ASSERT_TRUE(adverts().RequestAdvert(AdType::VideoReward));
  StepUntil([&] { return adverts().HasAdvert(AdType::VideoReward); });
  std::vector<std::string> availability;
  // The handler is attached after the first load, so the journal starts with the withdrawal and
  // does not contain the original arrival.
  adverts().AdvertHasBecomeAvailable += [&](AdType, bool available) { availability.push_back(available ? "yes" : "no"); };

  sdk().SetRewardedAvailable(false);
  Step(3);
  EXPECT_FALSE(adverts().HasAdvert(AdType::VideoReward));
  EXPECT_TRUE(mediation().UnloadedSet.count(AdType::VideoReward) > 0);
  // The network has nothing to offer at this point, so the request stays open and is completed by
  // the video that arrives next.
  ASSERT_TRUE(adverts().RequestAdvert(AdType::VideoReward)) << "a withdrawn video may be requested again";
  sdk().SetRewardedAvailable(true);
  Step(3);
  EXPECT_TRUE(adverts().HasAdvert(AdType::VideoReward));
  EXPECT_TRUE(mediation().UnloadedSet.empty()) << "the completed request clears the withdrawal";
  EXPECT_EQ(adverts().RequestCount(), 0);
  EXPECT_THAT(availability, ElementsAre("no", "yes")) << "the repeated report of the new video raises nothing";
}

TEST_F(AdvertTest, ACapLiftsOnceAndItsCallerHearsOnce) {
  // With a first value of 3, the placement is capped when first asked and free again within the
  // ten frames stepped below.
  Ads().caps["Boost"] = platform::AdsCap{3, 0};
  Start();
  ActivateAndConsent();
  int uncapped = 0;
  // The true answer also registers the callback, which the platform keeps until the cap lifts. The
  // waiting count goes from 0 to 1 here and returns to 0 once the callback has run.
  ASSERT_TRUE(adverts().AdvertCapped(AdType::VideoReward, "Boost", [&] { ++uncapped; }));
  EXPECT_EQ(mediation().WaitingCapCount(), 1u);
  Step(10);
  EXPECT_EQ(uncapped, 1);
  EXPECT_EQ(mediation().WaitingCapCount(), 0u);
  EXPECT_EQ(Calls("AdsSdk.IsRewardedPlacementCapped"), 4u) << "polled each frame until it lifted, then no more";
  // A placement that is not capped answers false and keeps no callback, since there is no later
  // moment to report. The counter therefore stays at 1 through the last frames.
  EXPECT_FALSE(adverts().AdvertCapped(AdType::VideoReward, "Boost", [&] { ++uncapped; }));
  EXPECT_FALSE(adverts().AdvertCapped(AdType::VideoReward, "", [&] { ++uncapped; }));
  EXPECT_EQ(mediation().WaitingCapCount(), 0u);
  Step(3);
  EXPECT_EQ(uncapped, 1);
}

TEST_F(AdvertTest, BannerPositionsOfOneSideReloadTheBannerOnce) {
  Start();
  ActivateAndConsent();
  std::vector<bool> toggles;
  // The handler is attached before the request, so the final list also shows that loading a banner
  // raises no toggle.
  adverts().BannerAdvertHasToggled += [&](bool visible) { toggles.push_back(visible); };
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Banner));
  StepUntil([&] { return sdk().BannerVisible(); });
  EXPECT_EQ(Calls("AdsSdk.LoadBanner"), 1u);

  // Both positions lie on the top side. The first call destroys the banner and plans a reload for
  // the next frame, and the second falls into that same reload, which leaves one DestroyBanner and
  // one new LoadBanner.
  adverts().SetBannerPosition(BannerPosition::Top);
  adverts().SetBannerPosition(BannerPosition::TopLeft);
  EXPECT_EQ(Calls("AdsSdk.DestroyBanner"), 1u);
  EXPECT_EQ(Calls("AdsSdk.LoadBanner"), 1u) << "the reload waits a frame";
  Step();
  EXPECT_EQ(Calls("AdsSdk.LoadBanner"), 2u);
  EXPECT_EQ(sdk().Log().Last("AdsSdk.LoadBanner")->args, (std::vector<std::string>{"BANNER", "Top", "DefaultBanner"}));
  EXPECT_EQ(mediation().BannerPosition(), BannerPosition::Top);
  // The further frames would expose a second reload planned by the TopLeft call, and they give the
  // new banner time to load.
  Step(20);
  EXPECT_EQ(Calls("AdsSdk.LoadBanner"), 2u);
  EXPECT_TRUE(adverts().HasAdvert(AdType::Banner));

  adverts().HideBannerAdvert(true);
  adverts().HideBannerAdvert(true);
  // This call goes straight to the platform, past the manager, so the platform has to ignore a
  // repeated hide by itself. Three hides end in one network call and one toggle.
  mediation().HideAd(AdType::Banner, true);
  EXPECT_EQ(Calls("AdsSdk.HideBanner"), 1u);
  EXPECT_FALSE(sdk().BannerVisible());
  adverts().HideBannerAdvert(false);
  EXPECT_TRUE(sdk().BannerVisible());
  EXPECT_EQ(Calls("AdsSdk.DisplayBanner"), 1u);
  EXPECT_EQ(Calls("AdsSdk.LoadBanner"), 2u) << "showing a loaded banner loads nothing";
  EXPECT_THAT(toggles, ElementsAre(false, true));
}

TEST_F(AdvertTest, ABannerHiddenWhileLoadingStaysHidden) {
  // A load of ten frames leaves the banner unfinished when the hide arrives.
  Ads().banner.loadFrames = 10;
  Start();
  ActivateAndConsent();
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Banner));
  adverts().HideBannerAdvert(true);
  EXPECT_EQ(Calls("AdsSdk.HideBanner"), 0u) << "nothing is on screen yet";
  // The request count returning to 0 marks the end of the load. The banner is then held by the
  // network but not shown, so the hide given earlier was remembered.
  StepUntil([&] { return adverts().RequestCount() == 0; });
  EXPECT_TRUE(sdk().BannerLoadedNow());
  EXPECT_FALSE(sdk().BannerVisible());
  EXPECT_TRUE(mediation().HidingAdOfType(AdType::Banner));
}

TEST_F(AdvertTest, TheRewardedRecordKeepsAWeekOfHoursNewestFirst) {
  Start();
  const std::int32_t hour = AdvertManager::EpochHour();
  // The entries are 2, 167, 168 and 200 hours old. Divided by 24 and rounded down they fall on
  // days 0, 6, 7 and 8, which are the keys expected below, each with its own count. The ages 167
  // and 168 sit on either side of the one-week limit.
  const std::string stored = "[{\"eh\":" + std::to_string(hour - 2) + ",\"rc\":3},{\"eh\":" +
                             std::to_string(hour - 167) + ",\"rc\":2},{\"eh\":" + std::to_string(hour - 168) +
                             ",\"rc\":9},{\"eh\":" + std::to_string(hour - 200) + ",\"rc\":1}]";
  engine().Prefs().SetString(std::string(AdvertManager::TrackingWindowListKey), stored);
  // Reading alone prunes nothing.
  EXPECT_EQ(adverts().DailyVideoRewardCount(), (std::map<std::int32_t, std::int32_t>{{0, 3}, {6, 2}, {7, 9}, {8, 1}}));
  EXPECT_EQ(engine().Prefs().GetString(std::string(AdvertManager::TrackingWindowListKey)), stored);

  // Tracking an interstitial must leave the text exactly as it was, so the entries over a week old
  // are still there for the next step to prune.
  adverts().TrackDebugAdvert(AdType::Interstitial);
  EXPECT_EQ(engine().Prefs().GetString(std::string(AdvertManager::TrackingWindowListKey)), stored);
  // Both calls fall into one entry for the current hour, with a count of 2, placed in front.
  // Writing also drops the entries aged 168 and 200 hours, while 167 stays. Day 0 then adds up to
  // 2 + 3 = 5.
  adverts().TrackDebugAdvert(AdType::VideoReward);
  adverts().TrackDebugAdvert(AdType::VideoReward);
  EXPECT_EQ(engine().Prefs().GetString(std::string(AdvertManager::TrackingWindowListKey)),
            "[{\"eh\":" + std::to_string(hour) + ",\"rc\":2},{\"eh\":" + std::to_string(hour - 2) +
                ",\"rc\":3},{\"eh\":" + std::to_string(hour - 167) + ",\"rc\":2}]");
  EXPECT_EQ(adverts().DailyVideoRewardCount(), (std::map<std::int32_t, std::int32_t>{{0, 5}, {6, 2}}));
}

TEST_F(AdvertTest, AWatchedRewardedVideoIsCountedAndTimed) {
  Start();
  ActivateAndConsent();
  StepUntil([&] { return sdk().RewardedAvailable(); });
  ASSERT_TRUE(adverts().RequestAdvert(AdType::VideoReward));
  StepUntil([&] { return adverts().HasAdvert(AdType::VideoReward); });
  bool watched = false;
  ASSERT_TRUE(adverts().DisplayAdvert(AdType::VideoReward, [&] { watched = true; }));
  StepUntil([&] { return watched; });
  // One real view writes the same kind of record as the debug tracking: a single entry for the
  // current hour with a count of 1.
  EXPECT_EQ(engine().Prefs().GetString(std::string(AdvertManager::TrackingWindowListKey)),
            "[{\"eh\":" + std::to_string(AdvertManager::EpochHour()) + ",\"rc\":1}]");
  EXPECT_NEAR(adverts().TimeSinceVideoRewardComplete(), 0.0, 0.1);
  // The stored completion time stays fixed, so the answer grows with the clock, from about 0 to
  // about 2 seconds.
  RunFor(2.0);
  EXPECT_NEAR(adverts().TimeSinceVideoRewardComplete(), 2.0, 0.1);
}

class UnreadableRecordTest : public AdvertTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableRecordTest, ReadsAsEmptyWithOneWarning) {
  Start();
  engine().Prefs().SetString(std::string(AdvertManager::TrackingWindowListKey), GetParam());
  EXPECT_THAT(adverts().DailyVideoRewardCount(), IsEmpty());
  // The second read meets the same bad text and must again give an empty result, without adding a
  // second warning.
  EXPECT_THAT(adverts().DailyVideoRewardCount(), IsEmpty());
  EXPECT_EQ(Log().Count(platform::LogType::Warning), 1u);
}

// The texts cover broken JSON, an object in place of the list, a string where a number belongs,
// entries that are plain numbers, a missing "rc", a fractional hour, a count beyond 32 bits and a
// null document. One bad entry makes the whole record read as empty.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableRecordTest,
                         ::testing::Values("{", "{\"eh\":1,\"rc\":2}", "[{\"eh\":\"1\",\"rc\":2}]", "[1,2]",
                                           "[{\"eh\":1}]", "[{\"eh\":1.5,\"rc\":2}]",
                                           "[{\"eh\":1,\"rc\":99999999999}]", "null"));

TEST_F(AdvertTest, AnEmptyOrMissingRecordMeansNeverWatched) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "[]");
    // Each round starts on a fresh engine, so the first one cannot affect the stored record or the
    // warning count of the second.
    Restart();
    if (!missing) engine().Prefs().SetString(std::string(AdvertManager::TrackingWindowListKey), "[]");
    Start();
    EXPECT_THAT(adverts().DailyVideoRewardCount(), IsEmpty());
    // With no completion stored, the last one counts as time zero, so the answer is the whole
    // current epoch time. A caller that waits for a minimum gap sees it as long past.
    EXPECT_DOUBLE_EQ(adverts().TimeSinceVideoRewardComplete(), framework::BaseManager::RealEpochSeconds());
    EXPECT_EQ(Log().Count(platform::LogType::Warning), 0u);
  }
}

TEST_F(AdvertTest, ThePlatformsFixedMessages) {
  Start();
  ActivateAndConsent();
  // The platform is called directly because the manager answers an invalid request with false,
  // whereas the platform throws. The checks build on each other: the interstitial is requested,
  // then loaded, then displayed, and each state has its own message.
  MediationAdvertPlatform& p = mediation();
  EXPECT_THROW_KIND_MSG(p.Initialise(&adverts(), "key", "", "", "", "", nullptr), InvalidOperationException, "Initialise: Already initialised");
  EXPECT_THROW_KIND_MSG(p.RequestAd(AdType::OfferWall, nullptr, nullptr), InvalidOperationException, "Advert of type: OfferWall: is not supported");
  // A value outside the enumeration is printed as its number, so even an invalid type gives a
  // readable message.
  EXPECT_THROW_KIND_MSG(p.RequestAd(static_cast<AdType>(9), nullptr, nullptr), InvalidOperationException, "Advert of type: 9: is not supported");
  p.RequestAd(AdType::Interstitial, nullptr, nullptr);
  EXPECT_THROW_KIND_MSG(p.RequestAd(AdType::Interstitial, nullptr, nullptr), InvalidOperationException,
                       "Advert of type: Interstitial: is already being requested");
  StepUntil([&] { return p.HasAdOfType(AdType::Interstitial); });
  EXPECT_THROW_KIND_MSG(p.RequestAd(AdType::Interstitial, nullptr, nullptr), InvalidOperationException,
                       "Advert of type: Interstitial: has already been loaded");
  EXPECT_THROW_KIND_MSG(p.DisplayAd(AdType::Banner, nullptr, nullptr, nullptr, nullptr, ""), InvalidOperationException,
                       "DisplayAd should not be called for banners as they are automatically displayed");
  EXPECT_THROW_KIND_MSG(p.DisplayAd(AdType::VideoReward, nullptr, nullptr, nullptr, nullptr, ""), InvalidOperationException,
                       "Ad type of: VideoReward: has not been loaded");
  p.DisplayAd(AdType::Interstitial, nullptr, nullptr, nullptr, nullptr, "");
  EXPECT_THROW_KIND_MSG(p.DisplayAd(AdType::Interstitial, nullptr, nullptr, nullptr, nullptr, ""), InvalidOperationException,
                       "Ad of type: Interstitial: is already being displayed");
  EXPECT_THROW_KIND_MSG(p.HideAd(AdType::Interstitial, true), InvalidOperationException, "Cannot hide advert of type: Interstitial");
  EXPECT_THROW(p.CloseAd(AdType::VideoReward), InvalidOperationException);
  EXPECT_THROW_KIND_MSG(p.SetBannerPosition(static_cast<BannerPosition>(7)), NotImplementedException, "Banner position: 7: is not yet implemented");
  EXPECT_THROW(p.IsAdOfTypeCapped(AdType::OfferWall, "Wall", nullptr), NotImplementedException);
  EXPECT_FALSE(p.IsAdOfTypeSupported(AdType::OfferWall));

  // The banner is requested last and through the manager. Once loaded, it is refused with the same
  // message as an interstitial, although it is displayed without a DisplayAd call.
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Banner));
  StepUntil([&] { return p.HasAdOfType(AdType::Banner); });
  EXPECT_THROW_KIND_MSG(p.RequestAd(AdType::Banner, nullptr, nullptr), InvalidOperationException, "Advert of type: Banner: has already been loaded");
}

TEST_F(AdvertTest, TheManagersFixedMessages) {
  TestAdvertManager::AppKey() = "";
  Start();
  EXPECT_THROW_KIND_MSG(adverts().UpdateConsent(true, true), InvalidOperationException, "UpdateConsent should not be called before Activate()");
  EXPECT_THROW_KIND_MSG(adverts().UpdateCcpa(true), InvalidOperationException, "UpdateCcpa should not be called before Activate()");
  EXPECT_THROW_KIND_MSG(adverts().GdprApplicable(), InvalidOperationException,
                       "AdvertManager is not activated - unable to obtain GdprApplicable status");
  // Without a key the back end stays uninitialised: nothing is available.
  EXPECT_FALSE(adverts().Activate([] {}));
  EXPECT_FALSE(adverts().Available());
  // A failed activation counts as none at all, so the message is the same as before the attempt.
  EXPECT_THROW_KIND_MSG(adverts().UpdateConsent(true, true), InvalidOperationException, "UpdateConsent should not be called before Activate()");
  EXPECT_EQ(Calls("AdsSdk.Init"), 0u);
}

TEST_F(AdvertTest, CallbackErrorsAreDroppedWhereThePlatformRunsThem) {
  Start();
  ActivateAndConsent();
  MediationAdvertPlatform& p = mediation();
  bool failedRan = false;
  // The completion callback throws on purpose. Its error must neither stop the rest of the
  // delivery nor be taken for a failed load, so the failure callback has to stay silent.
  p.RequestAd(AdType::Interstitial, [] { throw std::runtime_error("caller bug"); }, [&](const std::string&) {
    failedRan = true;
  });
  std::vector<bool> availability;
  p.AvailabilityEvent() += [&](AdType type, bool available) {
    if (type == AdType::Interstitial) availability.push_back(available);
  };
  StepUntil([&] { return p.HasAdOfType(AdType::Interstitial); });
  EXPECT_THAT(availability, ElementsAre(true)) << "delivery goes on after the failing callback";
  EXPECT_FALSE(failedRan);
  // Events for a type with nothing waiting change nothing.
  sdk().InterstitialReady();
  // These events arrive with no request or display to match. They must not create entries in the
  // two maps, and the interstitial loaded above has to stay loaded.
  sdk().InterstitialClosed();
  sdk().BannerLoadFailed(platform::AdsError{1, "late"});
  sdk().Rewarded(platform::AdsPlacement{"x", "Coins", 1});
  EXPECT_TRUE(p.RequestMap.empty());
  EXPECT_TRUE(p.DisplayMap.empty());
  EXPECT_THAT(p.LoadedSet, ElementsAre(AdType::Interstitial));
}

TEST_F(AdvertTest, ClicksAreReportedWithTheirPlacement) {
  Start();
  ActivateAndConsent();
  std::vector<std::string> clicks;
  mediation().ClickedEvent() += [&](AdType type, const std::string& placement) {
    clicks.push_back(ToString(type) + ":" + placement);
  };
  StepUntil([&] { return sdk().RewardedAvailable(); });
  ASSERT_TRUE(adverts().RequestAdvert(AdType::VideoReward));
  StepUntil([&] { return adverts().HasAdvert(AdType::VideoReward); });
  ASSERT_TRUE(adverts().DisplayAdvert(AdType::VideoReward, {}, {}, {}, {}, "Skin"));
  Step();
  // The click names no placement itself, so "Skin" in the report has to come from the show on
  // screen.
  sdk().ClickCurrentAd();
  Step();
  EXPECT_THAT(clicks, ElementsAre("VideoReward:Skin"));
}

TEST_F(AdvertTest, PrivacySegmentUserAndPauseReachTheNetwork) {
  Start();
  ActivateAndConsent();
  mediation().SetSegment(true, 4.99, "whales");
  mediation().SetUserId("player-1");
  adverts().RunOnPause(true);
  adverts().RunOnPause(false);
  // The log keeps arguments as text, and here the flag is written as "1", unlike the "true" of the
  // tracking call below.
  EXPECT_EQ(sdk().Log().Last("AdsSdk.SetSegment")->args, (std::vector<std::string>{"1", "4.99", "whales"}));
  EXPECT_EQ(sdk().Log().Last("AdsSdk.SetUserId")->args, (std::vector<std::string>{"player-1"}));
  // Pausing and resuming are both passed on, which gives two calls.
  EXPECT_EQ(Calls("AdsSdk.OnPause"), 2u);
  // The test never asks for tracking itself, so this entry has to come from activation and
  // consent.
  EXPECT_EQ(sdk().Log().Find("AdsSdk.SetNetworkTracking").at(0).args, (std::vector<std::string>{"true"}));
  // The application key is never recorded.
  for (const auto& call : sdk().Log().Entries())
    for (const auto& arg : call.args) EXPECT_EQ(arg.find("app-key-7f3a"), std::string::npos) << call.name;
}

}  // namespace
}  // namespace tv::online::testing
