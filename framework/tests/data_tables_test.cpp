// Data tables: grouping by storage identifier, the rebuild from the stored
// entries, and the typed row look-ups of the table and its component.
#include <string>

#include "framework/tests/data_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

// Builds one table whose rows cover the cases the look-ups must tell apart: a base class, a class
// derived from it, a type with no rows and an unrelated type.
class DataTablesTest : public DataTableTest {
 protected:
  // Fruit, Apple (2), an empty Pear entry and a Stone, in that order.
  platform::AssetRef<DataStorageAsset> Mixed() {
    return LoadTable("mixed", {{"Fruit", {{"Fruit", "fig", 1}}},
                               {"Apple", {{"Apple", "gala", 2}, {"Apple", "pink", 3}}},
                               {"Pear", {}},
                               {"Stone", {{"Stone", "flint"}}}});
  }
};

TEST_F(DataTablesTest, RowsAreGroupedInEntryOrderAndEmptyEntriesAreDropped) {
  auto table = Mixed();
  ASSERT_TRUE(table);
  // Four entries were written, but Pear has no rows, which leaves three groups.
  EXPECT_EQ(table->GroupCount(), 3u);
  EXPECT_THAT(Names(table->DataStorage()), ElementsAre("fig", "gala", "pink", "flint"));
  ASSERT_NE(table->OriginalNodeAssetList(), nullptr);
  EXPECT_THAT(Names(*table->OriginalNodeAssetList()), ElementsAre("fig", "gala", "pink", "flint"));
  // The row points back at its table.
  EXPECT_EQ(table->DataStorage().front()->asset.get(), table.get());

  // The entry list is read after the save hook to show what would be stored: one entry for each
  // group, in order, without the empty Pear entry the file had.
  table->OnBeforeSave();
  std::vector<std::string> keys;
  for (const auto& entry : table->MapEntryList()) keys.push_back(entry.key + ":" + std::to_string(entry.value.size()));
  EXPECT_THAT(keys, ElementsAre("Fruit:1", "Apple:2", "Stone:1"));
}

TEST_F(DataTablesTest, TypedLookUpTakesDerivedRowsWhileTheSpecificGroupIsTheExactClassOnly) {
  auto table = Mixed();
  DataStorage& storage = StorageFor(table);
  // Apple derives from Fruit, so gala and pink count as Fruit rows too; flint is a Stone and is
  // passed over.
  EXPECT_THAT(Names(storage.GetDataStorage<Fruit>()), ElementsAre("fig", "gala", "pink"));
  EXPECT_THAT(Names(storage.GetDataStorage<Apple>()), ElementsAre("gala", "pink"));
  // A type without rows gives an empty list here, whereas the data manager's search throws for it.
  EXPECT_THAT(storage.GetDataStorage<Pear>(), IsEmpty());
  EXPECT_THAT(Names(storage.GetDataStorage<DataStorageNode>()), ElementsAre("fig", "gala", "pink", "flint"));

  // Looks only at the group stored for Fruit itself, so the two Apple rows are not in it.
  auto fruit = table->GetSpecificDataStorage<Fruit>();
  ASSERT_EQ(fruit.size(), 1u);
  EXPECT_EQ(fruit[0]->name(), "fig");
  EXPECT_EQ(fruit[0]->weight, 1);
  auto apples = table->GetSpecificDataStorage<Apple>();
  ASSERT_EQ(apples.size(), 2u);
  std::vector<std::string> names;
  for (Apple* apple : apples) names.push_back(apple->name());
  EXPECT_THAT(names, ElementsAre("gala", "pink"));
  // The view is the group itself, not a copy.
  EXPECT_EQ(&apples.nodes(), &table->GetSpecificDataStorage<Apple>().nodes());
  // The Pear group was dropped in the rebuild, and asking for it still gives an empty view instead
  // of an error.
  EXPECT_TRUE(table->GetSpecificDataStorage<Pear>().empty());
}

TEST_F(DataTablesTest, SingleLookUpNeedsExactlyOneRow) {
  auto table = Mixed();
  DataStorage& storage = StorageFor(table);
  EXPECT_EQ(storage.GetSingleDataStorage<Stone>()->name(), "flint");
  // Both ways to miss the count are covered: Pear has no rows and Apple has two. The message
  // states the number found.
  EXPECT_THROW_KIND_MSG(storage.GetSingleDataStorage<Pear>(), InvalidOperationException,
                        "There must be exactly 1: Pear data entry (currently 0)");
  EXPECT_THROW_KIND_MSG(storage.GetSingleDataStorage<Apple>(), InvalidOperationException,
                        "There must be exactly 1: Apple data entry (currently 2)");
}

TEST_F(DataTablesTest, TheWholeListAsOneTypeRefusesARowOfAnotherKind) {
  auto table = Mixed();
  // Unlike GetDataStorage, which skips rows of other types, this casts the whole list, so the
  // single Stone row makes the call fail.
  EXPECT_THROW_KIND_MSG(table->GetDataStorageList<Fruit>(), InvalidCastException, "Specified cast is not valid.");
  EXPECT_THAT(Names(table->GetDataStorageList<DataStorageNode>()), ElementsAre("fig", "gala", "pink", "flint"));
}

TEST_F(DataTablesTest, OwnershipAndUnloading) {
  auto table = Mixed();
  // A second table of the same asset type, so ownership has to be decided by which table it is and
  // not by its type.
  auto other = LoadTable("other", {{"Stone", {{"Stone", "slate"}}}});
  DataStorage& storage = StorageFor(table);
  EXPECT_TRUE(storage.IsOwner(table.get()));
  EXPECT_FALSE(storage.IsOwner(other.get()));
  // Null is not owned even though the component does have a table.
  EXPECT_FALSE(storage.IsOwner(nullptr));

  // Taken before the unload, so the same rows can be checked afterwards.
  auto rows = table->DataStorage();
  storage.Unload();
  EXPECT_EQ(table->OriginalNodeAssetList(), nullptr);
  for (const auto& row : rows) EXPECT_FALSE(row->IsEnabled()) << row->name();
  EXPECT_FALSE(table->IsEnabled());
  // The groups stay as they were.
  EXPECT_EQ(table->GroupCount(), 3u);
}

TEST_F(DataTablesTest, AComponentWithoutATableFindsNoRows) {
  // The component's table reference is empty. Look-ups treat that as zero rows, so the single
  // look-up fails on its count with 0 and not on the absent table.
  DataStorage& storage = StorageFor(platform::AssetRef<DataStorageAsset>());
  EXPECT_THAT(storage.GetDataStorage<Fruit>(), IsEmpty());
  EXPECT_THROW_KIND_MSG(storage.GetSingleDataStorage<Fruit>(), InvalidOperationException,
                        "There must be exactly 1: Fruit data entry (currently 0)");
}

TEST_F(DataTablesTest, TheEditorHookRaisesTheTablesEventWithTheRow) {
  auto table = Mixed();
  std::vector<std::string> changed;
  table->editorNodeChanged += [&](DataStorageNode& node) { changed.push_back(node.name()); };
  // Index 1 is gala, after fig at 0. The hook is called on the row, yet the event comes from the
  // table, and it carries that same row.
  table->DataStorage()[1]->OnValidate();
  EXPECT_THAT(changed, ElementsAre("gala"));
}

}  // namespace
}  // namespace tv::framework::testing
