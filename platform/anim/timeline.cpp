/*
 * Plays a timeline by turning the clips of its unmuted tracks into a flat list of nodes and
 * comparing the playhead with them at every evaluation. Play, Resume and Evaluate build that list
 * when there is none; AdvanceFrame moves the playhead, applies the wrap mode at the end and calls
 * EvaluateAt, which sends the start, frame and pause callbacks. A node's active flag remembers
 * whether its clip was running, so starts and stops are found as changes of that flag. Nodes point
 * into the asset's clips, so the graph must go before the asset is swapped.
 */
#include "platform/anim/timeline.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/anim/animation_system.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_ENUM(DirectorWrapMode, Hold, Loop, None)
TV_ENUM(DirectorUpdateMode, GameTime, UnscaledGameTime, Manual)
TV_ENUM(PlayState, Paused, Playing)

TV_TYPE(tv::platform::PlayableAsset, tv::platform::DataObject, "Engine", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(tv::platform::TimelineClip, void, "Engine", TV_STRUCT)
  TV_FIELD(start)
  TV_FIELD(duration)
  TV_FIELD(asset)
TV_TYPE_END

TV_TYPE(tv::platform::TimelineTrack, void, "Engine", TV_STRUCT)
  TV_FIELD(name)
  TV_FIELD(muted)
  TV_FIELD(clips)
TV_TYPE_END

TV_TYPE(tv::platform::TimelineAsset, tv::platform::DataObject, "Engine")
  TV_FIELD(tracks)
TV_TYPE_END

TV_TYPE(tv::platform::PlayableDirector, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&PlayableDirector::asset_>("playableAsset", TV_PRIVATE);
  TV_FIELD(playOnAwake)
  TV_FIELD(extrapolationMode)
  TV_FIELD(timeUpdateMode)
TV_TYPE_END

const IExposedPropertyTable& PlayableGraph::resolver() const { return director_; }
SceneObject& PlayableGraph::owner() const { return director_.sceneObject(); }

// Muted tracks count too, so muting does not shorten a timeline. Clips {start 0, duration 2} and
// {start 1, duration 3} give 4; no clips give 0.
double TimelineAsset::duration() const {
  double end = 0;
  for (const auto& track : tracks) {
    for (const auto& clip : track.clips) end = std::max(end, clip.end());
  }
  return end;
}

PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::set_playableAsset(AssetRef<TimelineAsset> asset) {
  // The nodes point into the old asset's clips, and stopping reads them, so this comes before the
  // assignment. It also pauses the director and returns the time to 0.
  if (graphBuilt_) Stop();
  asset_ = std::move(asset);
}

void PlayableDirector::set_time(double seconds) {
  time_ = seconds;
  seekPending_ = true;
}

template <class F>
void PlayableDirector::Call(F&& call) {
  // One failing clip must not keep the others from their moments.
  try {
    call();
  } catch (...) {
    // Without a current engine the exception is dropped, and the caller carries on either way.
    if (Engine* engine = Engine::TryCurrent()) engine->ReportException(std::current_exception(), this);
  }
}

void PlayableDirector::BuildGraph() {
  DestroyGraph();
  // Set even when there is no asset: an empty graph counts as built, so it is not tried again at
  // every call.
  graphBuilt_ = true;
  if (!asset_) return;
  PlayableGraph graph(*this);
  for (const auto& track : asset_->tracks) {
    if (track.muted) continue;
    for (const auto& clip : track.clips) {
      Node node;
      // A raw pointer into the asset: the clip vectors must not be resized while the graph exists.
      node.clip = &clip;
      // If creation throws or gives none, the node stays without a behaviour; its active flag is
      // still kept, but nothing is called.
      if (clip.asset) Call([&] { node.behaviour = clip.asset->CreatePlayable(graph); });
      nodes_.push_back(std::move(node));
    }
  }
}

void PlayableDirector::DestroyGraph() {
  for (auto& node : nodes_) {
    if (node.behaviour) Call([&] { node.behaviour->OnPlayableDestroy(); });
  }
  nodes_.clear();
  graphBuilt_ = false;
}

void PlayableDirector::RebuildGraph() {
  const bool playing = state_ == PlayState::Playing;
  // Running clips get their pause before their behaviours are destroyed. State and time survive
  // the rebuild, and the active clips get a fresh start at the next evaluation.
  StopActive(0, false);
  BuildGraph();
  if (playing) firstFrame_ = true;
}

void PlayableDirector::Play() {
  if (!graphBuilt_) BuildGraph();
  state_ = PlayState::Playing;
  firstFrame_ = true;
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  StopActive(0, false);
}

void PlayableDirector::Resume() {
  if (!graphBuilt_) BuildGraph();
  // Unlike Play, this leaves firstFrame_ alone, so after a pause in mid-play the next frame moves
  // the time on at once.
  state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
  state_ = PlayState::Paused;
  // The pause frames are computed from time_ and seekPending_, so both are reset only after this.
  StopActive(0, false);
  DestroyGraph();
  time_ = 0;
  seekPending_ = false;
}

void PlayableDirector::Evaluate() {
  if (!graphBuilt_) BuildGraph();
  // Passing final as true lets a playhead set exactly to the end still show the clips that end
  // there. The play state is not changed.
  EvaluateAt(time_, 0, true, false);
}

void PlayableDirector::StopActive(float delta, bool byHand) {
  for (auto& node : nodes_) {
    if (!node.active) continue;
    node.active = false;
    if (!node.behaviour) continue;
    PlayableFrame frame;
    frame.duration = node.clip->duration;
    frame.time = std::clamp(time_ - node.clip->start, 0.0, node.clip->duration);
    frame.deltaTime = delta;
    frame.seekOccurred = seekPending_;
    frame.evaluatedByHand = byHand;
    Call([&] { node.behaviour->OnBehaviourPause(frame); });
  }
}

void PlayableDirector::EvaluateAt(double time, double delta, bool byHand, bool final) {
  // The flag is taken before the callbacks run, so a set_time made inside one marks the next
  // evaluation as a seek.
  const bool seek = seekPending_;
  seekPending_ = false;
  for (auto& node : nodes_) {
    const TimelineClip& clip = *node.clip;
    // Clips are half-open, except that the last evaluation of a timeline
    // reaches the end of the clips that end with it.
    const bool inside = time >= clip.start && (time < clip.end() || (final && time <= clip.end()));
    PlayableFrame frame;
    frame.duration = clip.duration;
    // Clamped because a pause is sent from outside the clip: the clip above, left at time 3.2,
    // reports 2 and not 2.2.
    frame.time = std::clamp(time - clip.start, 0.0, clip.duration);
    frame.deltaTime = float(delta);
    frame.seekOccurred = seek;
    frame.evaluatedByHand = byHand;
    if (inside) {
      const bool starting = !node.active;
      node.active = true;
      if (!node.behaviour) continue;
      if (starting) Call([&] { node.behaviour->OnBehaviourPlay(frame); });
      Call([&] { node.behaviour->ProcessFrame(frame); });
    } else if (node.active) {
      node.active = false;
      if (node.behaviour) Call([&] { node.behaviour->OnBehaviourPause(frame); });
    }
  }
}

void PlayableDirector::AdvanceFrame(double gameDelta, double unscaledDelta) {
  if (state_ != PlayState::Playing || timeUpdateMode == DirectorUpdateMode::Manual) return;
  const double delta = timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? unscaledDelta : gameDelta;
  // The first frame shows the time play began from, so a clip starting there is not entered late.
  // The frame's delta is still passed on.
  if (firstFrame_) {
    firstFrame_ = false;
  } else {
    time_ += delta;
  }
  const double end = duration();
  if (time_ < end) {
    EvaluateAt(time_, delta, false, false);
    return;
  }
  // Reached at or past the end, which includes an empty timeline, whose end is 0.
  switch (extrapolationMode) {
    case DirectorWrapMode::Hold:
      time_ = end;
      EvaluateAt(time_, delta, false, true);
      break;
    case DirectorWrapMode::Loop:
      // With end 2, time 5.5 wraps to 1.5. A clip that is inside both before and after the wrap
      // stays active and gets no new start. The zero test avoids fmod by 0, which is not a number.
      time_ = end > 0 ? std::fmod(time_, end) : 0.0;
      EvaluateAt(time_, delta, false, false);
      break;
    case DirectorWrapMode::None:
      time_ = end;
      // The clips that end here get their last frame first; Stop then pauses them and destroys the
      // graph.
      EvaluateAt(time_, delta, false, true);
      Stop();
      break;
  }
}

void PlayableDirector::SetReferenceValue(std::string name, Object* value) {
  // Replacing in place keeps names unique, which lets the lookup stop at its first match.
  for (auto& b : bindings_) {
    if (b.name == name) {
      b.value = Ref<Object>(value);
      return;
    }
  }
  bindings_.push_back({std::move(name), Ref<Object>(value)});
}

void PlayableDirector::ClearReferenceValue(std::string_view name) {
  std::erase_if(bindings_, [&](const Binding& b) { return b.name == name; });
}

Object* PlayableDirector::GetReferenceValue(std::string_view name, bool& isValid) const {
  for (const auto& b : bindings_) {
    if (b.name == name) {
      Object* object = b.value.get();
      isValid = object != nullptr;
      return object;
    }
  }
  isValid = false;
  return nullptr;
}

void PlayableDirector::OnEnable() {
  if (Engine* engine = Engine::TryCurrent()) AnimationSystem::Of(*engine).Add(*this);
  if (playOnAwake && asset_ && state_ != PlayState::Playing) Play();
}

void PlayableDirector::OnDisable() {
  if (Engine* engine = Engine::TryCurrent()) AnimationSystem::Of(*engine).Remove(*this);
  // Stop resets the time, so a director enabled again with playOnAwake starts from 0.
  if (graphBuilt_) Stop();
}

void PlayableDirector::OnDestroy() {
  if (graphBuilt_) Stop();
}

}  // namespace tv::platform
