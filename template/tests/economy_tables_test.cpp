// The economy's design tables: row defaults and look-ups, the rows' own
// operations, the checks an authored idle table passes as it loads, and the
// authored tables themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/random.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/expect_throw.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"
#include "template/economy/meta_data_storage_idle_rows.hpp"
#include "template/economy/meta_data_storage_template.hpp"
#include "template/tests/template_fixture.hpp"

namespace tv::tmpl::testing {

// A table that skips the load checks, as tables made by other means than an
// authored file do: the run-time look-ups must hold on their own.
class UncheckedIdleAsset : public MetaDataStorageIdleAsset {
  // Reflection gives the class a type name of its own, which LoadTable writes into the table file
  // so that the loader creates this class instead of its base.
  TV_REFLECTABLE(UncheckedIdleAsset);

 public:
  // Does nothing in place of the base's check, so a table with no globals row or with two of them
  // can be loaded and handed to the look-ups.
  void CheckAuthored(const platform::AuthoredCheck&) override {}
};

// Registers the class with MetaDataStorageIdleAsset as its base, so it can be used wherever an
// idle table is expected.
TV_TYPE(UncheckedIdleAsset, MetaDataStorageIdleAsset, "Tarvolin.Template.Tests")
TV_TYPE_END

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// One row of a table file. An empty type writes an empty slot under `key`;
// a row is filed under its own type unless `key` says otherwise.
struct Row {
  std::string type;
  // JSON members without the surrounding braces, such as "cost": 27. An empty text gives a row
  // that has only its reference to the table.
  std::string fields;
  // Left empty, the row is named after its type and file id. Tests that look for a row's name in
  // an error set it.
  std::string name = {};
  // Set only to file a row under another type's group, or to say which group an empty slot belongs
  // to.
  std::string key = {};
};

// The least a globals row needs to pass the load check, which demands a positive cycle time.
constexpr const char* kGlobals = R"("cycleTime": 120)";

class EconomyTablesTest : public TemplateFixture {
 protected:
  // The unchecked type is registered before any table file names it. The resource root is set
  // before the restart so that the authored tables can be read from it, next to the files the
  // tests add.
  EconomyTablesTest() {
    platform::TypeRegistry::Instance().Add<UncheckedIdleAsset>();
    Config().resourceRoot = TV_RESOURCES;
    Restart();
    Boot("Start");
  }

  // The text of a table file: rows grouped by key in the order each key first
  // appears, file ids from 2 on.
  static std::string TableFile(const std::vector<Row>& rows, const std::string& assetType) {
    // A list of pairs rather than a map, because a map would sort the keys and lose the authored
    // order that several tests depend on.
    std::vector<std::pair<std::string, std::string>> groups;
    std::string objects;
    // Id 1 belongs to the table itself, and each row points back to it through its "asset" field.
    int id = 2;
    for (const Row& row : rows) {
      // A Globals row followed by two Product rows gives the groups Globals with ref 2 and Product
      // with refs 3 and 4.
      const std::string key = row.key.empty() ? row.type : row.key;
      // Kept as it is for a row without a type, which leaves an empty slot in its group and writes
      // no object.
      std::string ref = "null";
      if (!row.type.empty()) {
        ref = R"({"ref": )" + std::to_string(id) + "}";
        if (!objects.empty()) objects += ",\n";
        objects += R"({"id": )" + std::to_string(id) + R"(, "type": ")" + row.type + R"(", "name": ")" +
                   (row.name.empty() ? row.type + " " + std::to_string(id) : row.name) +
                   R"(", "fields": {"asset": {"ref": 1})" + (row.fields.empty() ? "" : ", " + row.fields) + "}}";
        // Counted up only for rows that write an object, so each reference matches the id of its
        // own object and empty slots use up no number.
        ++id;
      }
      // A linear search is enough for a handful of groups; the first row of a key opens the group
      // and later ones are added to it in order.
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
      if (group == groups.end()) {
        groups.emplace_back(key, ref);
      } else {
        group->second += ", " + ref;
      }
    }
    std::string list;
    for (const auto& [key, refs] : groups) {
      if (!list.empty()) list += ",\n";
      list += R"({"key": ")" + key + R"(", "value": [)" + refs + "]}";
    }
    return R"({"kind": "asset", "type": ")" + assetType + R"(", "id": 1, "fields": {"mapEntryList": [)" + list +
           "]},\n\"objects\": [" + objects + "]}";
  }

  // Writes data/economy/<name>.asset.json and loads it (none when the load fails).
  template <class TAsset = MetaDataStorageIdleAsset>
  platform::AssetRef<TAsset> LoadTable(const std::string& name, const std::vector<Row>& rows,
                                       const std::string& assetType = platform::TypeOf<TAsset>().name) {
    // The file has to be in place before the load below. Tests that load in a loop use a new name
    // for each pass, which keeps their tables apart.
    Files().Add("data/economy/" + name + ".asset.json", TableFile(rows, assetType));
    return engine().GetResources().Load<TAsset>("data/economy/" + name);
  }

  // A game-data component on a new scene object that owns the table.
  template <class TStorage = MetaDataStorageIdle, class TAsset>
  TStorage& StorageFor(const platform::AssetRef<TAsset>& table) {
    // The scene object owns the component, so the reference is good for as long as that object
    // exists.
    auto& storage = *platform::SceneObject::Create("GameData")->AddComponent<TStorage>();
    // The table may be an empty reference, which makes a component without data.
    storage.SetAsset(table);
    return storage;
  }
};

// ---- look-ups -------------------------------------------------------------------------------

TEST_F(EconomyTablesTest, TheGlobalsLookUpNeedsExactlyOneRow) {
  // A table with the wrong number of globals rows is refused at load, so the unchecked type is
  // used to reach the look-up's own count. The message gives the number found.
  struct Case {
    int rows;
    const char* failure;  // none: the row is found
  };
  const Case cases[] = {
      {0, "There must be exactly 1: MetaDataStorageIdleGlobals data entry (currently 0)"},
      {1, nullptr},
      {2, "There must be exactly 1: MetaDataStorageIdleGlobals data entry (currently 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    // A product row is present in each case, which shows that the count covers globals rows alone
    // and not the whole table.
    std::vector<Row> rows = {{"MetaDataStorageIdleProduct", R"("value": 1)"}};
    for (int i = 0; i < c.rows; ++i) rows.push_back({"MetaDataStorageIdleGlobals", kGlobals});
    auto table = LoadTable<UncheckedIdleAsset>("globals_" + std::to_string(c.rows), rows);
    ASSERT_TRUE(table);
    MetaDataStorageIdle& storage = StorageFor(table);
    // A null failure text means that the look-up must succeed.
    if (c.failure) {
      EXPECT_THROW_KIND_MSG(storage.GetSingleDataStorage<MetaDataStorageIdleGlobals>(), InvalidOperationException,
                            c.failure);
    } else {
      EXPECT_EQ(storage.GetSingleDataStorage<MetaDataStorageIdleGlobals>()->cycleTime, 120.0f);
    }
  }
  // A component without a table has no globals either.
  MetaDataStorageIdle& none = StorageFor(platform::AssetRef<MetaDataStorageIdleAsset>());
  // Without a table the look-up fails with the same message and a count of 0, instead of following
  // an empty reference.
  EXPECT_THROW_KIND_MSG(none.GetSingleDataStorage<MetaDataStorageIdleGlobals>(), InvalidOperationException,
                        "There must be exactly 1: MetaDataStorageIdleGlobals data entry (currently 0)");
}

TEST_F(EconomyTablesTest, RowsComeInAuthoredOrderAndALevelTableIsIndexedByLevel) {
  // The kinds are interleaved on purpose. Reading them back must gather each kind's rows while
  // keeping their order, so the product costs come out as 27, 190, 1100.
  auto table = LoadTable("ordered", {
                                        {"MetaDataStorageIdleGlobals", kGlobals},
                                        {"MetaDataStorageIdleProcessingRate", R"("cost": 16, "multiplier": 10)"},
                                        {"MetaDataStorageIdleProduct", R"("cost": 27, "value": 1)"},
                                        {"MetaDataStorageIdleInputRate", R"("multiplier": 5)"},
                                        {"MetaDataStorageIdleProduct", R"("cost": 190, "value": 2.5)"},
                                        {"MetaDataStorageIdleProcessingRate", R"("cost": 140, "multiplier": 11.5)"},
                                        {"MetaDataStorageIdleProduct", R"("cost": 1100, "value": 6.2)"},
                                        {"MetaDataStorageIdleLevelUp", R"("xp": 20, "reward": 25)"},
                                        {"MetaDataStorageIdleLevelUp", R"("xp": 130)"},
                                    });
  ASSERT_TRUE(table);
  MetaDataStorageIdle& storage = StorageFor(table);

  // A kind's rows are its levels, in authored order.
  auto products = storage.GetUpgradeDataStorage(IdleUpgrade::Product);
  // The size is asserted before any row is indexed, here and in the tests below, so that a short
  // list fails the test rather than reading past its end.
  ASSERT_EQ(products.size(), 3u);
  std::vector<double> values;
  // The cast to a reference throws if a row is not a product, so a row of the wrong kind cannot go
  // unnoticed.
  for (const auto& row : products) values.push_back(dynamic_cast<MetaDataStorageIdleProduct&>(*row).value);
  EXPECT_THAT(values, ElementsAre(1, 2.5, 6.2));
  EXPECT_EQ(products[2]->cost, 1100);
  auto processing = storage.GetUpgradeDataStorage(IdleUpgrade::ProcessingRate);
  ASSERT_EQ(processing.size(), 2u);
  EXPECT_EQ(processing[1]->cost, 140);
  // A kind without rows gives an empty list and no error.
  EXPECT_THAT(storage.GetUpgradeDataStorage(IdleUpgrade::OutputRate), IsEmpty());

  // A base row type gathers its subtypes group by group, in the order the groups were authored.
  std::vector<double> rates;
  for (const auto& row : storage.GetDataStorage<MetaDataStorageIdleRate>()) rates.push_back(row->multiplier);
  // The ProcessingRate group was opened first, so both of its rows, 10 and 11.5, come before the
  // InputRate row with 5, although the 5 was authored before the 11.5.
  EXPECT_THAT(rates, ElementsAre(10, 11.5, 5));
  // Two processing rates, three products and one input rate. Globals and level-up rows are not
  // upgrades.
  EXPECT_EQ(storage.GetDataStorage<MetaDataStorageIdleUpgrade>().size(), 6u);

  auto levels = storage.GetDataStorage<MetaDataStorageIdleLevelUp>();
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0]->xp, 20);
  EXPECT_EQ(levels[0]->reward, 25);
  EXPECT_EQ(levels[1]->xp, 130);
  EXPECT_EQ(levels[1]->reward, 0) << "no reward: the globals' yield rule pays";
}

// Every upgrade kind has a table of its own, and its rows say which kind they are.
TEST_F(EconomyTablesTest, EachUpgradeKindReadsItsOwnTable) {
  std::vector<Row> rows = {{"MetaDataStorageIdleGlobals", kGlobals}};
  const std::vector<std::string> kinds = platform::EnumNames<IdleUpgrade>();
  // A new upgrade kind fails here first, as a reminder that it needs a row type named
  // "MetaDataStorageIdle" plus the kind's name.
  ASSERT_EQ(kinds.size(), 13u);
  // The cost marks the kind: the first gets 1 and the last 13. A look-up that read another kind's
  // table would return a different cost.
  for (std::size_t i = 0; i < kinds.size(); ++i)
    rows.push_back({"MetaDataStorageIdle" + kinds[i], R"("cost": )" + std::to_string(i + 1)});
  auto table = LoadTable("kinds", rows);
  ASSERT_TRUE(table);
  MetaDataStorageIdle& storage = StorageFor(table);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i]);
    const IdleUpgrade upgrade = platform::EnumParse<IdleUpgrade>(kinds[i]);
    EXPECT_EQ(UpgradeRowType(upgrade).name, "MetaDataStorageIdle" + kinds[i]);
    auto levels = storage.GetUpgradeDataStorage(upgrade);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->cost, static_cast<double>(i + 1));
    EXPECT_EQ(levels[0]->UpgradeType(), upgrade);
    // Rate kinds are rates and capacity kinds capacities; the product is neither.
    const bool rate = kinds[i].ends_with("Rate");
    // Capacity kinds can end in a digit, as ProcessingCapacity1 does, so the word is searched for
    // anywhere in the name.
    const bool capacity = kinds[i].find("Capacity") != std::string::npos;
    // A pointer cast gives null for a row of another type, so each comparison checks both that the
    // right kinds match and that the others do not.
    EXPECT_EQ(dynamic_cast<MetaDataStorageIdleRate*>(levels[0].get()) != nullptr, rate);
    EXPECT_EQ(dynamic_cast<MetaDataStorageIdleCapacity*>(levels[0].get()) != nullptr, capacity);
    EXPECT_EQ(dynamic_cast<MetaDataStorageIdleProduct*>(levels[0].get()) != nullptr, upgrade == IdleUpgrade::Product);
  }
}

// ---- defaults -------------------------------------------------------------------------------

TEST_F(EconomyTablesTest, UnauthoredFieldsKeepTheirDefaults) {
  // The globals row authors just its cycle time and the world just its name; the other rows author
  // nothing, so the values read below are defaults.
  auto table = LoadTable("defaults", {
                                         {"MetaDataStorageIdleGlobals", kGlobals},
                                         {"MetaDataStorageIdleWorld", R"("world": "Plain")"},
                                         {"MetaDataStorageIdleZone", ""},
                                         {"MetaDataStorageIdleRewardOpportunity", ""},
                                         {"MetaDataStorageIdleHardCurrencyItem", ""},
                                     });
  ASSERT_TRUE(table);
  MetaDataStorageIdle& storage = StorageFor(table);
  const MetaDataStorageIdleGlobals& globals = *storage.GetSingleDataStorage<MetaDataStorageIdleGlobals>();
  EXPECT_EQ(globals.bankCollectAdvertMultiplier, 3.0);
  EXPECT_EQ(globals.crossPromotionDuration, 60.0);
  EXPECT_FALSE(globals.useWorldId);
  EXPECT_EQ(globals.initialHardCurrency, 0);
  EXPECT_EQ(globals.offlineAdvertMultiplier, 0);

  // The list returned is a temporary, but the reference is to the row itself, which the loaded
  // table keeps. at(0) throws if there is no row.
  const MetaDataStorageIdleWorld& world = *storage.GetDataStorage<MetaDataStorageIdleWorld>().at(0);
  EXPECT_EQ(world.currencyPrefix, "$");
  EXPECT_EQ(world.currencySuffix, "");
  EXPECT_EQ(world.id, "");
  EXPECT_EQ(world.initialCurrency, 0);
  EXPECT_EQ(world.unlockLevel, 0);
  // A world or zone without multiplier cells multiplies by 1 everywhere.
  const MetaDataStorageIdleZone& zone = *storage.GetDataStorage<MetaDataStorageIdleZone>().at(0);
  EXPECT_EQ(zone.cost, 0);
  using Factor = double MetaDataStorageIdleModifier::*;
  // Pointers to members let one loop read the same factor from the world and the zone, which share
  // the modifier base. The list is written by hand, so a new factor has to be added to it.
  const Factor factors[] = {
      &MetaDataStorageIdleModifier::inputRateMultiplier,
      &MetaDataStorageIdleModifier::inputRateCostMultiplier,
      &MetaDataStorageIdleModifier::inputCapacity1CostMultiplier,
      &MetaDataStorageIdleModifier::inputCapacity2CostMultiplier,
      &MetaDataStorageIdleModifier::productValueMultiplier,
      &MetaDataStorageIdleModifier::productCostMultiplier,
      &MetaDataStorageIdleModifier::processingRateMultiplier,
      &MetaDataStorageIdleModifier::processingCostMultiplier,
      &MetaDataStorageIdleModifier::processingCapacity1CostMultiplier,
      &MetaDataStorageIdleModifier::processingCapacity2CostMultiplier,
      &MetaDataStorageIdleModifier::outputRateMultiplier,
      &MetaDataStorageIdleModifier::outputRateCostMultiplier,
      &MetaDataStorageIdleModifier::outputCapacity1CostMultiplier,
      &MetaDataStorageIdleModifier::outputCapacity2CostMultiplier,
      &MetaDataStorageIdleModifier::deliveryRateMultiplier,
      &MetaDataStorageIdleModifier::deliveryRateCostMultiplier,
      &MetaDataStorageIdleModifier::deliveryCapacity1CostMultiplier,
      &MetaDataStorageIdleModifier::deliveryCapacity2CostMultiplier,
  };
  for (std::size_t i = 0; i < std::size(factors); ++i) {
    EXPECT_EQ(world.*factors[i], 1.0) << "world factor " << i;
    EXPECT_EQ(zone.*factors[i], 1.0) << "zone factor " << i;
  }

  const MetaDataStorageIdleRewardOpportunity& reward =
      *storage.GetDataStorage<MetaDataStorageIdleRewardOpportunity>().at(0);
  EXPECT_EQ(reward.type, MetaDataStorageIdleRewardOpportunity::Type::Random);
  // With no id set, the placement is made from the type: Random gives "random_placement".
  EXPECT_EQ(reward.Placement(), "random_placement");
  const MetaDataStorageIdleHardCurrencyItem& item = *storage.GetDataStorage<MetaDataStorageIdleHardCurrencyItem>().at(0);
  EXPECT_EQ(item.GetMaximumUpgrades(), 0);
  // Starts with a text that is not the expected one, so the empty identifier must really have been
  // written by the getter.
  std::string identifier = "before";
  EXPECT_TRUE(item.GetType1Identifier(identifier)) << "no flag set: the target is the identifier";
  EXPECT_EQ(identifier, "");
}

// Every authored multiplier column reaches its own field.
TEST_F(EconomyTablesTest, EachModifierColumnReachesItsOwnField) {
  // The order has to match the array of values read below, since the two are compared by index.
  const std::vector<std::string> names = {
      "inputRateMultiplier", "inputRateCostMultiplier", "inputCapacity1CostMultiplier",
      "inputCapacity2CostMultiplier", "productValueMultiplier", "productCostMultiplier",
      "processingRateMultiplier", "processingCostMultiplier", "processingCapacity1CostMultiplier",
      "processingCapacity2CostMultiplier", "outputRateMultiplier", "outputRateCostMultiplier",
      "outputCapacity1CostMultiplier", "outputCapacity2CostMultiplier", "deliveryRateMultiplier",
      "deliveryRateCostMultiplier", "deliveryCapacity1CostMultiplier", "deliveryCapacity2CostMultiplier"};
  std::string fields = R"("unlockLevel": 7)";
  // The values run from 2 to 19. None repeats and none equals the default of 1, so both a swapped
  // pair of columns and a column that is not read show up.
  for (std::size_t i = 0; i < names.size(); ++i) fields += ", \"" + names[i] + "\": " + std::to_string(i + 2);
  auto table = LoadTable("modifiers", {{"MetaDataStorageIdleGlobals", kGlobals}, {"MetaDataStorageIdleZone", fields}});
  ASSERT_TRUE(table);
  const MetaDataStorageIdleZone& zone = *StorageFor(table).GetDataStorage<MetaDataStorageIdleZone>().at(0);
  EXPECT_EQ(zone.unlockLevel, 7);
  // Read by member name, not through reflection, so the check covers the path from the name in the
  // file to the C++ field.
  const double read[] = {
      zone.inputRateMultiplier, zone.inputRateCostMultiplier, zone.inputCapacity1CostMultiplier,
      zone.inputCapacity2CostMultiplier, zone.productValueMultiplier, zone.productCostMultiplier,
      zone.processingRateMultiplier, zone.processingCostMultiplier, zone.processingCapacity1CostMultiplier,
      zone.processingCapacity2CostMultiplier, zone.outputRateMultiplier, zone.outputRateCostMultiplier,
      zone.outputCapacity1CostMultiplier, zone.outputCapacity2CostMultiplier, zone.deliveryRateMultiplier,
      zone.deliveryRateCostMultiplier, zone.deliveryCapacity1CostMultiplier, zone.deliveryCapacity2CostMultiplier};
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read[i], static_cast<double>(i + 2)) << names[i];
}

// ---- the rows' operations -------------------------------------------------------------------

TEST_F(EconomyTablesTest, TheLevelUpValueMultiplierIsWorkedOutInSinglePrecision) {
  struct Case {
    std::int32_t levelUpValueTime;
    float cycleTime;
  };
  // 360 / 120 is exactly 3 in either precision and checks the plain case. The other three
  // quotients have no exact binary form, so the precision of the division decides their last
  // digits.
  const Case cases[] = {{360, 120}, {1, 3}, {10, 0.7f}, {7, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levelUpValueTime) + " / " + std::to_string(c.cycleTime));
    MetaDataStorageIdleGlobals globals;
    globals.levelUpValueTime = c.levelUpValueTime;
    globals.cycleTime = c.cycleTime;
    // The division is done in float and only the result is widened to double. Widening the
    // operands first would give other digits.
    const float single = static_cast<float>(c.levelUpValueTime) / c.cycleTime;
    EXPECT_EQ(globals.LevelUpValueMultiplier(), static_cast<double>(single));
  }
  MetaDataStorageIdleGlobals third;
  third.levelUpValueTime = 1;
  third.cycleTime = 3;
  EXPECT_NE(third.LevelUpValueMultiplier(), 1.0 / 3.0) << "a double division would differ";
  // This is the float nearest to one third, written out as a double; the double nearest to one
  // third differs from it at the eighth decimal.
  EXPECT_EQ(third.LevelUpValueMultiplier(), 0.3333333432674408);
}

TEST_F(EconomyTablesTest, ARandomMessageIsANonEmptyKeyOfTheShuffledList) {
  MetaDataStorageIdleNotification row;
  // The second message has an empty key and must never be the answer, although it takes part in
  // the shuffle.
  row.messageList = {{"Message 1", "loc_a"}, {"Message 2", ""}, {"Message 3", "loc_c"}, {"Message 4", "loc_d"}};
  // Taken before the first draw, because GetRandomMessage reorders the row's own list. Joining id
  // and key into one text ties the two columns together for the comparison at the end.
  std::vector<std::string> before;
  for (const auto& message : row.messageList) before.push_back(message.id + "=" + message.key);
  // The fixed seed makes the draws the same on each run, so the test cannot fail by chance now and
  // then.
  platform::Random random(7);
  std::set<std::string> seen;
  // Enough draws for each of the three usable keys to come first at least once, which the set
  // below checks.
  for (int draw = 0; draw < 200; ++draw) {
    const std::string key = row.GetRandomMessage(random);
    seen.insert(key);
    // The answer is the first non-empty key of the list as it now stands.
    auto first = std::find_if(row.messageList.begin(), row.messageList.end(),
                              [](const auto& message) { return !message.key.empty(); });
    // Checked before the iterator is used on the next line, since the end of the list must not be
    // dereferenced.
    ASSERT_NE(first, row.messageList.end());
    EXPECT_EQ(key, first->key);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"loc_a", "loc_c", "loc_d"})) << "every key can come first";
  // The shuffle moves whole messages: each column keeps its key.
  std::vector<std::string> after;
  for (const auto& message : row.messageList) after.push_back(message.id + "=" + message.key);
  // The order is free, but the pairs are not: a shuffle that moved only the keys would produce
  // pairs such as "Message 1=loc_c" that were not there before.
  EXPECT_THAT(after, UnorderedElementsAreArray(before));

  // Without a key there is no message to give.
  MetaDataStorageIdleNotification empty;
  // Keys that are all empty count as having no message, just as an empty list does further down.
  empty.messageList = {{"Message 1", ""}, {"Message 2", ""}};
  EXPECT_THROW_KIND_MSG(empty.GetRandomMessage(random), InvalidOperationException,
                        "Sequence contains no matching element");
  MetaDataStorageIdleNotification none;
  // Uses the overload without a generator, which must fail in the same way.
  EXPECT_THROW_KIND_MSG(none.GetRandomMessage(), InvalidOperationException, "Sequence contains no matching element");
}

TEST_F(EconomyTablesTest, AHardCurrencyTargetIsAnUpgradeAModifierOrAnIdentifier) {
  struct Case {
    const char* name;
    bool upgradeFlag;
    bool modifierFlag;
    bool isUpgrade;
    bool isModifier;
    bool isIdentifier;
  };
  // The two flags are independent. With both set, the upgrade and the modifier getters both answer
  // true; the identifier getter answers true only when neither is set.
  const Case cases[] = {
      {"an upgrade", true, false, true, false, false},
      {"a modifier", false, true, false, true, false},
      {"an identifier", false, false, false, false, true},
      {"both flags", true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MetaDataStorageIdleHardCurrencyItem item;
    // The two targets differ so that a getter reading the other target's fields shows.
    item.type1Upgrade = IdleUpgrade::OutputRate;
    item.type1Modifier = IdleModifier::ProductValue;
    item.type1Id = "first";
    item.type1UpgradeHasValue = c.upgradeFlag;
    item.type1ModifierHasValue = c.modifierFlag;
    item.type2Upgrade = IdleUpgrade::DeliveryCapacity2;
    item.type2Modifier = IdleModifier::DeliveryRateCost;
    item.type2Id = "second";
    item.type2UpgradeHasValue = c.upgradeFlag;
    item.type2ModifierHasValue = c.modifierFlag;

    // The starting values are neither the item's own nor the ones written when a flag is off, so a
    // getter that left its argument alone would be caught.
    IdleUpgrade upgrade = IdleUpgrade::Product;
    IdleModifier modifier = IdleModifier::ProductCost;
    std::string identifier;
    EXPECT_EQ(item.GetType1Upgrade(upgrade), c.isUpgrade);
    // A getter that answers false still writes: the caller's Product becomes InputRate. Callers
    // must go by the returned value and not by whether the argument changed.
    EXPECT_EQ(upgrade, c.isUpgrade ? IdleUpgrade::OutputRate : IdleUpgrade::InputRate);
    EXPECT_EQ(item.GetType1Modifier(modifier), c.isModifier);
    EXPECT_EQ(modifier, c.isModifier ? IdleModifier::ProductValue : IdleModifier::InputRateCost);
    EXPECT_EQ(item.GetType1Identifier(identifier), c.isIdentifier);
    // Because the text is written even when the answer is false, a non-empty identifier does not
    // mean that the target is an identifier.
    EXPECT_EQ(identifier, "first") << "the identifier is handed out either way";

    EXPECT_EQ(item.GetType2Upgrade(upgrade), c.isUpgrade);
    EXPECT_EQ(upgrade, c.isUpgrade ? IdleUpgrade::DeliveryCapacity2 : IdleUpgrade::InputRate);
    EXPECT_EQ(item.GetType2Modifier(modifier), c.isModifier);
    EXPECT_EQ(modifier, c.isModifier ? IdleModifier::DeliveryRateCost : IdleModifier::InputRateCost);
    EXPECT_EQ(item.GetType2Identifier(identifier), c.isIdentifier);
    EXPECT_EQ(identifier, "second");
  }
  MetaDataStorageIdleHardCurrencyItem levels;
  // The maximum is the number of entries in the level list; the entries' contents play no part.
  levels.levelList.resize(3);
  EXPECT_EQ(levels.GetMaximumUpgrades(), 3);
}

TEST_F(EconomyTablesTest, PlacementsAndLabels) {
  // The rows are made directly, without a table or a component, since placements and labels depend
  // on the row's own fields and the index passed in.
  MetaDataStorageIdleMultiplierOpportunity multiplier;
  multiplier.id = 3;
  multiplier.multiplier = 2;
  multiplier.duration = 240;
  MetaDataStorageIdleBoostOpportunity boost;
  boost.type = MetaDataStorageIdleBoostOpportunity::Type::Income;
  boost.multiplier = 1.5f;
  boost.duration = 15;
  MetaDataStorageIdleRewardOpportunity offer;
  offer.type = MetaDataStorageIdleRewardOpportunity::Type::Offer4;
  offer.multiplier = 5;
  offer.duration = 1;
  MetaDataStorageIdleRewardOpportunity named;
  named.type = MetaDataStorageIdleRewardOpportunity::Type::Vip;
  named.id = "vip_chest";
  MetaDataStorageIdleLevelUp level;
  level.xp = 20;
  level.reward = 2.5;
  MetaDataStorageIdleOrnament ornament;
  ornament.id = "trophy";
  ornament.world = 1;
  MetaDataStorageIdleSideButton1 button;
  button.type = IdleUpgrade::ProcessingCapacity1;
  MetaDataStorageTemplateSegmentTier tier;
  tier.region = "US";
  tier.tier = "T1";
  MetaDataStorageIdleTab tab;
  tab.id = "Upgrades";

  // Multiplier offers are told apart by their id, so the 3 set above ends the placement.
  EXPECT_EQ(multiplier.Placement(), "timed_income_boost_3");
  // Boosts are told apart by type, written in lower case: Income becomes "income_boost".
  EXPECT_EQ(boost.Placement(), "income_boost");
  // This offer has no id, so its type names the placement.
  EXPECT_EQ(offer.Placement(), "offer4_placement");
  // Once an id is set it takes precedence: the placement says "vip_chest" and the type Vip does
  // not appear.
  EXPECT_EQ(named.Placement(), "vip_chest_placement");
  // The id is "Upgrades" with a capital, but the key is all lower case, which matters because
  // translation keys match exactly.
  EXPECT_EQ(tab.NameKey(), "loc_idle_tab_upgrades");

  const framework::DataStorageNodeList none;
  struct Case {
    // A reference, since the rows are of different types and are used through their common base.
    // They are declared before the cases and so outlive them.
    const framework::DataStorageNode& row;
    std::size_t index;
    const char* label;
  };
  MetaDataStorageIdleProduct product;
  MetaDataStorageIdleZone zone;
  // The index is counted differently by kind. A level-up row at index 4 shows as "Lv 5" and an
  // ornament's world 1 as "world 2", while a product at index 3 is "Level 3" and a zone at index 2
  // is "Zone 2".
  const Case cases[] = {
      {multiplier, 0, "Multiplier x2 240s"},
      {boost, 0, "Income boost x1.5 15s"},
      {offer, 0, "Offer4 reward x5 1s"},
      {level, 4, "Lv 5 @ XP 20 $2.5"},
      {ornament, 0, "trophy on world 2"},
      {button, 0, "ProcessingCapacity1"},
      {tier, 0, "US (T1)"},
      {product, 3, "Level 3"},
      {zone, 2, "Zone 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.row.GetDisplayName(c.index, none), c.label);
  EXPECT_TRUE(button.NicifyDisplayName());
}

// ---- segments -------------------------------------------------------------------------------

TEST_F(EconomyTablesTest, ASegmentPassesOnlyWhenEveryRequirementHolds) {
  // The player: tier T1, variant "b", day 2, no purchases, adverts {0: 2, 2: 3}
  // (1-day total 2, 3- and 7-day totals 5), last advert 100 s ago.
  const std::map<std::int32_t, std::int32_t> counts = {{0, 2}, {2, 3}, {7, 50}, {-1, 50}};
  using Change = std::function<void(MetaDataStorageTemplateSegment&)>;
  // Each case changes one thing on a segment that would otherwise pass, so a failure points at a
  // single requirement.
  struct Case {
    const char* name;
    Change change;  // of a segment of tier T1 without requirements
    bool passes;
  };
  // Minimums include their limit: a 1-day total of 2 meets 2 but not 3. The advert age includes it
  // as well: 100 seconds passes a limit of 100 and fails 99. The entries of 50 under days 7 and -1
  // are there to spoil the 7-day total of 5 if the window were too wide.
  const Case cases[] = {
      {"no requirements", [](auto&) {}, true},
      {"another tier", [](auto& s) { s.tier = "T2"; }, false},
      {"the tier in another case", [](auto& s) { s.tier = "t1"; }, false},
      {"the empty tier", [](auto& s) { s.tier = ""; }, false},
      {"the player's variant", [](auto& s) { s.variant = "b"; }, true},
      {"another variant", [](auto& s) { s.variant = "a"; }, false},
      {"first day only", [](auto& s) { s.day1 = true; }, false},
      {"purchasers only", [](auto& s) { s.hasPurchases = true; }, false},
      {"1-day minimum met", [](auto& s) { s.oneDayAdverts = 2; }, true},
      {"1-day minimum missed", [](auto& s) { s.oneDayAdverts = 3; }, false},
      {"3-day minimum met", [](auto& s) { s.threeDayAdverts = 5; }, true},
      {"3-day minimum missed", [](auto& s) { s.threeDayAdverts = 6; }, false},
      {"7-day minimum met (window 7 and later do not count)", [](auto& s) { s.sevenDayAdverts = 5; }, true},
      {"7-day minimum missed", [](auto& s) { s.sevenDayAdverts = 6; }, false},
      {"recent enough", [](auto& s) { s.timeSinceAdvert = 100; }, true},
      {"too long ago", [](auto& s) { s.timeSinceAdvert = 99; }, false},
      {"no recency test", [](auto& s) { s.timeSinceAdvert = -5; }, true},
  };
  for (const Case& c : cases) {
    MetaDataStorageTemplateSegment segment;
    // Set before the change is applied, so that a case can replace the tier.
    segment.tier = "T1";
    c.change(segment);
    EXPECT_EQ(segment.CheckRequirements("T1", "b", 2, false, counts, 100), c.passes) << c.name;
  }
  // The requirements a player can meet.
  MetaDataStorageTemplateSegment dayOne;
  dayOne.tier = "T1";
  dayOne.day1 = true;
  // The same requirement failed for day 2 above; on day 1 it holds, even with no advert counts at
  // all.
  EXPECT_TRUE(dayOne.CheckRequirements("T1", "", 1, false, {}, 0));
  MetaDataStorageTemplateSegment purchasers;
  purchasers.tier = "T1";
  purchasers.hasPurchases = true;
  // Day 5 with purchases passes, so the purchase requirement is not tied to the first day.
  EXPECT_TRUE(purchasers.CheckRequirements("T1", "", 5, true, {}, 0));
  MetaDataStorageTemplateSegment untiered;
  // The segment names no variant, so the player's "any" is not compared with anything.
  EXPECT_TRUE(untiered.CheckRequirements("", "any", 3, false, {}, 0)) << "an empty tier matches the empty tier";
}

// ---- load checks ----------------------------------------------------------------------------

TEST_F(EconomyTablesTest, AnAuthoredIdleTableIsCheckedAsItLoads) {
  // The globals and product rows are shared by the cases and have fixed names, because some errors
  // are expected to quote the row's name.
  const Row globals = {"MetaDataStorageIdleGlobals", kGlobals, "globals"};
  const Row product = {"MetaDataStorageIdleProduct", R"("value": 1)", "burden 0"};
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::string> error;  // the parts of the load error; none: the table loads
  };
  // The globals rule applies only once the table has a row: an empty table loads, while a lone
  // product row does not. Positions in the errors count from 0, so mapEntryList[1].value[1] is the
  // second slot of the second group, and itemList[1] the second item of the tab.
  const std::vector<Case> cases = {
      {"no row at all", {}, {}},
      {"globals alone", {globals}, {}},
      {"no globals row",
       {product},
       {"bad.asset.json", "MetaDataStorageIdleAsset.mapEntryList",
        "there is no MetaDataStorageIdleGlobals row; there must be exactly 1."}},
      {"two globals rows",
       {globals, {"MetaDataStorageIdleGlobals", kGlobals, "more globals"}},
       {"bad.asset.json", "'more globals'", "MetaDataStorageIdleGlobals: a second globals row",
        "(currently 2)"}},
      {"no cycle time",
       {{"MetaDataStorageIdleGlobals", R"("levelUpValueTime": 360)", "globals"}},
       {"'globals'", "MetaDataStorageIdleGlobals.cycleTime", "must be a positive number of seconds, found 0."}},
      {"a negative cycle time",
       {{"MetaDataStorageIdleGlobals", R"("cycleTime": -2.5)", "globals"}},
       {"'globals'", "MetaDataStorageIdleGlobals.cycleTime", "found -2.5."}},
      {"a menu bar selling a kind without rows",
       {globals, product, {"MetaDataStorageIdleBottomButton", R"("type": "Product")", "burden button"},
        {"MetaDataStorageIdleBottomButton", R"("type": "ProcessingRate")", "pace button"}},
       {"'pace button'", "MetaDataStorageIdleBottomButton.type",
        "sells ProcessingRate, but the table has no MetaDataStorageIdleProcessingRate row."}},
      {"a side bar selling a kind without rows",
       {globals, {"MetaDataStorageIdleSideButton2", R"("type": "DeliveryCapacity1")", "side button"}},
       {"'side button'", "MetaDataStorageIdleSideButton2.type", "sells DeliveryCapacity1"}},
      {"an upgrade tab selling a kind without rows",
       {globals, product,
        {"MetaDataStorageIdleTab",
         R"("id": "upgrades", "type": "Upgrade", "itemList": [{"upgrade": "Product", "id": "burden"},
                                                              {"upgrade": "InputRate", "id": "intake"}])",
         "upgrade tab"}},
       {"'upgrade tab'", "MetaDataStorageIdleTab.itemList[1].upgrade",
        "sells InputRate, but the table has no MetaDataStorageIdleInputRate row."}},
      {"an ornament tab names no upgrade table",
       {globals,
        {"MetaDataStorageIdleTab", R"("id": "ornaments", "type": "Ornament", "itemList": [{"upgrade": "OutputRate"}])"}},
       {}},
      {"kinds no menu sells may have no rows, and a stage no rate rows",
       {globals, product, {"MetaDataStorageIdleProcessingCapacity1", R"("amount": 1)"},
        {"MetaDataStorageIdleBottomButton", R"("type": "Product")"},
        {"MetaDataStorageIdleBottomButton", R"("type": "ProcessingCapacity1")"}},
       {}},
      {"a gap in a level table",
       {globals, product, {"", "", "", "MetaDataStorageIdleProduct"}},
       {"MetaDataStorageIdleAsset.mapEntryList[1].value[1]",
        "an empty row entry under \"MetaDataStorageIdleProduct\"."}},
      {"a row filed under another row type",
       {globals, {"MetaDataStorageIdleWorld", R"("world": "Beach")", "beach", "MetaDataStorageIdleZone"}},
       {"'beach'", "MetaDataStorageIdleWorld: filed under \"MetaDataStorageIdleZone\", which is not its own row type."}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // A name for each case, so that a report can be matched to the table that caused it.
    const std::string name = "bad" + std::to_string(i);
    // Has to come before the load that reports the exception; cases without error parts announce
    // nothing, so a report there is a failure.
    if (!c.error.empty()) ExpectException(name + ".asset.json");
    // Empties the log so that the count of reports below covers this case alone.
    Log().Clear();
    auto table = LoadTable(name, c.rows);
    if (c.error.empty()) {
      ASSERT_TRUE(table);
      // The same check can be run again on a loaded table; it returns a list of problems, which is
      // empty here.
      EXPECT_THAT(table->CheckTables(), IsEmpty());
      EXPECT_THAT(ReportedExceptions(), IsEmpty());
      continue;
    }
    // A failed check does not throw to the caller of this load. It is reported, and the reference
    // returned is empty.
    EXPECT_FALSE(table) << "the load fails";
    const std::vector<std::string> reported = ReportedExceptions();
    ASSERT_EQ(reported.size(), 1u);
    // Taken by value because the file name is rewritten on the next line.
    for (std::string part : c.error) {
      // The cases write the file name without an index; the case at index 2, for example, really
      // loads bad2.asset.json.
      if (part == "bad.asset.json") part = name + ".asset.json";
      EXPECT_THAT(reported[0], HasSubstr(part));
    }
  }
}

// ---- the authored tables --------------------------------------------------------------------

TEST_F(EconomyTablesTest, TheAuthoredGameDataLoadsWithTheSheetsNumbers) {
  // Reads the real table through the resource root set in the fixture. The numbers below are
  // copies of authored values, so a change of balance in the table has to be made here as well.
  auto table = engine().GetResources().Load<MetaDataStorageIdleAsset>("data/economy/gamedata_default");
  ASSERT_TRUE(table);
  EXPECT_THAT(table->CheckTables(), IsEmpty());
  MetaDataStorageIdle& storage = StorageFor(table);

  const MetaDataStorageIdleGlobals& globals = *storage.GetSingleDataStorage<MetaDataStorageIdleGlobals>();
  EXPECT_EQ(globals.cycleTime, 120.0f);
  EXPECT_EQ(globals.minimumOfflineTime, 60);
  EXPECT_EQ(globals.maximumOfflineTime, 28800);
  EXPECT_EQ(globals.maximumManagedOfflineTime, 43200);
  EXPECT_EQ(globals.offlineAdvertMultiplier, 2);
  EXPECT_EQ(globals.minimumOpportunityLockout, 45);
  // With the cycle time of 120 read above, a result of 3 means a level-up value time of 360.
  EXPECT_EQ(globals.LevelUpValueMultiplier(), 3.0);

  auto products = storage.GetUpgradeDataStorage(IdleUpgrade::Product);
  // The size is exact, so adding or removing a level fails here, before the last row is read at
  // index 15.
  ASSERT_EQ(products.size(), 16u);
  // Index 1 is the second level. Cost, shown value and effective value are separate columns, and
  // each is checked with its own number.
  const auto& second = dynamic_cast<const MetaDataStorageIdleProduct&>(*products[1]);
  EXPECT_EQ(second.cost, 190);
  EXPECT_EQ(second.display, 60);
  EXPECT_EQ(second.displayName, "loc_burdens_class_2");
  EXPECT_EQ(second.value, 2.5);
  EXPECT_EQ(products[15]->cost, 65000000000.0);
  auto pace = storage.GetUpgradeDataStorage(IdleUpgrade::ProcessingRate);
  ASSERT_EQ(pace.size(), 19u);
  // The multiplier, 10, is what the row carries for the rate; the display figure on the next line,
  // 10.8, is a field of its own.
  EXPECT_EQ(dynamic_cast<const MetaDataStorageIdleRate&>(*pace[0]).multiplier, 10);
  EXPECT_EQ(pace[0]->display, 10.8);
  EXPECT_EQ(pace[18]->cost, 160000000000.0);
  auto fans = storage.GetUpgradeDataStorage(IdleUpgrade::ProcessingCapacity1);
  ASSERT_EQ(fans.size(), 20u);
  EXPECT_EQ(fans[0]->cost, 6) << "the first fan costs 6";
  EXPECT_EQ(dynamic_cast<const MetaDataStorageIdleCapacity&>(*fans[0]).amount, 1);
  // The kinds the road does not use pass everything through at one level.
  for (IdleUpgrade unused : {IdleUpgrade::InputRate, IdleUpgrade::OutputCapacity2, IdleUpgrade::DeliveryRate})
    EXPECT_EQ(storage.GetUpgradeDataStorage(unused).size(), 1u) << platform::EnumToString(unused);

  auto levels = storage.GetDataStorage<MetaDataStorageIdleLevelUp>();
  ASSERT_EQ(levels.size(), 30u);
  EXPECT_EQ(levels[0]->xp, 20);
  EXPECT_EQ(levels[0]->reward, 25);
  EXPECT_EQ(levels[29]->xp, 100000);

  auto worlds = storage.GetDataStorage<MetaDataStorageIdleWorld>();
  ASSERT_EQ(worlds.size(), 2u);
  // Worlds are indexed from 0, so this is the second one.
  EXPECT_EQ(worlds[1]->world, "Sunset Beach");
  EXPECT_EQ(worlds[1]->id, "beach");
  EXPECT_EQ(worlds[1]->initialCurrency, 500);
  EXPECT_EQ(worlds[1]->unlockLevel, 16);
  EXPECT_EQ(worlds[1]->productValueMultiplier, 2);
  EXPECT_EQ(worlds[1]->processingCostMultiplier, 1.5);
  auto zones = storage.GetDataStorage<MetaDataStorageIdleZone>();
  ASSERT_EQ(zones.size(), 4u);
  EXPECT_EQ(zones[1]->cost, 590000);
  // A factor below 1 is allowed: this zone halves the processing rate.
  EXPECT_EQ(zones[1]->processingRateMultiplier, 0.5);
  EXPECT_EQ(zones[2]->productValueMultiplier, 24);

  auto ornaments = storage.GetDataStorage<MetaDataStorageIdleOrnament>();
  ASSERT_EQ(ornaments.size(), 6u);
  EXPECT_EQ(ornaments[0]->id, "trophy");
  EXPECT_EQ(ornaments[0]->modify, IdleUpgrade::Product);
  // A lower bound and not an exact size: further upgrades may be added without touching this test,
  // as long as the entry at index 1 keeps its numbers.
  ASSERT_GE(ornaments[0]->upgradeList.size(), 3u);
  EXPECT_EQ(ornaments[0]->upgradeList[1].cost, 430000);
  EXPECT_EQ(ornaments[0]->upgradeList[1].modifyMultiplier, 1.25);
  // The world is a zero-based index, so 1 means the second world, the one with the id "beach".
  EXPECT_EQ(ornaments[3]->world, 1) << "the same id on another world is another ornament";
  EXPECT_FALSE(ornaments[3]->upgradeList.empty());

  auto tabs = storage.GetDataStorage<MetaDataStorageIdleTab>();
  ASSERT_EQ(tabs.size(), 2u);
  ASSERT_EQ(tabs[0]->itemList.size(), 3u);
  EXPECT_EQ(tabs[0]->itemList[1].upgrade, IdleUpgrade::ProcessingCapacity1);
  EXPECT_EQ(tabs[0]->itemList[1].id, "fans");
  // The order matters as well as the content. Each kind sold here also needs rows of its own,
  // which the load check demands and the sizes above confirm.
  std::vector<IdleUpgrade> bar;
  for (const auto& button : storage.GetDataStorage<MetaDataStorageIdleBottomButton>()) bar.push_back(button->type);
  EXPECT_THAT(bar, ElementsAre(IdleUpgrade::Product, IdleUpgrade::ProcessingCapacity1, IdleUpgrade::ProcessingRate));

  auto notifications = storage.GetDataStorage<MetaDataStorageIdleNotification>();
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications[1]->type, MetaDataStorageIdleNotification::Type::Multiplier);
  ASSERT_EQ(notifications[1]->messageList.size(), 3u);
  EXPECT_EQ(notifications[1]->messageList[2].id, "Message 3");
  EXPECT_EQ(notifications[1]->messageList[2].key, "") << "an empty cell is an empty key";

  auto boosts = storage.GetDataStorage<MetaDataStorageIdleBoostOpportunity>();
  ASSERT_EQ(boosts.size(), 3u);
  EXPECT_EQ(boosts[2]->Placement(), "speed_boost");
  EXPECT_EQ(boosts[2]->multiplier, 3.0f);
  auto rewards = storage.GetDataStorage<MetaDataStorageIdleRewardOpportunity>();
  ASSERT_EQ(rewards.size(), 11u);
  // The eleven rewards are indexed from 0, and the last one's placement is built from its type or
  // id in the way shown for Offer4 and Vip.
  EXPECT_EQ(rewards[10]->Placement(), "offer10_placement");
  EXPECT_EQ(rewards[10]->lockout, 3600);
  auto chain = storage.GetDataStorage<MetaDataStorageIdleMultiplierOpportunity>();
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[1]->id, 2);
  EXPECT_EQ(chain[1]->duration, 240);
  EXPECT_THAT(storage.GetDataStorage<MetaDataStorageIdleHardCurrencyItem>(), IsEmpty());
  auto unlocks = storage.GetDataStorage<MetaDataStorageIdleUnlocks>();
  ASSERT_EQ(unlocks.size(), 2u);
  EXPECT_EQ(unlocks[1]->type, MetaDataStorageIdleUnlocks::UnlocksType::Ornament);
  EXPECT_EQ(unlocks[1]->levelInterval, 4);
}

// The start-up scene names the game data by path; the initialiser reads a copy of the component.
TEST_F(EconomyTablesTest, ASceneComponentReachesTheAuthoredGameDataByPath) {
  // The component names its table by path without the ".asset.json" ending, the same form that a
  // direct load uses.
  Files().Add("scenes/GameDataScene.scene.json", R"({ "kind": "scene", "name": "GameDataScene", "objects": [
      { "id": 1, "name": "DefaultGameData",
        "components": [{ "id": 2, "type": "MetaDataStorageIdle",
                         "fields": { "asset": { "asset": "data/economy/gamedata_default" } } }] } ] })");
  platform::Scene& scene = engine().GetScenes().Load("GameDataScene");
  Step();
  const std::vector<platform::SceneObject*> roots = scene.GetRootObjects();
  ASSERT_EQ(roots.size(), 1u);
  auto* authored = roots[0]->GetComponent<MetaDataStorageIdle>();
  ASSERT_NE(authored, nullptr);
  // Asserted before the look-up below, so that a reference that was not resolved is reported as
  // such and not as a wrong count of globals rows.
  ASSERT_NE(authored->Asset(), nullptr);
  EXPECT_EQ(authored->GetSingleDataStorage<MetaDataStorageIdleGlobals>()->cycleTime, 120.0f);

  // Instantiating from a component returns the matching component of the copy. The copy must still
  // reach the table, so the product and globals look-ups are repeated on it.
  MetaDataStorageIdle* copy = platform::Instantiate(*authored);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, authored);
  EXPECT_EQ(copy->GetUpgradeDataStorage(IdleUpgrade::Product).size(), 16u);
  EXPECT_EQ(copy->GetSingleDataStorage<MetaDataStorageIdleGlobals>()->maximumOfflineTime, 28800);
}

// A broken table stops the scene that names it, with the table's own load error.
TEST_F(EconomyTablesTest, ASceneNamingABrokenTableFailsWithTheTablesError) {
  // The zero cycle time is the single fault; the row count is right, so the error can only be
  // about that field.
  Files().Add("data/economy/broken.asset.json",
              TableFile({{"MetaDataStorageIdleGlobals", R"("cycleTime": 0)", "globals"}}, "MetaDataStorageIdleAsset"));
  Files().Add("scenes/BrokenScene.scene.json", R"({ "kind": "scene", "name": "BrokenScene", "objects": [
      { "id": 1, "name": "GameData",
        "components": [{ "id": 2, "type": "MetaDataStorageIdle",
                         "fields": { "asset": { "asset": "data/economy/broken" } } }] } ] })");
  // Unlike a direct load of a broken table, which reports the error and returns an empty
  // reference, loading a scene throws it to the caller.
  try {
    engine().GetScenes().Load("BrokenScene");
    ADD_FAILURE() << "the scene loaded";
  } catch (const JsonException& e) {
    EXPECT_THAT(e.Message(), HasSubstr("broken.asset.json"));
    // The message puts together the row's name in quotes, its type and field, and the reason,
    // which is what an author needs to find the cell.
    EXPECT_THAT(e.Message(), HasSubstr("'globals': MetaDataStorageIdleGlobals.cycleTime: must be a positive number"));
  }
}

TEST_F(EconomyTablesTest, TheAuthoredSegmentsAreTriedInOrder) {
  auto table = engine().GetResources().Load<MetaDataStorageTemplateAsset>("data/economy/templatedata");
  ASSERT_TRUE(table);
  MetaDataStorageTemplate& storage = StorageFor<MetaDataStorageTemplate>(table);
  auto tiers = storage.GetDataStorage<MetaDataStorageTemplateSegmentTier>();
  // Looks through the rows in order and gives the first match. A region without a row gets an
  // empty text, which is itself a tier that segments can ask for.
  auto tierOf = [&](const std::string& region) {
    for (const auto& row : tiers)
      if (row->region == region) return row->tier;
    return std::string();
  };
  EXPECT_EQ(tierOf("US"), "T1");
  EXPECT_EQ(tierOf("GR"), "T2");
  EXPECT_EQ(tierOf("BR"), "") << "a region without a row has the empty tier";
  auto segments = storage.GetDataStorage<MetaDataStorageTemplateSegment>();
  ASSERT_EQ(segments.size(), 9u);
  // The first segment whose requirements hold is chosen, so the authored order is part of the
  // rules. "default" is this helper's own answer for when none holds.
  auto choose = [&](const std::string& tier, std::int32_t day, const std::map<std::int32_t, std::int32_t>& counts) {
    for (const auto& segment : segments)
      if (segment->CheckRequirements(tier, "", day, false, counts, 0)) return segment->Id();
    return std::string("default");
  };
  // The totals are 2 for one day, 2 + 2 + 2 = 6 for three days, and 10 for seven days, since day 4
  // counts only in the widest window.
  const std::map<std::int32_t, std::int32_t> engaged = {{0, 2}, {1, 2}, {2, 2}, {4, 4}};
  EXPECT_EQ(choose("T1", 1, engaged), "t1_day1") << "the first day shadows the rows after it";
  EXPECT_EQ(choose("T1", 3, engaged), "t1_engaged");
  // Five adverts today give totals of 5, 5 and 5. That is not enough for the engaged segment, so
  // the choice moves on to the tier's general one.
  EXPECT_EQ(choose("T1", 3, {{0, 5}}), "t1_default");
  EXPECT_EQ(choose("T2", 3, engaged), "t2_engaged");
  // The empty tier, as found for "BR" above, has a segment of its own, so players from unlisted
  // regions are still placed.
  EXPECT_EQ(choose("", 2, {}), "t3_default");
  // A tier that no row names matches nothing, because tiers are compared exactly and the empty
  // tier does not stand for any tier.
  EXPECT_EQ(choose("T9", 2, {}), "default");
}

}  // namespace
}  // namespace tv::tmpl::testing
