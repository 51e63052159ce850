// The idle economy's balances, keys and key migration, booted through the
// template's start-up with game data of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Mode = IdleTemplateGameManager::PatchMode;

// Each test lays out game data rows, boots the manager through the start-up and then compares two
// views of the same state: what the manager answers and what the preference store holds under
// exact keys. Rows, hooks and older keys have to be in place before the boot, since the manager
// reads its rows and moves older keys while it starts. Afterwards the tests write through the
// manager to see keys, text and events, or write to the store behind it to see which answers are
// cached and which are read afresh. The store, the log and the recorded event list are shared
// state, so cases that loop reset them between rounds.
class IdleEconomyTest : public IdleEconomyFixture {
 protected:
  // Three worlds with ids, three zones, one ornament of world 0 and a level
  // table long enough for every world to be open.
  static std::vector<EconomyRow> ThreeWorlds(bool useWorldId) {
    // The order counts: a later test replaces the Moon world by its index, rows[3]. The single
    // level-up row makes 0 the highest level, while the two Product rows give that upgrade the
    // levels 0 and 1.
    return {
        Globals(std::string(R"("useWorldId": )") + (useWorldId ? "true" : "false") + R"(, "initialHardCurrency": 7)"),
        World(R"("world": "City", "id": "city", "initialCurrency": 100)"),
        World(R"("world": "Beach", "id": "beach", "initialCurrency": 200)"),
        World(R"("world": "Moon", "id": "moon", "initialCurrency": 300)"),
        Zone(R"("cost": 0)"),
        Zone(R"("cost": 10)"),
        Zone(R"("cost": 20)"),
        {"MetaDataStorageIdleOrnament",
         R"("id": "trophy", "world": 0, "modify": "Product", "upgradeList": [{"cost": 1, "modifyMultiplier": 1}])"},
        Level("Product", R"("cost": 10, "value": 1)"),
        Level("Product", R"("cost": 20, "value": 2)"),
        {"MetaDataStorageIdleLevelUp", R"("xp": 10)"},
    };
  }

  // A fresh engine and store for the next case of a table.
  void Fresh() {
    // The engine goes first, then its prefs directory, so that the restart opens an empty store.
    // Keys left by one case would otherwise answer for the next, which uses many of the same
    // names.
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
  }
};

// ---- keys -------------------------------------------------------------------------------------

TEST_F(IdleEconomyTest, KeysCarryTheWorldSuffixAndTheZoneUnlockedKeyItsPrefixTwice) {
  // The expected keys are matched by position with the list built in the loop, and entries 0 and 6
  // are used again there as real store keys. Both lists have to be changed together.
  struct Case {
    bool useWorldId;
    std::vector<std::string> expected;
  };
  // With numbers the world is joined by an underscore, with ids the id follows the name directly,
  // and the zone has its underscore in both: InputRate of world 0, zone 0 is "InputRate_0_0" or
  // "InputRatecity_0". The last four are legacy keys, which leave out a zone 0 and, with numbers,
  // a world 0. So "InputRate_2" can stand for zone 2 of world 0 as well as for world 2, and the
  // key alone doesn't tell which; the patch mode has to decide.
  const std::vector<Case> cases = {
      {false,
       {"IdleGameManager_SoftCurrency_0", "IdleGameManager_DeferredSoftCurrency_1", "IdleGameManager_BankSoftCurrency_2",
        "IdleGameManager_InputRate_0_0", "IdleGameManager_DeliveryCapacity2_2_1", "IdleGameManager_trophy_0",
        "IdleGameManager_IdleGameManager_ZoneUnlocked_1_0", "IdleGameManager_IdleGameManager_ZoneUnlocked_2_1",
        "IdleGameManager_InputRate", "IdleGameManager_InputRate_2", "IdleGameManager_InputRate_1",
        "IdleGameManager_InputRate_1_2"}},
      {true,
       {"IdleGameManager_SoftCurrencycity", "IdleGameManager_DeferredSoftCurrencybeach",
        "IdleGameManager_BankSoftCurrencymoon", "IdleGameManager_InputRatecity_0",
        "IdleGameManager_DeliveryCapacity2moon_1", "IdleGameManager_trophycity",
        "IdleGameManager_IdleGameManager_ZoneUnlocked_1city", "IdleGameManager_IdleGameManager_ZoneUnlocked_2beach",
        "IdleGameManager_InputRatecity", "IdleGameManager_InputRatecity_2", "IdleGameManager_InputRatebeach",
        "IdleGameManager_InputRatebeach_2"}},
  };
  // Both forms run in one test, so each round needs a fresh store before its own rows are laid out
  // and booted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useWorldId ? "world ids" : "world numbers");
    Fresh();
    GameData(ThreeWorlds(c.useWorldId));
    EconomyGameManager& economy = BootEconomy();
    EXPECT_EQ(economy.GameManagerKey(), "IdleGameManager");
    const std::vector<std::string> keys = {
        economy.GetSoftCurrencyKey(0),
        economy.GetDeferredCurrencyKey(1),
        economy.GetBankCurrencyKey(2),
        economy.GetUpgradeKey(IdleUpgrade::InputRate, 0, 0),
        economy.GetUpgradeKey(IdleUpgrade::DeliveryCapacity2, 2, 1),
        economy.GetOrnamentKey("trophy", 0),
        economy.GetZoneUnlockedKey(1, 0),
        economy.GetZoneUnlockedKey(2, 1),
        economy.GetLegacyKey("InputRate", 0, 0),
        economy.GetLegacyKey("InputRate", 0, 2),
        economy.GetLegacyKey("InputRate", 1, 0),
        economy.GetLegacyKey("InputRate", 1, 2),
    };
    EXPECT_EQ(keys, c.expected);

    // The keys the economy writes and reads are these.
    economy.SetCurrency(15);
    // No world has been chosen, so the write lands in world 0, whose key is entry 0 in either
    // form. Balances are kept as text, not as integers.
    EXPECT_EQ(Store().GetString(c.expected[0]), "15");
    economy.SetHardCurrency(8);
    // The hard currency key has no world suffix in either form, because all worlds share that
    // balance.
    EXPECT_EQ(Store().GetString("IdleGameManager_HardCurrency"), "8");
    economy.Upgrade(IdleUpgrade::Product, 0, 0);
    // Unlike the balances, an upgrade level is stored as an integer; one upgrade takes it from 0
    // to 1.
    EXPECT_EQ(Store().GetInt(economy.GetUpgradeKey(IdleUpgrade::Product, 0, 0)), 1);
    EXPECT_FALSE(economy.GetZoneUnlocked(1));
    // Entry 6 is the flag of zone 1 in world 0. The answer changes from false to true right after
    // this direct write, so the flag is read from the store and the earlier false was not cached.
    Store().SetInt(c.expected[6], 1);
    EXPECT_TRUE(economy.GetZoneUnlocked(1));
    EXPECT_TRUE(economy.GetZoneUnlocked(0)) << "zone 0 is always open";
  }
}

TEST_F(IdleEconomyTest, AWorldIdKeyNeedsAWorldRow) {
  GameData(ThreeWorlds(true));
  EconomyGameManager& economy = BootEconomy();
  // With ids the suffix comes from the world's row, so an index without a row can't form a key.
  // Three rows allow 0 to 2; 3 is the first index past the end and -1 the last one before the
  // start.
  EXPECT_THROW(economy.GetSoftCurrencyKey(3), ArgumentOutOfRangeException);
  EXPECT_THROW(economy.GetUpgradeKey(IdleUpgrade::Product, -1, 0), ArgumentOutOfRangeException);
}

// ---- migration ----------------------------------------------------------------------------------

TEST_F(IdleEconomyTest, TheMigrationMovesOlderKeysToTheCurrentForms) {
  // One entry put into the store before the boot. The number counts only when there is no text,
  // because balances were stored as text and levels, flags and ornaments as integers.
  struct Stored {
    std::string key;
    std::optional<std::string> text;  // a text value, else the integer
    std::int32_t number = 0;
  };
  // One key to look up after the boot. The text decides among three checks: a special marker for a
  // key that must be gone, other text for a balance, and no text for an integer.
  struct Expected {
    std::string key;
    std::optional<std::string> text;  // none: the integer below; "absent": the key is gone
    std::int32_t number = 0;
  };
  // The language and country belong to a case because older balances were written in the device's
  // own number format, so the same text can be a number on one device and none on another.
  struct Case {
    const char* name;
    Mode mode;
    const char* language;
    const char* country;
    std::vector<Stored> before;
    std::vector<Expected> after;
  };
  // The marker is compared with the expected text and never stored, so it must differ from every
  // real value in the table.
  const std::string absent = "<absent>";
  // "12,5" is read as 12.5 under de-DE and written back with a point; under en-US it is no number
  // and becomes "0", and so does "1,000.5", since group separators are not accepted. Zone flags
  // are reduced to 0 or 1, so a stored 5 arrives as 1, while an ornament level of 3 is kept as it
  // is. "Product_1" shows what the mode decides: world mode makes it "Product_1_0", zone mode
  // "Product_0_1". "SoftCurrency_2" already has the current form, so its "7,5" is not even parsed.
  const std::vector<Case> cases = {
      {"a decimal comma in a decimal-comma culture",
       Mode::World, "de", "DE",
       {{"IdleGameManager_SoftCurrency", "12,5"}},
       {{"IdleGameManager_SoftCurrency_0", "12.5"}, {"IdleGameManager_SoftCurrency", absent}}},
      {"a comma is no group separator in a decimal-point culture",
       Mode::World, "en", "US",
       {{"IdleGameManager_DeferredSoftCurrency", "12,5"}, {"IdleGameManager_BankSoftCurrency", "1,000.5"}},
       {{"IdleGameManager_DeferredSoftCurrency_0", "0"}, {"IdleGameManager_BankSoftCurrency_0", "0"}}},
      {"text that is no number moves as 0",
       Mode::World, "en", "US",
       {{"IdleGameManager_SoftCurrency", "lots"}, {"IdleGameManager_BankSoftCurrency", "Infinity"}},
       {{"IdleGameManager_SoftCurrency_0", "0"}, {"IdleGameManager_BankSoftCurrency_0", "0"}}},
      {"the legacy value replaces a value under the new key",
       Mode::World, "en", "US",
       {{"IdleGameManager_SoftCurrency", "3.25"}, {"IdleGameManager_SoftCurrency_0", "99"}},
       {{"IdleGameManager_SoftCurrency_0", "3.25"}}},
      {"zone flags and ornaments of world 0",
       Mode::World, "en", "US",
       {{"IdleGameManager_IdleGameManager_ZoneUnlocked_1", std::nullopt, 5},
        {"IdleGameManager_IdleGameManager_ZoneUnlocked_2", std::nullopt, 0},
        {"IdleGameManager_trophy", std::nullopt, 3}},
       {{"IdleGameManager_IdleGameManager_ZoneUnlocked_1_0", std::nullopt, 1},
        {"IdleGameManager_IdleGameManager_ZoneUnlocked_2_0", std::nullopt, 0},
        {"IdleGameManager_trophy_0", std::nullopt, 3},
        {"IdleGameManager_IdleGameManager_ZoneUnlocked_1", absent},
        {"IdleGameManager_trophy", absent}}},
      {"world mode: upgrade levels of every world gain the zone",
       Mode::World, "en", "US",
       {{"IdleGameManager_InputRate", std::nullopt, 4},
        {"IdleGameManager_Product_2", std::nullopt, 1},
        {"IdleGameManager_Product_1", std::nullopt, 1}},
       {{"IdleGameManager_InputRate_0_0", std::nullopt, 4},
        {"IdleGameManager_Product_2_0", std::nullopt, 1},
        {"IdleGameManager_Product_1_0", std::nullopt, 1},
        {"IdleGameManager_InputRate", absent},
        {"IdleGameManager_Product_2", absent}}},
      {"zone mode: the zones of world 0 instead",
       Mode::Zone, "en", "US",
       {{"IdleGameManager_Product_1", std::nullopt, 1}, {"IdleGameManager_Product_2", std::nullopt, 1}},
       {{"IdleGameManager_Product_0_1", std::nullopt, 1},
        {"IdleGameManager_Product_0_2", std::nullopt, 1},
        {"IdleGameManager_Product_1_0", absent}}},
      {"balances under the invalid names, for every world",
       Mode::World, "en", "US",
       {{"IdleGameManager_Currency_0", "1.5"}, {"IdleGameManager_DeferredCurrency_1", "2"},
        {"IdleGameManager_BankCurrency_2", "3"}},
       {{"IdleGameManager_SoftCurrency_0", "1.5"}, {"IdleGameManager_DeferredSoftCurrency_1", "2"},
        {"IdleGameManager_BankSoftCurrency_2", "3"}, {"IdleGameManager_Currency_0", absent}}},
      {"keys of other worlds are already current and stay as written",
       Mode::World, "de", "DE",
       {{"IdleGameManager_SoftCurrency_2", "7,5"}},
       {{"IdleGameManager_SoftCurrency_2", "7,5"}}},
      {"no migration at all",
       Mode::None, "en", "US",
       {{"IdleGameManager_SoftCurrency", "4"}, {"IdleGameManager_InputRate", std::nullopt, 2}},
       {{"IdleGameManager_SoftCurrency", "4"}, {"IdleGameManager_InputRate", std::nullopt, 2},
        {"IdleGameManager_SoftCurrency_0", absent}, {"IdleGameManager_InputRate_0_0", absent}}},
  };
  // A round has a fixed order: locale, fresh engine, patch mode, game rows, older keys, boot, and
  // only then the checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The locale is set before the engine is rebuilt, so that the engine which parses the older
    // text starts with this case's language and country.
    Config().device.locale_language = c.language;
    Config().device.locale_country = c.country;
    Fresh();
    EconomyGameManager::hooks.patchMode = c.mode;
    GameData(ThreeWorlds(false));
    // The older keys go straight into the store before the manager exists, as if an earlier run
    // had left them. Written after the boot they would come too late to be moved.
    for (const Stored& stored : c.before) {
      if (stored.text)
        Store().SetString(stored.key, *stored.text);
      else
        Store().SetInt(stored.key, stored.number);
    }
    // The migration runs inside this boot. The crash that follows is left out for the mode without
    // migration, because there nothing has saved the entries just written and the case expects to
    // find them unchanged.
    BootEconomy();
    // What the migration wrote was saved: it survives losing the unsaved writes.
    if (c.mode != Mode::None) Store().SimulateCrash();
    for (const Expected& expected : c.after) {
      SCOPED_TRACE(expected.key);
      if (expected.text && *expected.text == absent) {
        // Presence is tested rather than a value, because a read with a fallback could not tell a
        // removed key from one holding the fallback.
        EXPECT_FALSE(Store().HasKey(expected.key));
      } else if (expected.text) {
        EXPECT_EQ(Store().GetString(expected.key, "<none>"), *expected.text);
      } else {
        // The fallback -1 appears nowhere in the table, so a missing key fails. With a fallback of
        // 0 the closed zone flag, which is expected to arrive as a stored 0, would pass even if it
        // had never been moved.
        EXPECT_EQ(Store().GetInt(expected.key, -1), expected.number);
      }
    }
  }
}

// With ids a balance or ornament of city has the same key before and after. A move that wrote the
// new key and then deleted the old one would lose the value here, so equal keys must be skipped.
// Upgrade keys do change, because they gain the zone: "Productbeach" becomes "Productbeach_0".
TEST_F(IdleEconomyTest, WithWorldIdsOnlyTheZoneOfUpgradeKeysChanges) {
  EconomyGameManager::hooks.patchMode = Mode::World;
  GameData(ThreeWorlds(true));
  Store().SetString("IdleGameManager_SoftCurrencycity", "5");
  Store().SetInt("IdleGameManager_Productbeach", 1);
  Store().SetInt("IdleGameManager_trophycity", 2);
  EconomyGameManager& economy = BootEconomy();
  EXPECT_EQ(Store().GetString("IdleGameManager_SoftCurrencycity"), "5") << "same key: left alone";
  EXPECT_EQ(Store().GetInt("IdleGameManager_trophycity", -1), 2);
  EXPECT_FALSE(Store().HasKey("IdleGameManager_Productbeach"));
  EXPECT_EQ(Store().GetInt("IdleGameManager_Productbeach_0", -1), 1);
  // The manager finds the kept amount of 5; had the key been lost, this would be city's initial
  // 100.
  EXPECT_EQ(economy.Currency(), 5);
}

TEST_F(IdleEconomyTest, WithoutGameDataTheMigrationHasNothingToMove) {
  EconomyGameManager::hooks.patchMode = Mode::World;
  // The scene names only the manager type and no rows are laid out, so the start-up ends with a
  // manager but without meta data storage. The manager must cope with that null.
  AddStartupScene(R"("gameManagerType": "EconomyGameManager")");
  Store().SetString("IdleGameManager_SoftCurrency", "4");
  BootStartup();
  EconomyGameManager& economy = Economy();
  EXPECT_EQ(Initialiser().MetaDataStorage(), nullptr);
  EXPECT_EQ(economy.WorldCount(), 0);
  // The maximum is the index of the last level row, so an upgrade without rows gives -1, not 0.
  EXPECT_EQ(economy.GetMaximumUpgradeLevel(IdleUpgrade::Product), -1);
  // World mode is on, yet the old key stays: there is no world to move it to, and the player's
  // amount must not be dropped for that.
  EXPECT_EQ(Store().GetString("IdleGameManager_SoftCurrency"), "4");
}

// ---- balances -----------------------------------------------------------------------------------

TEST_F(IdleEconomyTest, ABalanceReadsItsDefaultUntilWrittenAndAWriteOfTheCachedValueDoesNothing) {
  GameData(ThreeWorlds(false));
  EconomyGameManager& economy = BootEconomy();
  RecordEvents();

  // First read: the world's initial currency, nothing stored.
  EXPECT_EQ(economy.Currency(), 100);
  EXPECT_FALSE(Store().HasKey("IdleGameManager_SoftCurrency_0"));
  EXPECT_EQ(economy.HardCurrency(), 7) << "the globals' initial hard currency";
  EXPECT_EQ(economy.DeferredCurrency(), 0);
  EXPECT_EQ(economy.BankCurrency(), 0);
  EXPECT_FALSE(Store().HasKey("IdleGameManager_HardCurrency"));

  // Writing the cached value: no store write, no event.
  economy.SetCurrency(100);
  EXPECT_FALSE(Store().HasKey("IdleGameManager_SoftCurrency_0"));
  // 0.1 has no exact binary form. The stored text needs 17 significant digits so that parsing it
  // gives back the very same double, hence the long text checked below.
  economy.SetCurrency(0.1);
  economy.SetBankCurrency(3);
  economy.SetDeferredCurrency(4);
  // 7 is what the read above cached, so this write does nothing. The next one, to 9, is the only
  // hard currency write that raises an event.
  economy.SetHardCurrency(7);
  economy.SetHardCurrency(9);
  // Five writes with a new or equal value follow the recorded start, but just three events appear:
  // the deferred write is silent and the hard currency write of 7 is skipped.
  EXPECT_THAT(events, ElementsAre("Currency 100>0.1", "Bank 0>3", "HardCurrency 7>9"))
      << "the deferred currency has no event";
  EXPECT_EQ(Store().GetString("IdleGameManager_SoftCurrency_0"), "0.10000000000000001") << "round-trip text";
  EXPECT_EQ(Store().GetString("IdleGameManager_BankSoftCurrency_0"), "3");
  EXPECT_EQ(Store().GetString("IdleGameManager_DeferredSoftCurrency_0"), "4");

  // The cache answers: a store write behind its back is not seen.
  Store().SetString("IdleGameManager_SoftCurrency_0", "55");
  // The manager still says 0.1 although the store now says 55. Code that changes a balance has to
  // go through the manager, or drop its caches afterwards.
  EXPECT_EQ(economy.Currency(), 0.1);
}

TEST_F(IdleEconomyTest, AWriteBeforeAnyReadRaisesTheNewValueAsBoth) {
  GameData(ThreeWorlds(false));
  EconomyGameManager& economy = BootEconomy();
  RecordEvents();
  // Nothing is cached yet, so the manager has no old amount to report and names 42 twice, not the
  // initial 100. Listeners that work out a difference from the event get 0 here.
  economy.SetCurrency(42);
  // 0 equals the bank's default, but a write is skipped only when it matches a cached value.
  // Without a read before it, the write reaches the store and raises its event.
  economy.SetBankCurrency(0);
  EXPECT_THAT(events, ElementsAre("Currency 42>42", "Bank 0>0"));
  EXPECT_EQ(Store().GetString("IdleGameManager_BankSoftCurrency_0"), "0") << "stored although unchanged";
}

TEST_F(IdleEconomyTest, ANonFiniteBalanceIsRefusedAndTheOldValueKept) {
  GameData(ThreeWorlds(false));
  EconomyGameManager& economy = BootEconomy();
  // These two writes give known values to fall back on, and they come before the recording starts
  // so that the event list can be expected empty at the end.
  economy.SetCurrency(250);
  economy.SetHardCurrency(3);
  RecordEvents();
  ExpectError("Refused to set the");
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double value : values) {
    // Clearing the log in each round ties the count of four to this one value: one error from each
    // of the four setters.
    Log().Clear();
    economy.SetCurrency(value);
    economy.SetHardCurrency(value);
    economy.SetDeferredCurrency(value);
    economy.SetBankCurrency(value);
    EXPECT_EQ(Errors().size(), 4u);
  }
  // The log was cleared at the start of every round, so these are the four messages for negative
  // infinity, the last value.
  EXPECT_THAT(Errors(), ::testing::Each(HasSubstr("it keeps its value")));
  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(economy.Currency(), 250);
  EXPECT_EQ(economy.HardCurrency(), 3);
  EXPECT_EQ(Store().GetString("IdleGameManager_SoftCurrency_0"), "250");
  // The deferred balance was never set to a finite value, so a refused write must not leave even a
  // default under its key.
  EXPECT_FALSE(Store().HasKey("IdleGameManager_DeferredSoftCurrency_0"));
  // A sum that overflows is refused the same way.
  Log().Clear();
  // The largest double is finite and therefore accepted. Twice that amount is infinity, so the
  // second call is refused and the first amount stays.
  economy.SetCurrency(std::numeric_limits<double>::max());
  economy.SetCurrency(economy.Currency() * 2);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(economy.Currency(), std::numeric_limits<double>::max());
}

TEST_F(IdleEconomyTest, BalancesBelongToTheCurrentWorldAndLockedWorldsReadAsWorld0) {
  std::vector<EconomyRow> rows = ThreeWorlds(false);
  // Moon now needs level 1. The extra level-up row makes that level reachable, since with the
  // single row of the base data the highest level is 0.
  rows[3] = World(R"("world": "Moon", "id": "moon", "initialCurrency": 300, "unlockLevel": 1)");
  rows.push_back({"MetaDataStorageIdleLevelUp", R"("xp": 10)"});
  GameData(rows);
  EconomyGameManager& economy = BootEconomy();
  // The world index is written to the store directly, and every answer below follows the newest
  // write. The index is thus read each time and checked again against the level and the list.
  Store().SetInt("IdleGameManager_World", 1);
  EXPECT_EQ(economy.World(), 1);
  EXPECT_EQ(economy.Currency(), 200) << "world 1's initial currency";
  economy.SetCurrency(201);
  EXPECT_EQ(Store().GetString("IdleGameManager_SoftCurrency_1"), "201");

  // World 2 opens at level 1; a stored index outside the list reads as 0.
  Store().SetInt("IdleGameManager_World", 2);
  // The stored 2 is not corrected, only read as 0 while the world is locked. As soon as the level
  // is 1, the same stored value answers 2.
  EXPECT_EQ(economy.World(), 0);
  Store().SetInt("IdleGameManager_Level", 1);
  EXPECT_EQ(economy.World(), 2);
  Store().SetInt("IdleGameManager_World", 3);
  EXPECT_EQ(economy.World(), 0);
  Store().SetInt("IdleGameManager_World", -1);
  EXPECT_EQ(economy.World(), 0);

  // Dropping the caches makes the next reads take the world's own amounts.
  economy.SetWorld(2);
  economy.ClearWorldCurrencyCaches();
  EXPECT_EQ(economy.Currency(), 300);
  EXPECT_EQ(economy.HardCurrency(), 7) << "one hard currency for all worlds";
}

TEST_F(IdleEconomyTest, DeferredChangesWaitInTheDeferredCurrencyUntilReleased) {
  GameData(ThreeWorlds(false));
  EconomyGameManager& economy = BootEconomy();
  RecordEvents();
  // Creating a change adds its amount to the deferred balance at once. The second change links to
  // the first, so its linked amount is 200 + 100 = 300, while each still keeps its own amount.
  auto reward = std::make_shared<IdleTemplateGameManager::DeferredCurrencyChange>(economy, 100);
  auto bonus = std::make_shared<IdleTemplateGameManager::DeferredCurrencyChange>(reward, 200);
  EXPECT_EQ(economy.DeferredCurrency(), 300);
  EXPECT_EQ(bonus->LinkedAmount(), 300);
  EXPECT_EQ(bonus->Manager(), &economy);
  // Releasing the outer change also releases its link: 100 + 200 = 300, then 300 + 100 = 400. Each
  // step takes its amount out of the deferred balance, which ends at 0.
  bonus->Release();
  EXPECT_EQ(economy.DeferredCurrency(), 0);
  EXPECT_EQ(economy.Currency(), 400);
  EXPECT_THAT(events, ElementsAre("Currency 100>300", "Currency 300>400")) << "the bonus first, then the link";
  // A change pays out once. After that its linked amount is 0, so callers may release it again
  // without paying twice.
  bonus->Release();
  EXPECT_EQ(economy.Currency(), 400) << "a second release credits nothing";
  EXPECT_EQ(bonus->LinkedAmount(), 0);

  // Left uncollected, a change is credited by the next application.
  std::make_shared<IdleTemplateGameManager::DeferredCurrencyChange>(economy, 50);
  economy.ApplyDeferredCurrency();
  EXPECT_EQ(economy.Currency(), 450);
  EXPECT_EQ(economy.DeferredCurrency(), 0);
}

// ---- the class as a whole -------------------------------------------------------------------------

TEST_F(IdleEconomyTest, TheManagerReadsItsRowsOnceAndAnswersTheTemplatesHooks) {
  std::vector<EconomyRow> rows = ThreeWorlds(false);
  rows.push_back({"MetaDataStorageIdleBottomButton", R"("type": "Product")"});
  rows.push_back({"MetaDataStorageIdleBottomButton", R"("type": "InputRate")"});
  rows.push_back({"MetaDataStorageIdleSideButton2", R"("type": "DeliveryCapacity2")"});
  rows.push_back(Level("InputRate", R"("cost": 1, "multiplier": 1)"));
  rows.push_back(Level("DeliveryCapacity2", R"("cost": 1, "amount": 1)"));
  // This ornament shares its id with the one of world 0. The two are told apart by id and world
  // together, so a lookup by id alone would be ambiguous.
  rows.push_back({"MetaDataStorageIdleOrnament",
                  R"("id": "trophy", "world": 1, "modify": "InputRate", "upgradeList": [{"cost": 1, "modifyMultiplier": 2}])"});
  rows.push_back({"MetaDataStorageIdleUnlocks", R"("type": "Ornament")"});
  GameData(rows);
  EconomyGameManager& economy = BootEconomy();
  EXPECT_EQ(&Initialiser().GameManager()->Initialiser(), &Initialiser());
  EXPECT_EQ(economy.ExperimentManager(), Initialiser().ExperimentManager());
  EXPECT_NE(economy.ExperimentManager(), nullptr);
  EXPECT_EQ(economy.MetaDataStorage(), Initialiser().MetaDataStorage());
  EXPECT_EQ(economy.WorldCount(), 3);
  EXPECT_EQ(economy.ZoneCount(), 3);
  EXPECT_TRUE(economy.HasZones());
  EXPECT_EQ(economy.UnlocksList().size(), 1u);
  // Levels count from 0, so one level-up row means a maximum of 0.
  EXPECT_EQ(economy.MaximumLevel(), 0);
  EXPECT_EQ(economy.GetStartingCurrency(2), 300);
  EXPECT_EQ(economy.GetWorld(1).world, "Beach");
  EXPECT_EQ(economy.GetZone(2).cost, 20);
  EXPECT_THROW(economy.GetWorld(3), ArgumentOutOfRangeException);
  EXPECT_THROW(economy.GetZone(-1), ArgumentOutOfRangeException);
  // Buttons keep the order of their rows. The rows of the second side button fill only the second
  // list, and the first list stays empty because no row names it.
  EXPECT_THAT(economy.BottomButtonList(), ElementsAre(IdleUpgrade::Product, IdleUpgrade::InputRate));
  EXPECT_THAT(economy.UpgradeButton1List(), IsEmpty());
  EXPECT_THAT(economy.UpgradeButton2List(), ElementsAre(IdleUpgrade::DeliveryCapacity2));
  EXPECT_THAT(economy.OrnamentList(), ElementsAre(IdleTemplateGameManager::OrnamentKey("trophy", 0),
                                                  IdleTemplateGameManager::OrnamentKey("trophy", 1)));
  EXPECT_EQ(economy.GetOrnament("trophy", 1).modify, IdleUpgrade::InputRate);
  EXPECT_THROW(economy.GetOrnament("trophy", 2), KeyNotFoundException);

  EXPECT_EQ(economy.MaximumAdvertWaitTime(), 1.0f);
  EXPECT_TRUE(economy.SupportsManager());
  EXPECT_TRUE(economy.SupportsCrossPromotion());
  EXPECT_TRUE(economy.SupportsEarnEffect());
  EXPECT_TRUE(economy.UseZonesMenu());
  // The flags are joined with "or", so a single one that turns true fails the check.
  EXPECT_FALSE(economy.SupportsSound() || economy.SupportsBanners() || economy.SupportsUnlocks() ||
               economy.SupportsGenericMenu1() || economy.SupportsGenericMenu2() || economy.SupportsBank());
  EXPECT_TRUE(economy.CanShowRandomRewardOpportunity());
  EXPECT_TRUE(economy.AllowRequestAdvert(online::AdType::Interstitial));
  EXPECT_TRUE(economy.AllowRequestAdvert(online::AdType::VideoReward));
  EXPECT_FALSE(economy.AllowRequestAdvert(online::AdType::Banner)) << "the game supports no banners";

  // The stored settings were applied and the first-launch day fixed at initialisation.
  EXPECT_TRUE(economy.SoundEnabled());
  EXPECT_EQ(Store().GetInt("IdleGameManager_SoundEnabled", -1), 1);
  EXPECT_TRUE(economy.HapticEnabled());
  EXPECT_EQ(Store().GetInt("IdleGameManager_FirstLaunchDay", -1), IdleTemplateGameManager::CurrentDay());
  // Until a review has been seen, its day equals the first launch day, so a wait counted from it
  // starts at the first launch.
  EXPECT_EQ(economy.ReviewLastSeenDay(), economy.FirstLaunchDay());
}

TEST_F(IdleEconomyTest, RewardedVideoAvailabilityReachesTheEventsOfTheThreePlacements) {
  GameData(ThreeWorlds(false));
  EconomyGameManager& economy = BootEconomy();
  // The recorder is not started here, so the shared list holds only what the three handlers below
  // add.
  std::vector<std::string>& seen = events;
  // Each handler keeps its own name and a reference to the shared list, which belongs to the
  // fixture and so lasts for the whole test body.
  auto watch = [&seen](const char* name) {
    return [&seen, name](bool available) { seen.push_back(std::string(name) + (available ? " on" : " off")); };
  };
  economy.BankCollectAvailabilityHasChanged += watch("bank");
  economy.LevelUpAvailabilityHasChanged += watch("level up");
  economy.OfflineEarningsAvailabilityHasChanged += watch("offline");
  // One call from the advert side reaches all three placements before the next call begins. A
  // placement that had used up its cap would be expected to differ from the others.
  economy.VideoRewardAvailabilityHasChanged(false);
  economy.VideoRewardAvailabilityHasChanged(true);
  EXPECT_THAT(seen, ElementsAre("bank off", "level up off", "offline off", "bank on", "level up on", "offline on"))
      << "no placement is capped";
}

}  // namespace
}  // namespace tv::tmpl::testing
