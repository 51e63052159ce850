// The on/off switch's populator: a click flips the switch node's state (and
// runs its toggled actions); the knob then slides towards the new side over
// `slideDuration` seconds of UI time, and the fill's aspect ratio follows it.
#pragma once

#include "platform/core/maths/vector.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"
#include "ui/populators/interactable_populator.hpp"

namespace tv::ui::populators {

class UiSwitchPopulator : public UiInteractablePopulator {
  TV_REFLECTABLE(UiSwitchPopulator);

 public:
  UiSwitchPopulator() = default;

  // May be none.
  platform::AssetRef<UiDataStorageNodeSwitch> switchData;
  // The knob; moved by its own size times the offset when fully on.
  platform::Ref<platform::RectTransform> slider;
  platform::Vector2 sliderOffset;
  platform::Ref<platform::AspectRatioFitter> fillFitter;
  // The fitter's ratio when fully on.
  float fillRatio = 1;
  float slideDuration = 0.25f;

  // Run time: the state, where the knob and the ratio rest when off, and how far on (0..1).
  std::unique_ptr<BooleanValue> stateValue;
  platform::Vector2 sliderPosition;
  float fillAspectRatio = 0;
  float sliderAlpha = 0;

  UiDataStorageNode* Node() const override { return switchData.get(); }
  UiDataStorageNodeInteractable* InteractableData() const override { return switchData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind.
  void Register(UiDataStorageNode* node) override;

 protected:
  void Initialise() override;
  void Refresh() override;
  void Press(platform::PointerEventData* data) override;
};

}  // namespace tv::ui::populators
