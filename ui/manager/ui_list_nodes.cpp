/*
 * Keeps the entries of a cloned-element list, the set of disabled entries and an optional display
 * order, and lets readers find out when each has changed. The list passes additions and removals
 * on to its order node when it has one. Changes only raise flags; the Acquire methods return a
 * flag and clear it, so a change is reported to one reader, the first to ask. Nodes are matched by
 * address throughout.
 */
#include "ui/manager/ui_list_nodes.hpp"

#include <algorithm>

#include "framework/data/data_storage_node.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeListOrder, UiDataStorageNode, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiDataStorageNodeList, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(element)
  TV_FIELD(order)
TV_TYPE_END

TV_TYPE(UiDataStorageNodePanel, UiDataStorageNode, "Tarvolin.UI", TV_ABSTRACT,
        TV_ATTR(framework::DataStorageNode::SingleElementAttribute{}))
TV_TYPE_END

// ---- order --------------------------------------------------------------------

void UiDataStorageNodeListOrder::AddNode(UiDataStorageNode& node) {
  // Duplicates are not checked: a node added twice is held twice, and GetIndex gives its first
  // place.
  nodeList.emplace_back(&node);
  modified = true;
}

void UiDataStorageNodeListOrder::RemoveNode(UiDataStorageNode& node) {
  auto it = std::find_if(nodeList.begin(), nodeList.end(), [&](const auto& entry) { return entry.raw() == &node; });
  if (it != nodeList.end()) nodeList.erase(it);
  modified = true;
}

int UiDataStorageNodeListOrder::GetIndex(const UiDataStorageNode& node) const {
  for (std::size_t i = 0; i < nodeList.size(); ++i) {
    if (nodeList[i].raw() == &node) return static_cast<int>(i);
  }
  return -1;
}

void UiDataStorageNodeListOrder::Sort(const Comparison& compare) {
  const Comparer comparer(compare);
  // A heap sort: game code's comparisons need not be consistent, and a heap
  // never steps outside the range whatever they answer (an introsort may).
  const auto before = [&](const platform::Ref<UiDataStorageNode>& a, const platform::Ref<UiDataStorageNode>& b) {
    return comparer(a.raw(), b.raw());
  };
  // A negative comparison puts a before b, so sort_heap leaves the nodes in ascending order.
  std::make_heap(nodeList.begin(), nodeList.end(), before);
  std::sort_heap(nodeList.begin(), nodeList.end(), before);
  modified = true;
}

bool UiDataStorageNodeListOrder::AcquireModified() {
  const bool was = modified;
  modified = false;
  return was;
}

// ---- list ---------------------------------------------------------------------

void UiDataStorageNodeList::AddNode(UiDataStorageNode& node, bool disabled) {
  nodeList.emplace_back(&node);
  dirty = true;
  // Raised even when the new entry starts enabled, so a reader of the disabled set also hears of
  // additions.
  disabledDirty = true;
  if (disabled) DisableNode(node);
  if (UiDataStorageNodeListOrder* o = order.get()) o->AddNode(node);
}

void UiDataStorageNodeList::RemoveNode(UiDataStorageNode& node) {
  if (UiDataStorageNodeListOrder* o = order.get()) o->RemoveNode(node);
  // Takes the address out of the disabled set; left there, it would make a later node at the same
  // address look disabled.
  EnableNode(node);
  auto it = std::find_if(nodeList.begin(), nodeList.end(), [&](const auto& entry) { return entry.raw() == &node; });
  if (it != nodeList.end()) nodeList.erase(it);
  dirty = true;
}

bool UiDataStorageNodeList::DisableNode(const UiDataStorageNode& node) {
  // List membership is not checked. The result says whether anything changed, and only a change
  // raises the flag.
  if (!disabledNodeMap.insert(&node).second) return false;
  disabledDirty = true;
  return true;
}

bool UiDataStorageNodeList::EnableNode(const UiDataStorageNode& node) {
  if (disabledNodeMap.erase(&node) == 0) return false;
  disabledDirty = true;
  return true;
}

void UiDataStorageNodeList::RemoveAll() {
  if (UiDataStorageNodeListOrder* o = order.get()) {
    // Only this list's own entries leave the order; whatever else was put there stays.
    for (const auto& entry : nodeList) {
      if (UiDataStorageNode* n = entry.raw()) o->RemoveNode(*n);
    }
  }
  nodeList.clear();
  disabledNodeMap.clear();
  dirty = true;
  disabledDirty = true;
}

bool UiDataStorageNodeList::AcquireModifiedList(const NodeSequence*& sequence) {
  sequence = &nodeList;
  const bool was = dirty;
  dirty = false;
  return was;
}

bool UiDataStorageNodeList::AcquireModifiedDisableMap(const NodeSet*& set) {
  set = &disabledNodeMap;
  const bool was = disabledDirty;
  disabledDirty = false;
  return was;
}

void UiDataStorageNodeList::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  // The order goes through the map, while element keeps the reference it had.
  order = referenceMap.Remap(order);
}

void UiDataStorageNodeList::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  // Null references are visited too, so the visitor must accept a null node.
  visit(element.get(), "element");
  visit(order.get(), "order");
}

}  // namespace tv::ui
