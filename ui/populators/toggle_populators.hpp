// A tick box and a group of them bound to their nodes. The toggle populator
// shows the node's ticked value on the toggle in every frame and hands every
// change of the toggle (the user's, or its own refresh's) to the node, which
// stores it and runs its ticked action or sends a toggle notification; so a
// value set by game code reaches the node's action, through the widget, at the
// next refresh. The group populator keeps the group's switch-off flag.
#pragma once

#include <memory>

#include "platform/engine/scene_object.hpp"
#include "platform/uikit/toggle.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"

namespace tv::ui::populators {

class UiTogglePopulator : public UiPopulator {
  TV_REFLECTABLE(UiTogglePopulator);

 public:
  UiTogglePopulator() = default;
  ~UiTogglePopulator() override;

  // May be none.
  platform::AssetRef<UiDataStorageNodeToggle> toggleData;
  platform::Ref<platform::Toggle> toggle;
  // Shown exactly while ticked; may be none.
  platform::Ref<platform::SceneObject> toggleOnSceneObject;
  std::unique_ptr<BooleanValue> ticked;

  platform::Toggle* ToggleComponent() const { return toggle.get(); }

  UiDataStorageNode* Node() const override { return toggleData.get(); }
  // None clears the binding, another kind is an invalid cast; after setup the
  // value is rebuilt over the new node.
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;
  void Initialise();

 private:
  void OnToggleValueChanged(bool value);
  void ShowTicked(bool value);

  // The toggle listened to, so the listener comes off the same one.
  platform::Ref<platform::Toggle> listening_;
};

class UiToggleGroupPopulator : public UiPopulator {
  TV_REFLECTABLE(UiToggleGroupPopulator);

 public:
  UiToggleGroupPopulator() = default;
  ~UiToggleGroupPopulator() override;

  platform::AssetRef<UiDataStorageNodeToggleGroup> toggleGroupData;
  platform::Ref<platform::ToggleGroup> toggleGroup;
  std::unique_ptr<BooleanValue> allowSwitchOff;

  platform::ToggleGroup* ToggleGroupComponent() const { return toggleGroup.get(); }

  UiDataStorageNode* Node() const override { return toggleGroupData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
};

}  // namespace tv::ui::populators
