/*
 * Binds a populator to its selector node and answers questions about that node's state string.
 * Register goes through BindNode, which checks the node's kind and uses SharedNode to obtain the
 * pointer that selectorData holds.
 */
#include "ui/elements/ui_selector_populator.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/data/ui_data_storage_asset.hpp"

namespace tv::ui {

TV_TYPE(UiSelectorPopulator, UiPopulator, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(selectorData)
TV_TYPE_END

std::shared_ptr<UiDataStorageNode> SharedNode(UiDataStorageNode& node) {
  // The aliasing constructor shares the existing owner's count while pointing at node. Without an
  // owner, lock() is empty and the result is non-null with a use count of zero, so the node must
  // outlive it.
  if (std::shared_ptr<framework::FrameworkDataObject> own = node.weak_from_this().lock()) {
    return std::shared_ptr<UiDataStorageNode>(own, &node);
  }
  // Held by something else only: shared without a share in its life.
  return std::shared_ptr<UiDataStorageNode>(std::shared_ptr<UiDataStorageNode>(), &node);
}

void UiSelectorPopulator::Register(UiDataStorageNode* node) { selectorData = BindNode<UiDataStorageNodeSelector>(node); }

const std::string& UiSelectorPopulator::CurrentStateString() const {
  // Static, because the caller receives a reference that must outlive this call.
  static const std::string kNone;
  UiDataStorageNodeSelector* node = selectorData.get();
  return node != nullptr ? node->CurrentStateString() : kNone;
}

bool UiSelectorPopulator::StateStringNames(std::string_view stateString, std::string_view name) {
  bool found = false;
  // Whole names are compared: "Open|Busy" contains "Busy" but not "Bus". The visitor cannot stop
  // the walk, so a match is carried through the remaining names.
  ForEachStateName(stateString, [&](std::string_view part) { found = found || part == name; });
  return found;
}

}  // namespace tv::ui
