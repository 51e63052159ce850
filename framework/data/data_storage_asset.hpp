// A data table: row objects grouped by their storage identifier. The authored
// form is `mapEntryList`; after each load the groups are rebuilt from it in
// array order (empty entries skipped), and before each save it is written back
// from the groups.
//
//   auto rows = table->GetDataStorageList<BoostRow>();      // every row, as BoostRow
//   auto boosts = table->GetSpecificDataStorage<BoostRow>(); // the BoostRow group only
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/data/data_storage_node.hpp"
#include "framework/maths/bit_field.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/serialisation_callbacks.hpp"

namespace tv::framework {

using DataStorageNodeList = std::vector<platform::AssetRef<DataStorageNode>>;

// The rows of one group as T, without copying the group: valid until the table
// is rebuilt (its next load). A row that is not a T reads as none.
template <class T>
class SpecificDataStorageView {
 public:
  SpecificDataStorageView() = default;
  explicit SpecificDataStorageView(const DataStorageNodeList* group) : group_(group) {}

  std::size_t size() const { return group_ ? group_->size() : 0; }
  bool empty() const { return size() == 0; }
  T* operator[](std::size_t index) const { return dynamic_cast<T*>((*group_)[index].get()); }
  T* at(std::size_t index) const {
    if (index >= size()) throw ArgumentOutOfRangeException("index");
    return (*this)[index];
  }
  // The group itself (empty when the table has no such group).
  const DataStorageNodeList& nodes() const { return group_ ? *group_ : Empty(); }

  class iterator {
   public:
    iterator(DataStorageNodeList::const_iterator at) : at_(at) {}
    T* operator*() const { return dynamic_cast<T*>(at_->get()); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    DataStorageNodeList::const_iterator at_;
  };
  iterator begin() const { return iterator(nodes().begin()); }
  iterator end() const { return iterator(nodes().end()); }

 private:
  static const DataStorageNodeList& Empty() {
    static const DataStorageNodeList empty;
    return empty;
  }
  const DataStorageNodeList* group_ = nullptr;
};

class DataStorageAsset : public FrameworkDataObject, public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(DataStorageAsset);

 public:
  static inline const std::string LogCategory = "Tarvolin.DataStorageAsset";

  // The stored form of one group.
  struct Entry {
    TV_REFLECTABLE(Entry);

   public:
    Entry() = default;
    Entry(std::string name, DataStorageNodeList nodeList) : key(std::move(name)), value(std::move(nodeList)) {}
    std::string key;
    DataStorageNodeList value;
  };

  ~DataStorageAsset() override;

  // Every row: the groups in order, each in its own order.
  DataStorageNodeList DataStorage() const;

  // Every row as T; a row that is not a T is an InvalidCastException, an empty
  // slot stays empty.
  template <class T>
  std::vector<platform::AssetRef<T>> GetDataStorageList() const {
    std::vector<platform::AssetRef<T>> out;
    for (const auto& group : nodeMap.Values()) {
      for (const auto& node : group) {
        if (!node.IsAssigned()) {
          out.emplace_back();
          continue;
        }
        auto typed = platform::AssetRefCast<T>(node);
        if (!typed) throw InvalidCastException("Specified cast is not valid.");
        out.push_back(std::move(typed));
      }
    }
    return out;
  }

  // The group stored under T's own simple name (derived classes form groups of
  // their own), or an empty view.
  template <class T>
  SpecificDataStorageView<T> GetSpecificDataStorage() const {
    static_assert(std::is_base_of_v<DataStorageNode, T>, "rows are data storage nodes");
    return SpecificDataStorageView<T>(nodeMap.Find(platform::TypeOf<T>().name));
  }

  // Unloads every loaded row, then the table itself, through the resource store.
  void Unload();

  const std::vector<std::string>& DataStorageTypes() const { return dataStorageTypeList; }

  platform::Event<DataStorageNode&> editorNodeChanged;
  void OnEditorNodeChanged(DataStorageNode& node);

  void OnBeforeSave() override;
  void OnAfterLoad() override;
  // Authoring only: the row base the table accepts and its name prefixes.
  virtual const platform::TypeInfo& BaseNodeType() const;
  virtual std::vector<std::string> NamePrefixList() const;

  // The row lists loaded with the table, for diagnostics; none before the first load.
  const DataStorageNodeList* OriginalNodeAssetList() const { return originalNodeAssetList.get(); }
  const std::vector<Entry>& MapEntryList() const { return mapEntryList; }
  std::size_t GroupCount() const { return nodeMap.Count(); }

 protected:
  DataStorageAsset();

  platform::OrderedMap<std::string, DataStorageNodeList> nodeMap;

 private:
  std::unique_ptr<DataStorageNodeList> originalNodeAssetList;
  BitField filterBitFieldMask;
  std::vector<std::string> dataStorageTypeList;
  std::vector<Entry> mapEntryList;
};

}  // namespace tv::framework
