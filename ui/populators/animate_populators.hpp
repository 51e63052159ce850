// Populators that turn an animate node's playback time into a visible change:
// a curve read at the playback time drives an alpha, a scale or a shader float
// (of a UI graphic's own material copy, or of a 3D mesh's material), and the
// single-clip populator samples a legacy clip at the playback time. Each tells
// its node how long its animation is, so the node plays at 1 / that length:
//
//   fade->curve = platform::Curve::Linear(0, 0, 0.5f, 1);   // the node plays for 0.5 s
//   fadeNode->AnimateState(UiDataStorageNodeAnimate::State::Forward);
//
// All are polled.
#pragma once

#include <string>

#include "platform/anim/clip_player.hpp"
#include "platform/anim/curve.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/graphic.hpp"
#include "ui/elements/ui_animate_populator.hpp"

namespace tv::ui::populators {

// A curve over the playback time: it ends at its last key, so that key's time
// is the animation's length.
class UiAnimatePopulatorCurve : public UiAnimatePopulator {
  TV_REFLECTABLE(UiAnimatePopulatorCurve);

 public:
  // Authored; a curve without keys counts as none.
  platform::Curve curve;

  // The curve at playback time x its length.
  float CurveValue() const;

 protected:
  UiAnimatePopulatorCurve() = default;

  // Fails without a node or without a curve, before the node hears of a length.
  bool Setup() override;
  float TotalAnimationTime() const override;
};

class UiAnimatePopulatorAlpha : public UiAnimatePopulatorCurve {
  TV_REFLECTABLE(UiAnimatePopulatorAlpha);

 public:
  UiAnimatePopulatorAlpha() = default;

  // Each optional: the graphic whose renderer takes the alpha, and a group.
  platform::Ref<platform::Graphic> canvasRenderer;
  platform::Ref<platform::CanvasGroup> canvasGroup;

 protected:
  void RefreshAnimate() override;
};

class UiAnimatePopulatorScale : public UiAnimatePopulatorCurve {
  TV_REFLECTABLE(UiAnimatePopulatorScale);

 public:
  UiAnimatePopulatorScale() = default;

  // The object's local scale when the populator set up: the curve's 1.
  platform::Vector3 initialScale = platform::Vector3::one;

 protected:
  void Initialise() override;
  // The curve value is clamped to 0..1, so an overshooting curve never grows
  // the object past its initial scale.
  void RefreshAnimate() override;
};

// Writes the value into a copy of the graphic's material, made when the
// component is created (or at set-up, for a graphic assigned only later), so
// other graphics sharing the material are left alone.
class UiAnimatePopulatorShaderFloatProperty : public UiAnimatePopulatorCurve {
  TV_REFLECTABLE(UiAnimatePopulatorShaderFloatProperty);

 public:
  UiAnimatePopulatorShaderFloatProperty() = default;

  platform::Ref<platform::MaskableGraphic> maskableGraphic;
  std::string shaderPropertyName;
  // The graphic's own copy; destroyed with the component.
  platform::AssetRef<platform::Material> material;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  bool Setup() override;
  void RefreshAnimate() override;

 private:
  void CopyMaterial();
};

// The same for a 3D mesh: the float goes on the mesh renderer's material.
class Ui3dAnimatePopulatorShaderFloatProperty : public UiAnimatePopulatorCurve {
  TV_REFLECTABLE(Ui3dAnimatePopulatorShaderFloatProperty);

 public:
  Ui3dAnimatePopulatorShaderFloatProperty() = default;

  platform::Ref<platform::MeshRenderer> meshRenderer;
  std::string shaderPropertyName;

 protected:
  // Also fails without a mesh renderer.
  bool Setup() override;
  void RefreshAnimate() override;
};

// Samples one legacy clip at the playback time. A node resting in Start or End
// is sampled once and then left alone until its state changes or the
// component is enabled again, so other code may animate the object meanwhile.
class UiAnimatePopulatorSingleClip : public UiAnimatePopulator {
  TV_REFLECTABLE(UiAnimatePopulatorSingleClip);

 public:
  UiAnimatePopulatorSingleClip() = default;

  platform::Ref<platform::ClipPlayer> cachedAnimation;
  bool skipAnimationUpdate = false;
  bool hasCalledSetup = false;

  // Adds a clip to the player under a name.
  void AddClip(platform::AssetRef<platform::AnimationClip> clip, std::string name);
  // Makes it the player's clip; after set-up the node takes the new length and
  // the clip is sampled at once.
  void SetClip(platform::AssetRef<platform::AnimationClip> clip);
  UiDataStorageNodeAnimate* AnimationDataStorageNode() const { return animationData.get(); }

 protected:
  // Fails without a node or without the clip player.
  bool Setup() override;
  void RefreshAnimate() override;
  // The length of the player's clip; 0 without one.
  float TotalAnimationTime() const override;
  void StateHasChangedListener(bool inconsequential) override;
  void OnEnable() override;

 private:
  platform::AnimationState* ClipState() const;
};

}  // namespace tv::ui::populators
