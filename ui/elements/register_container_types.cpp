/*
 * Adds the cell, count, prefab and particle nodes, the selector, cell and container populators and
 * the locator interface to the registry it is given. The types nested in the prefab node go in
 * ahead of the node itself, and the locator interface ahead of the cell populator that implements
 * it.
 */
#include "ui/elements/register_container_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/elements/ui_cell_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"

namespace tv::ui {

void RegisterContainerTypes(platform::TypeRegistry& r) {
  r.Add<UiDataStorageNodeCell>();
  r.Add<UiDataStorageNodeCount>();
  r.Add<UiDataStorageNodePrefab::Progress>();
  r.Add<UiDataStorageNodePrefab::Index>();
  r.Add<UiDataStorageNodePrefab::Count>();
  r.Add<UiDataStorageNodePrefab::Button>();
  r.Add<UiDataStorageNodePrefab::Enable>();
  r.Add<UiDataStorageNodePrefab::Text>();
  r.Add<UiDataStorageNodePrefab>();
  r.Add<UiDataStorageNodePrefabReference>();
  r.Add<UiDataStorageNodeParticlePrefab>();
  r.Add<UiDataStorageNodeParticles>();
  r.Add<UiSelectorPopulator>();
  r.Add<IUiLocator>();
  r.Add<UiCellPopulator>();
  r.Add<UiLocatorContainerPopulator>();
}

}  // namespace tv::ui
