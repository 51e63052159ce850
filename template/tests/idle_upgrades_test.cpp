// Upgrades, rates, capacities, volumes, product value and yield, purchases
// and the crediting of products.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A kind without rows answers with the largest value of its type. Taking the smallest stage volume
// then leaves the decision to the stages that do have rows.
constexpr double kUnlimitedRate = std::numeric_limits<double>::max();
constexpr std::int32_t kUnlimitedCapacity = std::numeric_limits<std::int32_t>::max();

// Tests write levels and unlock flags straight into the store after the boot. The economy answers
// from the store on the next call, so no restart is needed in between.
class IdleUpgradesTest : public IdleEconomyFixture {
 protected:
  // The two numbers are the world and then the zone, so the product level of zone 1 in world 0 is
  // stored under a key ending in "_0_1".
  static std::string ProductKey() { return "IdleGameManager_Product_0_0"; }

  // Every one of the eighteen factors of a world or zone row, each a distinct number.
  static std::string AllFactors(int base) {
    // The order of this list matters: a field's value is the base plus its position, and the
    // multiplier test expects those positions. With base 100, productValueMultiplier is 104 and
    // productCostMultiplier is 105. Inserting or moving a name shifts the values after it.
    const char* names[] = {"inputRateMultiplier",
                           "inputRateCostMultiplier",
                           "inputCapacity1CostMultiplier",
                           "inputCapacity2CostMultiplier",
                           "productValueMultiplier",
                           "productCostMultiplier",
                           "processingRateMultiplier",
                           "processingCostMultiplier",
                           "processingCapacity1CostMultiplier",
                           "processingCapacity2CostMultiplier",
                           "outputRateMultiplier",
                           "outputRateCostMultiplier",
                           "outputCapacity1CostMultiplier",
                           "outputCapacity2CostMultiplier",
                           "deliveryRateMultiplier",
                           "deliveryRateCostMultiplier",
                           "deliveryCapacity1CostMultiplier",
                           "deliveryCapacity2CostMultiplier"};
    std::string fields;
    for (int i = 0; i < 18; ++i) {
      // The separator goes in front of later fields only, so the result can be placed inside a row
      // without a stray comma.
      if (!fields.empty()) fields += ", ";
      fields += std::string("\"") + names[i] + "\": " + std::to_string(base + i);
    }
    return fields;
  }
};

// ---- the hand-worked economy ----------------------------------------------------------------------

TEST_F(IdleUpgradesTest, VolumeThreeYieldThreeAndAfterOneUpgradeSix) {
  // The volume is the smallest of the stage volumes, here min(3, 4, unlimited) = 3, and the yield
  // is that volume times the product value. The test follows both through two purchases.
  GameData(SmallEconomy());
  EconomyGameManager& economy = BootEconomy();
  RecordEvents();
  EXPECT_EQ(economy.GetInputVolume(0), 3) << "rate 1 x min(3, 5)";
  EXPECT_EQ(economy.GetProcessingVolume(0), 4) << "rate 2 x min(2, 4)";
  EXPECT_GT(economy.GetOutputVolume(0), 1e300) << "a stage without rows does not limit";
  EXPECT_EQ(economy.Volume(), 3);
  EXPECT_EQ(economy.ProductValue(), 1);
  EXPECT_EQ(economy.Yield(), 3);
  EXPECT_EQ(economy.GetYield(0), 3);
  EXPECT_EQ(economy.CycleTime(), 1.0f);

  ASSERT_TRUE(economy.CanUpgrade(IdleUpgrade::Product, 0, 0));
  EXPECT_EQ(economy.GetUpgradeCost(IdleUpgrade::Product, 0, 0), 10);
  // The price is the one for the current level: at level 0 it is 10, taking the currency from 100
  // to 90. The currency event comes before the upgrade event, and the new level is stored at once.
  economy.Upgrade(IdleUpgrade::Product, 0, 0);
  EXPECT_EQ(economy.ProductLevel(), 1);
  EXPECT_EQ(economy.ProductValue(), 2);
  EXPECT_EQ(economy.Yield(), 6);
  EXPECT_EQ(economy.Currency(), 90);
  EXPECT_EQ(Store().GetInt(ProductKey()), 1);
  EXPECT_THAT(events, ElementsAre("Currency 100>90", "Upgrade Product 1"));

  // A faster input moves the limit to processing.
  economy.Upgrade(IdleUpgrade::InputRate, 0, 0);
  EXPECT_EQ(economy.InputRateMultiplierLevel(), 1);
  EXPECT_EQ(economy.InputRateMultiplier(), 2);
  // Input now gives 2 x min(3, 5) = 6, above processing's 4, so the volume rises only to 4. With a
  // product value of 2 the yield is 8.
  EXPECT_EQ(economy.Volume(), 4);
  EXPECT_EQ(economy.Yield(), 8);
  EXPECT_EQ(economy.Currency(), 85);
}

TEST_F(IdleUpgradesTest, TheLevelTablesAnswerPerKindAndTheAccessorsAtTheCurrentWorldAndZone) {
  // Rows are replaced by position: the world row is at index 1 and the first product level at
  // index 2. A change to the order of the small economy would make these tests overwrite the wrong
  // row.
  std::vector<EconomyRow> rows = SmallEconomy();
  rows[2] = Level("Product", R"("cost": 10, "display": 1, "displayName": "loc_light", "value": 1)");
  GameData(rows);
  EconomyGameManager& economy = BootEconomy();
  // The maximum level is the index of the last row: three product rows give 2, a single row gives
  // 0 and no rows give -1.
  EXPECT_EQ(economy.GetMaximumUpgradeLevel(IdleUpgrade::Product), 2);
  EXPECT_EQ(economy.GetMaximumUpgradeLevel(IdleUpgrade::InputCapacity1), 0);
  EXPECT_EQ(economy.GetMaximumUpgradeLevel(IdleUpgrade::DeliveryRate), -1);
  EXPECT_EQ(economy.GetUpgradeLevelDisplay(IdleUpgrade::Product, 0, 0), 1);
  EXPECT_EQ(economy.GetUpgradeLevelDisplayName(IdleUpgrade::Product, 0, 0), "loc_light");
  // The shown level counts from one, so stored level 1 displays as 2. Its row has no name, and the
  // answer is an absent value instead of an empty text.
  Store().SetInt(ProductKey(), 1);
  EXPECT_EQ(economy.GetUpgradeLevelDisplay(IdleUpgrade::Product, 0, 0), 2);
  EXPECT_EQ(economy.GetUpgradeLevelDisplayName(IdleUpgrade::Product, 0, 0), std::nullopt) << "empty: none";
  EXPECT_EQ(economy.InputCapacity1(), 3);
  EXPECT_EQ(economy.InputCapacity2(), 5);
  EXPECT_EQ(economy.ProcessingCapacity1(), 2);
  EXPECT_EQ(economy.ProcessingCapacity2(), 4);
  EXPECT_EQ(economy.ProcessingRateMultiplier(), 2);
  // Given two capacity kinds the answer is the smaller one, here min(2, 4) = 2.
  EXPECT_EQ(economy.GetCapacity(IdleUpgrade::ProcessingCapacity1, IdleUpgrade::ProcessingCapacity2, 0, 0), 2);
  EXPECT_EQ(economy.OutputCapacity1(), kUnlimitedCapacity);
  EXPECT_EQ(economy.DeliveryRateMultiplier(), kUnlimitedRate);
  EXPECT_EQ(economy.DeliveryCapacity2Level(), -1);

  // Without a translation the subtitle is the key itself.
  std::string subtitle;
  // The false result tells the caller that no translation was found, though the output is filled
  // in either way. The key ends in the kind's name in lower case.
  EXPECT_FALSE(economy.GetUpgradeSubtitle(IdleUpgrade::ProcessingCapacity1, subtitle));
  EXPECT_EQ(subtitle, "loc_idle_level_prefix_processingcapacity1");
}

// ---- stored levels out of range -------------------------------------------------------------------

TEST_F(IdleUpgradesTest, AStoredLevelIsHeldToTheTableAndAnEmptyTableKeepsLevelMinusOne) {
  // Reading a level limits it to the rows that exist. The three product values are 1, 2 and 4, so
  // a stored 99 reads as level 2 with value 4, and a stored -5 reads as level 0 with value 1.
  GameData(SmallEconomy());
  EconomyGameManager& economy = BootEconomy();
  struct Case {
    std::int32_t stored;
    std::int32_t level;
    double value;
  };
  for (const Case& c : {Case{99, 2, 4}, Case{2, 2, 4}, Case{-5, 0, 1}, Case{0, 0, 1}}) {
    SCOPED_TRACE(c.stored);
    Store().SetInt(ProductKey(), c.stored);
    EXPECT_EQ(economy.GetUpgradeLevel(IdleUpgrade::Product, 0, 0), c.level);
    EXPECT_EQ(economy.ProductValue(), c.value);
  }
  // A kind without rows: level -1 whatever is stored, unlimited, no price.
  for (std::int32_t stored : {0, 3, -4}) {
    Store().SetInt("IdleGameManager_OutputRate_0_0", stored);
    EXPECT_EQ(economy.GetUpgradeLevel(IdleUpgrade::OutputRate, 0, 0), -1);
  }
  EXPECT_EQ(economy.GetRate(IdleUpgrade::OutputRate, 0, 0), kUnlimitedRate);
  EXPECT_EQ(economy.GetCapacity(IdleUpgrade::OutputCapacity1, 0, 0), kUnlimitedCapacity);
  // Asking for a price that does not exist throws, while asking whether the upgrade is possible
  // simply answers no. Callers that are unsure whether a kind has rows should ask the second
  // question first.
  EXPECT_THROW(economy.GetUpgradeCost(IdleUpgrade::OutputRate, 0, 0), KeyNotFoundException);
  EXPECT_FALSE(economy.CanUpgrade(IdleUpgrade::OutputRate, 0, 0));
  // This is a different exception from the one for a missing sum or a finished table, which the
  // next test expects as an invalid operation.
  EXPECT_THROW(economy.Upgrade(IdleUpgrade::OutputRate, 0, 0), KeyNotFoundException);
}

// ---- purchases ----------------------------------------------------------------------------------

TEST_F(IdleUpgradesTest, AnUpgradeNeedsTheCurrencyAndALevelToGoTo) {
  struct Case {
    const char* name;
    double currency;
    // The raw number put into the store, which may lie beyond the table.
    std::int32_t storedLevel;
    const char* failure;  // none: the purchase goes through
    double currencyAfter;
    // Compared with the raw stored number. A refused purchase does not write the limited level
    // back, so a stored 7 stays 7.
    std::int32_t levelAfter;
  };
  const std::vector<Case> cases = {
      {"exactly enough", 20, 1, nullptr, 0, 2},
      {"one short", 19.5, 1, "Insufficient currency to upgrade: Product: have: 19.5: require: 20", 19.5, 1},
      {"nothing at all", 0, 0, "Insufficient currency to upgrade: Product: have: 0: require: 10", 0, 0},
      {"at the last level", 1000, 2, "Upgrade is at its maximum level: Product", 1000, 2},
      {"stored beyond the last level", 1000, 7, "Upgrade is at its maximum level: Product", 1000, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine is destroyed before its saved files are deleted, and the new one starts after
    // that, so a case cannot inherit the currency or level of the one before.
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    GameData(SmallEconomy());
    EconomyGameManager& economy = BootEconomy();
    Store().SetInt(ProductKey(), c.storedLevel);
    economy.SetCurrency(c.currency);
    // The currency is set before recording begins, which keeps the set-up out of the events
    // compared below.
    events.clear();
    RecordEvents();
    // The question and the purchase must agree: the answer is yes exactly where the upgrade will
    // not throw.
    EXPECT_EQ(economy.CanUpgrade(IdleUpgrade::Product, 0, 0), c.failure == nullptr);
    if (c.failure != nullptr) {
      try {
        economy.Upgrade(IdleUpgrade::Product, 0, 0);
        // Reached only when no exception was thrown; without it a purchase that wrongly succeeds
        // would slip past the message check.
        ADD_FAILURE() << "the purchase went through";
      } catch (const InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()), c.failure);
      }
      // A refusal leaves no trace: no event, and the currency and stored level below are
      // unchanged.
      EXPECT_THAT(events, IsEmpty());
    } else {
      economy.Upgrade(IdleUpgrade::Product, 0, 0);
      // These events fit the one successful case, which pays 20 to go from level 1 to 2. Another
      // successful case would need its own expected events.
      EXPECT_THAT(events, ElementsAre("Currency 20>0", "Upgrade Product 2"));
    }
    EXPECT_EQ(economy.Currency(), c.currencyAfter);
    EXPECT_EQ(Store().GetInt(ProductKey()), c.levelAfter);
    // The hooks are static and outlive the engine, so they are put back to their defaults before
    // the next round.
    EconomyGameManager::hooks = EconomyHooks{};
  }
}

TEST_F(IdleUpgradesTest, AnUpgradeReportsTheProductsEarnedBeforeItsPriceAndItsLevel) {
  GameData(SmallEconomy());
  EconomyGameManager& economy = BootEconomy();
  // Analytics has to be active before products are processed, since the test reads what reaches
  // the SDK.
  Initialiser().analyticsManager()->Activate();
  platform::CallLog& sdk = platform::AnalyticsSdk::Of(engine()).Log();
  // Two products of value 1 earn 2 currency. The earnings are held as running totals until
  // something makes the economy report them.
  economy.ProcessProduct(2, nullptr, 0);
  // Clearing the log at this point means that the reports found below come from the upgrade alone.
  sdk.Clear();
  economy.Upgrade(IdleUpgrade::Product, 0, 0);
  std::vector<std::vector<std::string>> resources;
  for (const platform::CallRecord& call : sdk.Find("Analytics.Resource")) resources.push_back(call.args);
  // The earnings are reported before the spending, so the currency's source comes ahead of the
  // sink that uses it.
  EXPECT_THAT(resources, ElementsAre(ElementsAre("Source", "SoftCurrency", "2", "Product", "2"),
                                     ElementsAre("Sink", "SoftCurrency", "10", "Upgrade", "Product")));
  // The level rises from 0 to 1 but is reported as 2, counted from one like the displayed level.
  // The number beside it is the price paid.
  EXPECT_TRUE(sdk.Contains("Analytics.Design", {"Upgrade:Product:2", "10"}));
  EXPECT_EQ(economy.AccumulatedProduct(), 0) << "flushed by the sink";
  EXPECT_EQ(economy.AccumulatedCurrency(), 0);
}

TEST_F(IdleUpgradesTest, AnyOfAListCanBeUpgraded) {
  GameData(SmallEconomy());
  EconomyGameManager& economy = BootEconomy();
  // 6 lies between the input rate's price of 5 and the product's price of 10, so exactly one of
  // the two is affordable.
  economy.SetCurrency(6);
  EXPECT_TRUE(economy.CanUpgrade({IdleUpgrade::Product, IdleUpgrade::InputRate}, 0, 0)) << "the input rate costs 5";
  // The product is too dear and the output rate has no rows. The kind without rows counts as not
  // possible and does not throw.
  EXPECT_FALSE(economy.CanUpgrade({IdleUpgrade::Product, IdleUpgrade::OutputRate}, 0, 0));
  // An empty list has nothing to upgrade, so the answer is no.
  EXPECT_FALSE(economy.CanUpgrade(std::vector<IdleUpgrade>{}, 0, 0));
}

// ---- multipliers ----------------------------------------------------------------------------------

TEST_F(IdleUpgradesTest, EachKindReadsItsOwnFieldOfTheWorldAndZoneRows) {
  std::vector<EconomyRow> rows = SmallEconomy();
  // World fields start at 100 and the two zones at 200 and 300, so a wrong answer shows which row
  // and which field was read by mistake.
  rows[1] = World(R"("world": "Home", "initialCurrency": 100, )" + AllFactors(100));
  rows.push_back(Zone(AllFactors(200)));
  rows.push_back(Zone(AllFactors(300)));
  GameData(rows);
  EconomyGameManager& economy = BootEconomy();
  struct Case {
    IdleUpgrade kind;
    // The position in the factor list above. ProcessingRate has 6, so the world must answer 106
    // and zone 1 must answer 306.
    int rate;   // offset of the field, or -1 for none
    // Product alone has a value factor; the other kinds must refuse the question.
    int value;
    // There is no -1 here because a price factor exists for each of the listed kinds.
    int cost;
  };
  const std::vector<Case> cases = {
      {IdleUpgrade::InputRate, 0, -1, 1},           {IdleUpgrade::InputCapacity1, -1, -1, 2},
      {IdleUpgrade::InputCapacity2, -1, -1, 3},     {IdleUpgrade::Product, -1, 4, 5},
      {IdleUpgrade::ProcessingRate, 6, -1, 7},      {IdleUpgrade::ProcessingCapacity1, -1, -1, 8},
      {IdleUpgrade::ProcessingCapacity2, -1, -1, 9}, {IdleUpgrade::OutputRate, 10, -1, 11},
      {IdleUpgrade::OutputCapacity1, -1, -1, 12},   {IdleUpgrade::OutputCapacity2, -1, -1, 13},
      {IdleUpgrade::DeliveryRate, 14, -1, 15},      {IdleUpgrade::DeliveryCapacity1, -1, -1, 16},
      {IdleUpgrade::DeliveryCapacity2, -1, -1, 17},
  };
  // Checks both that the call throws and that the message matches exactly, since the message
  // carries the kind's name.
  auto expectFailure = [](auto call, const std::string& message) {
    try {
      call();
      ADD_FAILURE() << "expected: " << message;
    } catch (const InvalidOperationException& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  };
  for (const Case& c : cases) {
    const std::string name = platform::EnumToString(c.kind);
    SCOPED_TRACE(name);
    if (c.rate >= 0) {
      EXPECT_EQ(economy.GetWorldRateMuliplier(c.kind, 0), 100 + c.rate);
      // Zone 1 is asked here and zone 0 for prices below, so an answer that ignored the zone
      // number would fail.
      EXPECT_EQ(economy.GetZoneRateMuliplier(c.kind, 1), 300 + c.rate);
    } else {
      expectFailure([&] { economy.GetWorldRateMuliplier(c.kind, 0); }, "Cannot get the rate multiplier for: " + name);
      expectFailure([&] { economy.GetZoneRateMuliplier(c.kind, 0); }, "Cannot get the rate multiplier for: " + name);
    }
    if (c.value >= 0) {
      EXPECT_EQ(economy.GetWorldValueMuliplier(c.kind, 0), 100 + c.value);
      EXPECT_EQ(economy.GetZoneValueMuliplier(c.kind, 1), 300 + c.value);
    } else {
      expectFailure([&] { economy.GetWorldValueMuliplier(c.kind, 0); },
                    "Cannot get the value multiplier for: " + name);
    }
    EXPECT_EQ(economy.GetWorldCostMuliplier(c.kind, 0), 100 + c.cost);
    EXPECT_EQ(economy.GetZoneCostMuliplier(c.kind, 0), 200 + c.cost);
  }
}

// The factors are whole numbers or halves, which a double holds exactly, so the products can be
// compared for equality without a tolerance.
TEST_F(IdleUpgradesTest, PricesRatesAndValuesMultiplyTheirFactorsInTurn) {
  std::vector<EconomyRow> rows = SmallEconomy();
  rows[1] = World(R"("world": "Home", "initialCurrency": 100, "productValueMultiplier": 3, "productCostMultiplier": 1.5,
                    "inputRateMultiplier": 2, "inputRateCostMultiplier": 4)");
  rows.push_back(Zone(R"("productValueMultiplier": 5, "productCostMultiplier": 2, "inputRateMultiplier": 0.5)"));
  rows.push_back(Zone(R"("productValueMultiplier": 7, "productCostMultiplier": 3)"));
  rows.push_back({"MetaDataStorageIdleOrnament",
                  R"("id": "cup", "world": 0, "modify": "Product", "upgradeList": [{"cost": 1, "modifyMultiplier": 1.5}, {"cost": 1, "modifyMultiplier": 4}])"});
  rows.push_back({"MetaDataStorageIdleOrnament",
                  R"("id": "flag", "world": 0, "modify": "Product", "upgradeList": [{"cost": 1, "modifyMultiplier": 2}])"});
  rows.push_back({"MetaDataStorageIdleOrnament",
                  R"("id": "far", "world": 1, "modify": "Product", "upgradeList": [{"cost": 1, "modifyMultiplier": 100}])"});
  GameData(rows);
  // The game-wide hooks are set to different numbers before the boot, so leaving one out or using
  // one twice changes the result.
  EconomyGameManager::hooks.gameValueMultiplier = 11;
  EconomyGameManager::hooks.gameCostMultiplier = 13;
  EconomyGameManager::hooks.gameRateMultiplier = 10;
  EconomyGameManager::hooks.gameCapacityModifier = 4;
  EconomyGameManager& economy = BootEconomy();
  RecordEvents();

  // Ornaments of the world multiply together from level 0; those of other worlds never count.
  EXPECT_EQ(economy.GetOrnamentMultiplier(IdleUpgrade::Product, 0), 3);
  // With no ornament for a kind the factor is 1, which leaves the result unchanged.
  EXPECT_EQ(economy.GetOrnamentMultiplier(IdleUpgrade::InputRate, 0), 1);
  // Base value 1, world 3, zone 5, game 11 and ornaments 3 give 495; zone 1 has 7 in place of 5
  // and gives 693.
  EXPECT_EQ(economy.GetProductValue(0), 1 * 3 * 5 * 11 * 3.0);
  EXPECT_EQ(economy.GetProductValue(1), 1 * 3 * 7 * 11 * 3.0);
  Store().SetInt("IdleGameManager_cup_0", 1);
  EXPECT_EQ(economy.GetOrnamentLevel("cup", 0), 1);
  // The cup's second level replaces its first and is not multiplied with it: 4 x 2 = 8.
  EXPECT_EQ(economy.GetOrnamentMultiplier(IdleUpgrade::Product, 0), 8);
  // A stored ornament level past its levels reads as the last.
  Store().SetInt("IdleGameManager_cup_0", 9);
  EXPECT_EQ(economy.GetOrnamentMultiplier(IdleUpgrade::Product, 0), 8);
  // Ornaments never change prices; the game's capacity modifier is added, not multiplied.
  EXPECT_EQ(economy.GetUpgradeCost(IdleUpgrade::Product, 0, 1), 10 * 1.5 * 3 * 13.0);
  // Zone 0 sets no price factor for the input rate, and a field left out counts as 1, so the price
  // is 260.
  EXPECT_EQ(economy.GetUpgradeCost(IdleUpgrade::InputRate, 0, 0), 5 * 4 * 1 * 13.0);
  EXPECT_EQ(economy.GetRate(IdleUpgrade::InputRate, 0, 0), 1 * 2 * 0.5 * 10.0);
  EXPECT_EQ(economy.GetCapacity(IdleUpgrade::InputCapacity1, 0, 0), 3 + 4);

  // Whoever changes a hook calls this so that listeners hear of it; it raises one event and
  // nothing else.
  economy.GameModifierChanged();
  EXPECT_THAT(events, ElementsAre("GameModifier"));
}

TEST_F(IdleUpgradesTest, WithSeveralZonesTheYieldSumsTheUnlockedOnes) {
  std::vector<EconomyRow> rows = SmallEconomy();
  // A zone row without fields has neutral factors, so this first zone yields 3, the same as the
  // small economy without zone rows.
  rows.push_back(Zone(""));
  rows.push_back(Zone(R"("productValueMultiplier": 10)"));
  rows.push_back(Zone(R"("productValueMultiplier": 100)"));
  GameData(rows);
  EconomyGameManager& economy = BootEconomy();
  EXPECT_EQ(economy.Yield(), 3) << "zones 1 and 2 are locked";
  // The unlock key contains the manager's name twice and ends in the zone and then the world, the
  // reverse of the level keys. Mixing the two orders up would write to a key that the economy does
  // not read here.
  Store().SetInt("IdleGameManager_IdleGameManager_ZoneUnlocked_1_0", 1);
  EXPECT_EQ(economy.Yield(), 3 + 30);
  // Each zone has its own levels.
  Store().SetInt("IdleGameManager_Product_0_1", 1);
  EXPECT_EQ(economy.GetYield(1), 60);
  EXPECT_EQ(economy.Yield(), 3 + 60);
  EXPECT_EQ(economy.GetYield(2), 300) << "a locked zone still has a yield of its own";
  Store().SetInt("IdleGameManager_IdleGameManager_ZoneUnlocked_2_0", 1);
  EXPECT_EQ(economy.Yield(), 3 + 60 + 300);
}

// Two separate paths must agree: the figure worked out from the table alone, and the yield of a
// newly started game that goes through the store.
TEST_F(IdleUpgradesTest, TheTableChecksWorkOutTheSameFirstYieldAsANewGame) {
  // Every factor of the formula once: world and zone rows, ornaments of world 0
  // and of another world, a stage without rows.
  std::vector<EconomyRow> factors = SmallEconomy();
  // By hand: the value is 1 x 3 x 5 x 1.5 = 22.5, input is 1 x 2 x 0.5 x 3 = 3 and processing is 2
  // x 0.25 x 2 = 1. Processing limits the volume to 1, so the yield is 22.5.
  factors[1] = World(R"("world": "Home", "initialCurrency": 100, "productValueMultiplier": 3,
                       "inputRateMultiplier": 2, "processingRateMultiplier": 0.25)");
  factors.push_back(Zone(R"("productValueMultiplier": 5, "inputRateMultiplier": 0.5)"));
  factors.push_back(Zone(R"("productValueMultiplier": 7)"));
  factors.push_back({"MetaDataStorageIdleOrnament",
                     R"("id": "cup", "world": 0, "modify": "Product", "upgradeList": [{"cost": 1, "modifyMultiplier": 1.5}])"});
  // If this ornament of another world were counted, processing would rise to 100, input would
  // become the limit and the yield would be three times as large.
  factors.push_back({"MetaDataStorageIdleOrnament",
                     R"("id": "far", "world": 1, "modify": "ProcessingRate", "upgradeList": [{"cost": 1, "modifyMultiplier": 100}])"});
  struct Case {
    const char* what;
    std::vector<EconomyRow> rows;
  } cases[] = {{"the hand-worked economy", SmallEconomy()}, {"every factor", factors}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case uses the engine as the fixture provides it; later ones need a restart before
    // other data is put in place.
    if (HasEngine() && &c != &cases[0]) Restart();
    GameData(c.rows);
    EconomyGameManager& economy = BootEconomy();
    auto table = engine().GetResources().Load<MetaDataStorageIdleAsset>("data/economy/test_gamedata");
    ASSERT_TRUE(table);
    const std::optional<double> starting = table->StartingYield();
    // The table can answer only after the idle tier has installed the computation, so the boot has
    // to come before this question.
    ASSERT_TRUE(starting.has_value()) << "the idle tier installs the computation";
    EXPECT_EQ(*starting, economy.Yield());
    // Equality alone would also hold if both paths gave zero.
    EXPECT_GT(*starting, 0);
  }

  // A table whose every stage lacks rows gives an unbounded first cycle, one
  // without product values no yield at all: both are what the checks warn of.
  Restart();
  GameData({Globals(), World(R"("world": "Home")"), Level("Product", R"("cost": 1, "value": 1)")});
  BootEconomy();
  auto unbounded = engine().GetResources().Load<MetaDataStorageIdleAsset>("data/economy/test_gamedata");
  ASSERT_TRUE(unbounded);
  // The product has a value of 1 but no stage limits the volume, so the result is not a finite
  // number.
  EXPECT_FALSE(std::isfinite(*unbounded->StartingYield()));
  // An empty table gives not-a-number. It compares unequal even to itself, so callers have to test
  // for it with isnan.
  EXPECT_TRUE(std::isnan(IdleTemplateGameManager::StartingYield(MetaDataStorageIdleAsset())));
}

// ---- crediting products ---------------------------------------------------------------------------

TEST_F(IdleUpgradesTest, ProcessingThreeProductsCreditsValueTimesCountAndTheirExperience) {
  struct Case {
    const char* name;
    // Chooses where the earnings go; the amount, the experience and the running totals are
    // expected to be the same in both cases.
    bool bank;
  };
  for (const Case& c : {Case{"into the soft currency", false}, Case{"into the bank", true}}) {
    SCOPED_TRACE(c.name);
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    GameData(SmallEconomy());
    // Each round sets its hooks before the boot and resets them at its end, because they are
    // shared by later engines too.
    EconomyGameManager::hooks.supportsBank = c.bank;
    EconomyGameManager::hooks.productMultiplier = 1.5;
    EconomyGameManager::hooks.xpMultiplier = 2;
    EconomyGameManager& economy = BootEconomy();
    Store().SetInt(ProductKey(), 1);  // value 2
    // Both balances get known starting values before recording begins, so the event texts below
    // can be compared exactly.
    economy.SetBankCurrency(0);
    economy.SetCurrency(100);
    events.clear();
    RecordEvents();
    platform::SceneObject* reference = platform::SceneObject::Create("Fan");
    // Three products of value 2 with multiplier 1.5 earn 3 x 2 x 1.5 = 9, and three experience
    // points doubled make 6. The object is only passed along to the product event.
    economy.ProcessProduct(3, reference, 0);
    if (c.bank) {
      EXPECT_EQ(economy.BankCurrency(), 9);
      // With the bank in use the soft currency must not move at all.
      EXPECT_EQ(economy.Currency(), 100);
      // Money comes first, then experience, then the product event, so a listener to the last one
      // already sees the updated balances.
      EXPECT_THAT(events, ElementsAre("Bank 0>9", "Xp 0>6", "Product 3 x 3 with reference"));
    } else {
      EXPECT_EQ(economy.Currency(), 109);
      EXPECT_THAT(events, ElementsAre("Currency 100>109", "Xp 0>6", "Product 3 x 3 with reference"));
    }
    EXPECT_EQ(economy.Xp(), 6);
    // The running totals grow in the same way whether the money went into the bank or the soft
    // currency.
    EXPECT_EQ(economy.AccumulatedProduct(), 3);
    EXPECT_EQ(economy.AccumulatedCurrency(), 9);
    EconomyGameManager::hooks = EconomyHooks{};
  }
}

TEST_F(IdleUpgradesTest, ExperienceStopsAtTheLevelsRequirement) {
  GameData(SmallEconomy());
  EconomyGameManager& economy = BootEconomy();
  RecordEvents();
  // 150 is cut to the level's requirement of 100, and the event reports the value after the cut.
  economy.SetXp(150);
  EXPECT_EQ(economy.Xp(), 100) << "the level's xp";
  // Lowering the experience is allowed and takes effect, but the recorded list below goes from
  // "0>100" straight to "40>41".
  economy.SetXp(40);
  EXPECT_EQ(economy.Xp(), 40);
  economy.ProcessProduct(1, nullptr, 0);
  EXPECT_THAT(events, ElementsAre("Xp 0>100", "Currency 100>101", "Xp 40>41", "Product 1 x 1"))
      << "a fall raises nothing";
}

// ---- allocations ----------------------------------------------------------------------------------

TEST_F(IdleUpgradesTest, WarmProductsAndYieldAllocateNothing) {
  std::vector<EconomyRow> rows = SmallEconomy();
  // Four zones, so that the yield has to sum over several of them and the credits can move between
  // zones.
  for (int zone = 0; zone < 4; ++zone) rows.push_back(Zone(R"("productValueMultiplier": 2)"));
  rows.push_back({"MetaDataStorageIdleOrnament",
                  R"("id": "cup", "world": 0, "modify": "Product", "upgradeList": [{"cost": 1, "modifyMultiplier": 1.5}])"});
  GameData(rows);
  EconomyGameManager& economy = BootEconomy();
  // Starts at 1 because zone 0 counts without an unlock flag.
  for (int zone = 1; zone < 4; ++zone)
    Store().SetInt("IdleGameManager_IdleGameManager_ZoneUnlocked_" + std::to_string(zone) + "_0", 1);
  economy.SetCurrency(0.1);  // a text longer than a short string
  int raised = 0;
  // The handler only counts. It shows that the event was still raised during the measured calls
  // without adding an allocation of its own.
  economy.ProductHasProcessed += [&raised](std::int32_t, double, platform::Object*) { ++raised; };
  // Warm: the first credit builds the world's keys and the store's entries.
  economy.ProcessProduct(1, nullptr, 0);
  double yield = economy.Yield();
  // Counting starts here, after one credit and one yield have done their first-time work. Set-up
  // moved below this line would be counted as well.
  platform::testing::AllocationScope allocations;
  for (int i = 0; i < 100; ++i) {
    // The zones take turns, 25 credits each. Only zone 0 was credited beforehand, so the others
    // must not build anything of their own on first use.
    economy.ProcessProduct(1, nullptr, i % 4);
    yield += economy.Yield();
  }
  EXPECT_EQ(allocations.count(), 0u);
  // One warming call plus the hundred measured ones.
  EXPECT_EQ(raised, 101);
  EXPECT_GT(yield, 0);
}

}  // namespace
}  // namespace tv::tmpl::testing
