// Authored table files that do not fit: the load fails with an error naming
// the file, the object and the field, and nothing half-built is handed out.
#include <string>

#include "framework/data/meta_data_storage.hpp"
#include "framework/tests/data_test_support.hpp"
#include "platform/core/errors.hpp"

namespace tv::framework::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Turns a failed load into its message, so a test can match on the text. A load that succeeds
// gives "<loaded>", which matches none of the expected parts and shows up plainly in the test
// output.
class DataHardeningTest : public DataTableTest {
 protected:
  // The message of the load error of data/<name>.
  std::string LoadError(const std::string& name, const std::string& text) {
    // The file carries the full ".asset.json" suffix, while the load below names it without.
    Files().Add("data/" + name + ".asset.json", text);
    try {
      Store().LoadOrThrow("data/" + name, &platform::TypeOf<DataStorageAsset>());
    } catch (const Exception& e) {
      return e.Message();
    }
    return "<loaded>";
  }
};

TEST_F(DataHardeningTest, AnUnknownRowTypeNamesFileAndObject) {
  std::string text = TableFile("DataStorageAsset", {{"Fruit", {{"Fruit", "fig", 1}}}});
  // 15 is the length of the replaced text, quotes and space included. The asset's own type is
  // "DataStorageAsset", so the first match is the row. The spacing must stay as TableFile writes
  // it, or find returns npos and replace throws.
  text.replace(text.find(R"("type": "Fruit")"), 15, R"("type": "Durian")");
  EXPECT_THAT(LoadError("unknown", text), AllOf(HasSubstr("data/unknown.asset.json"), HasSubstr("Durian")));
}

TEST_F(DataHardeningTest, AFieldOfTheWrongKindNamesFileObjectAndField) {
  std::string text = TableFile("DataStorageAsset", {{"Fruit", {{"Fruit", "fig", 1}}}});
  // Puts a string where the row's integer belongs; 11 characters cover the name, the colon, the
  // space and the digit.
  text.replace(text.find(R"("weight": 1)"), 11, R"("weight": "heavy")");
  EXPECT_THAT(LoadError("kind", text),
              AllOf(HasSubstr("data/kind.asset.json"), HasSubstr("fig"), HasSubstr("Fruit.weight")));
}

TEST_F(DataHardeningTest, AnEntryListOfTheWrongShapeNamesTheTablesField) {
  // The key is a number here, where TableFile writes a string.
  const std::string text =
      R"({"kind": "asset", "type": "DataStorageAsset", "id": 1, "fields": {"mapEntryList": [{"key": 3, "value": []}]}})";
  EXPECT_THAT(LoadError("shape", text), AllOf(HasSubstr("data/shape.asset.json"), HasSubstr("mapEntryList")));
}

TEST_F(DataHardeningTest, ATableOfAnotherFamilyIsRefusedForTheComponentsField) {
  // A meta-data component's asset must at least be a table.
  Files().Add("data/words.txt", "not a table");
  Files().Add("prefabs/Meta.prefab.json",
              R"({"objects": [{"id": 1, "name": "Meta", "components": [{"id": 2, "type": "MetaDataStorage",
                  "fields": {"asset": {"asset": "data/words"}}}]}]})");
  // Has to come before the load: Load reports the error and returns an empty reference instead of
  // throwing as LoadOrThrow does.
  ExpectException("prefabs/Meta.prefab.json");
  EXPECT_FALSE(Store().Load<platform::SceneObject>("prefabs/Meta"));
}

TEST_F(DataHardeningTest, ARepeatedKeyFailsTheRebuildAtThatEntryAndKeepsTheGroupsBeforeIt) {
  // The third entry repeats the first one's key. Fruit and Apple are grouped by then, so fig and
  // gala remain, while date and the whole Pear entry after it are left out.
  Files().Add("data/twice.asset.json",
              TableFile("DataStorageAsset", {{"Fruit", {{"Fruit", "fig", 1}}},
                                             {"Apple", {{"Apple", "gala", 2}}},
                                             {"Fruit", {{"Fruit", "date", 3}}},
                                             {"Pear", {{"Pear", "comice", 4}}}}));
  ExpectException("An item with the same key has already been added. Key: Fruit");
  auto table = Store().Load<DataStorageAsset>("data/twice");
  // The rebuild error does not fail the load, so the table is still handed out with the groups it
  // has.
  ASSERT_TRUE(table);
  EXPECT_THAT(Names(table->DataStorage()), ElementsAre("fig", "gala"));
  std::vector<std::string> reported = ReportedExceptions();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_THAT(reported[0], HasSubstr("Key: Fruit"));
}

}  // namespace
}  // namespace tv::framework::testing
