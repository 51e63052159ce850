// The idle game's design table, one per experiment: the component, its table
// class and the row base. The rows are in meta_data_storage_idle_rows.hpp and
// meta_data_storage_idle_opportunities.hpp.
//
// An authored table is checked as it loads: a table with rows must have
// exactly one globals row with a positive cycle time, and every upgrade kind a
// menu bar or upgrade tab sells must have at least one level row. A table with
// no rows at all is allowed (a placeholder), as are empty tables of kinds no
// menu sells. A failed check fails the load with the file, the row and the field.
#pragma once

#include <string>
#include <vector>

#include "framework/data/meta_data_storage.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "template/data/idle_upgrade.hpp"

namespace tv::tmpl {

class MetaDataStorageIdleUpgrade;

class MetaDataStorageNodeIdle : public framework::MetaDataStorageNode {
  TV_REFLECTABLE(MetaDataStorageNodeIdle);

 protected:
  MetaDataStorageNodeIdle() = default;
};

class MetaDataStorageIdleAsset : public framework::MetaDataStorageAsset, public platform::IAuthoredCheck {
  TV_REFLECTABLE(MetaDataStorageIdleAsset);

 public:
  // One fault of an authored table: the object it is found at (a row, or the
  // table itself), the type and field named, and what is wrong.
  struct Problem {
    const platform::Object* at = nullptr;
    std::string typeName;
    std::string field;
    std::string what;
  };

  const platform::TypeInfo& BaseNodeType() const override;
  std::vector<std::string> NamePrefixList() const override;

  // Every fault of the stored groups, in file order; empty when the table is sound.
  std::vector<Problem> CheckTables() const;
  void CheckAuthored(const platform::AuthoredCheck& check) override;
};

class MetaDataStorageIdle : public framework::MetaDataStorage {
  TV_REFLECTABLE(MetaDataStorageIdle);

 public:
  MetaDataStorageIdle() = default;

  const platform::TypeInfo& AssetType() const override;

  // The level rows of one upgrade kind, in level order.
  std::vector<platform::AssetRef<MetaDataStorageIdleUpgrade>> GetUpgradeDataStorage(IdleUpgrade upgrade) const;
};

}  // namespace tv::tmpl
