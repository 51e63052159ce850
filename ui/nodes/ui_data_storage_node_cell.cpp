/*
 * Builds list rows out of member nodes and supplies their counts. When a cell is added to an
 * asset, its copied member list still names the template's nodes, so the cell clones each present
 * member, records the pair in the shared reference map and puts the clone in the list. Only then
 * are references re-pointed, because one member may refer to another that is cloned later. Removal
 * hands the same members back to the asset.
 */
#include "ui/nodes/ui_data_storage_node_cell.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeCell, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(components)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeCount, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(defaultValue)
  TV_FIELD(countValue)
TV_TYPE_END

// ---- cell ---------------------------------------------------------------------

UiDataStorageNodeButton* UiDataStorageNodeCell::FirstButton() const {
  // The header only forward-declares the three member kinds, and the dynamic_cast in
  // FirstComponent needs them complete, so these accessors are defined here. Null when no member
  // is of the kind.
  return FirstComponent<UiDataStorageNodeButton>();
}

UiDataStorageNodeText* UiDataStorageNodeCell::FirstText() const { return FirstComponent<UiDataStorageNodeText>(); }

UiDataStorageNodeImage* UiDataStorageNodeCell::FirstImage() const { return FirstComponent<UiDataStorageNodeImage>(); }

void UiDataStorageNodeCell::OnAddNode(ReferenceMap& referenceMap) {
  UiDataStorageNode::OnAddNode(referenceMap);
  UiDataStorageAsset* owner = DataStorageAsset();
  if (!owner) throw NullReferenceException("Object reference not set to an instance of an object.");
  for (auto& component : components) {
    UiDataStorageNode* member = component.get();
    // An absent or destroyed member has nothing to clone; the entry stays empty.
    if (!member) continue;
    auto clone = owner->AddNode(referenceMap, member->GetType(), *member, customIdentifier);
    referenceMap.AddMapping(*member, *clone);
    component = platform::Ref<UiDataStorageNode>(clone.get());
  }
  // A nested cell runs this pass before its outer cell has cloned the later members; the outer
  // pass then covers those references too.
  auto remapped = referenceMap.RemappedNodes();
  for (std::size_t i = 0; i < remapped.size(); ++i) {
    if (UiDataStorageNode* clone = remapped[i]) clone->RemapReferences(referenceMap);
  }
}

void UiDataStorageNodeCell::OnRemoveNode() {
  UiDataStorageNode::OnRemoveNode();
  UiDataStorageAsset* owner = DataStorageAsset();
  if (!owner) return;
  for (const auto& component : components) {
    if (UiDataStorageNode* member = component.get()) owner->RemoveNode(member->GetType(), *member);
  }
}

// Empty entries are passed on as null, so a visitor must accept null.
void UiDataStorageNodeCell::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  for (const auto& component : components) visit(component.get(), "components");
}

// ---- count --------------------------------------------------------------------

std::int32_t UiDataStorageNodeCount::Count() const {
  // The test is assignment, not value: with defaultValue 3 and nothing assigned this gives 3, but
  // after Count(0) it gives 0.
  return countValue.Assigned() ? countValue.Value() : defaultValue;
}

void UiDataStorageNodeCount::Count(std::int32_t count) { countValue.SetValue(count); }

void UiDataStorageNodeCount::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(countValue.ReferenceNode(), "countValue");
}

}  // namespace tv::ui
