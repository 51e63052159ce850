// Container node kinds of list elements: the cell, a group of member nodes that
// make up one row, and the count, a small integer that populators read.
//
// Game code never clones a cell itself: the UI manager clones a list's element
// and hands back the cell, whose members are then found by template member:
//
//   auto row = ui.CloneListElement<UiDataStorageNodeCell>(panel, *list, "7", false);
//   row->FindNode<UiDataStorageNodeText>(templateTitle)->text.SetValue("Ann");
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

class UiDataStorageNodeButton;
class UiDataStorageNodeText;
class UiDataStorageNodeImage;

class UiDataStorageNodeCell : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeCell);

 public:
  UiDataStorageNodeCell() = default;

  // The member nodes; in a clone, each entry is that member's clone.
  std::vector<platform::Ref<UiDataStorageNode>> components;

  // The first member of kind T with the identifier of `matching`; none for none.
  template <class T>
  T* FindNode(const UiDataStorageNode* matching) const {
    if (!matching) return nullptr;
    for (const auto& component : components) {
      auto* typed = dynamic_cast<T*>(component.get());
      if (typed && typed->Matches(matching)) return typed;
    }
    return nullptr;
  }
  // Every member of kind T, in member order.
  template <class T>
  std::vector<T*> FindNodes() const {
    std::vector<T*> found;
    for (const auto& component : components) {
      if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    }
    return found;
  }
  // As FindNode, but all of them; every member of kind T for none.
  template <class T>
  [[deprecated("Use FindNode")]] std::vector<T*> FindNodes(const UiDataStorageNode* matching) const {
    std::vector<T*> found;
    for (const auto& component : components) {
      auto* typed = dynamic_cast<T*>(component.get());
      if (typed && (!matching || typed->Matches(matching))) found.push_back(typed);
    }
    return found;
  }
  template <class T>
  T* FirstComponent() const {
    for (const auto& component : components) {
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
  }
  UiDataStorageNodeButton* FirstButton() const;
  UiDataStorageNodeText* FirstText() const;
  UiDataStorageNodeImage* FirstImage() const;

  // Clones every member into the cell's asset (nested cells recurse), then
  // re-points every clone recorded in the map so far.
  void OnAddNode(ReferenceMap& referenceMap) override;
  // Removes the member clones from the asset, in member order.
  void OnRemoveNode() override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeCount : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeCount);

 public:
  UiDataStorageNodeCount() = default;

  std::int32_t defaultValue = 0;
  IntegerValue countValue;

  // countValue while it is assigned, else defaultValue.
  virtual std::int32_t Count() const;
  // Assigns countValue, which stays assigned from then on.
  virtual void Count(std::int32_t count);

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
