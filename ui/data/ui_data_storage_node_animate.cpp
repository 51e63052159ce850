/*
 * Runs the playback clock that UI data nodes follow, and lists the node references of the clock
 * and of the animator node. SetAnimationTimeValues must supply a length before updates have any
 * effect; from then on OnUpdate hands the manager's frame time to Advance. Advance moves
 * normalizedPlaybackTime while the state is Forward or Backward, and on arrival without looping
 * switches to End or Start through AnimateState, which raises the state event. Around each step it
 * lowers and raises the animator counts of the registered nodes, with raised_ recording what has
 * to be lowered again.
 */
#include "ui/data/ui_data_storage_node_animate.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "media/audio/audio_notifications.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

// animationSpeedScale also carries the stored name animationTimeScale, which has to stay for data
// saved under it. The events, affectedNodeList and raised_ are not listed here.
TV_TYPE(UiDataStorageNodeAnimate, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(allowDisableSceneObjectState)
  TV_FIELD(forwardAudio)
  TV_FIELD(backwardAudio)
  TV_RUNTIME_FIELD(hasHadEssentialValuesSet)
  TV_RUNTIME_FIELD(normalizedPlaybackTime)
  TV_RUNTIME_FIELD(exteriorSetAnimationLength)
  TV_RUNTIME_FIELD(playbackSpeed)
  TV_RUNTIME_FIELD(startedAnimators)
  TV_FIELD(animateState)
  TV_FIELD(looping)
  TV_FIELD(animationSpeedScale, TV_STORED_NAMES("animationTimeScale"))
  TV_RUNTIME_FIELD(previousState)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeAnimator, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(triggerValue)
  TV_FIELD(stringBoolValue)
  TV_FIELD(stringFloatValue)
  TV_FIELD(stringIntValue)
  TV_FIELD(animatorSpeedValue)
  TV_FIELD(layerToCheckValue)
TV_TYPE_END

using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;

// ---- animate ------------------------------------------------------------------------

UiDataStorageNodeAnimate::UiDataStorageNodeAnimate() = default;

// Forward, End, Backward plays backwardAudio, because previousState is still Forward when Backward
// is set; Start, Forward, Backward is silent, because previousState is then Start. Setting the
// current state again raises no event, but still resets the time for Start or End and overwrites
// previousState.
void UiDataStorageNodeAnimate::AnimateState(State value) {
  switch (value) {
    case State::Start:
      normalizedPlaybackTime = 0;
      break;
    case State::End:
      normalizedPlaybackTime = 1;
      break;
    case State::Forward:
      // Against the state before the current one: the sound marks a reversal
      // after play came to rest at an end.
      if (previousState == State::Backward) {
        if (UiDataStorageNodeAudioClip* clip = forwardAudio.get()) Play(*clip);
      }
      break;
    case State::Backward:
      if (previousState == State::Forward) {
        if (UiDataStorageNodeAudioClip* clip = backwardAudio.get()) Play(*clip);
      }
      break;
  }
  // Must follow the switch, which needs the older previousState. If Play throws there, both states
  // are still unchanged.
  const State old = animateState;
  previousState = old;
  animateState = value;
  if (value == old) return;
  // Play toward the end the time already stands at cannot move it.
  const bool inconsequential =
      (value == State::Backward && old == State::Start) || (value == State::Forward && old == State::End);
  stateHasChangedEvent.Invoke(inconsequential);
}

// At rest the state decides, not the stored time: 0.3 stored during Start reads as 0, yet a
// following Forward continues from 0.3.
float UiDataStorageNodeAnimate::NormalizedPlaybackTime() const {
  if (animateState == State::Start) return 0;
  if (animateState == State::End) return 1;
  return normalizedPlaybackTime;
}

void UiDataStorageNodeAnimate::SetAnimationTimeValues(float length) {
  exteriorSetAnimationLength = length;
  hasHadEssentialValuesSet = true;
  // A length of 2 gives 0.5 per second. A length of 0 gives infinity, which is why Advance tests
  // the length and not this speed.
  playbackSpeed = 1 / length;
}

void UiDataStorageNodeAnimate::Play(UiDataStorageNodeAudioClip& clip) {
  // Set on the node's own record before the branch, so the shared record and the copy both carry
  // it.
  clip.audioClipProperties.spatialBlend = 0;
  // The clip node's own record, kept alive by the node while the audio manager
  // holds it; a node without an owner sends a copy.
  std::shared_ptr<media::AudioClipProperties> properties;
  if (std::shared_ptr<framework::FrameworkDataObject> owner = clip.weak_from_this().lock()) {
    // This pointer shares the node's ownership count but points at the member, so nothing is
    // copied.
    properties = std::shared_ptr<media::AudioClipProperties>(owner, &clip.audioClipProperties);
  } else {
    properties = std::make_shared<media::AudioClipProperties>(clip.audioClipProperties);
  }
  media::NotificationPlayAudioClip notification(std::move(properties), nullptr, 0);
  UiManager* manager = Manager();
  if (manager == nullptr) throw NullReferenceException("Object reference not set to an instance of an object.");
  manager->Trigger(notification);
}

void UiDataStorageNodeAnimate::RegisterAffectedNode(UiDataStorageNode& node) {
  affectedNodeList.emplace_back(&node);
}

void UiDataStorageNodeAnimate::UnregisterAffectedNode(UiDataStorageNode& node) {
  // Only the first match goes, so a node registered twice needs two calls. A node not in the list
  // is ignored.
  auto it = std::find_if(affectedNodeList.begin(), affectedNodeList.end(),
                         [&](const platform::Ref<UiDataStorageNode>& entry) { return entry.raw() == &node; });
  if (it != affectedNodeList.end()) affectedNodeList.erase(it);
}

std::vector<UiDataStorageNode*> UiDataStorageNodeAnimate::AffectedNodes() const {
  std::vector<UiDataStorageNode*> out;
  for (const auto& entry : affectedNodeList) {
    if (UiDataStorageNode* node = entry.get()) out.push_back(node);
  }
  return out;
}

void UiDataStorageNodeAnimate::OnInitialise(UiDataStorageNode* original) {
  affectedNodeList.clear();
  UiDataStorageNode::OnInitialise(original);
  // The check keeps a repeated initialise from registering for updates twice.
  if (!IsRegisteredForUpdate(framework::UpdateType::PerFrame)) RegisterForUpdate(framework::UpdateType::PerFrame);
}

void UiDataStorageNodeAnimate::OnShutdown() {
  // Updates stop first, then the raised counts are lowered. The clock's own events are cleared
  // before the base raises shutdownEvent, so its listeners can no longer be reached through them.
  if (IsRegisteredForUpdate(framework::UpdateType::PerFrame)) UnregisterForUpdate(framework::UpdateType::PerFrame);
  StopAnimators();
  reachedEndOfPlaybackEvent.Clear();
  reachedStartOfPlaybackEvent.Clear();
  stateHasChangedEvent.Clear();
  UiDataStorageNode::OnShutdown();
}

framework::UpdateState UiDataStorageNodeAnimate::OnUpdate() {
  if (hasHadEssentialValuesSet) {
    UiManager* manager = Manager();
    // Without a manager the frame time is 0 and the time does not advance, though a clock without
    // a positive length still finishes.
    Advance(manager ? manager->DeltaTime() : 0.f);
  }
  return framework::UpdateState::Updating;
}

void UiDataStorageNodeAnimate::StopAnimators() {
  if (!startedAnimators) return;
  for (const auto& entry : raised_) {
    if (UiDataStorageNode* node = entry.get()) node->StopAnimator();
  }
  raised_.clear();
  startedAnimators = false;
}

// Expects raised_ to be empty, as StopAnimators leaves it. A node registered twice is raised twice
// and entered twice, so the counts balance.
void UiDataStorageNodeAnimate::StartAnimators() {
  for (const auto& entry : affectedNodeList) {
    UiDataStorageNode* node = entry.get();
    if (!node) continue;
    node->StartAnimator();
    raised_.push_back(entry);
  }
  startedAnimators = true;
}

void UiDataStorageNodeAnimate::Advance(float deltaTime) {
  if (!hasHadEssentialValuesSet) return;
  // Lowering before raising keeps each count from growing per update and picks up list changes. On
  // the arriving update the nodes stay raised until the next Advance, so they still count as
  // animated when the final time is set.
  StopAnimators();
  if (animateState != State::Forward && animateState != State::Backward) return;
  StartAnimators();
  // No length (0, negative or not a number) is an infinite speed: the first
  // update reaches the end, whatever the frame time or the speed scale, so
  // the time never becomes 0 x infinity.
  const bool instant = !(exteriorSetAnimationLength > 0);
  // With length 2, scale 1 and a frame of 0.1 seconds the step is 0.05, about twenty updates from
  // 0 to 1.
  const float step = deltaTime * playbackSpeed * animationSpeedScale;
  if (animateState == State::Forward) {
    if (instant) {
      if (!looping) ReachedEndOfPlayback();
      return;
    }
    normalizedPlaybackTime += step;
    if (normalizedPlaybackTime >= 1) {
      if (looping) {
        // Keeps the overshoot: 1.25 becomes 0.25, and 2.5 becomes 0.5.
        normalizedPlaybackTime -= std::floor(normalizedPlaybackTime);
      } else {
        // The overshoot is dropped here, since entering End sets the time to exactly 1.
        ReachedEndOfPlayback();
      }
    }
  } else {
    if (instant) {
      if (!looping) ReachedStartOfPlayback();
      return;
    }
    normalizedPlaybackTime -= step;
    if (normalizedPlaybackTime <= 0) {
      if (looping) {
        // floor rounds down, so -0.25 becomes 0.75. Exactly 0 stays 0 and wraps on a later step
        // below it.
        normalizedPlaybackTime -= std::floor(normalizedPlaybackTime);
      } else {
        ReachedStartOfPlayback();
      }
    }
  }
}

void UiDataStorageNodeAnimate::ReachedEndOfPlayback() {
  // The state changes first, so stateHasChangedEvent comes before the end event, which fires even
  // if a listener has already started play again.
  AnimateState(State::End);
  reachedEndOfPlaybackEvent.Invoke();
}

void UiDataStorageNodeAnimate::ReachedStartOfPlayback() {
  AnimateState(State::Start);
  reachedStartOfPlaybackEvent.Invoke();
}

// A new reference field must be visited here too, or the asset's load check and its links to other
// trees will miss it. Empty references are passed on as null.
void UiDataStorageNodeAnimate::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(allowDisableSceneObjectState.ReferenceNode(), "allowDisableSceneObjectState");
  visit(forwardAudio.get(), "forwardAudio");
  visit(backwardAudio.get(), "backwardAudio");
}

// ---- animator -----------------------------------------------------------------------

void UiDataStorageNodeAnimator::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(triggerValue.ReferenceNode(), "triggerValue");
  visit(stringBoolValue.ReferenceNode(), "stringBoolValue");
  visit(stringFloatValue.ReferenceNode(), "stringFloatValue");
  visit(stringIntValue.ReferenceNode(), "stringIntValue");
  visit(animatorSpeedValue.ReferenceNode(), "animatorSpeedValue");
  visit(layerToCheckValue.ReferenceNode(), "layerToCheckValue");
}

}  // namespace tv::ui
