/*
 * Binds a cloned cell to its widget by pairing the widget's populators with the cell's members
 * through their identifiers. It also drops populators that are about to be destroyed from its
 * list, and serves as a scroll target with an id, a position and a visibility. Register relies on
 * the populators still holding the nodes they had before, since those supply the identifiers to
 * match.
 */
#include "ui/elements/ui_cell_populator.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui {

TV_TYPE(IUiLocator, void, "Tarvolin.UI", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(UiCellPopulator, UiPopulator, "Tarvolin.UI", TV_INTERFACES(IUiLocator))
  TV_FIELD(cellData)
  TV_FIELD(cellElementList)
TV_TYPE_END

TV_TYPE(UiLocatorContainerPopulator, UiPopulator, "Tarvolin.UI", TV_ABSTRACT)
TV_TYPE_END

void UiCellPopulator::Register(UiDataStorageNode* node) {
  // Thrown before cellData is touched, so a null node leaves the earlier binding in place.
  if (!node) throw NullReferenceException("Object reference not set to an instance of an object.");
  cellData = BindNode<UiDataStorageNodeCell>(node);
  for (const auto& entry : cellElementList) {
    UiPopulator* populator = entry.get();
    // A populator gone or without a node has nothing to match by.
    UiDataStorageNode* current = populator ? populator->Node() : nullptr;
    if (!current) continue;
    for (const auto& component : cellData->components) {
      UiDataStorageNode* member = component.get();
      // For example, a populator whose node is "title" is re-bound to the first member called
      // "title"; the break ignores later members of that name.
      if (member && member->identifier == current->identifier) {
        populator->Register(member);
        break;
      }
    }
  }
}

void UiCellPopulator::Dereference(const PopulatorSet& populatorSet) {
  std::vector<platform::Ref<UiPopulator>> remaining;
  remaining.reserve(cellElementList.size());
  for (const auto& entry : cellElementList) {
    if (populatorSet.count(entry.raw()) != 0) continue;
    // Repeats are dropped along with the given populators: a list a, b, a, c with b in the set
    // becomes a, c.
    const bool seen = std::any_of(remaining.begin(), remaining.end(),
                                  [&](const platform::Ref<UiPopulator>& kept) { return kept.raw() == entry.raw(); });
    if (!seen) remaining.push_back(entry);
  }
  // An equal size means nothing was dropped, so the list is left untouched.
  if (remaining.size() < cellElementList.size()) cellElementList = std::move(remaining);
}

void UiCellPopulator::Dereference(const std::unordered_set<const platform::Component*>& doomedPopulators) {
  PopulatorSet doomed;
  for (const auto& entry : cellElementList) {
    const UiPopulator* populator = entry.raw();
    // Narrows the trimmer's components to populators in this list, which gives the set type the
    // other overload takes.
    if (populator && doomedPopulators.count(populator) != 0) doomed.insert(populator);
  }
  // With no match the list is not rewritten, so its repeats stay as well.
  if (!doomed.empty()) Dereference(doomed);
}

std::string UiCellPopulator::Id() const {
  return cellData && cellData->customIdentifier ? *cellData->customIdentifier : std::string();
}

platform::Vector2 UiCellPopulator::Position() const {
  const platform::Vector3 local = transform().localPosition();
  return platform::Vector2(local.x, local.y);
}

bool UiCellPopulator::Active() const { return enabled() && sceneObject().IsActiveInHierarchy(); }

}  // namespace tv::ui
