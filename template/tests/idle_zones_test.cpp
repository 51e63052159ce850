// Selecting worlds and zones and buying zones, on game data of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how worlds and zones are selected and how zones are bought, on two worlds and four zones.
// Boot loads the rows, starts the manager and writes its world, zone and unlock events into one
// list of strings, whose content and order the tests compare. Levels and unlock flags are mostly
// written straight into the store, which lets a test reach a state without paying for it. Balances
// and unlocks are kept per world, so several tests change world to show that nothing leaks from
// one to the other.
class IdleZonesTest : public IdleEconomyFixture {
 protected:
  // Two worlds (the second from level 2), four zones: zone 1 from level 1
  // for 50, zone 2 from level 2 for 200, zone 3 from level 0 for 10.
  EconomyGameManager& Boot() {
    // Worlds and zones are numbered in row order. The last zone names no unlock level and costs
    // only 10, so a refusal for it points to the zone before it, not to level or money.
    GameData({
        Globals(),
        World(R"("world": "City", "initialCurrency": 100)"),
        World(R"("world": "Beach", "initialCurrency": 500, "unlockLevel": 2)"),
        Zone(R"("cost": 0)"),
        Zone(R"("cost": 50, "unlockLevel": 1)"),
        Zone(R"("cost": 200, "unlockLevel": 2)"),
        Zone(R"("cost": 10)"),
        Level("Product", R"("cost": 10, "value": 1)"),
        {"MetaDataStorageIdleLevelUp", R"("xp": 10)"},
        {"MetaDataStorageIdleLevelUp", R"("xp": 20)"},
        {"MetaDataStorageIdleLevelUp", R"("xp": 30)"},
    });
    EconomyGameManager& economy = BootEconomy();
    // Attached after start-up, so only changes that the tests cause are listed. Currency changes
    // are not recorded in this fixture.
    economy.WorldHasChanged += [this](std::int32_t previous, std::int32_t current) {
      changes.push_back("world " + std::to_string(previous) + "->" + std::to_string(current));
    };
    economy.ZoneHasChanged += [this](std::int32_t previous, std::int32_t current) {
      changes.push_back("zone " + std::to_string(previous) + "->" + std::to_string(current));
    };
    economy.ZoneHasUnlocked += [this](std::int32_t zone) { changes.push_back("unlocked " + std::to_string(zone)); };
    return economy;
  }
  // Writes the level's key only: no experience is added and no level-up runs.
  void SetLevel(std::int32_t level) { Store().SetInt("IdleGameManager_Level", level); }

  std::vector<std::string> changes;
};

TEST_F(IdleZonesTest, SelectingAWorldRaisesTheWorldItReadsAsAndTakesItsOwnBalances) {
  EconomyGameManager& economy = Boot();
  economy.SetCurrency(150);
  // Not yet open: stored, but read as world 0.
  economy.SelectWorld(1);
  EXPECT_EQ(Store().GetInt("IdleGameManager_World"), 1);
  EXPECT_EQ(economy.World(), 0);
  EXPECT_EQ(economy.Currency(), 150);

  // The world stored above becomes readable at this point, before any further call to the manager.
  SetLevel(2);
  economy.SelectWorld(1);
  EXPECT_EQ(economy.Currency(), 500) << "the new world's balance is read from its own key";
  economy.SelectWorld(0);
  EXPECT_EQ(economy.Currency(), 150);
  // The first selection stays at 0 because the world is locked. The second reads 1 before and
  // after, since the level alone had opened it. The third is a real change.
  EXPECT_THAT(changes, ElementsAre("world 0->0", "world 1->1", "world 1->0"));
  EXPECT_EQ(economy.Zone(), 0) << "a world change leaves the zone alone";
}

TEST_F(IdleZonesTest, SelectingAZoneNeedsItUnlockedAndRaisesAlsoForTheSameZone) {
  EconomyGameManager& economy = Boot();
  // Refused before anything is stored or raised, as the next two checks show.
  EXPECT_THROW_KIND_MSG(economy.SelectZone(1), InvalidOperationException, "Zone 1 is not unlocked");
  EXPECT_EQ(economy.Zone(), 0);
  EXPECT_THAT(changes, IsEmpty());
  economy.SelectZone(0);
  // The flag's key takes the zone and then the world. Writing it directly unlocks zone 1 without
  // its cost.
  Store().SetInt(economy.GetZoneUnlockedKey(1, 0), 1);
  economy.SelectZone(1);
  EXPECT_EQ(economy.Zone(), 1);
  EXPECT_THAT(changes, ElementsAre("zone 0->0", "zone 0->1"));
}

TEST_F(IdleZonesTest, AZoneCanBeUnlockedFromItsLevelAfterThePreviousOneAndForItsCost) {
  EconomyGameManager& economy = Boot();
  // Zone 0 needs no unlocking, so asking about it counts as a misuse and throws instead of
  // answering false.
  EXPECT_THROW_KIND_MSG(economy.CanUnlockZone(0, true), InvalidOperationException, "Zone zero is implicitly unlocked");
  struct Case {
    std::int32_t zone;
    std::int32_t level;
    double currency;
    bool previousUnlocked;
    bool ignoreCost;
    bool can;
  };
  // Zone 1 costs 50: 49 fails, 50 passes, and 49 passes once the cost is left out. Leaving it out
  // helps neither with a missing level nor with a locked zone before it.
  const Case cases[] = {
      {1, 0, 1000, true, false, false},  // below its level
      {1, 1, 49, true, false, false},    // short of its cost
      {1, 1, 49, true, true, true},      // the cost not counted
      {1, 1, 50, true, false, true},
      {3, 0, 1000, false, true, false},  // zone 2 still locked, whatever the currency
      {3, 0, 1000, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("zone " + std::to_string(c.zone) + " level " + std::to_string(c.level));
    SetLevel(c.level);
    economy.SetCurrency(c.currency);
    // The flag is written in each case, also as 0, so that an earlier case cannot decide a later
    // one.
    Store().SetInt(economy.GetZoneUnlockedKey(c.zone - 1, 0), c.previousUnlocked ? 1 : 0);
    EXPECT_EQ(economy.CanUnlockZone(c.zone, c.ignoreCost), c.can);
  }
}

TEST_F(IdleZonesTest, UnlockingAZoneChargesItsCostStoresTheFlagAndRaisesTheUnlock) {
  EconomyGameManager& economy = Boot();
  economy.SetCurrency(60);
  // Neither the level nor the previous zone is asked here.
  economy.UnlockZone(3);
  EXPECT_TRUE(economy.GetZoneUnlocked(3));
  EXPECT_EQ(Store().GetInt(economy.GetZoneUnlockedKey(3, 0)), 1);
  // Zone 3 costs 10, so 60 - 10 = 50.
  EXPECT_EQ(economy.Currency(), 50);
  EXPECT_THAT(changes, ElementsAre("unlocked 3"));
  EXPECT_EQ(economy.Zone(), 0) << "unlocking does not select";
  // World 1 must really be open here. While locked it would read as world 0, and zone 3 would
  // still show as unlocked.
  SetLevel(2);
  economy.SelectWorld(1);
  EXPECT_FALSE(economy.GetZoneUnlocked(3)) << "unlocks belong to their world";
}

TEST_F(IdleZonesTest, AZoneThatIsUnlockedOrTooDearIsRefusedWithNothingChanged) {
  EconomyGameManager& economy = Boot();
  // One short of zone 1's cost of 50.
  economy.SetCurrency(49);
  EXPECT_THROW_KIND_MSG(economy.UnlockZone(0), InvalidOperationException, "Zone 0 is already unlocked");
  EXPECT_THROW_KIND_MSG(economy.UnlockZone(1), InvalidOperationException,
                        "Insufficient currency to unlock zone: 1: have: 49: require: 50");
  EXPECT_FALSE(economy.GetZoneUnlocked(1));
  EXPECT_EQ(economy.Currency(), 49);
  // Exactly the cost is enough and leaves a balance of 0.
  economy.SetCurrency(50);
  economy.UnlockZone(1);
  EXPECT_THROW_KIND_MSG(economy.UnlockZone(1), InvalidOperationException, "Zone 1 is already unlocked");
  EXPECT_EQ(economy.Currency(), 0);
  // One entry for four attempts: the three refused ones raised nothing.
  EXPECT_THAT(changes, ElementsAre("unlocked 1"));
}

}  // namespace
}  // namespace tv::tmpl::testing
