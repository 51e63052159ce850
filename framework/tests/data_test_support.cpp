/*
 * Supplies the row types and the table files for the data tests. TableFile turns entries into JSON
 * text, which LoadTable stores and loads through the real asset path, so tests describe tables as
 * plain lists. The row types must be registered before a load, because the files refer to them by
 * name.
 */
#include "framework/tests/data_test_support.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework::testing {

TV_TYPE(Fruit, DataStorageNode, "Tarvolin.Tests")
  TV_FIELD(weight)
TV_TYPE_END

TV_TYPE(Apple, Fruit, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(Pear, Fruit, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(Stone, DataStorageNode, "Tarvolin.Tests")
TV_TYPE_END

void RegisterDataTestTypes() {
  platform::TypeRegistry& r = platform::TypeRegistry::Instance();
  r.Add<Fruit>();
  r.Add<Apple>();
  r.Add<Pear>();
  r.Add<Stone>();
}

std::string TableFile(const std::string& assetType, const std::vector<TableEntry>& entries) {
  std::string list;
  std::string objects;
  // Id 1 is the asset itself, so rows start at 2. The id runs on across entries, which keeps each
  // reference unique: one Fruit row and two Apple rows get 2, 3 and 4.
  int id = 2;
  for (const TableEntry& entry : entries) {
    std::string refs;
    for (const TableRow& row : entry.rows) {
      if (!refs.empty()) refs += ", ";
      refs += R"({"ref": )" + std::to_string(id) + "}";
      if (!objects.empty()) objects += ",\n";
      objects += R"({"id": )" + std::to_string(id) + R"(, "type": ")" + row.type + R"(", "name": ")" + row.name +
                 R"(", "fields": {"asset": {"ref": 1})";
      // Stone has no weight field, so none is written for it.
      if (row.type != "Stone") objects += R"(, "weight": )" + std::to_string(row.weight);
      objects += "}}";
      ++id;
    }
    if (!list.empty()) list += ", ";
    // An entry without rows is still written, with an empty value list.
    list += R"({"key": ")" + entry.key + R"(", "value": [)" + refs + "]}";
  }
  return R"({"kind": "asset", "type": ")" + assetType + R"(", "id": 1, "fields": {"mapEntryList": [)" + list +
         "]},\n\"objects\": [" + objects + "]}";
}

DataTableTest::DataTableTest() {
  RegisterDataTestTypes();
  Boot();
}

platform::AssetRef<DataStorageAsset> DataTableTest::LoadTable(const std::string& name,
                                                              const std::vector<TableEntry>& entries,
                                                              const std::string& assetType) {
  Files().Add("data/" + name + ".asset.json", TableFile(assetType, entries));
  return Store().Load<DataStorageAsset>("data/" + name);
}

}  // namespace tv::framework::testing
