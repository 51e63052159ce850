// The node kinds the UI manager works on directly: a list of cloned elements
// (with its optional display order) and the base of every panel's own data
// node. Cells and the other container kinds build on these elsewhere.
#pragma once

#include <functional>
#include <list>
#include <unordered_set>
#include <vector>

#include "platform/engine/object.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

class UiDataStorageNodeListOrder : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeListOrder);

 public:
  // Negative when the first node comes first, 0 when equal, positive otherwise.
  using Comparison = std::function<int(UiDataStorageNode*, UiDataStorageNode*)>;

  // A comparison function as the sort's ordering.
  class Comparer {
   public:
    explicit Comparer(Comparison compareFunction) : CompareFunction(std::move(compareFunction)) {}
    int Compare(UiDataStorageNode* x, UiDataStorageNode* y) const { return CompareFunction(x, y); }
    bool operator()(UiDataStorageNode* x, UiDataStorageNode* y) const { return CompareFunction(x, y) < 0; }

    Comparison CompareFunction;
  };

  UiDataStorageNodeListOrder() = default;

  void AddNode(UiDataStorageNode& node);
  // The first occurrence, if any; marks the order modified either way.
  void RemoveNode(UiDataStorageNode& node);
  // -1 when the node is not in the order.
  int GetIndex(const UiDataStorageNode& node) const;
  // Not stable: nodes that compare equal may end in any order.
  void Sort(const Comparison& compare);
  bool AcquireModified();
  const std::vector<platform::Ref<UiDataStorageNode>>& NodeList() const { return nodeList; }

 private:
  std::vector<platform::Ref<UiDataStorageNode>> nodeList;
  bool modified = false;
};

class UiDataStorageNodeList : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeList);

 public:
  using NodeSequence = std::list<platform::Ref<UiDataStorageNode>>;
  using NodeSet = std::unordered_set<const UiDataStorageNode*>;

  UiDataStorageNodeList() = default;

  // The template element cloned for every entry.
  platform::Ref<UiDataStorageNode> element;
  platform::Ref<UiDataStorageNodeListOrder> order;

  int Count() const { return static_cast<int>(nodeList.size()); }
  void AddNode(UiDataStorageNode& node, bool disabled);
  void RemoveNode(UiDataStorageNode& node);
  bool DisableNode(const UiDataStorageNode& node);
  bool EnableNode(const UiDataStorageNode& node);
  bool IsDisabled(const UiDataStorageNode& node) const { return disabledNodeMap.count(&node) > 0; }
  void RemoveAll();
  // The live sequence and set themselves; the flags are cleared.
  bool AcquireModifiedList(const NodeSequence*& sequence);
  bool AcquireModifiedDisableMap(const NodeSet*& set);

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  NodeSequence nodeList;
  NodeSet disabledNodeMap;
  bool dirty = false;
  bool disabledDirty = false;
};

// A panel's own configuration node; an asset holds at most one of each kind.
class UiDataStorageNodePanel : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodePanel);

 protected:
  UiDataStorageNodePanel() = default;
};

}  // namespace tv::ui
