// Time away as the idle economy pays it: the absence at the start of the game
// and at every resume, its caps, what a pause stores and when it stores
// nothing, a clock that was moved, the multiplier over an absence, the offline
// video's bonus, manager mode and the rewards left uncollected last time.
// Time is the stepped device clock, set to whole seconds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/objects/object_wrapper_events.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using Change = IdleTemplateGameManager::DeferredCurrencyChange;
using ChangePtr = IdleTemplateGameManager::DeferredCurrencyChangePtr;
using VideoEnd = EconomyGameManager::VideoEnd;

// Stored times and clock settings in the tests are written as offsets from this second, so an
// expected duration is the difference of two offsets: stored at kStart - 600 and started at kStart
// gives 600.
constexpr std::int32_t kStart = 1704067200;  // the device clock's default start
constexpr const char* kOfflineTimeKey = IdleTemplateGameManager::OfflineTimeKey;

// The recorders set up by BootHeld fill offlineEnded and the analytics log, and Popups and Logs
// turn those into strings the tests compare whole, so a missing, extra or reordered entry fails as
// well as a wrong amount. A test that needs handlers of its own in place before the absence is
// paid calls BootHeld, adds them, clears holdStart and runs to the scene's set-up itself; the
// others call Start.
class IdleOfflineTest : public IdleEconomyFixture {
 protected:
  // The small economy (yield 3 per cycle, currency 100) with cycles of 10 s:
  // an absence of d seconds earns 3 x d / 10. Absences pay through the popup
  // from 60 s, and count up to 2 h (4 h in manager mode). A watched offline
  // video triples the reward.
  static std::vector<EconomyRow> Rows(const std::vector<EconomyRow>& extra = {}) {
    // The globals row must stay first, because it is replaced through front(); extra rows
    // therefore go at the end. With the last argument of 10 as the cycle length, an absence of 600
    // s is 60 cycles of 3, which pays 180.
    std::vector<EconomyRow> rows = SmallEconomy();
    rows.front() = Globals(R"("minimumOfflineTime": 60, "maximumOfflineTime": 7200, )"
                           R"("maximumManagedOfflineTime": 14400, "offlineAdvertMultiplier": 3)",
                           10);
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
  }

  // Boots with the start of the game held where it asks CanStartGame (past
  // its waits for the adverts), then sets the clock to kStart; analytics and
  // the offline popups are recorded from before the scene is set up.
  EconomyGameManager& BootHeld(const std::vector<EconomyRow>& extra = {}) {
    // Set before the engine boots, so that the start of the game cannot pass its question before
    // the test has the clock and the recorders ready.
    EconomyGameManager::hooks.holdStart = true;
    GameData(Rows(extra));
    EconomyGameManager& economy = BootEconomy();
    RecordAnalytics();
    RecordOffline();
    // The two seconds move the stepped clock, so the clock is set to kStart only afterwards. In
    // the other order the start would see about kStart + 2, and the expected durations would be
    // off.
    RunFor(2.0);
    SetNow(kStart);
    return economy;
  }
  // BootHeld, then the start of the game runs to the scene's set-up.
  EconomyGameManager& Start(const std::vector<EconomyRow>& extra = {}) {
    EconomyGameManager& economy = BootHeld(extra);
    EXPECT_FALSE(economy.SceneSetUp()) << "held: nothing is paid before the scene is set up";
    EconomyGameManager::hooks.holdStart = false;
    RunUntilSceneSetUp();
    return economy;
  }

  // A fresh engine and store for the next case of a table.
  void Fresh() {
    // The engine goes first, so no running store holds the directory while it is removed; Restart
    // then finds no saved values. The recorded lists belong to the fixture and outlive the engine,
    // so they are emptied here too.
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    offlineEnded.clear();
    analyticsEvents.clear();
    // The hooks are static and survive a restart. Without this reset one case's scripted videos or
    // held start would carry over into the next, so a caller sets its hooks after Fresh, not
    // before.
    EconomyGameManager::hooks = EconomyHooks{};
  }

  // Gives -1 when the key is absent, so that "nothing stored" can be told from a stored 0.
  std::int32_t StoredOfflineTime() { return Store().HasKey(kOfflineTimeKey) ? Store().GetInt(kOfflineTimeKey, 0) : -1; }
  void Pause(bool paused) { engine().SetPaused(paused); }
  // Paused at `from`, resumed at `to` (seconds after kStart).
  void Away(std::int32_t from, std::int32_t to) {
    // The clock is set before each switch, since the pause stores the time it finds and the resume
    // measures up to the time it finds. No frame runs in between, so nothing but the pause and the
    // resume themselves can react to the jump.
    SetNow(kStart + from);
    Pause(true);
    SetNow(kStart + to);
    Pause(false);
  }
  // The resource events of the type, as "flow type id amount".
  std::vector<std::string> Logs(const std::string& type) const {
    std::vector<std::string> logs;
    // The type is matched with a space on both sides, so "Offline" does not also pick up the
    // "OfflineBonus" lines.
    for (const std::string& line : ResourceLog())
      if (line.find(" " + type + " ") != std::string::npos) logs.push_back(line);
    return logs;
  }
  std::vector<std::string> OfflineLogs() const { return Logs("Offline"); }
  std::vector<std::string> Popups() const {
    std::vector<std::string> popups;
    // The amount is the change's own, without what is linked to it. The invariant culture keeps
    // the text the same on any device locale.
    for (const OfflineEnded& ended : offlineEnded)
      popups.push_back(std::to_string(ended.duration) + " " +
                       platform::FormatNumber(ended.change->Amount(), "R", platform::Culture::Invariant()));
    return popups;
  }
};

// ---- the absence at the start of the game -------------------------------------------------------

TEST_F(IdleOfflineTest, TheAbsenceAtStartPaysByItsLengthWithinTheCap) {
  struct Case {
    const char* name;
    // Wider than the stored value because of the last case: kStart minus the smallest 32-bit
    // number is 3851550848, which a 32-bit integer cannot hold.
    std::optional<std::int64_t> storedAgo;  // seconds before kStart; none: nothing stored
    bool managerMode;
    std::vector<std::string> popups;  // "duration amount"
    // Currency moves only for an absence below the minimum, and deferred only for one paid through
    // the popup, so each case shows which of the two paths was taken.
    double currency;
    double deferred;
    std::vector<std::string> logs;
  };
  // The amounts follow from 3 per 10 s: 30 s is 3 cycles and pays 9, giving 109; 60 s pays 18;
  // 36000 s is cut to 7200 s, so 720 cycles pay 2160; the managed cap of 14400 s pays 4320. The
  // cap shows in the duration handed to the popup and to the log as well as in the amount.
  const std::vector<Case> cases = {
      {"30 s: credited at once without a popup, logged as 0", 30, false, {}, 109, 0, {"Source Offline 30 0"}},
      {"exactly the minimum: the popup", 60, false, {"60 18"}, 100, 18, {"Source Offline 60 18"}},
      {"10 h: capped at 2 h", 36000, false, {"7200 2160"}, 100, 2160, {"Source Offline 7200 2160"}},
      {"10 h in manager mode: the managed cap", 36000, true, {"14400 4320"}, 100, 4320, {"Source Offline 14400 4320"}},
      {"the first start: nothing stored, nothing paid", std::nullopt, false, {}, 100, 0, {}},
      {"stored at the start itself: under a second", 0, false, {}, 100, 0, {}},
      {"stored an hour after now: a clock set back pays nothing", -3600, false, {}, 100, 0, {}},
      {"stored at the earliest second there is: capped, not overflowed",
       static_cast<std::int64_t>(kStart) - std::numeric_limits<std::int32_t>::min(), false, {"7200 2160"}, 100, 2160,
       {"Source Offline 7200 2160"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The subtraction is done in 64 bits and only the result is narrowed. In the last case it
    // comes back to exactly the smallest 32-bit value, which is what gets stored.
    if (c.storedAgo) Store().SetInt(kOfflineTimeKey, static_cast<std::int32_t>(kStart - *c.storedAgo));
    if (c.managerMode) Store().SetInt(IdleTemplateGameManager::HasManagerKey, 1);
    EconomyGameManager& economy = Start();
    EXPECT_THAT(Popups(), ::testing::ElementsAreArray(c.popups));
    EXPECT_DOUBLE_EQ(economy.Currency(), c.currency);
    EXPECT_DOUBLE_EQ(economy.DeferredCurrency(), c.deferred);
    EXPECT_THAT(OfflineLogs(), ::testing::ElementsAreArray(c.logs));
    // Holds for every case, including the first start and the clock set back: the time last online
    // is the start itself, whatever was stored.
    EXPECT_EQ(economy.LastOnlineTime(), kStart);
  }
}

// Two amounts meet here: the 40 left from last time goes straight to the currency, 100 to 140,
// while the 600 s absence makes a new deferred 180. Releasing that one gives 320.
TEST_F(IdleOfflineTest, RewardsLeftUncollectedAreCreditedAtTheNextStartBeforeTheAbsence) {
  Store().SetString("IdleGameManager_DeferredSoftCurrency_0", "40");
  Store().SetInt(kOfflineTimeKey, kStart - 600);
  EconomyGameManager& economy = BootHeld();
  // Attached while the start is still held, so the credit of the old rewards is caught. A single
  // currency event in the list also proves that the popup's reward has not been paid yet.
  RecordEvents();
  EconomyGameManager::hooks.holdStart = false;
  RunUntilSceneSetUp();
  EXPECT_THAT(events, ElementsAre("Currency 100>140")) << "the popup's reward stays deferred";
  EXPECT_THAT(Popups(), ElementsAre("600 180"));
  EXPECT_DOUBLE_EQ(economy.DeferredCurrency(), 180);
  offlineEnded.front().change->Release();
  EXPECT_DOUBLE_EQ(economy.Currency(), 320);
  EXPECT_DOUBLE_EQ(economy.DeferredCurrency(), 0);
}

// ---- pause and resume ---------------------------------------------------------------------------

TEST_F(IdleOfflineTest, APauseStoresItsMomentAndFlushesTheProductsAndTheResumePaysTheAbsence) {
  EconomyGameManager& economy = Start();
  // Two products at the base value bring the currency from 100 to 102, the figure the later sums
  // build on. They stay accumulated until the pause flushes them to the log as one entry.
  economy.ProcessProduct(2, nullptr, 0);
  EXPECT_TRUE(Logs("Product").empty()) << "products wait for a flush";
  SetNow(kStart + 50);
  Pause(true);
  EXPECT_EQ(StoredOfflineTime(), kStart + 50);
  EXPECT_THAT(Logs("Product"), ElementsAre("Source Product 2 2"));
  EXPECT_EQ(economy.AccumulatedProduct(), 0);

  // The absence runs from the pause at 50 to the resume at 80, not from the start of the game. At
  // 30 s it is under the minimum of 60, so it is credited without a popup, and Popups below holds
  // the second absence alone.
  SetNow(kStart + 80);
  Pause(false);
  EXPECT_DOUBLE_EQ(economy.Currency(), 102 + 9) << "30 s away: 3 cycles credited at once";
  EXPECT_EQ(economy.LastOnlineTime(), kStart + 80);

  Away(100, 100 + 3600);
  EXPECT_THAT(Popups(), ElementsAre("3600 1080"));
  EXPECT_THAT(OfflineLogs(), ElementsAre("Source Offline 30 0", "Source Offline 3600 1080"));
  EXPECT_DOUBLE_EQ(economy.Currency(), 111) << "the popup's reward waits for its release";
}

// If the splash's pause overwrote the stored time, the hour before it would be lost. Kept, the
// absence runs from kStart - 3600 to kStart + 30: 3630 s, or 363 cycles of 3, which pays 1089.
TEST_F(IdleOfflineTest, PausesBeforeTheSceneIsSetUpNeitherStoreNorPay) {
  // The last session ended an hour before this start; the splash is paused for 30 s.
  Store().SetInt(kOfflineTimeKey, kStart - 3600);
  EconomyGameManager& economy = BootHeld();
  Away(0, 30);
  EXPECT_EQ(StoredOfflineTime(), kStart - 3600) << "the real absence's start is kept";
  EXPECT_TRUE(Popups().empty());
  EXPECT_DOUBLE_EQ(economy.Currency(), 100) << "the short pause is not paid";
  EXPECT_TRUE(OfflineLogs().empty());

  // The clock still stands at kStart + 30 from the resume, which is why the absence paid now
  // includes the splash's 30 s.
  EconomyGameManager::hooks.holdStart = false;
  RunUntilSceneSetUp();
  EXPECT_THAT(Popups(), ElementsAre("3630 1089")) << "the whole absence, once";
  EXPECT_THAT(OfflineLogs(), ElementsAre("Source Offline 3630 1089"));
}

TEST_F(IdleOfflineTest, AStoredTimeAfterNowPaysNothingAndIsReplacedAtTheNextPause) {
  // Written while the clock was a day ahead.
  Store().SetInt(kOfflineTimeKey, kStart + 86400);
  EconomyGameManager& economy = Start();
  EXPECT_TRUE(Popups().empty());
  // Starts at -1 so the check below proves that the call writes 0 even when it returns false.
  double reward = -1;
  EXPECT_FALSE(economy.GetManagedOfflineReward(reward));
  EXPECT_EQ(reward, 0);

  // The pause replaces the future time with kStart + 10. The resume leaves that value in the
  // store, so it still reads kStart + 10 after the absence has been paid.
  Away(10, 10 + 600);
  EXPECT_THAT(Popups(), ElementsAre("600 180")) << "the next absence counts from its own pause";
  EXPECT_EQ(StoredOfflineTime(), kStart + 10);
}

// ---- the multiplier over an absence -------------------------------------------------------------

TEST_F(IdleOfflineTest, AMultiplierThatRanOutWhileAwayEndsBeforeTheAbsenceIsPaidAtStart) {
  // Accepted an hour before this start and over 120 s later; the absence began 10 s after the acceptance.
  Store().SetInt(IdleTemplateOpportunityManager::OpportunityManagerMultiplierIdKey, 1);
  // Accepted at kStart - 3600 for 120 s, the multiplier ran out at kStart - 3480, 110 s into the
  // absence. Even that covered part is paid at 1 at the start of the game: 359 cycles of 3 give
  // 1077. A resume works differently and pays the covered part at the factor, as the next test
  // shows.
  Store().SetInt(std::string(IdleTemplateOpportunityManager::OpportunityManagerAcceptedKey) + "_timed_income_boost_1",
                 kStart - 3600);
  Store().SetInt(kOfflineTimeKey, kStart - 3590);
  EconomyGameManager& economy = BootHeld(
      {{"MetaDataStorageIdleMultiplierOpportunity",
        R"("id": 1, "offerDuration": 0, "duration": 120, "lockout": 0, "multiplier": 2)"}});
  // Both handlers write to one list, so the comparison checks their order: the multiplier must end
  // before the offline reward is worked out.
  std::vector<std::string>& log = events;
  economy.MultiplierHasEnded += [&log] { log.push_back("MultiplierHasEnded"); };
  economy.OfflineHasEnded += [&log](std::int32_t duration, const ChangePtr&) {
    log.push_back("OfflineHasEnded " + std::to_string(duration));
  };
  EconomyGameManager::hooks.holdStart = false;
  RunUntilSceneSetUp();
  EXPECT_THAT(events, ElementsAre("MultiplierHasEnded", "OfflineHasEnded 3590"));
  EXPECT_THAT(Popups(), ElementsAre("3590 1077")) << "at 1: the multiplier had ended";
}

TEST_F(IdleOfflineTest, AResumePaysThePartOfTheAbsenceTheMultiplierCoveredAtItsFactor) {
  // With scripted videos a video stays open until the test ends it through EndVideo. The
  // multiplier becomes active only after its video was watched, so accepting it is not enough.
  EconomyGameManager::hooks.scriptVideos = true;
  EconomyGameManager& economy = Start(
      {{"MetaDataStorageIdleMultiplierOpportunity",
        R"("id": 1, "offerDuration": 0, "duration": 120, "lockout": 0, "multiplier": 3)"}});
  IdleTemplateOpportunityManager* opportunities = economy.OpportunityManager();
  ASSERT_NE(opportunities, nullptr);
  ASSERT_TRUE(opportunities->HasMultiplier()) << "offered at the start";
  ASSERT_TRUE(opportunities->AcceptMultiplier());
  // The last entry is the video that the acceptance has just started; indexing from the end does
  // not depend on how many came before it.
  economy.EndVideo(economy.videos.size() - 1, VideoEnd::Watched);
  ASSERT_TRUE(opportunities->HasActiveMultiplier());

  struct Case {
    const char* name;
    std::int32_t from;
    std::int32_t to;
    const char* popup;
  };
  // Running from kStart to kStart + 120. Half of 80 s covered: 0.5 x 3 + 0.5 = 2.
  const std::vector<Case> cases = {
      {"wholly covered: at 3", 5, 65, "60 54"},
      {"half covered: at 2", 80, 160, "80 48"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offlineEnded.clear();
    // Pause and resume without a frame between: the multiplier has not been checked since.
    Away(c.from, c.to);
    EXPECT_THAT(Popups(), ElementsAre(c.popup));
  }
}

// ---- the offline video --------------------------------------------------------------------------

TEST_F(IdleOfflineTest, TheOfflineVideoAddsABonusLinkedToTheRewardOnlyWhenWatched) {
  struct Case {
    const char* name;
    bool starts;
    std::optional<VideoEnd> end;
    bool success;
    // When watched, the handed change holds only what comes on top: 100 x (3 - 1) = 200. The
    // original 100 is linked to it, so releasing the handed change credits 300.
    double bonus;     // the handed change's own amount
    double credited;  // by releasing the handed change (twice)
  };
  const std::vector<Case> cases = {
      {"watched: 100 x 3", true, VideoEnd::Watched, true, 200, 300},
      {"cancelled: the plain reward", true, VideoEnd::Cancelled, false, 100, 100},
      {"failed: the plain reward", true, VideoEnd::Failed, false, 100, 100},
      {"no video: the plain reward at once", false, std::nullopt, false, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    EconomyGameManager::hooks.scriptVideos = true;
    EconomyGameManager::hooks.videoStarts = c.starts;
    EconomyGameManager& economy = Start();
    // Making the change already counts its 100 as deferred: in the cases without success
    // DeferredCurrency is 100 before anything is released.
    auto reward = std::make_shared<Change>(economy, 100);
    std::vector<std::pair<bool, ChangePtr>> completed;
    economy.OfflineRewardAdvert(reward, [&completed](bool success, const ChangePtr& change) {
      completed.emplace_back(success, change);
    });
    // When no video starts, the callback has already run inside OfflineRewardAdvert, so there is
    // no video to look at or to end.
    if (c.end) {
      ASSERT_EQ(economy.videos.size(), 1u);
      EXPECT_EQ(economy.videos[0].placement, "offline_earnings");
      EXPECT_EQ(economy.videos[0].reason, AdvertServedReason::Offline);
      EXPECT_TRUE(completed.empty()) << "nothing before the video ends";
      economy.EndVideo(0, *c.end);
    }
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].first, c.success);
    const ChangePtr& handed = completed[0].second;
    EXPECT_EQ(handed == reward, !c.success) << "without success the reward itself comes back";
    EXPECT_DOUBLE_EQ(handed->Amount(), c.bonus);
    EXPECT_DOUBLE_EQ(handed->LinkedAmount(), c.credited);
    EXPECT_DOUBLE_EQ(economy.DeferredCurrency(), c.credited);
    EXPECT_THAT(Logs("OfflineBonus"), ::testing::ElementsAreArray(c.success ? std::vector<std::string>{"Source OfflineBonus 3 200"}
                                                                         : std::vector<std::string>{}));
    // The second release, and the release of the original reward after it, must add nothing. When
    // watched, the original was already credited through the link, and a second credit would give
    // 500 instead of 400.
    handed->Release();
    handed->Release();
    reward->Release();
    EXPECT_DOUBLE_EQ(economy.Currency(), 100 + c.credited) << "the chain is credited once";
    EXPECT_DOUBLE_EQ(economy.DeferredCurrency(), 0);
  }
}

TEST_F(IdleOfflineTest, TheOfflineVideoRefusesAMissingReward) {
  EconomyGameManager& economy = Start();
  EXPECT_THROW(economy.OfflineRewardAdvert(nullptr, nullptr), ArgumentNullException);
}

// ---- manager mode -------------------------------------------------------------------------------

TEST_F(IdleOfflineTest, ManagerModeRaisesTheCapAndItsEventAndItsOfferNeedsTheGamesSupport) {
  EconomyGameManager& economy = Start();
  // Counts the events, because the second SetHasManager(true) leaves the state as it was and must
  // raise none.
  int changes = 0;
  economy.ManagerStateHasChanged += [&changes] { ++changes; };
  EXPECT_EQ(economy.MaximumOfflineTime(), 7200);
  economy.SetHasManager(true);
  economy.SetHasManager(true);
  EXPECT_EQ(changes, 1) << "raised on a change only";
  EXPECT_TRUE(economy.HasManager());
  EXPECT_EQ(economy.MaximumOfflineTime(), 14400);
  EXPECT_EQ(economy.MaximumManagedOfflineTime(), 14400);
  EXPECT_DOUBLE_EQ(economy.MaximumOfflineReward(), 2160) << "the plain cap's reward, whatever the mode";
  EXPECT_DOUBLE_EQ(economy.MaximumManagedOfflineReward(), 4320);

  // The absence so far, capped, without a change made.
  Store().SetInt(kOfflineTimeKey, kStart - 20000);
  double reward = 0;
  EXPECT_TRUE(economy.GetManagedOfflineReward(reward));
  EXPECT_DOUBLE_EQ(reward, 4320);
  EXPECT_DOUBLE_EQ(economy.DeferredCurrency(), 0);

  struct Case {
    bool offer;
    bool supports;
    bool hasManager;
    bool available;
  };
  // The offer must be enabled in every available case; beyond that, either the game's support or a
  // manager already held is enough. The last case shows that a player with a manager keeps access
  // when the game does not support the offer.
  const std::vector<Case> cases = {
      {false, true, true, false},
      {true, true, false, true},
      {true, false, false, false},
      {true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offer) + std::to_string(c.supports) + std::to_string(c.hasManager));
    economy.SetManagerOfferEnabled(c.offer);
    EconomyGameManager::hooks.supportsManager = c.supports;
    economy.SetHasManager(c.hasManager);
    EXPECT_EQ(economy.ManagerAvailable(), c.available);
  }
}

// ---- availability of the economy's own videos --------------------------------------------------

TEST_F(IdleOfflineTest, ACappedPlacementReportsItsVideoOnceUncappedWithAVideoLoaded) {
  // Set before the start, so the placement is capped from the first availability report on.
  EconomyGameManager::hooks.cappedPlacements = {"level_up"};
  EconomyGameManager& economy = Start();
  std::vector<std::string>& seen = events;
  economy.BankCollectAvailabilityHasChanged += [&seen](bool on) { seen.push_back(on ? "bank on" : "bank off"); };
  economy.LevelUpAvailabilityHasChanged += [&seen](bool on) { seen.push_back(on ? "level up on" : "level up off"); };
  economy.OfflineEarningsAvailabilityHasChanged += [&seen](bool on) { seen.push_back(on ? "offline on" : "offline off"); };
  // Drops the callbacks gathered during the start, so the ones run below come from the next
  // availability report alone.
  economy.uncapped.clear();
  economy.VideoRewardAvailabilityHasChanged(true);
  EXPECT_THAT(events, ElementsAre("bank on", "offline on")) << "the capped placement waits";
  ASSERT_FALSE(economy.uncapped.empty());
  events.clear();
  ASSERT_TRUE(economy.HasAdvert(online::AdType::VideoReward)) << "the start-up loaded one";
  // Running the callbacks stands for the cap being lifted. The withheld report is expected exactly
  // once, and only for the placement that was capped.
  for (const auto& uncapped : economy.uncapped) uncapped();
  EXPECT_THAT(events, ElementsAre("level up on")) << "once the cap lifts, with a video loaded";
  events.clear();
  economy.VideoRewardAvailabilityHasChanged(false);
  EXPECT_THAT(events, ElementsAre("bank off", "level up off", "offline off")) << "unavailable is never capped";
}

// ---- the per-frame step -------------------------------------------------------------------------

TEST_F(IdleOfflineTest, ThePerFrameStepWithNothingOfferedOrDueAllocatesNothing) {
  // No rewarded video can be shown: every row is looked at, none offered.
  EconomyGameManager::hooks.scriptVideos = true;
  // Set before the start, because an offer made during it would put the later frames on a
  // different path from the one measured.
  EconomyGameManager::hooks.videosAvailable = false;
  EconomyGameManager& economy = Start(
      {{"MetaDataStorageIdleMultiplierOpportunity",
        R"("id": 1, "offerDuration": 0, "duration": 120, "lockout": 0, "multiplier": 2)"},
       {"MetaDataStorageIdleBoostOpportunity",
        R"("type": "Speed", "offerDuration": 30, "duration": 15, "lockout": 0, "multiplier": 2)"},
       {"MetaDataStorageIdleRewardOpportunity",
        R"("type": "Random", "offerDuration": 30, "duration": 1, "lockout": 0, "multiplier": 5)"}});
  IdleTemplateOpportunityManager* opportunities = economy.OpportunityManager();
  ASSERT_NE(opportunities, nullptr);
  framework::IObjectWrapperEvents& step = economy;
  // One step runs before counting begins, so first-time work stays out of the measurement. Its
  // result also shows that the economy is really updating, as a step that returned early would
  // allocate nothing and prove nothing.
  ASSERT_EQ(step.OnUpdate(), framework::UpdateState::Updating);
  ASSERT_FALSE(opportunities->HasMultiplier() || opportunities->HasBoost() || opportunities->HasReward());
  // Counting starts here, after the set-up and the assertions, so that their own allocations are
  // left out. A hundred frames also catch an allocation that does not happen on each frame.
  const platform::testing::AllocationScope allocations;
  for (int frame = 0; frame < 100; ++frame) step.OnUpdate();
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tv::tmpl::testing
