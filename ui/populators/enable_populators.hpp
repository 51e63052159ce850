// An object switched on and off by a node, and an element an onboarding guide
// finds by an identifier the node may rename.
//
//   UiEnablePopulator      `enableSceneObject` active exactly when `enabledSelf`; unsetting the
//                          value restores the active flag it had at set-up (observing)
//   UiOnboardingPopulator  the node's element id (else `_id`) as the locator's Id (polled)
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/elements/onboarding_object_locator.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"

namespace tv::ui::populators {

class UiEnablePopulator : public UiPopulator {
  TV_REFLECTABLE(UiEnablePopulator);

 public:
  UiEnablePopulator() = default;
  ~UiEnablePopulator() override;

  platform::AssetRef<UiDataStorageNodeEnable> enableData;
  platform::Ref<platform::SceneObject> enableSceneObject;
  // Defaults to the object's own active flag at set-up.
  std::unique_ptr<BooleanValue> enabledSelf;

  UiDataStorageNode* Node() const override { return enableData.get(); }
  // None clears the binding, another kind is an invalid cast; after set-up
  // the value is rebuilt and observed over the new node.
  void Register(UiDataStorageNode* node) override;

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  void Refresh() override;
  void RegisterObservers() override;
  void UnregisterObservers() override;

 private:
  void OnValueSet(bool value);
  void OnValueUnset();

  // The value observed, so the same handlers come off it.
  BooleanValue* observed_ = nullptr;
};

class UiOnboardingPopulator : public UiPopulator, public IOnboardingObjectLocator {
  TV_REFLECTABLE(UiOnboardingPopulator);

 public:
  UiOnboardingPopulator() = default;
  ~UiOnboardingPopulator() override;

  platform::AssetRef<UiDataStorageNodeOnboarding> onboardingData;
  // What the guide points at.
  platform::Ref<platform::Component> _selectedComponent;
  // The authored identifier (may be empty, not absent); takes the node's while it has one.
  std::optional<std::string> _id = std::string();
  std::unique_ptr<StringValue> idValue;

  UiDataStorageNode* Node() const override { return onboardingData.get(); }
  // ArgumentNullException for none, InvalidCastException for another kind.
  void Register(UiDataStorageNode* node) override;

  // The current identifier: the node's, else `_id`; empty when neither has one.
  std::string Id() const override;
  platform::SceneObject* GetLinkedSceneObject() const override;
  platform::Transform* GetLinkedTransform() const override;
  platform::Component* GetLinkedComponent() const override;
  using IOnboardingObjectLocator::GetLinkedComponent;

 protected:
  // Needs the node and a present `_id`.
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
};

}  // namespace tv::ui::populators
