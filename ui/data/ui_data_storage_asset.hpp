// A panel's UI data tree: the nodes filed under their kind's simple name, in
// the stored order that Initialise follows. The asset owns its nodes; a node's
// reference into another tree keeps that tree's asset loaded.
//
//   asset->Initialise(&uiManager);                       // OnInitialise on every node, map order
//   auto clone = asset->AddNode(map, TypeOf<Kind>(), *template, "7");
//   asset->RemoveNode(clone->GetType(), *clone);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/data_storage.hpp"
#include "framework/data/data_storage_asset.hpp"
#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

class UiManager;

class UiDataStorageAsset : public framework::DataStorageAsset, public platform::IAuthoredCheck {
  TV_REFLECTABLE(UiDataStorageAsset);

 public:
  UiDataStorageAsset();
  ~UiDataStorageAsset() override;

  // A tree made at run time (tests, tools): empty, its own owner.
  static platform::AssetRef<UiDataStorageAsset> Create();

  bool globalData = false;
  bool persistentData = false;

  bool AllowPrefabReferences() const { return globalData; }
  bool AllowNodeReferences() const { return globalData; }
  bool Persistent() const { return persistentData; }
  UiManager* Manager() const { return uiManager.get(); }

  // Every node, kinds in map order. InvalidCastException for a row that is no UI node.
  std::vector<UiDataStorageNode*> UiDataStorage() const;
  const platform::TypeInfo& BaseNodeType() const override;
  std::vector<std::string> NamePrefixList() const override;

  void Initialise(UiManager* ownerManager);
  void Shutdown();

  // Copies the template, files the copy under nodeType's name, then runs its
  // OnAddNode and OnInitialise(original). Mapping and re-pointing are the caller's.
  platform::AssetRef<UiDataStorageNode> AddNode(UiDataStorageNode::ReferenceMap& referenceMap,
                                                const platform::TypeInfo& nodeType, UiDataStorageNode& original,
                                                std::optional<std::string> customIdentifier);
  template <class TNode>
  platform::AssetRef<TNode> AddNode(UiDataStorageNode::ReferenceMap& referenceMap, UiDataStorageNode& original,
                                    std::optional<std::string> customIdentifier) {
    auto clone = AddNode(referenceMap, platform::TypeOf<TNode>(), original, std::move(customIdentifier));
    auto typed = platform::AssetRefCast<TNode>(clone);
    if (!typed) throw InvalidCastException("Specified cast is not valid.");
    return typed;
  }
  // KeyNotFoundException for a kind without an entry (before any hook runs).
  void RemoveNode(const platform::TypeInfo& nodeType, UiDataStorageNode& node);

  // Files an existing node (trees made at run time).
  void FileNode(const platform::AssetRef<UiDataStorageNode>& node);

  // The other trees this one refers into, held loaded.
  std::size_t LinkedAssetCount() const { return linkedAssets_.size(); }

  void OnAfterLoad() override;
  void CheckAuthored(const platform::AuthoredCheck& check) override;

 private:
  void Adopt(UiDataStorageNode& node);
  platform::Ref<UiManager> uiManager;
  std::weak_ptr<UiDataStorageAsset> self_;
  std::vector<platform::AssetRef<UiDataStorageAsset>> linkedAssets_;
};

class UiDataStorage : public framework::DataStorage {
  TV_REFLECTABLE(UiDataStorage);

 public:
  UiDataStorage() = default;
  const platform::TypeInfo& AssetType() const override;
  // InvalidCastException when the asset is of another kind.
  UiDataStorageAsset* UiAsset() const;
  void Initialise(UiManager* manager);
  void Shutdown();
};

// Only names an asset.
class UiDataStorageLoader : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(UiDataStorageLoader);

 public:
  UiDataStorageLoader() = default;
  UiDataStorageAsset* UiAsset() const { return asset.get(); }
  platform::AssetRef<UiDataStorageAsset> asset;
};

}  // namespace tv::ui
