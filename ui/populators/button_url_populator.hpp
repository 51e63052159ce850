// The link button's populator: shows the node's formatted text (the address,
// or the display text with "{url}" and "{title}" filled in) every frame, and
// hands a click to the node, which runs its actions and, when asked to, opens
// the address itself (only for the schemes a link may use).
#pragma once

#include "ui/nodes/ui_data_storage_node_interactive.hpp"
#include "ui/populators/interactable_populator.hpp"

namespace tv::ui::populators {

class UiUrlButtonPopulator : public UiInteractablePopulator {
  TV_REFLECTABLE(UiUrlButtonPopulator);

 public:
  UiUrlButtonPopulator() = default;

  // May be none.
  platform::AssetRef<UiDataStorageNodeUrlButton> buttonData;
  // May be none: then nothing is shown.
  platform::Ref<TarvolinRichText> text;

  UiDataStorageNode* Node() const override { return buttonData.get(); }
  UiDataStorageNodeInteractable* InteractableData() const override { return buttonData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind.
  void Register(UiDataStorageNode* node) override;

 protected:
  void Refresh() override;
  void Press(platform::PointerEventData* data) override;
};

}  // namespace tv::ui::populators
