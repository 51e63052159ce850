// The scene component that owns one data table and answers typed row queries.
//
//   auto globals = storage.GetSingleDataStorage<GlobalsRow>();   // exactly one row
//   for (auto& boost : storage.GetDataStorage<BoostRow>()) ...  // BoostRow and its subclasses
#pragma once

#include <string>
#include <vector>

#include "framework/data/data_storage_asset.hpp"
#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::framework {

namespace data_detail {

// "There must be exactly 1: <T> data entry (currently <count>)"
[[noreturn]] void ThrowNotExactlyOne(const std::string& typeName, std::size_t count);

template <class T>
std::vector<platform::AssetRef<T>> RowsOfType(const DataStorageAsset* table) {
  std::vector<platform::AssetRef<T>> out;
  if (!table) return out;
  for (const auto& node : table->DataStorage()) {
    if (auto typed = platform::AssetRefCast<T>(node)) out.push_back(std::move(typed));
  }
  return out;
}

}  // namespace data_detail

class DataStorage : public FrameworkBehaviour {
  TV_REFLECTABLE(DataStorage);

 public:
  DataStorage() = default;

  // Every row that is a T (T or a class derived from it), in table order.
  template <class T>
  std::vector<platform::AssetRef<T>> GetDataStorage() const {
    return data_detail::RowsOfType<T>(asset.get());
  }

  // The only row that is a T; any other count is an InvalidOperationException.
  template <class T>
  platform::AssetRef<T> GetSingleDataStorage() const {
    std::vector<platform::AssetRef<T>> rows = GetDataStorage<T>();
    if (rows.size() != 1) data_detail::ThrowNotExactlyOne(platform::TypeOf<T>().name, rows.size());
    return rows.front();
  }

  bool IsOwner(const DataStorageAsset* checkAsset) const { return checkAsset && asset.get() == checkAsset; }
  void Unload();

  // The owned table (none when the component has none).
  DataStorageAsset* Asset() const { return asset.get(); }
  // For components made at run time.
  void SetAsset(platform::AssetRef<DataStorageAsset> table) { asset = std::move(table); }

  // The table class the component expects (authoring only).
  virtual const platform::TypeInfo& AssetType() const;

 protected:

  platform::AssetRef<DataStorageAsset> asset;
};

}  // namespace tv::framework
