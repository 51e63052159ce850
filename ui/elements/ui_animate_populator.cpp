/*
 * Keeps a widget in step with an animate node and switches the scene object on or off by the
 * node's state. Setup refuses to run without a node; otherwise it builds the element value, starts
 * listening, passes the animation length to the node and applies the first pose. Polled frames
 * repeat the last two steps, while activation follows the node's state event and changes of the
 * allow flag.
 */
#include "ui/elements/ui_animate_populator.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

TV_TYPE(UiAnimatePopulator, UiPopulator, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(animationData)
  TV_FIELD(allowDisableSceneObjectOnState)
  TV_FIELD(disableSceneObjectState)
TV_TYPE_END

void UiAnimatePopulator::Register(UiDataStorageNode* node) {
  if (node == nullptr) {
    animationData = {};
    return;
  }
  auto* animate = dynamic_cast<UiDataStorageNodeAnimate*>(node);
  if (animate == nullptr) throw InvalidCastException("Specified cast is not valid.");
  // Shares ownership through the node's own shared pointer, so the node must already be held by
  // one.
  animationData = platform::AssetRef<UiDataStorageNodeAnimate>(
      std::static_pointer_cast<UiDataStorageNodeAnimate>(animate->shared_from_this()));
}

float UiAnimatePopulator::NormalizedPlaybackTime() const {
  UiDataStorageNodeAnimate& node = *animationData;
  return node.NormalizedPlaybackTime();
}

bool UiAnimatePopulator::Setup() {
  if (!animationData) return false;
  Initialise();
  DataUpdate();
  RefreshAnimate();
  return true;
}

void UiAnimatePopulator::Initialise() {
  // Must exist before Setup returns, because the base start calls Refresh right afterwards and
  // Refresh reads it.
  allowDisableSceneObjectState =
      std::make_unique<BooleanValue>(animationData->allowDisableSceneObjectState, allowDisableSceneObjectOnState);
  listening_ = animationData;
  listening_->stateHasChangedEvent += StateListener();
}

platform::Delegate<void(bool)> UiAnimatePopulator::StateListener() {
  // Each call builds an equal delegate, which is how Shutdown can remove the one Initialise added.
  return platform::Delegate<void(bool)>(this, &UiAnimatePopulator::StateHasChangedListener);
}

void UiAnimatePopulator::StateHasChangedListener(bool inconsequential) {
  // Forward from End or Backward from Start cannot move the time.
  if (!inconsequential) UpdateSceneObjectActiveStateFromData();
}

void UiAnimatePopulator::Shutdown() {
  if (listening_) listening_->stateHasChangedEvent -= StateListener();
  listening_ = {};
}

void UiAnimatePopulator::Refresh() {
  const bool value = allowDisableSceneObjectState->Value();
  // Refresh runs in every polled frame, so an unchanged flag returns here and leaves the object's
  // active state alone.
  if (value == allowDisableSceneObjectOnState) return;
  allowDisableSceneObjectOnState = value;
  UpdateSceneObjectActiveStateFromData();
}

void UiAnimatePopulator::DataUpdate() { animationData->SetAnimationTimeValues(TotalAnimationTime()); }

void UiAnimatePopulator::UpdateSceneObjectActiveStateFromData() {
  if (!allowDisableSceneObjectOnState || !animationData) return;
  // With disableSceneObjectState at Start, the object goes inactive when the node is at Start and
  // active in any other state.
  sceneObject().SetActive(animationData->AnimateState() != disableSceneObjectState);
}

framework::UpdateState UiAnimatePopulator::OnUpdate() {
  UiPopulator::OnUpdate();
  DataUpdate();
  RefreshAnimate();
  return framework::UpdateState::Updating;
}

void UiAnimatePopulator::OnEnable() {
  UiPopulator::OnEnable();
  // Before a successful setup there may be no node, and DataUpdate would dereference it.
  if (!WasSetup()) return;
  DataUpdate();
  RefreshAnimate();
}

}  // namespace tv::ui
