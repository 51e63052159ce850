// The playback clock of a UI data tree. Here only the part the node base uses:
// the nodes it affects, registered and unregistered by those nodes. The list
// is weak, so a destroyed node never lingers in it as a live entry.
#pragma once

#include <vector>

#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

class UiDataStorageNodeAnimate : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeAnimate);

 public:
  UiDataStorageNodeAnimate() = default;

  void OnInitialise(UiDataStorageNode* original) override;
  void RegisterAffectedNode(UiDataStorageNode& node);
  void UnregisterAffectedNode(UiDataStorageNode& node);
  // The live affected nodes, in registration order.
  std::vector<UiDataStorageNode*> AffectedNodes() const;
  std::size_t AffectedCount() const { return AffectedNodes().size(); }

 private:
  std::vector<platform::Ref<UiDataStorageNode>> affectedNodeList;
};

}  // namespace tv::ui
