// Base of the populators that play an animate node's normalised time on a
// widget: it hands the node the widget's animation length (at setup, at each
// enable and in every polled frame, so a changed length keeps the node in
// step) and may deactivate its own scene object while the node rests in one
// configured state.
#pragma once

#include <memory>

#include "platform/core/delegate.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/elements/ui_populator.hpp"

namespace tv::ui {

class UiAnimatePopulator : public UiPopulator {
  TV_REFLECTABLE(UiAnimatePopulator);

 public:
  using State = UiDataStorageNodeAnimate::State;

  platform::AssetRef<UiDataStorageNodeAnimate> animationData;
  bool allowDisableSceneObjectOnState = false;
  std::unique_ptr<BooleanValue> allowDisableSceneObjectState;
  State disableSceneObjectState = State::Start;

  UiDataStorageNode* Node() const override { return animationData.get(); }
  // None clears the binding; a node of another kind is an invalid cast and
  // leaves the binding as it was.
  void Register(UiDataStorageNode* node) override;
  // 0 at Start, 1 at End, else the node's stored time.
  float NormalizedPlaybackTime() const;

  framework::UpdateState OnUpdate() override;

 protected:
  UiAnimatePopulator() = default;

  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;
  void OnEnable() override;

  // Applies the animation at the current playback time to the widget.
  virtual void RefreshAnimate() = 0;
  // The widget's animation length in seconds; expected above zero.
  virtual float TotalAnimationTime() const = 0;
  // Builds the element value and listens to the node's state changes;
  // overrides call the base.
  virtual void Initialise();
  virtual void StateHasChangedListener(bool inconsequential);

  void DataUpdate();
  void UpdateSceneObjectActiveStateFromData();

 private:
  platform::Delegate<void(bool)> StateListener();
  // The node listened to, so the listener comes off the same node after a re-bind.
  platform::AssetRef<UiDataStorageNodeAnimate> listening_;
};

}  // namespace tv::ui
