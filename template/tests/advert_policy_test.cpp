// The advert policy of the basic tier: the remote switches, the pacing of
// interstitials, the bypass, the request timer and the delayed request, and
// how a shown advert (real or simulated) holds the busy and mute tokens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "online/adverts/advert_manager.hpp"
#include "platform/av/audio_device.hpp"
#include "platform/engine/time.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/startup/standalone_template_initialiser.hpp"
#include "template/tests/game_manager_fixture.hpp"
#include "template/ui/template_panel_data.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"

namespace tv::tmpl::testing {
namespace {

using online::AdType;
using Outcome = ScriptedAdvertPlatform::Outcome;
using Reason = BaseTemplateGameManager::AdvertServedReason;

class AdvertPolicyTest : public GameManagerFixture {
 protected:
  // Started with a platform that activates and loads every request at once.
  void StartWithAdverts() {
    // The platform is put in place before the tiers start. The last wait matters too: without a
    // loaded rewarded video, a test that shows one at once would be refused.
    UsePlatform(std::make_shared<ScriptedAdvertPlatform>());
    StartTiers();
    RunUntilStarted();
    ASSERT_TRUE(engine().RunUntil([&] { return Game().HasAdvert(AdType::VideoReward); }, 1.0));
  }
  // Moves real time on by `seconds` in one frame (unscaled time moves by a capped frame only).
  void Later(double seconds) { Frame(seconds); }
  // Runs until the main-thread queue has handed the outcome over.
  void Settle() { Step(3); }

  // Counts rather than flags, so a callback that runs twice is noticed.
  struct Outcomes {
    int complete = 0;
    int cancelled = 0;
    std::vector<std::string> failed;
  };
  // The result says whether the request was accepted, not how it ended. The callbacks hold a
  // reference to `outcomes`, which must therefore live until none of them can run any more.
  bool ShowVideo(Outcomes& outcomes, const std::string& placement = "boost") {
    return Game().ShowVideoReward(
        Reason::Opportunity, [&outcomes] { ++outcomes.complete; }, [&outcomes] { ++outcomes.cancelled; },
        [&outcomes](const std::string& message) { outcomes.failed.push_back(message); }, placement);
  }
  // An advert's mute acts on the listener volume; the player's sound setting acts on the output
  // volume, which is checked separately.
  float Listener() { return platform::AudioDevice::Of(engine()).ListenerVolume(); }
};

// ---- switches and blocking ----------------------------------------------------------------

TEST_F(AdvertPolicyTest, TheRemoteSwitchesAndTheAdFreeModeBlockTheirTypes) {
  StartTiers();
  RunUntilStarted();
  // Segment patterns are made from the player's segment, whatever the authored tables make it.
  const std::string segment = Game().Segment();
  // The patterns below cut into the segment. For a segment "abc" the prefix pattern is "ab*" and
  // the single wildcard gives "?bc"; both match it.
  ASSERT_GE(segment.size(), 2u);
  const std::string prefix = segment.substr(0, 2) + "*";
  const std::string oneWild = "?" + segment.substr(1);
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    bool noAdsMode;
    bool interstitial, videoReward, banner, offerWall;  // blocked
  };
  // Disabling adverts blocks all four types, while ad-free mode leaves rewarded videos and the
  // offer wall open. A bypassed video also counts as blocked, because no advert may be used for
  // it. "?" stands for exactly one character, so "?" + segment is one too long to match.
  const Case cases[] = {
      {"defaults", {}, false, false, false, false, false},
      {"adverts disabled", {{"ads_disab", "true"}}, false, true, true, true, true},
      {"ad-free mode", {}, true, true, false, true, false},
      {"interstitials off", {{"inter_enab", "false"}}, false, true, false, false, false},
      {"banners off", {{"bann_enab", "0"}}, false, false, false, true, false},
      {"rewarded videos off", {{"rvs_enab", "off"}}, false, false, true, false, false},
      {"rewarded videos bypassed", {{"rvs_bypassed", "yes"}}, false, false, true, false, false},
      {"interstitials off for the segment", {{"no_inter_seg", prefix}}, false, true, false, false, false},
      {"interstitials off for another segment", {{"no_inter_seg", "x" + prefix}}, false, false, false, false, false},
      {"banners off for the segment", {{"no_bann_seg", segment}}, false, false, false, true, false},
      {"rewarded videos off for the segment", {{"no_rvs_seg", oneWild}}, false, false, true, false, false},
      {"rewarded videos bypassed for the segment", {{"byp_rvs_seg", "*"}}, false, false, true, false, false},
      {"a pattern of another length matches nothing", {{"no_rvs_seg", "?" + segment}}, false, false, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected columns hold only if the variables of the case before are gone: after "adverts
    // disabled", the ad-free case expects the offer wall open again.
    SetVariables(c.variables);
    // Set in every case, false included, so ad-free mode does not carry over into the next one.
    Game().SetNoAdsMode(c.noAdsMode);
    EXPECT_EQ(Game().IsAdvertBlocked(AdType::Interstitial), c.interstitial);
    EXPECT_EQ(Game().IsAdvertBlocked(AdType::VideoReward), c.videoReward);
    EXPECT_EQ(Game().IsAdvertBlocked(AdType::Banner), c.banner);
    EXPECT_EQ(Game().IsAdvertBlocked(AdType::OfferWall), c.offerWall);
  }
}

TEST_F(AdvertPolicyTest, ABlockedTypeIsNeitherRequestedNorShown) {
  auto scripted = std::make_shared<ScriptedAdvertPlatform>();
  // Requests stay unanswered until the test fails them, so it controls when each type may be asked
  // for again.
  scripted->loadAtOnce = false;
  UsePlatform(scripted);
  StartTiers();
  ASSERT_TRUE(engine().RunUntil([&] { return Adverts().RequestCount() > 0; }, 1.0));
  // Goes over every request made so far, including those failed in an earlier round.
  const auto failAll = [&] {
    for (std::size_t i = 0; i < scripted->requests.size(); ++i) scripted->FailRequest(i, "No fill");
  };
  failAll();
  RunUntilStarted();
  // The switch is thrown after the first video request was made and failed, so the count for
  // videos must stay at 1 from here on.
  SetVariable("rvs_enab", "false");
  // Nothing is loaded, so the next tick of the request timer asks again for what is not blocked.
  for (int second = 0; second < 11; ++second) {
    // Eleven seconds hold one tick of the ten-second timer but not two.
    RunFor(1.0);
    failAll();
  }
  EXPECT_EQ(scripted->RequestsOf(AdType::VideoReward), 1u) << "only the one before the switch";
  // One request from the start and one from the tick. This proves the timer did run, so the
  // missing video request is due to the switch.
  EXPECT_EQ(scripted->RequestsOf(AdType::Interstitial), 2u);
  Outcomes outcomes;
  EXPECT_FALSE(ShowVideo(outcomes));
  EXPECT_TRUE(scripted->displays.empty());
}

// ---- the bypass -----------------------------------------------------------------------------

TEST_F(AdvertPolicyTest, ABypassedRewardedVideoCompletesOnTheNextFrameWithoutAnAdvert) {
  struct Case {
    const char* variable;
    const char* value;
    bool videosEnabled;
  };
  // Both ways to bypass, the plain switch and the segment pattern, are tried with videos on and
  // off. With them off the bypass still wins over "rvs_enab".
  for (const Case& c : {Case{"rvs_bypassed", "true", true}, Case{"rvs_bypassed", "1", false},
                        Case{"byp_rvs_seg", "segment", true}, Case{"byp_rvs_seg", "*", false}}) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value + (c.videosEnabled ? "" : ", videos off"));
    FreshStart();
    StartWithAdverts();
    // The word "segment" in the table is swapped for the player's own segment, which is read once
    // the game has started.
    SetVariable(c.variable, std::string(c.value) == "segment" ? Game().Segment() : c.value);
    if (!c.videosEnabled) SetVariable("rvs_enab", "false");
    const float shownBefore = Game().AdvertShownTime();
    // A bypassed video can be shown although IsAdvertBlocked answers true for its type, so callers
    // offering the reward must ask this method.
    EXPECT_TRUE(Game().CanShowVideoReward("boost"));

    Outcomes outcomes;
    EXPECT_TRUE(ShowVideo(outcomes));
    EXPECT_EQ(outcomes.complete, 0) << "not within the call";
    EXPECT_FALSE(Game().Busy());
    // One frame brings the completion; the five after it show that it is not repeated.
    Step(1);
    EXPECT_EQ(outcomes.complete, 1);
    Step(5);
    EXPECT_EQ(outcomes.complete, 1);
    EXPECT_EQ(outcomes.cancelled, 0);
    EXPECT_TRUE(platform->displays.empty());
    EXPECT_FALSE(Game().Busy());
    EXPECT_FALSE(Game().SoundMuted());
    // The interstitial interval counts from this time, so a bypassed video does not push the next
    // interstitial back.
    EXPECT_EQ(Game().AdvertShownTime(), shownBefore) << "a bypassed video is no advert shown";
  }
}

TEST_F(AdvertPolicyTest, WithoutTheBypassADisabledRewardedVideoIsRefused) {
  StartWithAdverts();
  SetVariable("rvs_enab", "false");
  Outcomes outcomes;
  EXPECT_FALSE(ShowVideo(outcomes));
  // A bypassed video would complete on the next frame, so two frames would reveal a completion
  // queued in spite of the refusal.
  Step(2);
  EXPECT_EQ(outcomes.complete, 0);
  EXPECT_TRUE(platform->displays.empty());
}

// ---- pacing -----------------------------------------------------------------------------------

TEST_F(AdvertPolicyTest, InterstitialPacingFollowsTheIntervalAndTheBlockTimes) {
  struct Case {
    const char* name;
    bool firstSession;
    const char* interval;
    const char* block;
    const char* firstBlock;
    double afterStart;  // real seconds after the game start
    bool applicable;
  };
  // In the first session the first-session block counts: with 120, 100 s is too early and 125 s is
  // enough. If it is 0, the ordinary block of 60 applies, so 65 s passes. An ordinary block of 0
  // takes the interval's 120, so 100 s fails and 130 s passes. An interval of 0.5 refuses even
  // after 1000 s.
  const Case cases[] = {
      {"first session, inside the first-session block", true, "30", "60", "120", 100, false},
      {"first session, past the first-session block", true, "30", "60", "120", 125, true},
      {"later session, past the block", false, "30", "60", "120", 65, true},
      {"later session, inside the block", false, "30", "60", "120", 55, false},
      {"an interval below 1 switches interstitials off", false, "0.5", "60", "120", 1000, false},
      {"block 0 becomes the interval: inside", false, "120", "0", "0", 100, false},
      {"block 0 becomes the interval: past", false, "120", "0", "0", 130, true},
      {"first-session block 0 keeps the block", true, "30", "60", "0", 65, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshStart();
    StartWithAdverts();
    // A session count of 1 means the first session; 2 stands for any later one.
    Game().AnalyticsManager()->SetSessionCount(c.firstSession ? 1 : 2);
    SetVariable("ad_interval", c.interval);
    SetVariable("ad_blktme", c.block);
    SetVariable("ad_blktme_1", c.firstBlock);
    // The target lies on the real-time clock, so time already spent starting up is not added
    // twice. With the game started at 2, the clock at 3 and 65 s wanted, the target is 67 and the
    // step is 64.
    const double target = Game().GameStartTime() + c.afterStart;
    Later(target - RealTime());
    EXPECT_EQ(Game().InterstitialApplicable(), c.applicable);
    bool shown = false;
    // Showing must agree with the question asked just before; a refused interstitial returns false
    // and reaches no platform.
    EXPECT_EQ(Game().ShowInterstitial(Reason::Upgrade, [&] { shown = true; }, nullptr), c.applicable);
    EXPECT_EQ(platform->displays.size(), c.applicable ? 1u : 0u);
  }
}

TEST_F(AdvertPolicyTest, TheIntervalSeparatesAnInterstitialFromTheEndOfAnyAdvertShown) {
  StartWithAdverts();
  Game().AnalyticsManager()->SetSessionCount(2);
  SetVariable("ad_interval", "40");
  SetVariable("ad_blktme", "10");
  // Sixty seconds pass both the block of 10 and the interval of 40, so only the video below can
  // hold the interstitial back.
  Later(60);
  ASSERT_TRUE(Game().InterstitialApplicable());

  // A rewarded video ends at t: no interstitial before t + 40.
  Outcomes outcomes;
  ASSERT_TRUE(ShowVideo(outcomes));
  // Five seconds of viewing tell the end from the start: 39 s after the end is already 44 s after
  // the start, so an interval counted from the start would be over too soon.
  Later(5);
  platform->Finish(0, Outcome::Watched);
  Settle();
  ASSERT_EQ(outcomes.complete, 1);
  const float end = Game().AdvertShownTime();
  // The tolerance covers the few frames run by Settle() and the rounding to float.
  EXPECT_NEAR(end, RealTime(), 0.1);
  Later(39);
  EXPECT_FALSE(Game().InterstitialApplicable());
  // 39 + 1.5 gives 40.5 s since the end, just past the interval.
  Later(1.5);
  EXPECT_TRUE(Game().InterstitialApplicable());
}

// ---- displaying ---------------------------------------------------------------------------

TEST_F(AdvertPolicyTest, AShownAdvertHoldsOneBusyAndOneMuteTokenUntilItsOutcome) {
  struct Case {
    Outcome outcome;
    int complete, cancelled, failed;
    bool shownTimeMoves;
    bool reRequested;
  };
  // A cancelled advert was still on screen, so like a watched one it moves the shown time and
  // leads to a new request. A failed one does neither.
  const Case cases[] = {{Outcome::Watched, 1, 0, 0, true, true},
                        {Outcome::Cancelled, 0, 1, 0, true, true},
                        {Outcome::Failed, 0, 0, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    FreshStart();
    StartWithAdverts();
    const std::size_t requestsBefore = platform->RequestsOf(AdType::VideoReward);
    Outcomes outcomes;
    ASSERT_TRUE(ShowVideo(outcomes, "skin"));
    ASSERT_EQ(platform->displays.size(), 1u);
    EXPECT_EQ(platform->displays[0].placement, "skin");
    EXPECT_TRUE(Game().Busy());
    EXPECT_TRUE(Game().SoundMuted());
    EXPECT_EQ(Listener(), 0.0f);
    // The busy panel's canvas must be enabled while the token is held, so the player sees that
    // input is blocked.
    EXPECT_FALSE(Game().busyPanel()->PanelData()->rootCanvas->disabled.Value());
    Step(30);
    EXPECT_TRUE(Game().Busy()) << "held until the outcome";

    const float shownBefore = Game().AdvertShownTime();
    // The clock is moved on before the outcome, so a renewed shown time is sure to differ from the
    // old one.
    Later(2);
    platform->Finish(0, c.outcome);
    EXPECT_TRUE(Game().Busy()) << "the outcome arrives through the main-thread queue";
    Settle();
    EXPECT_EQ(outcomes.complete, c.complete);
    EXPECT_EQ(outcomes.cancelled, c.cancelled);
    EXPECT_EQ(outcomes.failed.size(), static_cast<std::size_t>(c.failed));
    if (c.failed) {
      EXPECT_EQ(outcomes.failed[0], "Show failed");
    }
    EXPECT_FALSE(Game().Busy());
    EXPECT_FALSE(Game().SoundMuted());
    EXPECT_EQ(Listener(), 1.0f);
    EXPECT_EQ(Game().AdvertShownTime() != shownBefore, c.shownTimeMoves);

    // Long enough for the request that follows an ending by one second.
    RunFor(1.5);
    EXPECT_EQ(platform->RequestsOf(AdType::VideoReward) > requestsBefore, c.reRequested);
  }
}

TEST_F(AdvertPolicyTest, AnAdvertEndingIsFollowedByARequestForItsTypeOneSecondLater) {
  StartWithAdverts();
  Outcomes outcomes;
  ASSERT_TRUE(ShowVideo(outcomes));
  platform->Finish(0, Outcome::Watched);
  // Stopping on the first frame that sees the completion keeps the start of the measurement exact
  // to about a frame.
  ASSERT_TRUE(engine().RunUntil([&] { return outcomes.complete == 1; }, 1.0));
  const double completed = RealTime();
  EXPECT_TRUE(Game().DelayedAdvertRequestPending());
  // A second delayed request while one is pending is dropped.
  Game().RequestAdvert(AdType::Interstitial, 0.1f);
  const std::size_t before = platform->RequestsOf(AdType::VideoReward);
  ASSERT_TRUE(engine().RunUntil([&] { return platform->RequestsOf(AdType::VideoReward) > before; }, 2.0));
  const double requested = RealTime();
  // The delay is counted in whole frames, so it may fall one frame short of a second or run up to
  // two frames over.
  EXPECT_GE(requested - completed, 1.0 - kFrame);
  EXPECT_LE(requested - completed, 1.0 + 2 * kFrame);
  EXPECT_FALSE(Game().DelayedAdvertRequestPending()) << "the dropped request was not kept for later";
}

TEST_F(AdvertPolicyTest, ShowingAnAdvertDoesNotUndoTheSoundSetting) {
  StartWithAdverts();
  Game().SetSoundEnabled(false);
  Outcomes outcomes;
  ASSERT_TRUE(ShowVideo(outcomes));
  platform->Finish(0, Outcome::Watched);
  Settle();
  ASSERT_EQ(outcomes.complete, 1);
  // Releasing the advert's mute restores the listener only; the output stays silent because the
  // player's setting rules it.
  EXPECT_EQ(platform::AudioDevice::Of(engine()).OutputVolume(), 0.0f);
  EXPECT_FALSE(Game().SoundEnabled());
}

TEST_F(AdvertPolicyTest, AnOutcomeArrivingAfterTheManagerShutDownIsDropped) {
  StartWithAdverts();
  Outcomes outcomes;
  ASSERT_TRUE(ShowVideo(outcomes));
  // The reference lets the test ask whether the first manager is destroyed after the restart has
  // replaced it.
  platform::Ref<TiersGameManager> first(&Game());
  TiersInitialiser().Restart();
  // The old manager must be gone first; otherwise the search below could find it, already started,
  // and end the wait too early.
  ASSERT_TRUE(engine().RunUntil([&] { return first.IsDestroyed(); }, 5.0));
  ASSERT_TRUE(engine().RunUntil(
      [&] {
        TiersGameManager* next = nullptr;
        // The pointer is read only after the lookup succeeds, since there may be no manager
        // between the two runs.
        return framework::ManagerRoot::Find()->TryGetManager(next) && next->GameStarted();
      },
      10.0));

  platform->Finish(0, Outcome::Watched);
  RunFor(2.0);
  EXPECT_EQ(outcomes.complete, 0);
  // Game() is now the second manager. The late outcome of the first one's advert must neither run
  // its callback nor disturb the tokens held here.
  EXPECT_FALSE(Game().Busy());
  EXPECT_FALSE(Game().SoundMuted());
}

TEST_F(AdvertPolicyTest, AButtonThatWaitedForAVideoReportsItsWaitOnceOneArrives) {
  TiersGameManager::script().maximumAdvertWaitTime = 1.0f;
  auto scripted = std::make_shared<ScriptedAdvertPlatform>();
  scripted->loadAtOnce = false;
  // "skin" stays capped, so a loaded video makes only "boost" available.
  scripted->cappedPlacements = {"skin"};
  UsePlatform(scripted);
  StartTiers();
  RunUntilStarted();
  ASSERT_FALSE(Game().CanShowVideoReward("boost"));
  Game().RegisterVideoRewardButton("boost");
  Game().RegisterVideoRewardButton("skin");
  // Five seconds exceed the one-second wait set above, yet nothing may be reported until a video
  // arrives.
  Later(5.0);
  const auto delays = [&] {
    std::vector<std::string> found;
    for (const auto& event : platform::AnalyticsSdk::Of(engine()).Events()) {
      // The empty check guards the access to the first argument, and rfind with position 0 tests
      // only whether the text starts with "RV_Delayed".
      if (event.name == "Design" && !event.args.empty() &&
          std::get<std::string>(event.args[0]).rfind("RV_Delayed", 0) == 0) {
        found.push_back(std::get<std::string>(event.args[0]));
      }
    }
    return found;
  };
  EXPECT_TRUE(delays().empty());

  // Finds the first video request; when there is none it returns the size, which the assertion
  // after it turns into a clean failure instead of a bad index.
  const std::size_t video = [&] {
    for (std::size_t i = 0; i < scripted->requests.size(); ++i)
      if (scripted->requests[i].type == AdType::VideoReward) return i;
    return scripted->requests.size();
  }();
  ASSERT_LT(video, scripted->requests.size());
  scripted->Load(video);
  Settle();
  // Reported for the placement that can now show a video, not for the capped one.
  EXPECT_THAT(delays(), ::testing::ElementsAre("RV_Delayed:boost"));
  // Availability is announced again in two ways, by another load and by a direct call, and neither
  // may repeat the report.
  scripted->Load(video);
  Game().OnAdvertManagerAdvertAvailable(AdType::VideoReward, true);
  Settle();
  EXPECT_THAT(delays(), ::testing::ElementsAre("RV_Delayed:boost")) << "a placement is reported once";
}

// ---- requests -----------------------------------------------------------------------------

TEST_F(AdvertPolicyTest, TheRequestTimerRunsInUnscaledTimeEveryTenSeconds) {
  // At scale 0 scaled time stands still, so the same counts in both passes prove that the timer
  // does not depend on it.
  for (const float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    FreshStart();
    auto scripted = std::make_shared<ScriptedAdvertPlatform>();
    scripted->loadAtOnce = false;
    UsePlatform(scripted);
    StartTiers();
    // Every answer fails, so each tick asks again.
    ASSERT_TRUE(engine().RunUntil([&] { return Adverts().RequestCount() > 0; }, 1.0));
    for (std::size_t i = 0; i < scripted->requests.size(); ++i) scripted->FailRequest(i, "No fill");
    RunUntilStarted();
    // Changed only after the start, so start-up runs at normal speed in both passes.
    platform::Time::SetTimeScale(timeScale);
    const std::size_t before = scripted->RequestsOf(AdType::Interstitial);
    const auto failAll = [&] {
      for (std::size_t i = 0; i < scripted->requests.size(); ++i) scripted->FailRequest(i, "No fill");
    };
    // In 21 seconds the timer ticks at about 10 and 20, which gives the two new requests expected.
    // Failing the answers every second leaves nothing loaded or pending that would make a tick
    // skip its request.
    for (int second = 0; second < 21; ++second) {
      RunFor(1.0);
      failAll();
    }
    EXPECT_EQ(scripted->RequestsOf(AdType::Interstitial) - before, 2u);
    EXPECT_EQ(scripted->RequestsOf(AdType::Banner), 0u);
    const auto frames = scripted->RequestFramesOf(AdType::Interstitial);
    // One request from the start and two from the ticks; the check also makes the two indices
    // below valid.
    ASSERT_GE(frames.size(), 3u);
    // Ten seconds are 600 frames at 60 frames a second, with two frames of tolerance.
    EXPECT_NEAR(static_cast<double>(frames[frames.size() - 1] - frames[frames.size() - 2]), 600.0, 2.0);
    // The scale is global, so it is put back before the next pass or test starts.
    platform::Time::SetTimeScale(1.0f);
  }
}

TEST_F(AdvertPolicyTest, WithoutBannerRequestsTheBannerStaysHidden) {
  StartWithAdverts();
  EXPECT_FALSE(Game().BannerVisible());
  // Asking for the banner has no effect where none is requested: neither the real banner nor its
  // debug form may appear.
  Game().SetBannerVisible(true);
  EXPECT_FALSE(Game().BannerVisible());
  ASSERT_NE(Game().bannerPanel(), nullptr);
  EXPECT_FALSE(Game().bannerPanel()->BannerVisible());
  EXPECT_FALSE(Game().bannerPanel()->DebugBannerVisible());
}

// ---- simulated adverts ------------------------------------------------------------------

class SimulatedAdvertTest : public AdvertPolicyTest {
 protected:
  // The editor flag is set before FreshStart(), so each test runs on a start that has seen it and
  // adverts are simulated.
  SimulatedAdvertTest() {
    Config().device.is_editor = true;
    FreshStart();
  }
};

TEST_F(SimulatedAdvertTest, SimulatedAdvertsFollowTheirOwnClockAndHoldTheTokens) {
  StartTiers();
  RunUntilStarted();
  ASSERT_TRUE(Game().ShowDebugAdverts());
  EXPECT_TRUE(Game().bannerPanel()->DebugBannerVisible());
  int availability = 0;
  // Gains count up and losses down, so 1 means availability was gained once more than it was lost.
  Game().VideoRewardAvailabilityHasChanged += [&](bool available) { availability += available ? 1 : -1; };
  Game().RequestAdvert(AdType::VideoReward);

  // Unavailable for 25 s from the start, and in the first 5 s of every 30 s.
  EXPECT_FALSE(Game().CanShowAdvert(AdType::VideoReward));
  // Moves the clock to 31 s: the first 25 s are over, but the second 30-second period is only 1 s
  // old. The next step reaches 36 s, outside the 5 s blackout.
  Later(31.0 - RealTime());
  EXPECT_FALSE(Game().CanShowAdvert(AdType::VideoReward)) << "inside the blackout";
  Later(5.0);
  EXPECT_TRUE(Game().CanShowAdvert(AdType::VideoReward));
  Step(1);
  EXPECT_EQ(availability, 1) << "the availability watch reported it";

  Outcomes outcomes;
  ASSERT_TRUE(ShowVideo(outcomes, "boost"));
  EXPECT_TRUE(Game().Busy());
  EXPECT_TRUE(Game().SoundMuted());
  EXPECT_EQ(Game().busyPanel()->Message(), "VideoReward<br><size=75%>\"boost\"");
  EXPECT_FALSE(Game().CanShowAdvert(AdType::Interstitial)) << "one simulated advert at a time";
  // Still running after 1.0 s and finished by 1.6 s, so the simulated video lasts somewhere
  // between the two.
  RunFor(1.0);
  EXPECT_EQ(outcomes.complete, 0);
  RunFor(0.6);
  EXPECT_EQ(outcomes.complete, 1);
  EXPECT_FALSE(Game().Busy());
  EXPECT_FALSE(Game().SoundMuted());
  EXPECT_EQ(Game().busyPanel()->Message(), "");
  EXPECT_EQ(Adverts().CurrentHourRewardedCount(), 1) << "the simulated view is counted";
  EXPECT_FALSE(Game().CanShowAdvert(AdType::VideoReward)) << "unavailable for 25 s after showing";
}

TEST_F(SimulatedAdvertTest, EscapeCancelsASimulatedAdvert) {
  StartTiers();
  RunUntilStarted();
  Game().AnalyticsManager()->SetSessionCount(2);
  SetVariable("ad_interval", "10");
  SetVariable("ad_blktme", "10");
  Game().RequestAdvert(AdType::Interstitial);
  // Both the block and the interval of 10 s are long past at 36 s, so neither can refuse the
  // interstitial.
  Later(36.0 - RealTime());
  ASSERT_TRUE(Game().CanShowAdvert(AdType::Interstitial));
  bool done = false;
  std::string failed;
  ASSERT_TRUE(Game().ShowInterstitial(Reason::LevelUp, [&] { done = true; },
                                      [&](const std::string& message) { failed = message; }));
  // Without a placement the panel shows fixed words and no quotation marks, unlike the quoted
  // "boost" of the video.
  EXPECT_EQ(Game().busyPanel()->Message(), "Interstitial<br><size=75%>default placement");
  // Ten frames are far less than a simulated advert lasts, so the completion can only come from
  // the key.
  Step(10);
  Device().Input().Key(platform::Key::Escape, true);
  Step(2);
  Device().Input().Key(platform::Key::Escape, false);
  EXPECT_TRUE(done) << "a cancelled interstitial runs the same completion";
  EXPECT_TRUE(failed.empty());
  EXPECT_FALSE(Game().Busy());
  EXPECT_FALSE(Game().SoundMuted());
  // Only rewarded views enter this count, so the interstitial leaves it at 0.
  EXPECT_EQ(Adverts().CurrentHourRewardedCount(), 0);
}

}  // namespace
}  // namespace tv::tmpl::testing
