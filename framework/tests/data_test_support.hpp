// Row classes and table files shared by the data-table suites: a fruit row
// base with two derived kinds, tables written as authored asset files, and a
// booted engine to hold the components.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/data/data_storage.hpp"
#include "framework/data/data_storage_asset.hpp"
#include "framework/data/data_storage_node.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {

class Fruit : public DataStorageNode {
  TV_REFLECTABLE(Fruit);

 public:
  int weight = 0;
  std::string GetDisplayName(std::size_t, const DataStorageNodeList&) const override { return name(); }
  std::string StorageIdentifier() const override { return RuntimeTypeName(); }
};

class Apple : public Fruit {
  TV_REFLECTABLE(Apple);
};

class Pear : public Fruit {
  TV_REFLECTABLE(Pear);
};

// A row kind that is no fruit.
class Stone : public DataStorageNode {
  TV_REFLECTABLE(Stone);

 public:
  std::string GetDisplayName(std::size_t, const DataStorageNodeList&) const override { return name(); }
  std::string StorageIdentifier() const override { return RuntimeTypeName(); }
};

void RegisterDataTestTypes();

// One row of an authored table file.
struct TableRow {
  std::string type;
  std::string name;
  int weight = 0;
};
// One entry of `mapEntryList`: a key and its rows.
struct TableEntry {
  std::string key;
  std::vector<TableRow> rows;
};

// The text of a table file of the given class with these entries (rows get
// file ids from 2 on and point back at the table).
std::string TableFile(const std::string& assetType, const std::vector<TableEntry>& entries);

class DataTableTest : public platform::testing::EngineFixture {
 protected:
  DataTableTest();

  platform::Resources& Store() { return engine().GetResources(); }
  // Writes data/<name>.asset.json and loads it.
  platform::AssetRef<DataStorageAsset> LoadTable(const std::string& name, const std::vector<TableEntry>& entries,
                                                 const std::string& assetType = "DataStorageAsset");
  // A component on a new scene object that owns the table.
  template <class TStorage = DataStorage>
  TStorage& StorageFor(const platform::AssetRef<DataStorageAsset>& table) {
    auto& storage = *platform::SceneObject::Create("Table")->AddComponent<TStorage>();
    storage.SetAsset(table);
    return storage;
  }
};

// The names of the rows, in order.
template <class T>
std::vector<std::string> Names(const std::vector<platform::AssetRef<T>>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row ? row->name() : std::string("<none>"));
  return out;
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;

}  // namespace tv::framework::testing
