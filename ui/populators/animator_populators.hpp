// An animator node handed to a state-machine animation controller, and a mesh
// node's named colours handed to a 3D mesh's material. The animator populator
// fires the node's trigger and sets its named parameters and speed at set-up
// (when assigned) and again on every assignment by game code, the same value
// included, so a trigger set twice fires twice; each frame it watches the
// current state of one layer and runs the node's stateComplete once per pass
// through normalised time 1. Both are polled.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/anim/animator.hpp"
#include "platform/render/mesh.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"

namespace tv::ui::populators {

class UiAnimatorPopulator : public UiPopulator {
  TV_REFLECTABLE(UiAnimatorPopulator);

 public:
  UiAnimatorPopulator() = default;
  ~UiAnimatorPopulator() override;

  platform::AssetRef<UiDataStorageNodeAnimator> animatorData;
  platform::Ref<platform::Animator> animator;

  std::unique_ptr<StringValue> triggerValue;
  std::unique_ptr<StringBoolPairValue> stringBoolValue;
  std::unique_ptr<StringFloatPairValue> stringFloatValue;
  std::unique_ptr<StringIntPairValue> stringIntValue;
  std::unique_ptr<FloatValue> animatorSpeedValue;
  std::unique_ptr<IntegerValue> layerToCheckValue;
  // Completion of the current pass was reported; cleared once the time drops below 1.
  bool stateReachedEnd = false;

  UiDataStorageNode* Node() const override { return animatorData.get(); }
  // None clears the binding, another kind is an invalid cast; after set-up
  // the values are rebuilt over the new node (applying what it has assigned).
  void Register(UiDataStorageNode* node) override;

 protected:
  // Fails without node or controller; the controller keeps its state while disabled.
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void Initialise();
  void Listen();
  void StopListening();
  void ApplyTrigger();
  void ApplyBool();
  void ApplyFloat();
  void ApplyInteger();
  void ApplySpeed();

  // The node listened to, so the listeners come off the same node after a re-bind.
  platform::AssetRef<UiDataStorageNodeAnimator> listening_;
};

class Ui3dMeshPopulator : public UiPopulator {
  TV_REFLECTABLE(Ui3dMeshPopulator);

 public:
  Ui3dMeshPopulator() = default;
  ~Ui3dMeshPopulator() override;

  platform::AssetRef<UiDataStorageNodeMesh> meshData;
  platform::Ref<platform::MeshRenderer> meshRenderer;
  // Shader property name -> its colour, defaulting to the material's colour at set-up.
  std::map<std::string, std::unique_ptr<ColourValue>, std::less<>> shaderColourValueMap;

  UiDataStorageNode* Node() const override { return meshData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  // Fails without renderer or node, and (logged) for a node whose colour ids repeat.
  bool Setup() override;
  void Refresh() override;

 private:
  bool BuildColours();
};

}  // namespace tv::ui::populators
