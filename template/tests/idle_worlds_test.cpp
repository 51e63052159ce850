// Worlds with their fallback, the balances each world keeps, zones taken in
// order and ornaments bought level by level, on game data of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the economy manager on a table of three worlds, three zones and four levels, and checks
// what it reads, charges and reports. Boot loads the rows, starts the manager and turns its events
// into short strings in one shared list, so a single matcher states which events came, with which
// numbers and in what order. The tests then write the level or the chosen world straight into the
// preference store, or call the manager, and read the result back from the manager and from the
// stored keys. A second fixture adds ornaments to the same rows and starts through the same Boot.
class IdleWorldsTest : public IdleEconomyFixture {
 protected:
  // The small economy in three worlds: "Home" (100 to start), "Beach" from
  // level 2 (500 to start) and "Moon" from level 3; four levels of 10 xp.
  // Zones: zone 1 from level 1 for 50, zone 2 from level 2 for 20.
  static std::vector<EconomyRow> Rows() {
    // These edits go by position: the last row is dropped and row 1 replaced before anything is
    // appended. A new row order in SmallEconomy would therefore change what is removed here.
    std::vector<EconomyRow> rows = SmallEconomy();
    rows.pop_back();  // its one level
    rows[1] = World(R"("world": "Home", "currencyPrefix": "$", "initialCurrency": 100)");
    rows.push_back(World(R"("world": "Beach", "currencyPrefix": "~", "initialCurrency": 500, "unlockLevel": 2)"));
    rows.push_back(World(R"("world": "Moon", "currencyPrefix": "M", "unlockLevel": 3)"));
    // Zones are numbered in the order of their rows, so this free one is zone 0 and the next two
    // are zones 1 and 2.
    rows.push_back(Zone(R"("cost": 0)"));
    rows.push_back(Zone(R"("cost": 50, "unlockLevel": 1)"));
    rows.push_back(Zone(R"("cost": 20, "unlockLevel": 2)"));
    // Stands in for the level row removed above. With four rows, level 3, which opens Moon, lies
    // within the table.
    for (int level = 0; level < 4; ++level) rows.push_back({"MetaDataStorageIdleLevelUp", R"("xp": 10)"});
    return rows;
  }

  // The rows have to be in place before BootEconomy, which starts the manager on them. The
  // handlers are attached after it, so changes raised while it starts are not in the list. The
  // "Currency" lines that the tests expect are not written here but come from the shared fixture.
  EconomyGameManager& Boot(const std::vector<EconomyRow>& rows = Rows()) {
    GameData(rows);
    EconomyGameManager& economy = BootEconomy();
    RecordEvents();
    economy.WorldHasChanged += [this](std::int32_t previous, std::int32_t current) {
      events.push_back("World " + std::to_string(previous) + ">" + std::to_string(current));
    };
    economy.ZoneHasChanged += [this](std::int32_t previous, std::int32_t current) {
      events.push_back("Zone " + std::to_string(previous) + ">" + std::to_string(current));
    };
    economy.ZoneHasUnlocked += [this](std::int32_t zone) { events.push_back("Unlocked " + std::to_string(zone)); };
    economy.OrnamentLevelHasChanged += [this](const IdleTemplateGameManager::OrnamentKey& key, std::int32_t level) {
      events.push_back("Ornament " + key.first + "/" + std::to_string(key.second) + " " + std::to_string(level));
    };
    return economy;
  }

  // The fallback of -1 tells a key that was never written from one that holds 0.
  static double Stored(const std::string& key) { return framework::PreferenceStoreHelper::GetDouble(key, -1); }
};

// ---- worlds -------------------------------------------------------------------------------------

TEST_F(IdleWorldsTest, TheWorldReadsAsTheFirstUntilTheStoredOneIsInTheListAndOpen) {
  EconomyGameManager& economy = Boot();
  struct Case {
    std::int32_t stored;
    std::int32_t level;
    std::int32_t reads;
  };
  // World 1 needs level 2: stored at level 1 it reads as 0, at level 2 as 1. World 2 needs level
  // 3, so at level 2 it reads as 0, not as the nearest open world.
  const Case cases[] = {
      {0, 0, 0}, {1, 1, 0},  {1, 2, 1}, {2, 2, 0},  {2, 3, 2},
      {3, 3, 0},  // past the list
      {-1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("world " + std::to_string(c.stored) + " at level " + std::to_string(c.level));
    // Both values go into the store behind the manager's back, with one manager for all the cases.
    // The readings can only follow if World works its answer out at each call and keeps nothing
    // from start-up.
    Store().SetInt("IdleGameManager_World", c.stored);
    StoreLevel(c.level);
    EXPECT_EQ(economy.World(), c.reads);
    EXPECT_EQ(Store().GetInt("IdleGameManager_World"), c.stored) << "reading keeps the stored choice";
  }
}

TEST_F(IdleWorldsTest, AWorldIsOpenFromItsLevelAndKnowsItsCurrencyPrefix) {
  EconomyGameManager& economy = Boot();
  // Level 2 is exactly Beach's unlock level and one short of Moon's, so both sides of the limit
  // are covered.
  StoreLevel(2);
  struct Case {
    std::int32_t world;
    bool unlocked;
    std::int32_t level;
    const char* prefix;
  };
  // Home's row names no unlock level, which reads as 0, so it is open from the start.
  const Case cases[] = {{0, true, 0, "$"}, {1, true, 2, "~"}, {2, false, 3, "M"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    EXPECT_EQ(economy.GetWorldUnlocked(c.world), c.unlocked);
    EXPECT_EQ(economy.GetWorldUnlockLevel(c.world), c.level);
    EXPECT_EQ(economy.GetWorldCurrencyPrefix(c.world), c.prefix);
  }
  // The worlds are 0 to 2. An index outside them throws when asked for directly, unlike a stored
  // index outside them, which World quietly reads as 0.
  EXPECT_THROW(economy.GetWorldUnlocked(3), ArgumentOutOfRangeException);
  EXPECT_THROW(economy.GetWorldCurrencyPrefix(-1), ArgumentOutOfRangeException);
}

TEST_F(IdleWorldsTest, SelectingALockedWorldStoresItButActsAsTheFirstAndSaysSo) {
  EconomyGameManager& economy = Boot();
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  // World 2 needs level 3, which the player has not reached yet.
  economy.SelectWorld(2);
  EXPECT_EQ(Store().GetInt("IdleGameManager_World"), 2);
  EXPECT_EQ(economy.World(), 0);
  // Writing the level opens the stored world 2 without an event. The manager reads as world 2 from
  // here on, which is why the next event starts from 2.
  StoreLevel(3);
  economy.SelectWorld(1);
  // The first selection reads as 0 before and after, and is raised all the same. The second goes
  // from the now open world 2 to world 1.
  EXPECT_THAT(events, ElementsAre("World 0>0", "World 2>1"))
      << "the world it was, as it read then, and the one it reads as now";
  // Analytics counts worlds from one and reports the world read, not the one asked for: asking for
  // 2 while it is locked gives 0 + 1 = 1, and the open world 1 gives 2.
  EXPECT_THAT(DesignLog(), ElementsAre("SelectWorld 1", "SelectWorld 2"));
}

// As long as a selected world is locked its balances are world 0's. The level
// that opens it must not carry world 0's amounts into it.
TEST_F(IdleWorldsTest, TheBalancesOfAWorldOpenedByALevelUpAreItsOwn) {
  EconomyGameManager& economy = Boot();
  // Both amounts land in world 0, the world in force at this point.
  economy.SetCurrency(150);
  economy.SetBankCurrency(7);
  // The second argument is the experience: 10 is what the first level asks for, so the level-up
  // below is due.
  StoreLevel(1, 10);
  economy.SelectWorld(1);
  EXPECT_EQ(economy.World(), 0);
  EXPECT_EQ(economy.Currency(), 150);
  EXPECT_EQ(economy.BankCurrency(), 7);

  // The level rises and opens world 1 within this call, so the reward of 40 has to be booked after
  // the switch. Booked before it, the 40 would wait under world 0's key.
  IdleTemplateGameManager::DeferredCurrencyChangePtr change = economy.LevelUp(40.0);
  ASSERT_EQ(economy.World(), 1) << "level 2 opens the selected world";
  EXPECT_EQ(economy.Currency(), 500) << "its own starting amount";
  EXPECT_EQ(economy.BankCurrency(), 0);
  EXPECT_EQ(economy.DeferredCurrency(), 40) << "the reward waits in the world it is released in";
  // Releasing moves the 40 from the waiting amount into the balance: 500 + 40 = 540, with nothing
  // left waiting.
  change->Release();
  EXPECT_EQ(economy.Currency(), 540);
  EXPECT_EQ(economy.DeferredCurrency(), 0);

  // World 0 keeps what it had when the level-up came. The stored keys are read as well, since the
  // manager's own readings now belong to world 1.
  EXPECT_EQ(Stored(economy.GetSoftCurrencyKey(0)), 150);
  EXPECT_EQ(Stored(economy.GetBankCurrencyKey(0)), 7);
  // The fallback here is 0 and not Stored's -1, because a key that was never written is as good as
  // one that holds 0.
  EXPECT_EQ(framework::PreferenceStoreHelper::GetDouble(economy.GetDeferredCurrencyKey(0), 0), 0)
      << "nothing waits in world 0";
  EXPECT_EQ(Stored(economy.GetSoftCurrencyKey(1)), 540);
  // Going back shows that the 150 and the 7 are loaded again and were not overwritten by world 1's
  // 540 and 0.
  economy.SelectWorld(0);
  EXPECT_EQ(economy.Currency(), 150);
  EXPECT_EQ(economy.BankCurrency(), 7);
}

TEST_F(IdleWorldsTest, ABankGamesProductsGoToTheWorldTheirLevelOpened) {
  // Set before Boot, so the manager already starts as one with a bank.
  EconomyGameManager::hooks.supportsBank = true;
  EconomyGameManager& economy = Boot();
  // One experience short of the 10 that the level needs.
  StoreLevel(1, 9);
  economy.SelectWorld(1);
  // The product's 1 is banked while world 0 is still in force; only then does its experience raise
  // the level and open world 1.
  economy.ProcessProduct(1, nullptr, 0);  // the tenth experience levels up at once
  ASSERT_EQ(economy.Level(), 2);
  ASSERT_EQ(economy.World(), 1);
  economy.ProcessProduct(2, nullptr, 0);
  // The second product's 2 stands alone in world 1's bank. A total of 3 would mean that world 0's
  // 1 had been carried over.
  EXPECT_EQ(economy.BankCurrency(), 2);
  EXPECT_EQ(Stored(economy.GetBankCurrencyKey(0)), 1);
  EXPECT_EQ(Stored(economy.GetBankCurrencyKey(1)), 2);
}

// ---- zones --------------------------------------------------------------------------------------

TEST_F(IdleWorldsTest, ZonesOpenOneAfterAnotherEachForItsCost) {
  EconomyGameManager& economy = Boot();
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  // Level 2 meets the level of both zones, so only their order and their cost are left to decide.
  StoreLevel(2);
  economy.SetCurrency(1000);
  // Drops what setting the balance may have raised, so the list starts at the first purchase.
  events.clear();
  // Leaving the cost out of account does not lift the rule that the zone before must be unlocked.
  EXPECT_FALSE(economy.CanUnlockZone(2, true)) << "zone 1 first";
  EXPECT_TRUE(economy.CanUnlockZone(1, false));
  economy.UnlockZone(1);
  EXPECT_TRUE(economy.CanUnlockZone(2, false));
  economy.UnlockZone(2);
  economy.SelectZone(2);
  // Selecting the zone already in use is not skipped: it raises "Zone 2>2".
  economy.SelectZone(2);
  // In each purchase the charge comes before the unlock: 1000 - 50 = 950, then 950 - 20 = 930.
  // Unlocking alone changes no zone, so the zone goes from 0 straight to 2.
  EXPECT_THAT(events, ElementsAre("Currency 1000>950", "Unlocked 1", "Currency 950>930", "Unlocked 2", "Zone 0>2",
                                  "Zone 2>2"));
  EXPECT_THAT(ResourceLog(), ElementsAre("Sink ZoneUnlocked 1 50", "Sink ZoneUnlocked 2 20"));
  EXPECT_THROW_KIND_MSG(economy.UnlockZone(2), InvalidOperationException, "Zone 2 is already unlocked");
}

// ---- ornaments ----------------------------------------------------------------------------------

class IdleOrnamentsTest : public IdleWorldsTest {
 protected:
  // On InputRate in world 0: "trophy" (x1.5, then x2 for 5, then x3 for 20;
  // opens at level 2) and "banner" (x2, one level only); "statue" x100 in
  // world 1; "cup" on the product (x1, then x2 for 50).
  EconomyGameManager& BootOrnaments() {
    std::vector<EconomyRow> rows = Rows();
    // Each entry holds the multiplier at its own level and the price of leaving it. The trophy
    // starts at x1.5, 5 buys x2 and 20 more buys x3; the last entry's cost of 0 is never charged.
    rows.push_back(Ornament(R"("id": "trophy", "world": 0, "unlockLevel": 2, "modify": "InputRate",
        "upgradeList": [{"cost": 5, "modifyMultiplier": 1.5}, {"cost": 20, "modifyMultiplier": 2},
                        {"cost": 0, "modifyMultiplier": 3}])"));
    // A single entry is level 0 and the last level at once, so the banner doubles from the start
    // and its cost of 1 is never asked.
    rows.push_back(Ornament(R"("id": "banner", "world": 0, "modify": "InputRate",
        "upgradeList": [{"cost": 1, "modifyMultiplier": 2}])"));
    rows.push_back(Ornament(R"("id": "statue", "world": 1, "modify": "InputRate",
        "upgradeList": [{"cost": 1, "modifyMultiplier": 100}])"));
    rows.push_back(Ornament(R"("id": "cup", "world": 0, "modify": "Product",
        "upgradeList": [{"cost": 50, "modifyMultiplier": 1}, {"cost": 0, "modifyMultiplier": 2}])"));
    return Boot(rows);
  }
  static EconomyRow Ornament(const std::string& fields) { return {"MetaDataStorageIdleOrnament", fields}; }
};

// Trophy and banner both act on the input rate in world 0, so their factors are multiplied with
// each other: 1.5 x 2 = 3 at the start, then 2 x 2 = 4 and 3 x 2 = 6.
TEST_F(IdleOrnamentsTest, EachLevelOfAnOrnamentMultipliesItsKindFromTheStart) {
  EconomyGameManager& economy = BootOrnaments();
  RecordAnalytics();
  analyticsEvents.clear();  // the session's start
  EXPECT_FALSE(economy.GetOrnamentUnlocked("trophy", 0));
  EXPECT_TRUE(economy.CanUpgradeOrnament("trophy", 0)) << "the unlock level is the menu's to ask";
  struct Step {
    std::int32_t level;
    double multiplier;  // trophy x banner
    double currency;
  };
  // The first step buys nothing and shows that an ornament counts at level 0 already. The two
  // purchases take 5 and then 20 from the starting 100.
  const Step steps[] = {{0, 1.5 * 2, 100}, {1, 2 * 2, 95}, {2, 3 * 2, 75}};
  for (const Step& step : steps) {
    SCOPED_TRACE("trophy at level " + std::to_string(step.level));
    if (step.level > 0) economy.UpgradeOrnament("trophy", 0);
    EXPECT_EQ(economy.GetOrnamentLevel("trophy", 0), step.level);
    EXPECT_EQ(Store().GetInt(economy.GetOrnamentKey("trophy", 0)), step.level);
    EXPECT_DOUBLE_EQ(economy.GetOrnamentMultiplier(IdleUpgrade::InputRate, 0), step.multiplier);
    EXPECT_DOUBLE_EQ(economy.GetRate(IdleUpgrade::InputRate, 0, 0), 1 * step.multiplier) << "the first level's rate 1";
    EXPECT_EQ(economy.Currency(), step.currency);
  }
  EXPECT_DOUBLE_EQ(economy.GetOrnamentMultiplier(IdleUpgrade::InputRate, 1), 100) << "only the world's own count";
  // The cup is at level 0, where its own multiplier is 1; neither trophy nor banner touches the
  // product.
  EXPECT_DOUBLE_EQ(economy.GetOrnamentMultiplier(IdleUpgrade::Product, 0), 1);
  EXPECT_DOUBLE_EQ(economy.GetOrnamentMultiplier(IdleUpgrade::OutputRate, 0), 1) << "no ornament on the kind";
  // The charge is raised before the level, and the level given is the one just reached.
  EXPECT_THAT(events, ElementsAre("Currency 100>95", "Ornament trophy/0 1", "Currency 95>75", "Ornament trophy/0 2"));
  EXPECT_THAT(ResourceLog(), ElementsAre("Sink Ornament trophy 5", "Sink Ornament trophy 20"));
  // Analytics counts ornament levels from one, so reaching level 1 is logged as 2; the value
  // behind it is the price paid.
  EXPECT_THAT(DesignLog(), ElementsAre("Ornament trophy 2 = 5", "Ornament trophy 3 = 20"));
}

TEST_F(IdleOrnamentsTest, AnOrnamentAtItsLastLevelOrTooDearIsRefusedWithNothingChanged) {
  EconomyGameManager& economy = BootOrnaments();
  // 2 is the index of the trophy's last entry, written directly so that nothing is charged for it.
  Store().SetInt(economy.GetOrnamentKey("trophy", 0), 2);
  economy.SetCurrency(40);
  events.clear();
  struct Case {
    const char* id;
    const char* message;
  };
  // The 40 in hand would cover the listed cost of trophy and banner, so their refusal rests on the
  // level alone. The cup has a level left to buy but is 10 short.
  const Case cases[] = {
      {"trophy", "Ornament is at its maximum level: trophy"},
      {"banner", "Ornament is at its maximum level: banner"},  // one level: nothing to buy at all
      {"cup", "Insufficient currency to upgrade ornament: cup: have: 40: require: 50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Read before the attempt, so that the level can be compared once the purchase has thrown.
    const std::int32_t level = economy.GetOrnamentLevel(c.id, 0);
    EXPECT_FALSE(economy.CanUpgradeOrnament(c.id, 0));
    EXPECT_THROW_KIND_MSG(economy.UpgradeOrnament(c.id, 0), InvalidOperationException, c.message);
    EXPECT_EQ(economy.GetOrnamentLevel(c.id, 0), level);
  }
  // The highest level is the number of entries less one: three give 2, one gives 0.
  EXPECT_EQ(economy.GetMaximumOrnamentUpgradeLevel("trophy", 0), 2);
  EXPECT_EQ(economy.GetMaximumOrnamentUpgradeLevel("banner", 0), 0);
  EXPECT_EQ(economy.Currency(), 40);
  EXPECT_THAT(events, IsEmpty());
  // An ornament is known by its id together with its world, and the trophy exists in world 0 only.
  // An unknown pair throws even from the call that otherwise answers true or false.
  EXPECT_THROW(economy.UpgradeOrnament("trophy", 1), KeyNotFoundException);
  EXPECT_THROW(economy.CanUpgradeOrnament("none", 0), KeyNotFoundException);
}

}  // namespace
}  // namespace tv::tmpl::testing
