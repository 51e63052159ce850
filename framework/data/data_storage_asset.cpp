/*
 * Converts a table between its stored entry list and the ordered groups that queries read, and
 * releases its rows and itself through the resource store. OnAfterLoad fills nodeMap and the flat
 * list of loaded rows from mapEntryList, and OnBeforeSave writes nodeMap back. Changes made to the
 * groups therefore reach the stored form only at a save, and Unload releases the rows that were
 * loaded, not those now in the groups.
 */
#include "framework/data/data_storage_asset.hpp"

#include <utility>

#include "framework/json/serialise_attributes.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"

namespace tv::framework {

TV_TYPE(DataStorageAsset, FrameworkDataObject, "Tarvolin", TV_INTERFACES(platform::ISerialisationCallbacks))
  TV_PRIVATE_FIELD(dataStorageTypeList)
  TV_PRIVATE_FIELD(mapEntryList)
  TV_PROPERTY(DataStorageTypes, &DataStorageAsset::DataStorageTypes, nullptr)
TV_TYPE_END

TV_TYPE(DataStorageAsset::Entry, void, "Tarvolin", TV_STRUCT, TV_NESTED_IN(DataStorageAsset))
  TV_FIELD(key)
  TV_FIELD(value)
TV_TYPE_END

// Sized for the authoring filter's row kinds; nothing at run time reads it.
DataStorageAsset::DataStorageAsset() : filterBitFieldMask(32) {}
DataStorageAsset::~DataStorageAsset() = default;

// Builds a new list at each call, so callers that loop should keep the result.
DataStorageNodeList DataStorageAsset::DataStorage() const {
  DataStorageNodeList out;
  for (const auto& group : nodeMap.Values()) out.insert(out.end(), group.begin(), group.end());
  return out;
}

void DataStorageAsset::Unload() {
  // Without a current engine there is no store to unload from, and only the row list is dropped.
  if (platform::Engine* engine = platform::Engine::TryCurrent()) {
    platform::Resources& store = engine->GetResources();
    // The list is missing before the first load and after an earlier Unload; the table itself is
    // still passed to the store.
    if (originalNodeAssetList) {
      for (const auto& node : *originalNodeAssetList) {
        if (const DataStorageNode* row = node.get()) store.Unload(*row);
      }
    }
    store.Unload(*this);
  }
  originalNodeAssetList.reset();
}

void DataStorageAsset::OnEditorNodeChanged(DataStorageNode& node) {
  if (!editorNodeChanged.IsEmpty()) editorNodeChanged.Invoke(node);
}

void DataStorageAsset::OnBeforeSave() {
  std::vector<Entry> entries;
  for (const auto& [key, group] : nodeMap) {
    // Groups without rows are not written: with two rows under A and none under B, only A is
    // saved.
    if (!group.empty()) entries.emplace_back(key, group);
  }
  mapEntryList = std::move(entries);
}

// A repeated key fails at that entry (the map's duplicate-key error); the
// groups before it stay.
void DataStorageAsset::OnAfterLoad() {
  // Starting from an empty map lets the table load again without its own old keys counting as
  // duplicates.
  nodeMap.Clear();
  originalNodeAssetList = std::make_unique<DataStorageNodeList>();
  for (const Entry& entry : mapEntryList) {
    // Only a list without slots is skipped; one holding just unassigned references still forms a
    // group.
    if (entry.value.empty()) continue;
    nodeMap.Add(entry.key, entry.value);
    // Comes after Add, so a rejected key contributes no rows. Entries A with r1 and r2, B with
    // none and C with r3 give two groups and the list r1, r2, r3.
    originalNodeAssetList->insert(originalNodeAssetList->end(), entry.value.begin(), entry.value.end());
  }
}

const platform::TypeInfo& DataStorageAsset::BaseNodeType() const { return platform::TypeOf<DataStorageNode>(); }

std::vector<std::string> DataStorageAsset::NamePrefixList() const { return {"DataStorage"}; }

}  // namespace tv::framework
