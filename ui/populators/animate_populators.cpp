/*
 * Turns an animate node's normalised playback time into something visible. The curve populators
 * share one path: Setup turns away a missing node or an empty curve, the last key's time serves as
 * the length, and each RefreshAnimate writes CurveValue to its own target. The clip populator
 * poses its object through a clip player instead. It shares one skip flag between its refresh, its
 * state listener, SetClip and OnEnable, so that a resting node is not sampled again and again.
 */
#include "ui/populators/animate_populators.hpp"

#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui::populators {

TV_TYPE(UiAnimatePopulatorCurve, UiAnimatePopulator, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(curve)
TV_TYPE_END

TV_TYPE(UiAnimatePopulatorAlpha, UiAnimatePopulatorCurve, "Tarvolin.UI")
  TV_FIELD(canvasRenderer)
  TV_FIELD(canvasGroup)
TV_TYPE_END

TV_TYPE(UiAnimatePopulatorScale, UiAnimatePopulatorCurve, "Tarvolin.UI")
  TV_RUNTIME_FIELD(initialScale)
TV_TYPE_END

TV_TYPE(UiAnimatePopulatorShaderFloatProperty, UiAnimatePopulatorCurve, "Tarvolin.UI")
  TV_FIELD(maskableGraphic)
  TV_FIELD(shaderPropertyName)
TV_TYPE_END

TV_TYPE(Ui3dAnimatePopulatorShaderFloatProperty, UiAnimatePopulatorCurve, "Tarvolin.UI")
  TV_FIELD(meshRenderer)
  TV_FIELD(shaderPropertyName)
TV_TYPE_END

TV_TYPE(UiAnimatePopulatorSingleClip, UiAnimatePopulator, "Tarvolin.UI")
  TV_FIELD(cachedAnimation)
TV_TYPE_END

// ---- curve ---------------------------------------------------------------------------

bool UiAnimatePopulatorCurve::Setup() {
  // The length and CurveValue both rest on the last key, so an empty curve has to be turned away
  // before the base set-up runs.
  if (!animationData || curve.length() == 0) return false;
  return UiAnimatePopulator::Setup();
}

// Measured from time 0, not from the first key: keys at 0.2 and 0.5 give a length of 0.5.
float UiAnimatePopulatorCurve::TotalAnimationTime() const { return curve.lastKeyTime(); }

float UiAnimatePopulatorCurve::CurveValue() const {
  // Scales the normalised time back to the curve's own: with the last key at 0.5, a playback time
  // of 0.4 reads the curve at 0.2.
  return curve.Evaluate(NormalizedPlaybackTime() * curve.lastKeyTime());
}

// ---- alpha ---------------------------------------------------------------------------

void UiAnimatePopulatorAlpha::RefreshAnimate() {
  // Read once so that both targets get the same value. Unlike the scale, it is not clamped here.
  const float alpha = CurveValue();
  if (platform::Graphic* graphic = canvasRenderer.get()) graphic->canvasRenderer().SetAlpha(alpha);
  if (platform::CanvasGroup* group = canvasGroup.get()) group->set_alpha(alpha);
}

// ---- scale ---------------------------------------------------------------------------

void UiAnimatePopulatorScale::Initialise() {
  UiAnimatePopulatorCurve::Initialise();
  // Kept as the fixed base of every refresh; multiplying the current local scale instead would
  // compound from one refresh to the next.
  initialScale = transform().localScale();
}

void UiAnimatePopulatorScale::RefreshAnimate() {
  // From an initial scale of 2, a curve value of 0.5 gives 1, while 1.3 is clamped and gives 2.
  const float t = platform::Mathf::Clamp01(CurveValue());
  transform().set_localScale(initialScale * t);
}

// ---- shader float of a UI graphic ----------------------------------------------------

void UiAnimatePopulatorShaderFloatProperty::OnCreate() {
  UiAnimatePopulatorCurve::OnCreate();
  CopyMaterial();
}

void UiAnimatePopulatorShaderFloatProperty::CopyMaterial() {
  // Both OnCreate and Setup come through here. Without this test the second call would copy the
  // copy and lose the reference by which OnDestroy frees the first one. If the graphic or its
  // material is still missing, the field stays empty and the next Setup tries again.
  if (material) return;
  platform::MaskableGraphic* graphic = maskableGraphic.get();
  if (graphic == nullptr) return;
  platform::Material* shared = graphic->material();
  if (shared == nullptr) return;
  material = platform::Material::Copy(*shared);
  graphic->set_material(material);
}

bool UiAnimatePopulatorShaderFloatProperty::Setup() {
  // A graphic assigned after creation gets its copy now.
  CopyMaterial();
  // A missing graphic does not fail the set-up; refreshes then have no material to write to.
  return UiAnimatePopulatorCurve::Setup();
}

void UiAnimatePopulatorShaderFloatProperty::RefreshAnimate() {
  if (platform::Material* own = material.get()) own->SetFloat(shaderPropertyName, CurveValue());
}

void UiAnimatePopulatorShaderFloatProperty::OnDestroy() {
  // The copy belongs to this component, not to the graphic, so it is released here, before the
  // base class is torn down.
  if (material) platform::Destroy(material);
  material = {};
  UiAnimatePopulatorCurve::OnDestroy();
}

// ---- shader float of a 3D mesh -------------------------------------------------------

bool Ui3dAnimatePopulatorShaderFloatProperty::Setup() {
  if (!meshRenderer) return false;
  return UiAnimatePopulatorCurve::Setup();
}

void Ui3dAnimatePopulatorShaderFloatProperty::RefreshAnimate() {
  platform::MeshRenderer* renderer = meshRenderer.get();
  if (renderer == nullptr) return;
  // The material is asked for on each refresh, so one exchanged on the renderer gets the value
  // next time.
  if (platform::Material* own = renderer->material()) own->SetFloat(shaderPropertyName, CurveValue());
}

// ---- single clip ---------------------------------------------------------------------

void UiAnimatePopulatorSingleClip::AddClip(platform::AssetRef<platform::AnimationClip> clip, std::string name) {
  if (platform::ClipPlayer* player = cachedAnimation.get()) player->AddClip(std::move(clip), std::move(name));
}

void UiAnimatePopulatorSingleClip::SetClip(platform::AssetRef<platform::AnimationClip> clip) {
  platform::ClipPlayer* player = cachedAnimation.get();
  if (player == nullptr) return;
  player->set_clip(std::move(clip));
  // Before set-up the clip is only placed on the player; the length and the first sample wait.
  if (!WasSetup() || !animationData) return;
  DataUpdate();
  // A new clip is sampled even while the node rests.
  skipAnimationUpdate = false;
  RefreshAnimate();
}

bool UiAnimatePopulatorSingleClip::Setup() {
  // Records the attempt, even one that fails below. OnEnable asks for WasSetup as well.
  hasCalledSetup = true;
  if (!animationData || !cachedAnimation) return false;
  return UiAnimatePopulator::Setup();
}

float UiAnimatePopulatorSingleClip::TotalAnimationTime() const {
  platform::ClipPlayer* player = cachedAnimation.get();
  if (player == nullptr || !player->clip()) return 0;
  return player->clip()->length;
}

// Null when neither name is known to the player; the refresh then samples nothing.
platform::AnimationState* UiAnimatePopulatorSingleClip::ClipState() const {
  platform::ClipPlayer* player = cachedAnimation.get();
  if (player == nullptr || !player->clip()) return nullptr;
  const std::string& name = player->clip()->name();
  if (platform::AnimationState* state = player->GetState(name)) return state;
  // A clip without a name sits under the player's default name.
  return player->GetState("Default");
}

void UiAnimatePopulatorSingleClip::RefreshAnimate() {
  platform::ClipPlayer* player = cachedAnimation.get();
  if (player == nullptr || !animationData) return;
  // A player left running would move the pose on between refreshes.
  if (player->isPlaying()) player->Stop();
  if (!skipAnimationUpdate) {
    if (platform::AnimationState* state = ClipState()) {
      state->set_enabled(true);
      state->set_normalizedTime(NormalizedPlaybackTime());
      state->set_weight(1);
      player->Sample();
      // Sampled, not played: left enabled, the player would move it on by
      // itself before the next refresh.
      state->set_enabled(false);
    }
  }
  // Tested after sampling, so the resting pose is still applied once: the first refresh in End
  // samples and sets the flag, the second skips.
  const State state = animationData->AnimateState();
  if (state == State::Start || state == State::End) skipAnimationUpdate = true;
}

void UiAnimatePopulatorSingleClip::StateHasChangedListener(bool inconsequential) {
  // Cleared ahead of the base listener, so that a refresh started from there samples.
  // Inconsequential changes clear it too.
  skipAnimationUpdate = false;
  UiAnimatePopulator::StateHasChangedListener(inconsequential);
}

void UiAnimatePopulatorSingleClip::OnEnable() {
  UiAnimatePopulator::OnEnable();
  // The component may be enabled before it is set up, when there is nothing to sample yet.
  if (!hasCalledSetup || !WasSetup()) return;
  skipAnimationUpdate = false;
  RefreshAnimate();
  UpdateSceneObjectActiveStateFromData();
}

}  // namespace tv::ui::populators
