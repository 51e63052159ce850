// The opportunity manager on the idle economy the template's start-up boots:
// when an opportunity may be offered, the offer and revocation times, the
// multiplier chain and its exchange, the one boost, the rewards, accepting
// through rewarded videos the test ends by hand, the factors as the economy
// reads them, what survives a restart, the analytics and a clock set back.
// Time is the stepped device clock, set to whole seconds before each check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "framework/startup/manager_root.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Opportunities = IdleTemplateOpportunityManager;
using BoostType = MetaDataStorageIdleBoostOpportunity::Type;
using RewardType = MetaDataStorageIdleRewardOpportunity::Type;
using VideoEnd = EconomyGameManager::VideoEnd;

constexpr std::int32_t kStart = 1704067200;  // the device clock's default start

// The authored values every opportunity row has.
struct Timing {
  // Zero means an offer without a time limit: it stays open until accepted or withdrawn for
  // another reason, and its stored offered time doesn't hold back the next offer.
  std::int32_t offerDuration = 0;
  std::int32_t duration = 60;
  // Seconds before the same row may be offered again. With the default of 0 a finished row can
  // come back at the very next check, so tests that expect silence afterwards need a lockout or
  // must stop checking.
  std::int32_t lockout = 0;
  float multiplier = 2;
};

// Returns a run of JSON members without the enclosing braces, so that the row builders below can
// append their own id or type. The multiplier is written with the invariant culture because JSON
// needs a point as the decimal separator whatever the locale.
std::string Fields(const Timing& timing) {
  return R"("offerDuration": )" + std::to_string(timing.offerDuration) + R"(, "duration": )" +
         std::to_string(timing.duration) + R"(, "lockout": )" + std::to_string(timing.lockout) +
         R"(, "multiplier": )" + platform::FormatNumber(timing.multiplier, "R", platform::Culture::Invariant());
}

EconomyRow MultiplierRow(std::int32_t id, const Timing& timing) {
  return {"MetaDataStorageIdleMultiplierOpportunity", Fields(timing) + R"(, "id": )" + std::to_string(id)};
}
// The type is the enum's name as text, such as "XP". The factor test passes the same text to
// EnumParse and expects it in the journal's lines, so the spelling must match the enum.
EconomyRow BoostRow(const std::string& type, const Timing& timing) {
  return {"MetaDataStorageIdleBoostOpportunity", Fields(timing) + R"(, "type": ")" + type + "\""};
}
EconomyRow RewardRow(const std::string& type, const Timing& timing) {
  return {"MetaDataStorageIdleRewardOpportunity", Fields(timing) + R"(, "type": ")" + type + "\""};
}

class OpportunityManagerTest : public IdleEconomyFixture {
 protected:
  // The hooks are static and so exist before any economy does; setting this in the constructor
  // means that the first boot already sees it. A test that wants the game's own video policy
  // switches it off again before calling Boot.
  OpportunityManagerTest() { EconomyGameManager::hooks.scriptVideos = true; }

  // The small economy (yield 3, product value 1) with the opportunity rows
  // and the global lockout, booted with the clock at kStart.
  Opportunities& Boot(const std::vector<EconomyRow>& opportunityRows, std::int32_t minimumLockout = 0) {
    std::vector<EconomyRow> rows = SmallEconomy();
    rows.front() = Globals(R"("minimumOpportunityLockout": )" + std::to_string(minimumLockout));
    rows.insert(rows.end(), opportunityRows.begin(), opportunityRows.end());
    GameData(rows);
    BootEconomy();
    SetNow(kStart);
    return Manager();
  }
  // Throws instead of using an ASSERT macro, which needs a function returning void. A missing
  // manager then fails the test at once rather than through a null reference.
  Opportunities& Manager() {
    Opportunities* manager = Economy().OpportunityManager();
    if (manager == nullptr) throw InvalidOperationException("the economy acquired no opportunity manager");
    return *manager;
  }
  void SetNow(std::int32_t epoch) {
    engine().Clock().SetUtcNow(platform::UtcTime(std::chrono::duration_cast<platform::Ticks>(std::chrono::seconds(epoch))));
  }
  // One check with the clock at kStart + `seconds`.
  void CheckAt(std::int32_t seconds) {
    // Calls Check directly without running a frame, so one call is exactly one decision of the
    // manager. Seconds that are skipped over aren't checked: going from 60 to 80 is a single step.
    SetNow(kStart + seconds);
    Manager().Check();
  }
  // Ends the last video asked for.
  void EndVideo(VideoEnd end) { Economy().EndVideo(Economy().videos.size() - 1, end); }

  // Every event of the manager, and the economy's relays of them, in order.
  // The economy listens from its registration on: a relay comes before the
  // journal's own line for the same event.
  void Journal() {
    // Call it once after each Boot: a second call on the same manager would subscribe again and
    // write every line twice, while a newly booted manager starts without these listeners. Events
    // fired before the call are missed, which is why tests that check the first offer call it
    // before their first check.
    Opportunities& manager = Manager();
    std::vector<std::string>& log = journal;
    manager.OnOffer += [&log](const MetaDataStorageIdleOpportunity* o) { log.push_back("Offer " + o->Placement()); };
    manager.OnOfferRevoked += [&log](const MetaDataStorageIdleOpportunity* o) {
      log.push_back("Revoked " + o->Placement());
    };
    manager.OnOfferActivated += [&log](const MetaDataStorageIdleOpportunity* o) {
      log.push_back("Activated " + o->Placement());
    };
    manager.OnComplete += [&log](const MetaDataStorageIdleOpportunity* o) { log.push_back("Complete " + o->Placement()); };
    // Progress values go to their own lists because running periods and open offers report them
    // repeatedly; in the journal they would drown the events whose exact order is compared.
    manager.OnProgress += [this](const MetaDataStorageIdleOpportunity*, float value) { progress.push_back(value); };
    manager.OnOfferProgress += [this](const MetaDataStorageIdleOpportunity*, float value, float remaining) {
      offerProgress.push_back({value, remaining});
    };
    EconomyGameManager& economy = Economy();
    economy.BoostHasStarted += [&log](BoostType type) { log.push_back("BoostHasStarted " + platform::EnumToString(type)); };
    economy.BoostHasEnded += [&log](BoostType type) { log.push_back("BoostHasEnded " + platform::EnumToString(type)); };
    economy.SpeedBoostHasStarted += [&log](double m) {
      log.push_back("SpeedBoostHasStarted " + platform::FormatNumber(m, "R", platform::Culture::Invariant()));
    };
    economy.SpeedBoostHasEnded += [&log] { log.push_back("SpeedBoostHasEnded"); };
    economy.MultiplierHasStarted += [&log] { log.push_back("MultiplierHasStarted"); };
    economy.MultiplierHasEnded += [&log] { log.push_back("MultiplierHasEnded"); };
  }
  // The journal since the last call.
  std::vector<std::string> Take() {
    // The swap leaves the journal empty, so each expectation covers everything since the previous
    // call. Comparing with an empty ElementsAre therefore proves that nothing was raised in
    // between, and a bare call discards events that a test doesn't care about.
    std::vector<std::string> taken;
    taken.swap(journal);
    return taken;
  }

  // The fallback -999 tells an absent key from the values that are really stored, among them the
  // -1 that the multiplier id takes when the chain ends.
  std::int32_t Stored(const std::string& key) { return Store().HasKey(key) ? Store().GetInt(key, 0) : -999; }
  // Each placement has its own offered and accepted time, stored under the base key, an underscore
  // and the placement. Tests use these to plant times as well as to read them.
  static std::string OfferedKey(const std::string& placement) {
    return std::string(Opportunities::OpportunityManagerOfferedKey) + "_" + placement;
  }
  static std::string AcceptedKey(const std::string& placement) {
    return std::string(Opportunities::OpportunityManagerAcceptedKey) + "_" + placement;
  }

  std::vector<std::string> journal;
  // Share of the running period that has passed. It is below zero while an exchanged multiplier's
  // stored start is still ahead of the clock.
  std::vector<float> progress;
  // One report on an open offer: the share of its offer duration that has passed, and what is left
  // of it.
  struct OfferProgress {
    float progress;
    float remaining;
  };
  std::vector<OfferProgress> offerProgress;
};

// ---- when an offer may be made ----------------------------------------------------------------

TEST_F(OpportunityManagerTest, CanOfferWeighsVideosTheOpportunitysOwnLockoutAndStoredTimes) {
  struct Case {
    const char* name;
    std::int32_t offerDuration;
    bool videos;
    std::int32_t offeredAgo;   // 0: nothing stored
    std::int32_t acceptedAgo;  // 0: nothing stored; negative: ahead of now
    bool expected;
  };
  // Ten years are 315360000 s; added to the clock's start that gives about 2.02 billion, still
  // below the 32-bit limit of 2147483647, so the planted time can't overflow.
  constexpr std::int32_t kYears = 10 * 365 * 86400;
  // The row used has a duration of 15 and a lockout of 60. Both stored times are weighed
  // separately and either can block. Acceptance blocks at 59 s and no longer at 60 s, so its
  // lockout runs from the accepted time itself and not from the end of the 15 s period, which
  // would give 75.
  const Case cases[] = {
      {"nothing stored", 20, true, 0, 0, true},
      {"no rewarded videos for the placement", 20, false, 0, 0, false},
      {"offered 59 s ago, lockout 60", 20, true, 59, 0, false},
      {"offered 60 s ago", 20, true, 60, 0, true},
      {"offered 10 s ago, but no offer duration", 0, true, 10, 0, true},
      {"accepted 59 s ago", 0, true, 0, 59, false},
      {"accepted 60 s ago", 0, true, 0, 60, true},
      {"offered long ago, accepted 30 s ago", 20, true, 500, 30, false},
      {"accepted ten years ahead: a clock set back", 0, true, 0, -kYears, true},
      {"offered ten years ahead", 20, true, -kYears, 0, true},
  };
  // The stored times live on disk and would leak into the next case, so each pass tears the engine
  // down, deletes the preference files while none is running, and starts over as on a new device.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    EconomyGameManager::hooks.videosAvailable = c.videos;
    Opportunities& manager = Boot({BoostRow("Income", {c.offerDuration, 15, 60, 2})});
    const std::int32_t now = kStart + 1000;
    // Written after the boot on purpose: CanOffer has to find them in the store when it is asked,
    // and would miss them if the manager had copied the times at start-up.
    if (c.offeredAgo != 0) Store().SetInt(OfferedKey("income_boost"), now - c.offeredAgo);
    if (c.acceptedAgo != 0) Store().SetInt(AcceptedKey("income_boost"), now - c.acceptedAgo);
    SetNow(now);
    const MetaDataStorageIdleOpportunity& row = *Economy().MetaDataStorage()->GetDataStorage<MetaDataStorageIdleBoostOpportunity>().at(0);
    EXPECT_EQ(manager.CanOffer(row), c.expected);
  }
}

// With an offer duration of 20 and a lockout of 60 the times are: first look at 0, offer at 0 + 60
// = 60, still open at 60 + 20 = 80, revoked at 81, offered again at 60 + 60 = 120. The global
// lockout is 0 here, so it can't be what delays the second offer.
TEST_F(OpportunityManagerTest, ARewardIsFirstOfferedOneLockoutAfterItWasFirstSeenAndRevokedAfterItsOfferDuration) {
  Opportunities& manager = Boot({RewardRow("Random", {20, 1, 60, 8})});
  Journal();
  const std::string key = OfferedKey("random_placement");
  CheckAt(0);
  EXPECT_EQ(Stored(key), kStart) << "the first look stamps the offered time";
  EXPECT_FALSE(manager.HasReward());
  CheckAt(59);
  EXPECT_THAT(Take(), ElementsAre());
  CheckAt(60);
  EXPECT_THAT(Take(), ElementsAre("Offer random_placement"));
  EXPECT_EQ(Stored(key), kStart + 60);
  EXPECT_TRUE(manager.HasReward());
  ASSERT_EQ(manager.RewardSet().size(), 1u);
  EXPECT_EQ(manager.RewardSet()[0]->type, RewardType::Random);

  CheckAt(80);
  EXPECT_THAT(Take(), ElementsAre()) << "revoked only strictly after the offer duration";
  // At 80 s the offer is 20 of its 20 s old, hence a progress of 1 and nothing remaining, although
  // this check still leaves it open.
  ASSERT_FALSE(offerProgress.empty());
  EXPECT_FLOAT_EQ(offerProgress.back().progress, 1.0f);
  EXPECT_FLOAT_EQ(offerProgress.back().remaining, 0.0f);
  CheckAt(81);
  EXPECT_THAT(Take(), ElementsAre("Revoked random_placement"));
  EXPECT_FALSE(manager.HasReward());
  EXPECT_FALSE(manager.AcceptReward(RewardType::Random)) << "a press after the revocation changes nothing";
  EXPECT_TRUE(Economy().videos.empty());
  CheckAt(119);
  EXPECT_THAT(Take(), ElementsAre()) << "its own lockout runs from the last offer";
  CheckAt(120);
  EXPECT_THAT(Take(), ElementsAre("Offer random_placement"));
}

// The reward's offer from second 0 runs out after 20 s and is revoked at 21. With a global lockout
// of 30 nothing of any kind may follow before 21 + 30 = 51, not even the multiplier, which has no
// lockout of its own.
TEST_F(OpportunityManagerTest, AfterARevocationTheGlobalLockoutHoldsBackEveryKind) {
  // Keeps the multiplier from being offered at the first check. Otherwise it would already be open
  // when the reward is revoked, and the silence at 50 would prove nothing.
  EconomyGameManager::hooks.unavailablePlacements = {"timed_income_boost_1"};
  Opportunities& manager = Boot({MultiplierRow(1, {0, 120, 0, 2}), RewardRow("Random", {20, 1, 1000, 8})}, 30);
  Journal();
  // Stands in for a first look made 1000 s ago, exactly the reward's lockout, so that it can be
  // offered at once. Without it the check at 0 would only stamp the time and the first offer would
  // come at 1000.
  Store().SetInt(OfferedKey("random_placement"), kStart - 1000);
  CheckAt(0);
  EXPECT_THAT(Take(), ElementsAre("Offer random_placement"));
  CheckAt(21);
  EXPECT_THAT(Take(), ElementsAre("Revoked random_placement"));
  // From here on the global lockout is the sole thing holding the multiplier back.
  EconomyGameManager::hooks.unavailablePlacements.clear();
  CheckAt(50);
  EXPECT_THAT(Take(), ElementsAre()) << "revoked at 21: nothing before 51";
  EXPECT_FALSE(manager.HasMultiplier());
  CheckAt(51);
  EXPECT_THAT(Take(), ElementsAre("Offer timed_income_boost_1"));
}

// At 40 s there are two reasons to withdraw the offer: its 30 s are over and no video is
// available. Both have to wait while the accepted video is on screen, because the player could
// still earn what was offered. Once the video is cancelled, the next check withdraws it.
TEST_F(OpportunityManagerTest, OffersAreWithdrawnWhenVideosGoButNeverWhileOneIsOnScreen) {
  Opportunities& manager = Boot({BoostRow("XP", {30, 15, 0, 2})});
  Journal();
  CheckAt(0);
  EXPECT_THAT(Take(), ElementsAre("Offer xp_boost"));
  ASSERT_TRUE(manager.AcceptBoost());
  EXPECT_TRUE(manager.AttemptingAccept());
  EconomyGameManager::hooks.videosAvailable = false;
  CheckAt(40);
  EXPECT_THAT(Take(), ElementsAre()) << "neither expiry nor unavailability withdraws it meanwhile";
  EndVideo(VideoEnd::Cancelled);
  EXPECT_FALSE(manager.AttemptingAccept());
  CheckAt(41);
  EXPECT_THAT(Take(), ElementsAre("Revoked xp_boost"));
  EXPECT_FALSE(manager.HasBoost());
}

// ---- accepting --------------------------------------------------------------------------------

TEST_F(OpportunityManagerTest, AVideoThatDoesNotStartOrIsNotWatchedStoresNothingAndLeavesTheOfferOpen) {
  // The end is used only when the video starts; for the first case its value has no effect.
  struct Case {
    const char* name;
    bool starts;
    VideoEnd end;
  };
  const Case cases[] = {{"does not start", false, VideoEnd::Cancelled},
                        {"cancelled", true, VideoEnd::Cancelled},
                        {"failed", true, VideoEnd::Failed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    EconomyGameManager::hooks.videoStarts = c.starts;
    Opportunities& manager = Boot({RewardRow("Vip", {0, 5, 0, 8})});
    Journal();
    CheckAt(0);
    EXPECT_THAT(Take(), ElementsAre("Offer vip_placement"));
    // The result says whether a video was started, not whether the reward was earned. The accepted
    // time is written when the video ends as watched, so in all three cases no key appears.
    EXPECT_EQ(manager.AcceptReward(RewardType::Vip), c.starts);
    if (c.starts) {
      ASSERT_EQ(Economy().videos.size(), 1u);
      EXPECT_EQ(Economy().videos[0].placement, "vip_placement");
      EXPECT_EQ(Economy().videos[0].reason, AdvertServedReason::Opportunity);
      EndVideo(c.end);
    }
    EXPECT_FALSE(manager.AttemptingAccept());
    EXPECT_FALSE(Store().HasKey(AcceptedKey("vip_placement")));
    EXPECT_FALSE(manager.HasActiveReward());
    // An offer duration of 0 keeps the offer open for 100 s and beyond, which shows that the
    // failed attempt itself didn't use it up.
    CheckAt(100);
    EXPECT_THAT(Take(), ElementsAre()) << "still on offer";
    EXPECT_TRUE(manager.HasReward());
    EXPECT_FALSE(manager.AcceptReward(RewardType::Offer1)) << "no reward of that type is offered";
  }
}

TEST_F(OpportunityManagerTest, AWatchedRewardRunsCompletesAndPaysThroughTheEconomyOnlyWhenSomeoneListens) {
  struct Case {
    const char* name;
    bool listener;
  };
  for (const Case& c : {Case{"with a listener", true}, Case{"without", false}}) {
    SCOPED_TRACE(c.name);
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    Opportunities& manager = Boot({RewardRow("Offer4", {0, 5, 0, 8})});
    Journal();
    std::vector<std::string> rewards;
    // Copied out of the handler so that the amount can still be read after the check that raised
    // the event has returned.
    IdleTemplateGameManager::DeferredCurrencyChangePtr change;
    if (c.listener) {
      Economy().RewardHasTriggered += [&](RewardType type, const IdleTemplateGameManager::DeferredCurrencyChangePtr& made) {
        rewards.push_back(platform::EnumToString(type));
        change = made;
      };
    }
    // The baseline is read before anything is accepted, so that the case without a listener can
    // show that the deferred amount didn't move at all.
    const double deferred = Economy().DeferredCurrency();
    CheckAt(0);
    ASSERT_TRUE(manager.AcceptReward(RewardType::Offer4));
    // The video ends 2 s after the press, and the 5 s count from there: still running at 6,
    // complete at 7. A period ends as soon as its duration is reached, whereas an offer is revoked
    // only once its duration is exceeded.
    SetNow(kStart + 2);
    EndVideo(VideoEnd::Watched);
    EXPECT_EQ(Stored(AcceptedKey("offer4_placement")), kStart + 2);
    EXPECT_TRUE(manager.HasActiveReward());
    CheckAt(6);
    EXPECT_THAT(Take(), ElementsAre("Offer offer4_placement", "Activated offer4_placement"));
    CheckAt(7);
    EXPECT_THAT(Take(), ElementsAre("Complete offer4_placement"));
    EXPECT_FALSE(Store().HasKey(AcceptedKey("offer4_placement"))) << "completion deletes the accepted time";
    // Although the row has neither a lockout nor an offer duration, the check that completes it
    // doesn't offer it again; that is left to a later check.
    EXPECT_FALSE(manager.HasReward());
    if (c.listener) {
      EXPECT_THAT(rewards, ElementsAre("Offer4"));
      ASSERT_NE(change, nullptr);
      EXPECT_DOUBLE_EQ(change->Amount(), 3.0 * 8) << "the yield times the reward's multiplier";
      EXPECT_DOUBLE_EQ(Economy().DeferredCurrency(), deferred + 24);
    } else {
      EXPECT_DOUBLE_EQ(Economy().DeferredCurrency(), deferred) << "nothing deferred that nobody could collect";
    }
  }
}

// The offers have no time limit, so they pile up instead of replacing one another. Four checks for
// three rows leave two to spare after both permitted rewards are out, enough for the held type to
// appear if it were merely late.
TEST_F(OpportunityManagerTest, SeveralRewardsAreOfferedOneACheckAndAcceptedByType) {
  EconomyGameManager::hooks.heldRewardTypes = {RewardType::Offer2};
  Opportunities& manager =
      Boot({RewardRow("Offer1", {0, 5, 0, 2}), RewardRow("Offer2", {0, 5, 0, 2}), RewardRow("Offer3", {0, 5, 0, 2})});
  CheckAt(0);
  EXPECT_EQ(manager.RewardSet().size(), 1u);
  CheckAt(1);
  CheckAt(2);
  CheckAt(3);
  std::vector<RewardType> types;
  for (const MetaDataStorageIdleRewardOpportunity* reward : manager.RewardSet()) types.push_back(reward->type);
  // Compared without regard to order, since which reward comes first isn't part of what is tested.
  // The accept calls below likewise go by type and not by position in the set.
  EXPECT_THAT(types, ::testing::UnorderedElementsAre(RewardType::Offer1, RewardType::Offer3))
      << "a type the game holds back is never offered";
  EXPECT_FALSE(manager.AcceptReward(RewardType::Offer2));
  EXPECT_TRUE(manager.AcceptReward(RewardType::Offer3));
  ASSERT_EQ(Economy().videos.size(), 1u);
  EXPECT_EQ(Economy().videos[0].placement, "offer3_placement");
}

// ---- the multiplier chain ---------------------------------------------------------------------

TEST_F(OpportunityManagerTest, AcceptingTheNextMultiplierWith40SecondsLeftRunsThemPlus300AtTheNewFactor) {
  // Traced in seconds: the first link is accepted at 0 and would end at 120. The second is
  // accepted at 80 with 40 s left, so its start is stored as 80 + 40 = 120 and its end is 120 +
  // 300 = 420.
  Opportunities& manager = Boot({MultiplierRow(1, {0, 120, 0, 2}), MultiplierRow(2, {0, 300, 0, 3})});
  Journal();
  CheckAt(0);
  // The id is stored when the first link is offered, before anyone accepts it. Whether it runs is
  // decided by the accepted time, so the id alone doesn't make a multiplier active.
  EXPECT_EQ(Stored(Opportunities::OpportunityManagerMultiplierIdKey), 1);
  ASSERT_TRUE(manager.AcceptMultiplier());
  EndVideo(VideoEnd::Watched);
  EXPECT_THAT(Take(), ElementsAre("Offer timed_income_boost_1", "MultiplierHasStarted", "Activated timed_income_boost_1"));
  EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), 2.0);
  EXPECT_EQ(manager.MultiplierEndTime(), kStart + 120);
  CheckAt(1);
  EXPECT_THAT(Take(), ElementsAre("Offer timed_income_boost_2")) << "the next link is offered while one runs";
  ASSERT_NE(manager.NextMultiplier(), nullptr);

  SetNow(kStart + 80);
  ASSERT_TRUE(manager.AcceptMultiplier());
  EXPECT_FALSE(manager.AcceptMultiplier()) << "a second press while the video is on screen";
  EXPECT_EQ(Economy().videos.size(), 2u);
  EndVideo(VideoEnd::Watched);
  // The exchange raises no MultiplierHasEnded and no Complete for the first link: it is replaced,
  // not finished. A listener that pairs starts with ends has to allow for two starts in a row.
  EXPECT_THAT(Take(), ElementsAre("MultiplierHasStarted", "Activated timed_income_boost_2"));
  EXPECT_EQ(Stored(Opportunities::OpportunityManagerMultiplierIdKey), 2);
  EXPECT_EQ(manager.NextMultiplier(), nullptr);
  EXPECT_EQ(Stored(AcceptedKey("timed_income_boost_2")), kStart + 120) << "starts when the old one would have ended";
  EXPECT_EQ(manager.MultiplierEndTime(), kStart + 80 + 40 + 300);
  EXPECT_FLOAT_EQ(manager.MultiplierValue(), 3.0f);
  EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), 3.0) << "its factor applies at once";
  // Drops the values reported by earlier checks, so that the single entry below must come from the
  // check at 90 and from the new link alone. That check is 30 s before the stored start at 120.
  progress.clear();
  CheckAt(90);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_LT(progress[0], 0.0f) << "negative for the first 40 s";
  CheckAt(419);
  EXPECT_THAT(Take(), ElementsAre());
  CheckAt(420);
  EXPECT_THAT(Take(), ElementsAre("MultiplierHasEnded", "Complete timed_income_boost_2"));
  // At the end of the chain the id becomes -1 instead of being deleted, so the key exists but
  // names no row.
  EXPECT_EQ(Stored(Opportunities::OpportunityManagerMultiplierIdKey), -1);
  EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), 1.0);
  CheckAt(421);
  EXPECT_THAT(Take(), ElementsAre("Offer timed_income_boost_1"))
      << "the chain starts again at its first row, announced although that row was exchanged away";
}

// The second link is meant as an exchange for the running one, so it can't outlive it. It has no
// offer duration and videos remain available; the end of the first link is the only cause of the
// revocation, and both happen in the same check.
TEST_F(OpportunityManagerTest, WhenTheCurrentMultiplierEndsTheNextOfferGoesAfterIt) {
  Opportunities& manager = Boot({MultiplierRow(1, {0, 120, 0, 2}), MultiplierRow(2, {0, 300, 0, 3})});
  Journal();
  CheckAt(0);
  ASSERT_TRUE(manager.AcceptMultiplier());
  EndVideo(VideoEnd::Watched);
  CheckAt(1);
  Take();
  CheckAt(120);
  EXPECT_THAT(Take(), ElementsAre("MultiplierHasEnded", "Complete timed_income_boost_1", "Revoked timed_income_boost_2"));
  EXPECT_FALSE(manager.HasMultiplier());
  EXPECT_EQ(manager.NextMultiplier(), nullptr);
  EXPECT_FALSE(manager.AcceptMultiplier());
}

// The press comes at 110 with 10 s left, but the video lasts until 125 and the first link ends in
// the meantime. What is carried over is worked out when the video ends, so it is 0 s and the new
// end is 125 + 300 = 425.
TEST_F(OpportunityManagerTest, AnExchangeWhoseCurrentMultiplierEndedDuringTheVideoCarriesNothingOver) {
  Opportunities& manager = Boot({MultiplierRow(1, {0, 120, 0, 2}), MultiplierRow(2, {0, 300, 0, 3})});
  Journal();
  CheckAt(0);
  ASSERT_TRUE(manager.AcceptMultiplier());
  EndVideo(VideoEnd::Watched);
  CheckAt(1);
  SetNow(kStart + 110);
  ASSERT_TRUE(manager.AcceptMultiplier());
  Take();
  // A video on screen puts off expiry and unavailability, but not the end of a running multiplier,
  // which takes the next link's offer with it.
  CheckAt(121);
  EXPECT_THAT(Take(), ElementsAre("MultiplierHasEnded", "Complete timed_income_boost_1", "Revoked timed_income_boost_2"));
  SetNow(kStart + 125);
  EndVideo(VideoEnd::Watched);
  // The watched video still counts although the offer was revoked while it played; the player gets
  // the link that was pressed.
  EXPECT_THAT(Take(), ElementsAre("MultiplierHasStarted", "Activated timed_income_boost_2"));
  EXPECT_EQ(Stored(Opportunities::OpportunityManagerMultiplierIdKey), 2);
  EXPECT_EQ(manager.MultiplierEndTime(), kStart + 125 + 300) << "0 s carried over";
  EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), 3.0);
  CheckAt(425);
  EXPECT_THAT(Take(), ElementsAre("MultiplierHasEnded", "Complete timed_income_boost_2"));
}

// Unlike the table tests, this one keeps the preference files between engines, since they are what
// carries the multiplier over. The rows have to be the same at each boot, or the stored id would
// find no match.
TEST_F(OpportunityManagerTest, ARunningMultiplierSurvivesARestartAndOneThatEndedMeanwhileCompletesAtTheFirstCheck) {
  Boot({MultiplierRow(1, {0, 120, 0, 2}), MultiplierRow(2, {0, 300, 0, 3})});
  CheckAt(0);
  ASSERT_TRUE(Manager().AcceptMultiplier());
  EndVideo(VideoEnd::Watched);

  DestroyEngine();
  Restart();
  Opportunities& manager = Boot({MultiplierRow(1, {0, 120, 0, 2}), MultiplierRow(2, {0, 300, 0, 3})});
  Journal();
  // Only the clock moves here, no check is run. The getters below have to give the right answer
  // straight from the store, as the economy may ask for its factors before the first check.
  SetNow(kStart + 60);
  EXPECT_TRUE(manager.HasActiveMultiplier()) << "from the stored id and accepted time alone";
  EXPECT_EQ(manager.MultiplierEndTime(), kStart + 120);
  EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), 2.0);
  EXPECT_FALSE(manager.HasBoost());
  EXPECT_FALSE(manager.HasReward());
  CheckAt(60);
  EXPECT_THAT(Take(), ElementsAre("Offer timed_income_boost_2")) << "the chain continues";

  // The second link was offered at 60 but not accepted. The id therefore still names the first
  // link, and the open offer itself is forgotten: the later check completes the first link and has
  // no second one to revoke.
  DestroyEngine();
  Restart();
  Opportunities& later = Boot({MultiplierRow(1, {0, 120, 0, 2}), MultiplierRow(2, {0, 300, 0, 3})});
  Journal();
  SetNow(kStart + 500);
  // The multiplier ran from 0 to 120 and the absence begins at 200, so no part of it is covered.
  // Asked before the check, while the ended link is still the current one.
  EXPECT_DOUBLE_EQ(later.GetOfflineProductMultiplier(kStart + 200, 300), 1.0) << "ended before the absence began";
  CheckAt(500);
  EXPECT_THAT(Take(), ElementsAre("MultiplierHasEnded", "Complete timed_income_boost_1"));
  EXPECT_DOUBLE_EQ(later.ProductMultiplier(), 1.0);
}

// Such an id can remain when the tables change between runs. It is planted before the boot and
// must be treated like no multiplier at all.
TEST_F(OpportunityManagerTest, AStoredMultiplierIdWithoutARowStartsTheChainAgain) {
  Store().SetInt(Opportunities::OpportunityManagerMultiplierIdKey, 7);
  Opportunities& manager = Boot({MultiplierRow(1, {0, 120, 0, 2})});
  EXPECT_FALSE(manager.HasMultiplier());
  // Without a current row the value is 0 and the end time 0. The value is thus no factor to
  // multiply by; ProductMultiplier is the one that falls back to 1.
  EXPECT_FLOAT_EQ(manager.MultiplierValue(), 0.0f);
  EXPECT_EQ(manager.MultiplierEndTime(), 0);
  CheckAt(0);
  EXPECT_EQ(Stored(Opportunities::OpportunityManagerMultiplierIdKey), 1);
}

// ---- the factors ------------------------------------------------------------------------------

TEST_F(OpportunityManagerTest, TheOneBoostAndTheMultiplierReachProductsExperienceAndSpeedThroughTheEconomy) {
  struct Case {
    const char* type;
    float multiplier;
    double product;  // per product, with a multiplier of 3 running
    std::int32_t xp;
    double speed;
  };
  // A boost acts on its own target alone: Income gives 3 x 2 = 6 per product, while XP and Speed
  // leave the product at 3. Experience is a whole number and cut off rather than rounded, so 2.7
  // becomes 2 and not 3.
  const Case cases[] = {
      {"Income", 2.0f, 6.0, 1, 1.0},
      {"XP", 2.7f, 3.0, 2, 1.0},
      {"Speed", 1.5f, 3.0, 1, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    // The multiplier's 600 s outlast the boost's 15 s by far, so that the end of the boost can be
    // seen while the multiplier goes on.
    Opportunities& manager = Boot({MultiplierRow(1, {0, 600, 0, 3}), BoostRow(c.type, {0, 15, 0, c.multiplier})});
    Journal();
    EconomyGameManager& economy = Economy();
    // One check may offer one opportunity of each kind, here the multiplier and then the boost.
    CheckAt(0);
    ASSERT_TRUE(manager.AcceptMultiplier());
    EndVideo(VideoEnd::Watched);
    EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), 3.0);
    ASSERT_TRUE(manager.AcceptBoost());
    EndVideo(VideoEnd::Watched);
    EXPECT_TRUE(manager.HasActiveBoost());
    EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), c.product);
    EXPECT_EQ(manager.XpMultiplier(), c.xp);
    EXPECT_DOUBLE_EQ(manager.SpeedBoostMultiplier(), c.speed);
    EXPECT_DOUBLE_EQ(economy.SpeedBoostMultiplier(), c.speed);
    // A value no boost has, so that the comparison fails if the call returns true without filling
    // it in.
    float active = -1;
    EXPECT_TRUE(manager.GetActiveBoost(platform::EnumParse<BoostType>(c.type), active));
    EXPECT_FLOAT_EQ(active, c.multiplier);

    const double currency = economy.Currency();
    const std::int32_t xp = economy.Xp();
    // Two products of value 1: for Income the currency rises by 2 x 6 = 12, for XP the experience
    // by 2 x 2 = 4. This is the path the game takes, through the economy and not the manager's
    // getters.
    economy.ProcessProduct(2, nullptr, 0);
    EXPECT_DOUBLE_EQ(economy.Currency(), currency + 2 * c.product) << "value 1 times the factors";
    EXPECT_EQ(economy.Xp(), xp + 2 * c.xp);

    // Read while the boost is current; after it completes there is no boost to ask.
    const std::string placement = manager.Boost()->Placement();
    std::vector<std::string> started = {"Offer timed_income_boost_1", "Offer " + placement, "MultiplierHasStarted",
                                        "Activated timed_income_boost_1", std::string("BoostHasStarted ") + c.type};
    std::vector<std::string> ended = {std::string("BoostHasEnded ") + c.type};
    // The speed relays come in addition to the general boost relays and between them and the
    // manager's own event. Speed is the one case with a factor other than 1, which is why 1.5 can
    // be written out.
    if (c.speed != 1.0) {
      started.push_back("SpeedBoostHasStarted 1.5");
      ended.push_back("SpeedBoostHasEnded");
    }
    started.push_back("Activated " + placement);
    ended.push_back("Complete " + placement);
    EXPECT_THAT(Take(), ElementsAreArray(started));
    CheckAt(15);
    EXPECT_THAT(Take(), ElementsAreArray(ended));
    EXPECT_FALSE(manager.HasBoost());
    EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), 3.0);
    EXPECT_EQ(manager.XpMultiplier(), 1);
    EXPECT_DOUBLE_EQ(economy.SpeedBoostMultiplier(), 1.0);
  }
}

TEST_F(OpportunityManagerTest, OneRandomBoostIsOnOfferAtATime) {
  Opportunities& manager =
      Boot({BoostRow("XP", {10, 15, 0, 2}), BoostRow("Income", {10, 15, 0, 2}), BoostRow("Speed", {10, 15, 0, 2})});
  Journal();
  std::set<std::string> picked;
  // A round takes 20 s. The offer comes at its start, the check one second later shows that no
  // second boost joins it, and at 11 s the offer duration of 10 is exceeded. With no lockout all
  // three boosts can be picked again in the next round.
  for (std::int32_t round = 0; round < 30; ++round) {
    CheckAt(round * 20);
    CheckAt(round * 20 + 1);
    const std::vector<std::string> offered = Take();
    ASSERT_EQ(offered.size(), 1u) << "round " << round;
    ASSERT_TRUE(manager.HasBoost());
    EXPECT_EQ(offered[0], "Offer " + manager.Boost()->Placement());
    picked.insert(offered[0]);
    CheckAt(round * 20 + 11);
    // Skips the six characters of "Offer " to get at the placement.
    EXPECT_THAT(Take(), ElementsAre("Revoked " + offered[0].substr(6)));
    EXPECT_FALSE(manager.HasBoost());
  }
  // If the picks are even and independent, a given boost is missed in all thirty rounds with a
  // chance of (2/3)^30, about 5 in a million, so a failure here points to the picking and hardly
  // to bad luck.
  EXPECT_EQ(picked.size(), 3u) << "every boost comes up in thirty random picks";
}

TEST_F(OpportunityManagerTest, TheOfflineFactorWeighsThePartOfTheAbsenceTheMultiplierCovered) {
  struct Case {
    const char* name;
    bool accepted;
    std::int32_t offlineAgo;  // the absence began this long before the multiplier's start + 100
    double expected;
  };
  // A multiplier of 3 that runs 100 s from its start; the absence is paid for 200 s.
  const Case cases[] = {
      {"not accepted", false, 300, 1.0},
      {"covers it all", true, 300, 3.0},
      {"covers half", true, 100, 0.5 * 3 + 0.5},
      {"ended before it began", true, -10, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    Opportunities& manager = Boot({MultiplierRow(1, {0, 100, 0, 3})});
    CheckAt(0);
    if (c.accepted) {
      ASSERT_TRUE(manager.AcceptMultiplier());
      EndVideo(VideoEnd::Watched);
    }
    // The multiplier ends at 100, so offlineAgo is also the time from the start of the absence to
    // that end. Divided by the 200 s paid for, 100 gives a share of 0.5 and a factor of 0.5 x 3 +
    // 0.5 x 1 = 2; 300 is capped at the full share, and -10 counts as none.
    const std::int32_t offlineTime = kStart + 100 - c.offlineAgo;
    SetNow(kStart + 50);
    EXPECT_DOUBLE_EQ(manager.GetOfflineProductMultiplier(offlineTime, 200), c.expected);
    // The economy pays the absence at it: yield 3 x 200 one-second cycles x the factor.
    Store().SetInt(IdleTemplateGameManager::OfflineTimeKey, offlineTime);
    // The call takes only the length of the absence; its beginning comes from the stored offline
    // time set above. Half covered, this pays 3 x 200 x 2 = 1200.
    EXPECT_DOUBLE_EQ(Economy().GetOfflineReward(200), 3.0 * 200 * c.expected);
  }
}

// ---- analytics --------------------------------------------------------------------------------

TEST_F(OpportunityManagerTest, OffersAndAcceptancesAreLoggedWithThePlacementAndTheTimeTaken) {
  Opportunities& manager = Boot({BoostRow("Speed", {60, 15, 0, 2})});
  RecordAnalytics();
  CheckAt(0);
  // A second check with the offer still open: it must neither log again nor move the offered time,
  // which stays at the first check.
  CheckAt(1);
  const auto offered = AnalyticsEvents("OpportunityOffered");
  ASSERT_EQ(offered.size(), 1u) << "once per offer, not per check";
  EXPECT_EQ(offered[0].data.at("Placement").As<std::string>(), "speed_boost");
  EXPECT_EQ(Stored(OfferedKey("speed_boost")), kStart);

  // Press and end of the video are 15 s apart on purpose, so that the two times can't be confused:
  // the time taken is 25 - 0 = 25, while the stored accepted time is 40.
  SetNow(kStart + 25);
  ASSERT_TRUE(manager.AcceptBoost());
  SetNow(kStart + 40);
  EndVideo(VideoEnd::Watched);
  const auto accepted = AnalyticsEvents("OpportunityAccepted");
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0].data.at("Placement").As<std::string>(), "speed_boost");
  EXPECT_EQ(accepted[0].data.at("TimeTaken").As<std::int32_t>(), 25) << "from the offer to the press";
  EXPECT_EQ(Stored(AcceptedKey("speed_boost")), kStart + 40) << "the period starts when the video ends";
}

// ---- a clock set back -------------------------------------------------------------------------

TEST_F(OpportunityManagerTest, TimesFurtherAheadThanTheTablesAllowReadAsAbsent) {
  constexpr std::int32_t kYear = 365 * 86400;
  // Written a year ahead, then the clock went back: the multiplier would run for a year.
  Store().SetInt(Opportunities::OpportunityManagerMultiplierIdKey, 1);
  // Planted before the boot, as a previous run would have left them.
  Store().SetInt(AcceptedKey("timed_income_boost_1"), kStart + kYear);
  Store().SetInt(OfferedKey("random_placement"), kStart + kYear);
  Opportunities& manager = Boot({MultiplierRow(1, {0, 120, 0, 2}), MultiplierRow(2, {0, 300, 0, 3}),
                                 RewardRow("Random", {20, 1, 60, 8})});
  // Accepting the second link the moment the first begins would make it end 120 + 300 = 420 s from
  // then. The longest chain sets the limit for every stored time, and the reward's shorter times
  // don't raise it.
  EXPECT_EQ(manager.MaximumFutureTime(), 420) << "the whole chain, links exchanged back to back";
  Journal();
  EXPECT_FALSE(manager.HasActiveMultiplier());
  EXPECT_DOUBLE_EQ(manager.ProductMultiplier(), 1.0);
  CheckAt(0);
  EXPECT_THAT(Take(), ElementsAre("Offer timed_income_boost_1")) << "offered again instead of running";
  // The planted time is replaced by the present one, so the reward waits its normal 60 s instead
  // of a year.
  EXPECT_EQ(Stored(OfferedKey("random_placement")), kStart) << "the reward's first look starts afresh";
  EXPECT_TRUE(manager.AcceptMultiplier());

  // Within what an exchange may produce, a start ahead of now still counts.
  Store().SetInt(AcceptedKey("timed_income_boost_1"), kStart + 400);
  // 400 s ahead is within the limit of 420 and is taken for the start an exchange stored; 421 is
  // past it and reads as if nothing were stored. Both are written directly, with no check in
  // between, so the limit applies each time the value is read.
  EXPECT_TRUE(manager.HasActiveMultiplier());
  Store().SetInt(AcceptedKey("timed_income_boost_1"), kStart + 421);
  EXPECT_FALSE(manager.HasActiveMultiplier());
}

// ---- the economy's side -----------------------------------------------------------------------

TEST_F(OpportunityManagerTest, TheEconomyAcquiresTheManagerAndChecksItOnceTheGameStartsThenEveryFrame) {
  Opportunities& manager = Boot({BoostRow("Income", {0, 15, 0, 2})});
  // The economy and the manager root must hand out the same instance; two managers would each keep
  // their own set of open offers.
  EXPECT_EQ(&framework::ManagerRoot::Find()->GetManager<IdleTemplateOpportunityManager>(), &manager);
  EXPECT_EQ(&manager.Initialiser(), &Initialiser());
  Journal();
  // A whole frame and not a direct check, because here the economy decides whether to check at
  // all.
  Frame();
  EXPECT_THAT(Take(), ElementsAre()) << "nothing is offered before the game starts";
  ASSERT_TRUE(engine().RunUntil([&] { return Economy().GameStarted(); }, 10.0));
  EXPECT_THAT(Take(), ElementsAre("Offer income_boost"));
  ASSERT_TRUE(manager.AcceptBoost());
  EndVideo(VideoEnd::Watched);
  Take();
  // One second more than the boost's 15, run as real frames. Contains is used below since the
  // economy's relay, and a new offer of this row without a lockout, may be journaled as well.
  RunFor(16.0);
  EXPECT_THAT(Take(), ::testing::Contains("Complete income_boost")) << "the per-frame step ran it to its end";
}

TEST_F(OpportunityManagerTest, ACheckWithNothingOfferedOrDueAllocatesNothing) {
  // The advert policy as the game has it: no rewarded video is loaded, so every row is looked at and none offered.
  EconomyGameManager::hooks.scriptVideos = false;
  // The journal isn't attached here, as its strings would allocate. The rows cover all three
  // kinds, so every kind's search is part of the measurement.
  Opportunities& manager = Boot({MultiplierRow(1, {60, 240, 1800, 2}), MultiplierRow(2, {60, 240, 1800, 3}),
                                 BoostRow("XP", {45, 15, 3600, 10}), BoostRow("Income", {45, 15, 3600, 10}),
                                 RewardRow("Random", {60, 1, 900, 8}), RewardRow("Offer1", {30, 1, 1200, 5})});
  // The first check is left outside the measurement: it stamps the first-look times of the two
  // rewards, and writing to the store may allocate. The hundred checks that follow have nothing
  // left to write.
  CheckAt(0);
  const platform::testing::AllocationScope allocations;
  for (int i = 1; i <= 100; ++i) CheckAt(i);
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_FALSE(manager.HasMultiplier());
  EXPECT_FALSE(manager.HasBoost());
  EXPECT_FALSE(manager.HasReward());
}

}  // namespace
}  // namespace tv::tmpl::testing
