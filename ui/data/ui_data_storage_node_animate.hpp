// The playback clock of a UI data tree: a normalised time between 0 and 1 that
// moves at 1 / length per second while playing forward or backward. While it
// plays, the nodes it affects count as animated, so their populators refresh
// every frame. The affected list is weak: a destroyed node never lingers in it
// as a live entry.
//
// Also here: the animator node, a plain holder of what an animator populator
// hands to an engine animation controller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/event.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node.hpp"
#include "ui/data/ui_data_storage_node_audio_clip.hpp"

namespace tv::ui {

class UiDataStorageNodeAnimate : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeAnimate);

 public:
  enum class State : std::int32_t { Start = 0, Forward = 1, End = 2, Backward = 3 };
  TV_NESTED_ENUM(State, Start, Forward, End, Backward)

  UiDataStorageNodeAnimate();

  platform::Event<> reachedEndOfPlaybackEvent;
  platform::Event<> reachedStartOfPlaybackEvent;
  platform::Event<bool> stateHasChangedEvent;
  BooleanValue allowDisableSceneObjectState;
  platform::Ref<UiDataStorageNodeAudioClip> forwardAudio;
  platform::Ref<UiDataStorageNodeAudioClip> backwardAudio;
  bool hasHadEssentialValuesSet = false;
  float normalizedPlaybackTime = 0;
  float exteriorSetAnimationLength = 0;
  float playbackSpeed = 0;
  bool startedAnimators = false;
  State animateState = State::Start;
  bool looping = false;
  float animationSpeedScale = 1;
  State previousState = State::Start;

  State AnimateState() const { return animateState; }
  void AnimateState(State value);
  float NormalizedPlaybackTime() const;
  // Stores the time as given: no clamping, no change of state.
  void NormalizedPlaybackTime(float value) { normalizedPlaybackTime = value; }
  float AnimationLength() const { return exteriorSetAnimationLength; }
  float animationTimeScale() const { return animationSpeedScale; }
  void animationTimeScale(float value) { animationSpeedScale = value; }
  void SetAnimationTimeValues(float length);

  void RegisterAffectedNode(UiDataStorageNode& node);
  void UnregisterAffectedNode(UiDataStorageNode& node);
  // The live affected nodes, in registration order, duplicates included.
  std::vector<UiDataStorageNode*> AffectedNodes() const;
  std::size_t AffectedCount() const { return AffectedNodes().size(); }

  void OnInitialise(UiDataStorageNode* original) override;
  void OnShutdown() override;
  framework::UpdateState OnUpdate() override;
  // One update's work for a given UI frame time; OnUpdate passes the manager's.
  void Advance(float deltaTime);

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  void StopAnimators();
  void StartAnimators();
  void ReachedEndOfPlayback();
  void ReachedStartOfPlayback();
  void Play(UiDataStorageNodeAudioClip& clip);

  std::vector<platform::Ref<UiDataStorageNode>> affectedNodeList;
  // Exactly the entries whose counts this node raised, so each is lowered once
  // even when the list changed in between. Kept warm: no allocation per frame.
  std::vector<platform::Ref<UiDataStorageNode>> raised_;
};

class UiDataStorageNodeAnimator : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeAnimator);

 public:
  UiDataStorageNodeAnimator() = default;

  StringValue triggerValue;
  StringBoolPairValue stringBoolValue;
  StringFloatPairValue stringFloatValue;
  StringIntPairValue stringIntValue;
  FloatValue animatorSpeedValue;
  IntegerValue layerToCheckValue;
  platform::Event<> stateComplete;

  void StateComplete() const { stateComplete.Invoke(); }

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
