// A list node shown as one copy of a template element per live node, and the
// order node that sorts those copies. The template element stays hidden; each
// copy is made under the template's parent, bound to its node (Register) and
// shown by the next disabled-set update unless its node is disabled:
//
//   list->AddNode(*rowNode, false);    // a copy of the element, shown
//   list->DisableNode(*rowNode);       // its copy hidden
//   list->RemoveNode(*rowNode);        // its copy destroyed, the others close up
//
// Copies take sibling indices in list order; an order populator, when set,
// re-sorts them whenever its order node is modified. Both are polled.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/elements/ui_cell_populator.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/manager/ui_list_nodes.hpp"

namespace tv::ui::populators {

class UiListOrderPopulator : public UiPopulator {
  TV_REFLECTABLE(UiListOrderPopulator);

 public:
  UiListOrderPopulator() = default;
  ~UiListOrderPopulator() override;

  platform::AssetRef<UiDataStorageNodeListOrder> orderData;
  // Node -> its copy's populator.
  std::unordered_map<const UiDataStorageNode*, platform::Ref<UiPopulator>> map;
  bool modified = false;

  UiDataStorageNode* Node() const override { return orderData.get(); }
  void Register(UiDataStorageNode* node) override;

  // The list populator's report of a copy made or destroyed.
  // The node is only looked up by address, so a node already gone may be removed.
  void Add(const UiDataStorageNode& node, UiPopulator& populator);
  void Remove(const UiDataStorageNode* node);

 protected:
  bool Setup() override;
  // When the order node was modified (or a copy came or went since the last
  // sort), each copy moves to its node's position in the order.
  void Refresh() override;
};

class UiListPopulator : public UiLocatorContainerPopulator {
  TV_REFLECTABLE(UiListPopulator);

 public:
  UiListPopulator() = default;
  ~UiListPopulator() override;

  platform::AssetRef<UiDataStorageNodeList> listData;
  // The template element's populator; its object is never shown.
  platform::Ref<UiPopulator> element;
  platform::Ref<UiListOrderPopulator> order;
  // Node -> its copy's populator, and the nodes whose copies are hidden.
  std::unordered_map<const UiDataStorageNode*, platform::Ref<UiPopulator>> elementMap;
  std::unordered_set<const UiDataStorageNode*> disabledElementMap;

  UiDataStorageNode* Node() const override { return listData.get(); }
  void Register(UiDataStorageNode* node) override;

  // Every copy that is a locator with an id; a later copy wins an id.
  std::map<std::string, IUiLocator*> GetLocators() override;

 protected:
  // Fails without node or template element; hides the template.
  bool Setup() override;
  void Refresh() override;

 private:
  void UpdateElementMap(const UiDataStorageNodeList::NodeSequence& nodes);
  void UpdateDisabledSet(const UiDataStorageNodeList::NodeSet& disabled);
  platform::Ref<UiPopulator> MakeCopy(UiDataStorageNode& node);

  void Resynchronise();

  // The nodes with copies, in list order.
  std::vector<const UiDataStorageNode*> ordered_;
  // Kept warm between updates: the nodes seen in this update, and the doomed ones.
  std::unordered_set<const UiDataStorageNode*> live_;
  std::vector<const UiDataStorageNode*> doomed_;
};

}  // namespace tv::ui::populators
