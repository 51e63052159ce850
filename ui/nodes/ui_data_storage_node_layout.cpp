/*
 * Reports the resizing of a layout element as selector states and keeps the value references of
 * three layout nodes in step with cloning. The widget calls OnResizing during a resize and
 * OnResized at its end. Each remap and reference walk lets its base class go first and then adds
 * the node's own value.
 */
#include "ui/nodes/ui_data_storage_node_layout.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

// Reflection names UiDataStorageNodeSelector as parent, while the overrides below call the
// enumeration template the class derives from; state is inherited from there.
TV_TYPE(UiDataStorageNodeResizableLayoutElement, UiDataStorageNodeSelector, "Tarvolin.UI")
  TV_FIELD(state, TV_STORED_NAMES("currentState"))
  TV_FIELD(expanded)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeRadialLayoutGroup, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(rotation)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeSortingGroup, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(sortingOrder)
TV_TYPE_END

namespace {
using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;
}  // namespace

void UiDataStorageNodeResizableLayoutElement::OnResized(bool isExpanded) {
  if (!ElementHasResized.IsEmpty()) ElementHasResized.Invoke(isExpanded);
  // When shrinking ends, handlers get false while the state is still Uncontracted from OnResizing;
  // only then does it become Contracted. The field expanded is not written here.
  CurrentState(isExpanded ? State::Uncontracted : State::Contracted);
}

void UiDataStorageNodeResizableLayoutElement::OnResizing() { CurrentState(State::Uncontracted); }

void UiDataStorageNodeResizableLayoutElement::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeSelectorEnumeration::RemapReferences(referenceMap);
  expanded.RemapReference(referenceMap);
}
void UiDataStorageNodeResizableLayoutElement::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeSelectorEnumeration::ForEachNodeReference(visit);
  visit(expanded.ReferenceNode(), "expanded");
}

void UiDataStorageNodeRadialLayoutGroup::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  rotation.RemapReference(referenceMap);
}
void UiDataStorageNodeRadialLayoutGroup::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(rotation.ReferenceNode(), "rotation");
}

void UiDataStorageNodeSortingGroup::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  sortingOrder.RemapReference(referenceMap);
}
void UiDataStorageNodeSortingGroup::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(sortingOrder.ReferenceNode(), "sortingOrder");
}

}  // namespace tv::ui
