// Experience, level-ups in their three forms, the bank and the unlock offers,
// on game data of the test's own with the device clock stepped by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/testing/expect_throw.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Change = IdleTemplateGameManager::DeferredCurrencyChangePtr;
using VideoEnd = EconomyGameManager::VideoEnd;

// Each test puts the player at a level and an experience directly in the store, performs one
// operation and checks level, experience, balances, events and logged analytics together. Money
// takes a fixed path: a product pays into the currency or the bank, a level-up or collect turns an
// amount into a deferred change, and only the release of that change credits the currency. Videos
// are scripted, so a test can look at the state while one plays and then choose how it ends.
// Hooks, game rows and clock are shared by the helpers, and most hooks are set before the boot.
class IdleLevelsTest : public IdleEconomyFixture {
 protected:
  // The small economy (yield 3 a cycle, 100 to start) with four levels:
  //   level 0: 10 xp, reward 30     level 1: 20 xp, no reward (7 s of income)
  //   level 2: 30 xp, reward 50     level 3 (the last): 40 xp, a reward too small to count
  // A second world opens at level 2 and a third at level 3. A watched video
  // triples a level-up's reward and quadruples a bank collect.
  static std::vector<EconomyRow> Rows() {
    std::vector<EconomyRow> rows = SmallEconomy();
    // This relies on the small economy ending with its one level row and starting with the
    // globals, which are replaced next. If that order changes, the wrong rows are lost.
    rows.pop_back();  // its one level
    rows[0] = Globals(R"("levelUpValueTime": 7, "levelUpAdvertMultiplier": 3, "bankCollectAdvertMultiplier": 4)", 2);
    rows.push_back(World(R"("world": "Beach", "initialCurrency": 500, "unlockLevel": 2)"));
    rows.push_back(World(R"("world": "Moon", "unlockLevel": 3)"));
    rows.push_back(LevelRow(10, "30"));
    rows.push_back(LevelRow(20, "0"));
    rows.push_back(LevelRow(30, "50"));
    // 1e-46 is below the smallest positive float, about 1.4e-45. A level with it pays the income
    // of the value time, just like the level whose reward is 0.
    rows.push_back(LevelRow(40, "1e-46"));
    return rows;
  }
  // The reward is passed as text so that it reaches the row as written. std::to_string would print
  // 1e-46 as "0.000000", and the case of a tiny reward would be gone.
  static EconomyRow LevelRow(std::int32_t xp, const std::string& reward) {
    return {"MetaDataStorageIdleLevelUp", R"("xp": )" + std::to_string(xp) + R"(, "reward": )" + reward};
  }

  // The handlers are attached after the boot, so start-up events are not recorded. They share one
  // list with the recorder, which lets a test check the order between level, world, currency and
  // experience events.
  EconomyGameManager& Boot(const std::vector<EconomyRow>& rows = Rows()) {
    GameData(rows);
    EconomyGameManager& economy = BootEconomy();
    RecordEvents();
    economy.PlayerHasLevelledUp += [this](std::int32_t level) { events.push_back("Level " + std::to_string(level)); };
    economy.WorldHasBecomeAvailable += [this](std::int32_t world) {
      events.push_back("World available " + std::to_string(world));
    };
    return economy;
  }

  // What a video level-up or bank collect hands back, and how often.
  struct Handed {
    int calls = 0;
    bool success = false;
    Change change;
  };
  // The returned callback refers to the given object and may run much later, when the video ends,
  // so the object has to outlive the video.
  IdleTemplateGameManager::ChangeAction Receive(Handed& handed) {
    return [&handed](bool success, const Change& change) {
      ++handed.calls;
      handed.success = success;
      handed.change = change;
    };
  }
};

// ---- experience ---------------------------------------------------------------------------------

TEST_F(IdleLevelsTest, ExperienceIsHeldAtTheLevelsNeedAndOnlyARiseIsRaised) {
  EconomyGameManager& economy = Boot();
  // A row gives the level and experience in the store, the value set, the value that must remain,
  // and then the events and answers that follow from it.
  struct Case {
    std::int32_t level;
    std::int32_t stored;
    std::int32_t set;
    std::int32_t kept;
    std::vector<std::string> raised;
    bool available;
    float progress;
  };
  // Progress is the kept experience over the level's need: at level 1, 15 of 20 gives 0.75. At
  // level 0 the need is 10, so 15 is cut to 10, and the event names the kept value, not the
  // requested one. At the last level full progress does not make a level-up available, since there
  // is no next level.
  const Case cases[] = {
      {0, 0, 15, 10, {"Xp 0>10"}, true, 1.0f},
      {0, 0, 5, 5, {"Xp 0>5"}, false, 0.5f},
      {0, 8, 3, 3, {}, false, 0.3f},  // a fall raises nothing
      {0, 10, 10, 10, {}, true, 1.0f},
      {1, 0, 15, 15, {"Xp 0>15"}, false, 0.75f},
      {3, 0, 100, 40, {"Xp 0>40"}, false, 1.0f},  // the last level: held at its need, nothing to take
      {9, 0, 100, 40, {"Xp 0>40"}, false, 1.0f},  // a stored level past the table reads as the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.stored) + " -> " +
                 std::to_string(c.set));
    // The level and experience go into the store directly, and the events are cleared after that,
    // so the list holds only what setting the experience raises.
    StoreLevel(c.level, c.stored);
    events.clear();
    economy.SetXp(c.set);
    EXPECT_EQ(economy.Xp(), c.kept);
    EXPECT_EQ(Store().GetInt("IdleGameManager_XP"), c.kept);
    EXPECT_THAT(events, ElementsAreArray(c.raised));
    EXPECT_EQ(economy.LevelUpAvailable(), c.available);
    EXPECT_FLOAT_EQ(economy.LevelUpProgress(), c.progress);
    // Level 9 is stored but the table ends at 3, so it reads as 3.
    EXPECT_EQ(economy.Level(), std::min(c.level, 3));
  }
}

TEST_F(IdleLevelsTest, ProductsAddTheirExperienceTimesTheOpportunityFactorUpToTheNeed) {
  // With a factor of 2 a product of 1 gives 2 experience, 6 to 8. The product of 3 would give 6,
  // but 8 + 6 = 14 is held at the need of 10. The currency is not multiplied.
  EconomyGameManager::hooks.xpMultiplier = 2;
  EconomyGameManager& economy = Boot();
  StoreLevel(0, 6);
  economy.ProcessProduct(1, nullptr, 0);
  EXPECT_EQ(economy.Xp(), 8);
  economy.ProcessProduct(3, nullptr, 0);
  EXPECT_EQ(economy.Xp(), 10) << "6 more would pass the level's 10";
  // Within one product the currency changes first, then the experience, and the product event
  // comes last, so its listeners already see both new values.
  EXPECT_THAT(events, ElementsAre("Currency 100>101", "Xp 6>8", "Product 1 x 1", "Currency 101>104", "Xp 8>10",
                                  "Product 3 x 1"));
  EXPECT_EQ(economy.Level(), 0) << "a game without a bank waits for the player";
  EXPECT_TRUE(economy.LevelUpAvailable());
}

// ---- level-up -----------------------------------------------------------------------------------

TEST_F(IdleLevelsTest, ALevelsRewardIsItsRowsOrElseTheIncomeOfTheValueTime) {
  EconomyGameManager& economy = Boot();
  const double yield = economy.Yield();
  // A yield of 0 would make the expected income 0 too, and the comparison would no longer tell
  // income from no reward.
  ASSERT_GT(yield, 0);
  // With the yield of 3 a cycle this is 3.5 cycles times 3, or 10.5. Levels 1 and 3 fall back to
  // it, while levels 0 and 2 pay the 30 and 50 of their rows.
  const double income = 7.0f / 2.0f * yield;  // 7 s at a 2 s cycle
  const double expected[] = {30, income, 50, income};
  for (std::int32_t level = 0; level < 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    StoreLevel(level);
    EXPECT_DOUBLE_EQ(economy.LevelUpReward(), expected[level]);
  }
}

TEST_F(IdleLevelsTest, APlainLevelUpDefersItsRewardReleasesItThenCallsBack) {
  EconomyGameManager& economy = Boot();
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  // The reward is read while the player is still at level 0; after the level-up the same call
  // would answer for level 1.
  const double reward = economy.LevelUpReward();
  ASSERT_EQ(reward, 30);
  StoreLevel(0, 10);
  bool called = false;
  // The callback runs before this call returns and writes into the same event list, which shows
  // that it comes after the release.
  economy.LevelUp([&] {
    called = true;
    events.push_back("called back");
  });
  EXPECT_TRUE(called) << "no interstitial to wait for";
  EXPECT_EQ(economy.Level(), 1);
  EXPECT_EQ(economy.Xp(), 0);
  EXPECT_EQ(economy.DeferredCurrency(), 0);
  EXPECT_EQ(economy.Currency(), 130);
  // The new level is announced before the money arrives. A listener to the level event still sees
  // the old currency of 100.
  EXPECT_THAT(events, ElementsAre("Level 1", "Currency 100>130", "called back"));
  // Analytics count levels from 1, so reaching level index 1 is logged as 2.
  EXPECT_THAT(ResourceLog(), ElementsAre("Source LevelUp 2 30"));
  // The soft amount logged is 100, the balance without the reward. Releasing before logging would
  // turn it into 130.
  EXPECT_THAT(DesignLog(), ElementsAre("LevelUp 2 = 30", "LevelUpSoft 2 = 100", "LevelUpHard 2 = 0"))
      << "logged before the reward is released";
}

TEST_F(IdleLevelsTest, ALevelUpAnnouncesTheWorldsItOpensButNeverTheFirst) {
  std::vector<EconomyRow> rows = Rows();
  // The first world now opens at level 1, which the first round reaches. It must still not be
  // announced, so the event list has no entry for world 0.
  rows[1] = World(R"("world": "Home", "initialCurrency": 100, "unlockLevel": 1)");
  EconomyGameManager& economy = Boot(rows);
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  for (std::int32_t level = 0; level < 3; ++level) {
    // 100 is more than any level here needs, so each round can level up without depending on the
    // need in its row.
    StoreLevel(level, 100);
    // This form takes the reward from the caller and returns the change. The change is dropped at
    // the end of the round without a release, so three rounds leave 3 x 1 in the deferred balance
    // and raise no currency event.
    Change change = economy.LevelUp(1.0);
    EXPECT_EQ(change->Amount(), 1);
  }
  EXPECT_THAT(events, ElementsAre("Level 1", "Level 2", "World available 1", "Level 3", "World available 2"));
  std::vector<std::string> worlds;
  for (const std::string& line : DesignLog())
    if (line.rfind("World", 0) == 0) worlds.push_back(line);
  // Worlds are logged counting from 1 while the events use the index, so world 1 appears here as
  // "World 2".
  EXPECT_THAT(worlds, ElementsAre("World 2", "World 3"));
  EXPECT_EQ(economy.DeferredCurrency(), 3) << "the answered changes are not released";
}

TEST_F(IdleLevelsTest, AVideoLevelUpMultipliesWhenWatchedAndPaysThePlainRewardOtherwise) {
  // Scripted videos are collected in a list and wait until the test ends them.
  EconomyGameManager::hooks.scriptVideos = true;
  EconomyGameManager& economy = Boot();
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  struct Case {
    const char* name;
    std::optional<VideoEnd> end;  // none: the video does not start
    bool success;
    double amount;
    std::vector<std::string> logged;
  };
  // A watched video pays 30 x 3 = 90 and adds a bonus entry that carries the multiplier 3. Each
  // other ending pays the plain 30 and reports no success, but the level-up still takes place.
  const Case cases[] = {
      {"watched", VideoEnd::Watched, true, 90, {"Source LevelUp 2 90", "Source LevelUpBonus 3 90"}},
      {"cancelled", VideoEnd::Cancelled, false, 30, {"Source LevelUp 2 30"}},
      {"failed", VideoEnd::Failed, false, 30, {"Source LevelUp 2 30"}},
      {"not started", std::nullopt, false, 30, {"Source LevelUp 2 30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one manager, so level, deferred balance, videos and analytics are all set
    // back. The next case expects the deferred balance to equal its own amount alone.
    StoreLevel(0, 10);
    economy.SetDeferredCurrency(0);
    economy.videos.clear();
    analyticsEvents.clear();
    // A case without an ending makes the video refuse to start. The callback must then come from
    // the level-up call itself, since no ending will follow.
    EconomyGameManager::hooks.videoStarts = c.end.has_value();
    Handed handed;
    economy.LevelUpAdvert(Receive(handed));
    if (c.end) {
      ASSERT_EQ(economy.videos.size(), 1u);
      EXPECT_EQ(economy.videos[0].placement, "level_up");
      EXPECT_EQ(economy.videos[0].reason, AdvertServedReason::LevelUp);
      // The level must not rise before the ending is known, because the amount depends on it.
      EXPECT_EQ(economy.Level(), 0) << "nothing happens while the video plays";
      EXPECT_EQ(handed.calls, 0);
      economy.EndVideo(0, *c.end);
    }
    ASSERT_EQ(handed.calls, 1);
    EXPECT_EQ(handed.success, c.success);
    ASSERT_NE(handed.change, nullptr);
    EXPECT_EQ(handed.change->Amount(), c.amount);
    EXPECT_EQ(economy.Level(), 1);
    // The full amount waits in the deferred balance while the currency is still 100. Whoever
    // receives the change decides when the player is paid.
    EXPECT_EQ(economy.DeferredCurrency(), c.amount) << "handed over unreleased";
    EXPECT_EQ(economy.Currency(), 100);
    EXPECT_THAT(ResourceLog(), ElementsAreArray(c.logged));
    std::vector<std::string> design = DesignLog();
    ASSERT_FALSE(design.empty());
    EXPECT_EQ(design[0], "LevelUp 2 = " + platform::FormatNumber(c.amount, "R", platform::Culture::Invariant()))
        << "the level-up itself is logged with the full amount";
    if (c.end) {
      // A second ending of the same video (a failure after the completion) changes nothing.
      economy.videos[0].failed("late");
      EXPECT_EQ(handed.calls, 1);
      EXPECT_EQ(economy.Level(), 1);
    }
    // The release moves the amount into the currency, 100 + 90 = 190 when watched. The currency is
    // then put back to 100 for the next case.
    handed.change->Release();
    EXPECT_EQ(economy.Currency(), 100 + c.amount);
    economy.SetCurrency(100);
  }
}

TEST_F(IdleLevelsTest, ALevelUpThatIsNotAvailableFailsWithNothingChanged) {
  EconomyGameManager::hooks.scriptVideos = true;
  EconomyGameManager& economy = Boot();
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  struct State {
    const char* name;
    std::int32_t level;
    std::int32_t xp;
  };
  // The two ways to be unavailable: 9 of the 10 needed, and the need of 40 met at a level that has
  // no successor.
  const State states[] = {{"short of the need", 0, 9}, {"at the last level", 3, 40}};
  struct Operation {
    const char* name;
    std::function<void()> run;
  };
  Handed handed;
  bool called = false;
  // The four operations are all ways to level up, and each must check availability before it
  // changes anything. They write to the same two witnesses outside the loops, so the checks at the
  // end cover all eight runs.
  const Operation operations[] = {
      {"LevelUp(reward)", [&] { economy.LevelUp(5.0); }},
      {"LevelUp(completion)", [&] { economy.LevelUp([&] { called = true; }); }},
      {"LevelUpMultiplied", [&] { economy.LevelUpMultiplied(3); }},
      {"LevelUpAdvert", [&] { economy.LevelUpAdvert(Receive(handed)); }},
  };
  for (const State& state : states) {
    for (const Operation& operation : operations) {
      SCOPED_TRACE(std::string(state.name) + ": " + operation.name);
      StoreLevel(state.level, state.xp);
      events.clear();
      // The state is compared after the exception, so a level, reward or event that came before
      // the check would show up.
      EXPECT_THROW_KIND_MSG(operation.run(), InvalidOperationException, "Level up is not available");
      EXPECT_EQ(economy.Level(), state.level);
      EXPECT_EQ(economy.Xp(), state.xp);
      EXPECT_EQ(economy.DeferredCurrency(), 0);
      EXPECT_EQ(economy.Currency(), 100);
      EXPECT_THAT(events, IsEmpty());
    }
  }
  EXPECT_THAT(economy.videos, IsEmpty()) << "no video is asked for";
  EXPECT_EQ(handed.calls, 0);
  EXPECT_FALSE(called);
  // A failed attempt must not be logged either, since the log would then report a level-up and a
  // payment that never happened.
  EXPECT_THAT(analyticsEvents, IsEmpty());
}

// ---- the bank -----------------------------------------------------------------------------------

TEST_F(IdleLevelsTest, ABankGameEarnsIntoTheBankAndLevelsUpAsSoonAsTheNeedIsMet) {
  // With a bank the product pays into the bank and the level-up needs no player. From 6, a product
  // of 5 would reach 11, is held at 10, and so meets the need at once: the level becomes 1 and the
  // experience 0.
  EconomyGameManager::hooks.supportsBank = true;
  EconomyGameManager& economy = Boot();
  StoreLevel(0, 6);
  economy.ProcessProduct(5, nullptr, 0);
  EXPECT_EQ(economy.Level(), 1);
  EXPECT_EQ(economy.Xp(), 0);
  EXPECT_EQ(economy.BankCurrency(), 5);
  EXPECT_EQ(economy.Currency(), 100);
  EXPECT_EQ(economy.DeferredCurrency(), 0) << "the level-up pays nothing";
  // The level-up happens inside the product's processing, between the experience event and the
  // product event. Listeners to the product event already see the new level.
  EXPECT_THAT(events, ElementsAre("Bank 0>5", "Xp 6>10", "Level 1", "Product 5 x 1"));

  // At the last level the experience stays at its need, and nothing fails.
  StoreLevel(3, 39);
  events.clear();
  economy.ProcessProduct(5, nullptr, 0);
  EXPECT_EQ(economy.Level(), 3);
  EXPECT_EQ(economy.Xp(), 40);
  EXPECT_THAT(events, ElementsAre("Bank 5>10", "Xp 39>40", "Product 5 x 1"));
}

TEST_F(IdleLevelsTest, APlainBankCollectHandsTheWholeBankOverOnlyToACallback) {
  EconomyGameManager::hooks.supportsBank = true;
  EconomyGameManager& economy = Boot();
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  EXPECT_FALSE(economy.BankCollectAvailable()) << "an empty bank";
  economy.SetBankCurrency(12);
  EXPECT_TRUE(economy.BankCollectAvailable());

  // An empty callback means nobody could release the change, so the collect does nothing and the
  // 12 stay in the bank.
  economy.BankCollect(IdleTemplateGameManager::CollectAction());
  EXPECT_EQ(economy.BankCurrency(), 12) << "without a callback nothing is collected";

  Change handed;
  // The bank is emptied into a deferred change and the callback receives it. The 12 are in the
  // deferred balance until then, neither lost nor counted twice.
  economy.BankCollect([&](const Change& change) { handed = change; });
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->Amount(), 12);
  EXPECT_EQ(economy.BankCurrency(), 0);
  EXPECT_EQ(economy.DeferredCurrency(), 12);
  EXPECT_EQ(economy.Currency(), 100) << "the caller releases it";
  // The number before the amount is the multiplier, 1 for a collect without a video.
  EXPECT_THAT(ResourceLog(), ElementsAre("Source BankCollect 1 12"));
  EXPECT_FALSE(economy.BankCollectAvailable());
}

TEST_F(IdleLevelsTest, AVideoBankCollectMultipliesWhenWatchedAndEmptiesTheBankEitherWay) {
  EconomyGameManager::hooks.supportsBank = true;
  EconomyGameManager::hooks.scriptVideos = true;
  EconomyGameManager& economy = Boot();
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  struct Case {
    const char* name;
    std::optional<VideoEnd> end;
    bool success;
    double amount;
    const char* logged;
  };
  // The bank holds 10: watched to the end it pays 10 x 4 = 40, otherwise 10. The logged multiplier
  // follows the ending, not the one that was offered.
  const Case cases[] = {
      {"watched", VideoEnd::Watched, true, 40, "Source BankCollect 4 40"},
      {"cancelled", VideoEnd::Cancelled, false, 10, "Source BankCollect 1 10"},
      {"failed", VideoEnd::Failed, false, 10, "Source BankCollect 1 10"},
      {"not started", std::nullopt, false, 10, "Source BankCollect 1 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    economy.SetBankCurrency(10);
    // The changes in this test are never released, so the 40 of the first case would otherwise
    // still be there when the second expects 10.
    economy.SetDeferredCurrency(0);
    economy.videos.clear();
    analyticsEvents.clear();
    EconomyGameManager::hooks.videoStarts = c.end.has_value();
    Handed handed;
    economy.BankCollectAdvert(Receive(handed));
    if (c.end) {
      ASSERT_EQ(economy.videos.size(), 1u);
      EXPECT_EQ(economy.videos[0].placement, "bank_collect");
      EXPECT_EQ(economy.videos[0].reason, AdvertServedReason::Collect);
      // If the bank were emptied when the video starts, an application closed during the video
      // would lose the amount.
      EXPECT_EQ(economy.BankCurrency(), 10) << "the bank is kept while the video plays";
      economy.EndVideo(0, *c.end);
    }
    ASSERT_EQ(handed.calls, 1);
    EXPECT_EQ(handed.success, c.success);
    ASSERT_NE(handed.change, nullptr);
    EXPECT_EQ(handed.change->Amount(), c.amount);
    // This holds for each ending: a cancelled or failed video still collects the bank, only
    // without the multiplier.
    EXPECT_EQ(economy.BankCurrency(), 0);
    EXPECT_EQ(economy.DeferredCurrency(), c.amount);
    EXPECT_THAT(ResourceLog(), ElementsAre(c.logged));
  }
}

TEST_F(IdleLevelsTest, AVideoBankCollectNeedsABankGameWithSomethingInTheBank) {
  EconomyGameManager::hooks.scriptVideos = true;
  EconomyGameManager& economy = Boot();
  struct Case {
    const char* name;
    bool bank;
    double amount;
  };
  // Each row breaks one condition alone: the first has 10 in the bank but no bank support, the
  // second has support but nothing to collect.
  const Case cases[] = {{"no bank in the game", false, 10}, {"an empty bank", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hook changes after the boot, so support is asked for at each collect and not remembered
    // from the start.
    EconomyGameManager::hooks.supportsBank = c.bank;
    economy.SetBankCurrency(c.amount);
    Handed handed;
    EXPECT_THROW_KIND_MSG(economy.BankCollectAdvert(Receive(handed)), InvalidOperationException,
                          "Bank collect is not available");
    EXPECT_EQ(economy.BankCurrency(), c.amount);
    EXPECT_EQ(economy.DeferredCurrency(), 0);
    EXPECT_EQ(handed.calls, 0);
  }
  EXPECT_THAT(economy.videos, IsEmpty());
}

// ---- unlock offers ------------------------------------------------------------------------------

class IdleUnlocksTest : public IdleLevelsTest {
 protected:
  // Far enough past the start of the clock that a block time of 30 counted from the boot is long
  // over. Offers are then held back only by what a test sets up itself.
  static constexpr std::int32_t kLater = kClockStart + 10000;

  // Sixteen levels of 1 xp; two worlds, the second from level 3; the given unlock rows.
  EconomyGameManager& BootUnlocks(const std::vector<std::string>& unlockRows, double blockTime) {
    EconomyGameManager::hooks.supportsUnlocks = true;
    std::vector<EconomyRow> rows = SmallEconomy();
    rows.pop_back();
    rows.push_back(World(R"("world": "Beach", "unlockLevel": 3)"));
    for (int level = 0; level < 16; ++level) rows.push_back(LevelRow(1, "1"));
    for (const std::string& fields : unlockRows) rows.push_back({"MetaDataStorageIdleUnlocks", fields});
    EconomyGameManager& economy = Boot(rows);
    IdleTemplateExperimentManager* experiments = economy.ExperimentManager();
    if (experiments == nullptr) throw InvalidOperationException("the start-up acquired no experiment manager");
    // The experiment value is text, so the number is written in the invariant culture; a decimal
    // comma from the device's locale could change what is read back.
    experiments->UnlocksBlockTime().Set(platform::FormatNumber(blockTime, "R", platform::Culture::Invariant()));
    SetNow(kLater);
    return economy;
  }

  // The row offered now, by its type name; "" when none is.
  std::string Offer(EconomyGameManager& economy) {
    // Starts as a row, so that an answer without one must clear it.
    const MetaDataStorageIdleUnlocks* row = economy.UnlocksList().at(0).get();
    // The call may replace the pointer passed in, and its answer must agree with it: true with a
    // row, false with null. Asking is not free of effects, since a successful call counts as an
    // offer and starts the block time and the lockout.
    const bool due = economy.GetUnlocks(row);
    EXPECT_EQ(due, row != nullptr);
    return row != nullptr ? platform::EnumToString(row->type) : "";
  }
};

TEST_F(IdleUnlocksTest, ARowWithALevelIntervalIsOfferedOnlyAtTheLastLevelOfEachInterval) {
  // A block time of 0 leaves the interval as the only rule under test.
  EconomyGameManager& economy = BootUnlocks({R"("type": "Ornament", "levelInterval": 5)"}, 0);
  std::vector<std::int32_t> offered;
  for (std::int32_t level = 0; level < 16; ++level) {
    StoreLevel(level);
    // The clock stands still in this loop, so the unblock time is put back to 0 to keep an offer
    // at one level from affecting the next.
    economy.SetUnlocksUnblockTime(0);
    if (!Offer(economy).empty()) offered.push_back(level);
  }
  // Levels count from 0, so an interval of 5 covers 0 to 4, 5 to 9 and 10 to 14. The offer comes
  // at the last level of each; 15 begins a new interval.
  EXPECT_THAT(offered, ElementsAre(4, 9, 14));
}

TEST_F(IdleUnlocksTest, AfterAnOfferTheBlockTimeAndThenTheRowsLockoutHoldTheNextOneBack) {
  EconomyGameManager& economy = BootUnlocks({R"("type": "Ornament", "lockout": 100)"}, 30);
  EXPECT_EQ(Offer(economy), "Ornament");
  // Both times are counted from the moment of the offer: 30 from the block time, which holds for
  // all rows, and 100 from the row's own lockout.
  EXPECT_EQ(Store().GetInt("IdleGameManager_UnlocksUnblock"), kLater + 30);
  EXPECT_EQ(Store().GetInt("IdleGameManager_UnlocksLockoutEnd"), kLater + 100);
  struct Case {
    std::int32_t after;
    bool offered;
  };
  // At 30 the block time has passed but the lockout has not, so nothing is offered yet. At exactly
  // 100 the row is free again, so the end time itself counts as open.
  const Case cases[] = {{0, false}, {29, false}, {30, false}, {99, false}, {100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    SetNow(kLater + c.after);
    EXPECT_EQ(!Offer(economy).empty(), c.offered);
  }
  // Both times moved on by 100, from the offer at 100. The four refused calls before it left them
  // alone; had they started the times again, the offer at 100 could not have come.
  EXPECT_EQ(Store().GetInt("IdleGameManager_UnlocksUnblock"), kLater + 130);
  EXPECT_EQ(Store().GetInt("IdleGameManager_UnlocksLockoutEnd"), kLater + 200);
}

TEST_F(IdleUnlocksTest, NoOfferComesSoonerThanTheBlockTimeAfterComingOnline) {
  EconomyGameManager& economy = BootUnlocks({R"("type": "Ornament")"}, 30);
  // The time online starts here, at the moved clock, and not at the boot.
  economy.Online();
  SetNow(kLater + 29);
  EXPECT_EQ(Offer(economy), "") << "nothing stored holds it back, only the time online";
  SetNow(kLater + 30);
  EXPECT_EQ(Offer(economy), "Ornament");
}

TEST_F(IdleUnlocksTest, WorldRowsAreOfferedOnlyWhileAWorldIsStillLocked) {
  EconomyGameManager& economy = BootUnlocks({R"("type": "World")"}, 0);
  // Level 2 is the last at which the second world, open from level 3, is still locked.
  StoreLevel(2);
  EXPECT_TRUE(economy.GetUnlocksAvailable(*economy.UnlocksList()[0]));
  EXPECT_EQ(Offer(economy), "World");
  StoreLevel(3);
  EXPECT_FALSE(economy.GetUnlocksAvailable(*economy.UnlocksList()[0]));
  // The question is repeated because one empty answer could be luck if the choice among rows
  // varies; the row must never be offered once all worlds are open.
  for (int draw = 0; draw < 5; ++draw) EXPECT_EQ(Offer(economy), "");
}

TEST_F(IdleUnlocksTest, WithEveryWorldOpenOnlyTheOrnamentRowIsEverChosen) {
  EconomyGameManager& economy = BootUnlocks({R"("type": "World")", R"("type": "Ornament")"}, 0);
  StoreLevel(3);
  // No lockout and a block time of 0 let every draw succeed with the clock standing still. Eight
  // draws make it very likely that a world row left among the candidates would show.
  for (int draw = 0; draw < 8; ++draw) EXPECT_EQ(Offer(economy), "Ornament");
}

TEST_F(IdleUnlocksTest, NothingIsOfferedWithoutTheGamesSupportOrBeforeTheUnblockTime) {
  EconomyGameManager& economy = BootUnlocks({R"("type": "Ornament")"}, 0);
  // Support is withdrawn after the boot and given back below, so it is asked for at every offer.
  EconomyGameManager::hooks.supportsUnlocks = false;
  EXPECT_EQ(Offer(economy), "");
  EconomyGameManager::hooks.supportsUnlocks = true;
  economy.SetUnlocksUnblockTime(kLater + 1);
  EXPECT_EQ(Offer(economy), "");
  // The unblock time itself already counts as free: one step earlier nothing is offered, at the
  // exact time the row is.
  SetNow(kLater + 1);
  EXPECT_EQ(Offer(economy), "Ornament");
}

}  // namespace
}  // namespace tv::tmpl::testing
