// The populator of one list element's widget, and the named scroll targets
// that a scroll view can look for. A list populator clones an element's widget
// and registers the cloned cell node with its cell populator, which re-binds
// the widget's own populators to the cell's cloned members:
//
//   rowWidget->GetComponent<UiCellPopulator>()->Register(clonedCell);
#pragma once

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/maths/vector.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/widgets/prefab_trimmer.hpp"

namespace tv::ui {

// A scroll target: its id, where it sits in its parent and whether it shows.
class IUiLocator {
  TV_REFLECTABLE(IUiLocator);

 public:
  virtual ~IUiLocator() = default;
  virtual std::string Id() const = 0;
  // In the parent's local space.
  virtual platform::Vector2 Position() const = 0;
  virtual bool Active() const = 0;
};

// A template's trimmer reaches it through the cell dereference.
class UiCellPopulator : public UiPopulator, public IUiLocator, public IPrefabCellDereference {
  TV_REFLECTABLE(UiCellPopulator);

 public:
  using PopulatorSet = std::unordered_set<const UiPopulator*>;

  UiCellPopulator() = default;

  // May be none.
  platform::AssetRef<UiDataStorageNodeCell> cellData;
  // The populators inside the cell's widget.
  std::vector<platform::Ref<UiPopulator>> cellElementList;

  UiDataStorageNode* Node() const override { return cellData.get(); }
  // Binds the cell, then every element populator to the cell's first member
  // with its node's identifier (one without a match keeps its node).
  // NullReferenceException for none, InvalidCastException for another kind.
  void Register(UiDataStorageNode* node) override;
  // Forgets these element populators; the list keeps its order and holds each
  // remaining populator once.
  void Dereference(const PopulatorSet& populatorSet);
  // The same for the components a trimmer is about to destroy.
  void Dereference(const std::unordered_set<const platform::Component*>& doomedPopulators) override;

  // The cloned cell's custom identifier ("" without one).
  std::string Id() const override;
  platform::Vector2 Position() const override;
  // Enabled, on an object active in the hierarchy.
  bool Active() const override;

 protected:
  bool Setup() override { return static_cast<bool>(cellData); }
  void Refresh() override {}
};

// A populator that offers named scroll targets.
class UiLocatorContainerPopulator : public UiPopulator {
  TV_REFLECTABLE(UiLocatorContainerPopulator);

 public:
  virtual std::map<std::string, IUiLocator*> GetLocators() = 0;

 protected:
  UiLocatorContainerPopulator() = default;
};

}  // namespace tv::ui
