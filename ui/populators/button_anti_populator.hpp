// The anti-button's populator: presses going down or coming up outside the
// widget reach the anti-button node. It only forwards; there is nothing to show.
#pragma once

#include "platform/engine/object.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/widgets/anti_button.hpp"

namespace tv::ui::populators {

class UiAntiButtonPopulator : public UiPopulator {
  TV_REFLECTABLE(UiAntiButtonPopulator);

 public:
  UiAntiButtonPopulator() = default;

  // May be none.
  platform::AssetRef<UiDataStorageNodeAntiButton> antiButtonData;
  platform::Ref<AntiButton> antiButton;

  UiDataStorageNode* Node() const override { return antiButtonData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind.
  void Register(UiDataStorageNode* node) override;

 protected:
  // Needs the node and the widget; attaches to the widget's events for the component's life.
  bool Setup() override;
  void Refresh() override {}
  void Shutdown() override;

 private:
  void PressedDown();
  void PressedUp();

  // The widget attached to, so the handlers come off the same one.
  platform::Ref<AntiButton> attached_;
};

}  // namespace tv::ui::populators
