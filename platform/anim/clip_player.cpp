/*
 * Moves each enabled clip state on by the frame's time, writes the sampled curve values into
 * transforms and calls the reflected methods named by the events passed. AdvanceFrame drives this
 * for one state at a time: it wraps or clamps the time, applies the pose, then hands the unwrapped
 * span to FireEvents, which passes single events to Deliver. Receivers may change the player while
 * this runs, so statesVersion_ tells the loops when the list of states has changed, and a state's
 * fresh_ flag tells them that it was stopped or moved. Events must be in time order, which
 * AddEvent and LoadClip see to.
 */
#include "platform/anim/clip_player.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_system.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

TV_ENUM(ClipWrapMode, Default, Once, Loop, PingPong, ClampForever)

TV_TYPE(tv::platform::CurveBinding, void, "Engine", TV_STRUCT)
  TV_FIELD(path)
  TV_FIELD(property)
  TV_FIELD(curve)
TV_TYPE_END

TV_TYPE(tv::platform::AnimationEvent, void, "Engine", TV_STRUCT)
  TV_FIELD(time)
  TV_FIELD(functionName)
  TV_FIELD(stringParameter)
  TV_FIELD(floatParameter)
  TV_FIELD(intParameter)
TV_TYPE_END

TV_TYPE(tv::platform::AnimationClip, tv::platform::DataObject, "Engine")
  TV_FIELD(length)
  TV_FIELD(wrapMode)
  TV_FIELD(curves)
  TV_FIELD(events)
TV_TYPE_END

TV_TYPE(tv::platform::ClipPlayer, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&ClipPlayer::clip_>("clip", TV_PRIVATE);
  TV_FIELD(playAutomatically)
  TV_FIELD(wrapMode)
TV_TYPE_END

namespace {

// Which vector of the transform a property names, and which component.
enum class Channel { None, Position, Euler, Scale };

// Accepts a vector name, a dot and one axis letter: in "localPosition.y" the dot is at 13 and the
// size is 15, so component becomes 1. The component may be written before the vector name is
// rejected, so it has meaning only when the result is not None.
Channel ParseProperty(std::string_view property, int& component) {
  const auto dot = property.rfind('.');
  if (dot == std::string_view::npos || dot + 2 != property.size()) return Channel::None;
  const char axis = property.back();
  if (axis < 'x' || axis > 'z') return Channel::None;
  component = axis - 'x';
  const std::string_view vector = property.substr(0, dot);
  if (vector == "localPosition") return Channel::Position;
  if (vector == "localEulerAngles") return Channel::Euler;
  if (vector == "localScale") return Channel::Scale;
  return Channel::None;
}

}  // namespace

// One binding exists per pair of path and property when curves are set here, so setting a pair
// again replaces its curve in place. The strings are moved only after the search, which still
// compares them.
void AnimationClip::SetCurve(std::string path, std::string property, Curve curve) {
  for (auto& b : curves) {
    if (b.path == path && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  }
  curves.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // The upper bound puts an event behind those of the same time, so events sharing a time fire in
  // the order they were added when playing forward.
  auto at = std::upper_bound(events.begin(), events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
}

void AnimationClip::SampleAnimation(SceneObject& root, float time) const {
  for (const auto& b : curves) {
    Transform* target = b.path.empty() ? &root.transform() : root.transform().Find(b.path);
    int component = 0;
    const Channel channel = ParseProperty(b.property, component);
    if (!target || channel == Channel::None) continue;
    const float value = b.curve.Evaluate(time);
    switch (channel) {
      case Channel::Position: {
        // Each binding drives one axis, so the whole vector is read, changed and written back to
        // keep the other two. Of two bindings for the same axis, the later in the list wins.
        Vector3 v = target->localPosition();
        v[component] = value;
        target->set_localPosition(v);
        break;
      }
      case Channel::Euler: {
        Vector3 v = target->localEulerAngles();
        v[component] = value;
        target->set_localEulerAngles(v);
        break;
      }
      case Channel::Scale: {
        Vector3 v = target->localScale();
        v[component] = value;
        target->set_localScale(v);
        break;
      }
      case Channel::None:
        break;
    }
  }
}

// The time is not wrapped, so a looping clip of length 2 at time 5 answers 2.5: two full passes
// and half of the third.
float AnimationState::normalizedTime() const {
  const float l = length();
  return l > 0 ? time_ / l : 0.f;
}

void ClipPlayer::set_clip(AssetRef<AnimationClip> clip) {
  clip_ = std::move(clip);
  if (!clip_) return;
  // A clip the player already holds under some name keeps that state.
  for (const auto& s : states_) {
    if (s->clip_ == clip_) return;
  }
  // DefaultName reads clip_, so the new clip has to be assigned before this point. Setting none
  // returns earlier and leaves the existing states alone.
  if (!GetState(DefaultName())) AddClip(clip_, DefaultName());
}

std::string ClipPlayer::DefaultName() const {
  return clip_ && !clip_->name().empty() ? clip_->name() : std::string("Default");
}

void ClipPlayer::AddClip(AssetRef<AnimationClip> clip, std::string name) {
  if (!clip) {
    Logger::Get().Log(LogType::Error, "AddClip: the clip is none.", this);
    return;
  }
  // Replacing a clip counts as a change too, so an AdvanceFrame that is waiting on a receiver
  // stops instead of going on with outdated states.
  ++statesVersion_;
  if (AnimationState* existing = GetState(name)) {
    // Only the clip is swapped: the state keeps its time, speed, wrap mode and enabled flag, and
    // pointers to it stay valid.
    existing->clip_ = std::move(clip);
    return;
  }
  auto state = std::make_unique<AnimationState>();
  state->name_ = std::move(name);
  state->clip_ = std::move(clip);
  // The clip's own wrap mode wins, and the player's fills in for Default. The choice is copied
  // here, so a later change to the player's wrapMode does not reach this state.
  state->wrapMode_ = state->clip_->wrapMode != ClipWrapMode::Default ? state->clip_->wrapMode : wrapMode;
  states_.push_back(std::move(state));
}

// Destroys the state, so pointers obtained from GetState for this name dangle afterwards. The
// version rises even when no state matches.
void ClipPlayer::RemoveClip(std::string_view name) {
  ++statesVersion_;
  std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name_ == name; });
}

AnimationClip* ClipPlayer::GetClip(std::string_view name) const {
  AnimationState* state = GetState(name);
  return state ? state->clip_.get() : nullptr;
}

AnimationState* ClipPlayer::GetState(std::string_view name) const {
  for (const auto& s : states_) {
    if (s->name_ == name) return s.get();
  }
  return nullptr;
}

bool ClipPlayer::Play() { return Play(DefaultName()); }

bool ClipPlayer::Play(std::string_view name) {
  AnimationState* state = GetState(name);
  if (!state) {
    Logger::Get().Log(LogType::Warning,
                      "The animation state " + std::string(name) + " could not be played because it couldn't be found!",
                      this);
    return false;
  }
  // The other states are switched off but not rewound, so playing one of them later resumes where
  // it was; Stop is what returns a state to 0.
  for (const auto& s : states_) {
    if (s.get() != state) s->enabled_ = false;
  }
  // Playing a state that already runs must not mark it fresh, or an event at its current time
  // would fire a second time.
  if (!state->enabled_) state->fresh_ = true;
  state->enabled_ = true;
  state->weight_ = 1;
  return true;
}

void ClipPlayer::Stop() {
  for (const auto& s : states_) {
    s->enabled_ = false;
    s->time_ = 0;
    s->fresh_ = true;
  }
}

void ClipPlayer::Stop(std::string_view name) {
  if (AnimationState* state = GetState(name)) {
    state->enabled_ = false;
    state->time_ = 0;
    state->fresh_ = true;
  }
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  AnimationState* state = GetState(name);
  return state && state->enabled_;
}

bool ClipPlayer::isPlaying() const {
  for (const auto& s : states_) {
    if (s->enabled_) return true;
  }
  return false;
}

// Moves no time and fires no events. States are applied in list order, so a later one overwrites
// an earlier one where both drive the same axis.
void ClipPlayer::Sample() {
  for (const auto& s : states_) {
    if (s->enabled_ && s->clip_) s->clip_->SampleAnimation(sceneObject(), s->time_);
  }
}

void ClipPlayer::AdvanceFrame(float deltaTime) {
  // Taken before any receiver runs; a different value later means that states_ may have changed
  // and s may point to a destroyed state.
  const std::uint64_t version = statesVersion_;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    AnimationState* s = states_[i].get();
    if (!s->enabled_ || !s->clip_) continue;
    // Held here: a receiver may swap or drop the clip.
    const AssetRef<AnimationClip> clip = s->clip_;
    const float from = s->time_;
    s->time_ += deltaTime * s->speed_;
    const float to = s->time_;
    const float length = clip->length;
    float sampleAt = to;
    bool ends = false;
    switch (s->wrapMode_) {
      case ClipWrapMode::Loop:
        // With length 2, time 5 gives 5 - 2 * 2 = 1. Floor rounds down, so time -0.5 gives -0.5 +
        // 2 = 1.5 and reverse play wraps as well.
        if (length > 0) sampleAt = to - std::floor(to / length) * length;
        break;
      case ClipWrapMode::PingPong:
        if (length > 0) {
          // One cycle is a pass up and a pass down. With length 2, time 3 lies 3 into a cycle of 4
          // and is sampled at 4 - 3 = 1.
          const float cycle = to - std::floor(to / (2 * length)) * 2 * length;
          sampleAt = cycle <= length ? cycle : 2 * length - cycle;
        }
        break;
      case ClipWrapMode::ClampForever:
        // Only the sampled time is held at the end; the state stays enabled and its own time keeps
        // growing.
        sampleAt = std::fmin(to, length);
        break;
      case ClipWrapMode::Default:
      case ClipWrapMode::Once:
        // The end depends on direction: the clip's length going forward, 0 going backward. A speed
        // of 0 counts as forward.
        if (s->speed_ >= 0 ? to >= length : to <= 0) {
          // A clip played once shows its last pose and stops, rewound.
          sampleAt = s->speed_ >= 0 ? length : 0.f;
          ends = true;
        }
        break;
    }
    // The pose is applied before the events, so receivers find the transforms as they are for this
    // frame.
    clip->SampleAnimation(sceneObject(), sampleAt);
    // Cleared first: a receiver that stops or moves the state sets it again.
    const bool fresh = s->fresh_;
    s->fresh_ = false;
    // A state that did not move, for example at speed 0, fires nothing unless it is fresh;
    // otherwise the same event would repeat each frame.
    if (!clip->events.empty() && (to != from || fresh)) {
      if (!FireEvents(*s, from, to, fresh) || version != statesVersion_) return;
    }
    // A receiver that restarted or moved the state keeps what it set.
    if (ends && s->enabled_ && !s->fresh_) {
      s->enabled_ = false;
      s->time_ = 0;
      s->fresh_ = true;
    }
  }
}

namespace {

// At most this many loop passes fire their events in one frame (a runaway speed
// must not stall the frame).
constexpr long kMaxPassesPerFrame = 1000;

}  // namespace

bool ClipPlayer::FireEvents(AnimationState& state, float from, float to, bool includeStart) {
  // This reference keeps the clip, and the event list borrowed from it, alive if a receiver
  // replaces or removes the state's clip.
  const AssetRef<AnimationClip> clip = state.clip_;
  const std::vector<AnimationEvent>& events = clip->events;
  const float length = clip->length;
  const std::uint64_t version = statesVersion_;
  // Whether delivery may go on: the player and this state as they were.
  auto undisturbed = [&] {
    // The version is compared first because a changed list may mean that the state is already
    // destroyed, and the later tests read it.
    return version == statesVersion_ && !IsDestroyed() && isActiveAndEnabled() && state.enabled_ && !state.fresh_ &&
           state.clip_ == clip;
  };
  // Events with clip times between a and b (a < b), passed going up or down; the
  // edge playback starts from counts when `closed`.
  auto pass = [&](float a, float b, bool upwards, bool closed) {
    // The span leaves out its start and includes its end, so frames 0 to 0.4 and 0.4 to 0.8 fire
    // an event at 0.4 once, in the first. Going down mirrors this and walks the list from the
    // back.
    if (upwards) {
      for (const AnimationEvent& e : events) {
        if ((e.time > a || (closed && e.time == a)) && e.time <= b) {
          if (!Deliver(*clip, e)) return false;
          if (!undisturbed()) return false;
        }
      }
    } else {
      for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const AnimationEvent& e = *it;
        if ((e.time < b || (closed && e.time == b)) && e.time >= a) {
          if (!Deliver(*clip, e)) return false;
          if (!undisturbed()) return false;
        }
      }
    }
    return true;
  };
  const bool wraps = (state.wrapMode_ == ClipWrapMode::Loop || state.wrapMode_ == ClipWrapMode::PingPong) && length > 0;
  if (!wraps) {
    // Clamping to the length ends the events of a clip that is held there: from 2.1 to 2.2 with
    // length 2 leaves an empty span. A pass cut short by a receiver still answers true while the
    // list of states is unchanged, so the player's other states go on.
    if (to >= from) return pass(from, std::fmin(to, length), true, includeStart) || version == statesVersion_;
    return pass(std::fmax(to, 0.f), from, false, includeStart) || version == statesVersion_;
  }
  // Going backwards through time is going forwards through -time, where a looping
  // clip runs down each pass and a ping-pong clip keeps its shape.
  const bool backwards = to < from;
  // With length 2, playing from 0.5 back to -0.5 becomes -0.5 to 0.5, which touches passes -1 and
  // 0.
  const float u0 = backwards ? -from : from;
  const float u1 = backwards ? -to : to;
  const long k0 = long(std::floor(u0 / length));
  const long k1 = std::min(long(std::floor(u1 / length)), k0 + kMaxPassesPerFrame);
  for (long k = k0; k <= k1; ++k) {
    const float start = float(k) * length;
    // The part of the span inside pass k, measured from its start. Going from 1.5 to 2.5 with
    // length 2 gives 1.5 to 2 in pass 0 and 0 to 0.5 in pass 1.
    const float a = std::clamp(u0 - start, 0.f, length);
    const float b = std::clamp(u1 - start, 0.f, length);
    // A pass entered by wrapping counts its first edge (an event at 0 fires at each wrap).
    const bool closed = k > k0 || includeStart;
    // Landing exactly on a wrap gives an empty but closed span, so a looping clip fires its event
    // at 0 now; the next frame starts there open and does not repeat it.
    if (b == a && !closed) continue;
    // Even ping-pong passes run up and odd ones down. Comparing with 0 also works for negative k,
    // where the remainder of an odd number is -1.
    const bool up = state.wrapMode_ == ClipWrapMode::PingPong ? (k % 2 == 0) : !backwards;
    // On a downward pass an offset of a means clip time length - a, so the bounds swap: offsets
    // 1.5 to 2 of length 2 cover clip times 0.5 down to 0.
    const bool ok = up ? pass(a, b, true, closed) : pass(length - b, length - a, false, closed);
    if (!ok) return version == statesVersion_;
  }
  return true;
}

bool ClipPlayer::Deliver(const AnimationClip& clip, const AnimationEvent& event) {
  SceneObject& object = sceneObject();
  const TypeInfo& record = TypeOf<AnimationEvent>();
  const TypeInfo& text = TypeOf<std::string>();
  bool handled = false;
  std::vector<Component*> receivers;
  object.GetComponents(TypeOf<Component>(), receivers);
  for (Component* c : receivers) {
    // Checked for each component, since an earlier receiver may have destroyed this one or
    // deactivated the object.
    if (c->IsDestroyed() || !object.IsActiveInHierarchy()) continue;
    const TypeInfo* t = FindRuntimeTypeOf(typeid(*c));
    if (!t) continue;
    // The form taking the record, else the text, else nothing.
    const MethodInfo* chosen = nullptr;
    int rank = 0;
    for (const MethodInfo* m : t->FindMethods(event.functionName)) {
      if (m->isStatic) continue;
      int r = 0;
      if (m->params.empty()) {
        r = 1;
      } else if (m->params.size() == 1 && m->params[0].type.get() == &record) {
        r = 3;
      } else if (m->params.size() == 1 && m->params[0].type.get() == &text) {
        r = 2;
      }
      // The strict comparison keeps the first method found among equals. Methods with other
      // parameters stay at 0 and are not chosen.
      if (r > rank) chosen = m, rank = r;
    }
    if (!chosen) continue;
    // Set before the call, so a receiver that throws still counts as one.
    handled = true;
    try {
      // The cast to void yields the address of the complete object, which is what the runtime type
      // t describes; CastTo then adjusts it to the class declaring the method.
      void* self = t->CastTo(dynamic_cast<void*>(c), *chosen->declaringType);
      if (rank == 3) {
        const Boxed argument[1] = {Boxed(AnimationEvent(event))};
        chosen->Invoke(self, std::span<const Boxed>(argument, 1));
      } else if (rank == 2) {
        const Boxed argument[1] = {Boxed(event.stringParameter)};
        chosen->Invoke(self, std::span<const Boxed>(argument, 1));
      } else {
        chosen->Invoke(self, std::span<const Boxed>());
      }
    } catch (const TargetInvocationException& e) {
      Lifecycle::Report(e.InnerException() ? e.InnerException() : std::current_exception(), c);
    } catch (...) {
      Lifecycle::Report(std::current_exception(), c);
    }
    if (IsDestroyed()) return false;
  }
  if (!handled) {
    Logger::Get().Log(LogType::Error,
                      "The animation event '" + event.functionName + "' of the clip '" + clip.name() +
                          "' has no receiver.",
                      this);
  }
  return true;
}

namespace anim {
namespace {

void LoadClip(Resources& store, const ResourceFile& file, LoadedAsset& out,
              const std::function<void(const std::shared_ptr<Object>&)>& publish) {
  const std::string where = file.Describe();
  Json doc = ParseAuthoredJson(file.Read(), where);
  if (!doc.is_object()) throw JsonException(where + ": expected a clip object.");
  if (auto kind = doc.find("kind"); kind != doc.end()) {
    if (*kind != "anim") throw JsonException(where + ": kind: expected \"anim\".");
    // What remains becomes the clip's field list below, and the kind is not one of its fields.
    doc.erase("kind");
  }
  // The clip's own fields, read like a data asset's.
  Json asset = Json::object();
  asset["kind"] = "asset";
  asset["type"] = "Engine.AnimationClip";
  asset["fields"] = std::move(doc);
  SceneBuilder builder(store, where);
  builder.BuildData(asset, file.stem, out, publish);
  if (auto* clip = dynamic_cast<AnimationClip*>(out.main.get())) {
    // Authored events do not pass through AddEvent, so they are sorted here; the stable sort keeps
    // the authored order of events at the same time.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
}

}  // namespace

void RegisterClipKind() {
  Resources::RegisterLibraryKind({"anim", {".anim.json"}, &TypeOf<AnimationClip>, true, nullptr, &LoadClip});
}

}  // namespace anim

void ClipPlayer::OnEnable() {
  // Without a current engine the player is not registered with an animation system, and OnDisable
  // likewise has nothing to undo.
  if (Engine* engine = Engine::TryCurrent()) AnimationSystem::Of(*engine).Add(*this);
}

void ClipPlayer::OnStart() {
  if (playAutomatically && clip_) Play();
}

void ClipPlayer::OnDisable() {
  if (Engine* engine = Engine::TryCurrent()) AnimationSystem::Of(*engine).Remove(*this);
}

}  // namespace tv::platform
