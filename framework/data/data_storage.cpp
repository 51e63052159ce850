/*
 * Holds the non-template parts of the table component: releasing its table, naming the expected
 * table class and raising the error for single-row queries.
 */
#include "framework/data/data_storage.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::framework {

TV_TYPE(DataStorage, FrameworkBehaviour, "Tarvolin")
  TV_PROTECTED_FIELD(asset)
TV_TYPE_END

namespace data_detail {

void ThrowNotExactlyOne(const std::string& typeName, std::size_t count) {
  // Reached for zero rows as well as for several; three GlobalsRow entries end the message with
  // "(currently 3)".
  throw InvalidOperationException("There must be exactly 1: " + typeName + " data entry (currently " +
                                  std::to_string(count) + ")");
}

}  // namespace data_detail

void DataStorage::Unload() {
  // The reference is not cleared here; a component without a table does nothing.
  if (DataStorageAsset* table = asset.get()) table->Unload();
}

const platform::TypeInfo& DataStorage::AssetType() const { return platform::TypeOf<DataStorageAsset>(); }

}  // namespace tv::framework
