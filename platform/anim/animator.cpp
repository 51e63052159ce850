/*
 * Keeps an animator's parameters and the state playing on each layer, and moves those states
 * forward in time. Assigning a controller copies its parameters into the animator; the setters
 * then change that copy and the getters read it. Play puts a state on a layer, and Advance,
 * reached from the frame pass or from Update, raises its normalized time. Setters, Play and Update
 * also write a text line to calls_, so what was asked of the animator can be read back.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/anim/animation_system.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_ENUM(AnimatorControllerParameterType, Float, Int, Bool, Trigger)
TV_ENUM(AnimatorUpdateMode, Normal, UnscaledTime)

TV_TYPE(tv::platform::AnimatorControllerParameter, void, "Engine", TV_STRUCT)
  TV_FIELD(name)
  TV_FIELD(type)
  TV_FIELD(defaultFloat)
  TV_FIELD(defaultInt)
  TV_FIELD(defaultBool)
TV_TYPE_END

TV_TYPE(tv::platform::AnimatorControllerState, void, "Engine", TV_STRUCT)
  TV_FIELD(name)
  TV_FIELD(layer)
  TV_FIELD(length)
  TV_FIELD(speed)
TV_TYPE_END

TV_TYPE(tv::platform::AnimatorController, tv::platform::DataObject, "Engine")
  TV_FIELD(parameters)
  TV_FIELD(states)
  TV_FIELD(layerCount)
TV_TYPE_END

TV_TYPE(tv::platform::Animator, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&Animator::controller_>("runtimeAnimatorController", TV_PRIVATE);
  tv_b_.template Field<&Animator::speed_>("speed", TV_PRIVATE);
  tv_b_.template Field<&Animator::keepStateOnDisable_>("keepStateOnDisable", TV_PRIVATE);
TV_TYPE_END

namespace {

// %g drops trailing zeros and keeps six significant digits, so 2 is written as 2 and 0.25 as 0.25.
// Anything that compares the recorded lines depends on this form.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

const char* KindName(AnimatorControllerParameterType type) {
  switch (type) {
    case AnimatorControllerParameterType::Float: return "Float";
    case AnimatorControllerParameterType::Int: return "Int";
    case AnimatorControllerParameterType::Bool: return "Bool";
    case AnimatorControllerParameterType::Trigger: return "Trigger";
  }
  return "?";
}

}  // namespace

// Bytes are taken as unsigned so that characters above 127 do not sign-extend into the hash. The
// result may be negative and is still a valid id: the name a gives -468965076.
int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs, which is all a name key needs.
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return int(hash);
}

int AnimatorControllerParameter::nameHash() const { return Animator::StringToHash(name); }

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  return shortNameHash == Animator::StringToHash(stateName);
}

// The layer must match as well as the hash, and the first match wins. The pointer refers into
// states, so it must not be kept across a change to that list.
const AnimatorControllerState* AnimatorController::FindState(int layer, int nameHash) const {
  for (const auto& s : states) {
    if (s.layer == layer && Animator::StringToHash(s.name) == nameHash) return &s;
  }
  return nullptr;
}

// Assigning a controller, even the one already set, drops the playing states and all parameter
// values.
void Animator::set_runtimeAnimatorController(AssetRef<AnimatorController> controller) {
  controller_ = std::move(controller);
  ResetToDefaults();
}

void Animator::set_speed(float value) {
  speed_ = value;
  Record("speed=" + Number(value));
}

// The parameters are copied, and the default fields of the copy then serve as the live values.
// Setters therefore never alter the controller, which other animators may share. Without a
// controller the list stays empty.
void Animator::ResetToDefaults() {
  parameters_.clear();
  layers_.clear();
  if (auto* c = controller_.get()) parameters_ = c->parameters;
}

void Animator::Record(std::string line) { calls_.push_back(std::move(line)); }

// Used by the setters, which change the value through the returned pointer. The first parameter
// with this id decides: if its type differs, the search stops with a warning and a null, and the
// caller changes nothing.
AnimatorControllerParameter* Animator::Find(int id, AnimatorControllerParameterType type, const char* caller) {
  for (auto& p : parameters_) {
    if (p.nameHash() != id) continue;
    if (p.type == type) return &p;
    Logger::Get().Log(LogType::Warning, std::string(caller) + ": parameter '" + p.name + "' is a " + KindName(p.type) +
                              " parameter, not a " + KindName(type) + " one.",
                          this);
    return nullptr;
  }
  Logger::Get().Log(LogType::Warning, std::string(caller) + ": parameter " + std::to_string(id) + " does not exist.", this);
  return nullptr;
}

// Used by the getters. Unlike the overload for setters it logs nothing, and it passes over a
// parameter whose type differs.
const AnimatorControllerParameter* Animator::Find(int id, AnimatorControllerParameterType type) const {
  for (const auto& p : parameters_) {
    if (p.nameHash() == id && p.type == type) return &p;
  }
  return nullptr;
}

// The call is recorded before the lookup, so one that names an unknown parameter still appears in
// calls_. The line shows the name or the number, depending on which overload was called; the other
// setters follow the same pattern.
void Animator::SetBool(std::string_view name, bool value) {
  Record("SetBool(" + std::string(name) + ", " + (value ? "true" : "false") + ")");
  if (auto* p = Find(StringToHash(name), AnimatorControllerParameterType::Bool, "SetBool")) p->defaultBool = value;
}
void Animator::SetBool(int id, bool value) {
  Record("SetBool(" + std::to_string(id) + ", " + (value ? "true" : "false") + ")");
  if (auto* p = Find(id, AnimatorControllerParameterType::Bool, "SetBool")) p->defaultBool = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  Record("SetInteger(" + std::string(name) + ", " + std::to_string(value) + ")");
  if (auto* p = Find(StringToHash(name), AnimatorControllerParameterType::Int, "SetInteger")) p->defaultInt = value;
}
void Animator::SetInteger(int id, int value) {
  Record("SetInteger(" + std::to_string(id) + ", " + std::to_string(value) + ")");
  if (auto* p = Find(id, AnimatorControllerParameterType::Int, "SetInteger")) p->defaultInt = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  Record("SetFloat(" + std::string(name) + ", " + Number(value) + ")");
  if (auto* p = Find(StringToHash(name), AnimatorControllerParameterType::Float, "SetFloat")) p->defaultFloat = value;
}
void Animator::SetFloat(int id, float value) {
  Record("SetFloat(" + std::to_string(id) + ", " + Number(value) + ")");
  if (auto* p = Find(id, AnimatorControllerParameterType::Float, "SetFloat")) p->defaultFloat = value;
}
void Animator::SetTrigger(std::string_view name) {
  Record("SetTrigger(" + std::string(name) + ")");
  // A trigger keeps its state in defaultBool. Advance does not clear it, so it stays set until
  // ResetTrigger or ResetToDefaults.
  if (auto* p = Find(StringToHash(name), AnimatorControllerParameterType::Trigger, "SetTrigger")) p->defaultBool = true;
}
void Animator::SetTrigger(int id) {
  Record("SetTrigger(" + std::to_string(id) + ")");
  if (auto* p = Find(id, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->defaultBool = true;
}
void Animator::ResetTrigger(std::string_view name) {
  Record("ResetTrigger(" + std::string(name) + ")");
  if (auto* p = Find(StringToHash(name), AnimatorControllerParameterType::Trigger, "ResetTrigger")) {
    p->defaultBool = false;
  }
}
void Animator::ResetTrigger(int id) {
  Record("ResetTrigger(" + std::to_string(id) + ")");
  if (auto* p = Find(id, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->defaultBool = false;
}

bool Animator::GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
// The type has to match, so asking for a trigger here gives false even when it is set;
// IsTriggerSet reads those.
bool Animator::GetBool(int id) const {
  const auto* p = Find(id, AnimatorControllerParameterType::Bool);
  return p && p->defaultBool;
}
int Animator::GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
int Animator::GetInteger(int id) const {
  const auto* p = Find(id, AnimatorControllerParameterType::Int);
  return p ? p->defaultInt : 0;
}
float Animator::GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
float Animator::GetFloat(int id) const {
  const auto* p = Find(id, AnimatorControllerParameterType::Float);
  return p ? p->defaultFloat : 0.f;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  const auto* p = Find(StringToHash(name), AnimatorControllerParameterType::Trigger);
  return p && p->defaultBool;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Record("Play(" + std::string(stateName) + ", " + std::to_string(layer) + ", " + Number(normalizedTime) + ")");
  PlayResolved(StringToHash(stateName), std::string(stateName), layer, normalizedTime);
}

// The name is looked up only for the state info and the warning text, on any layer. If no state
// has this hash it stays empty, and PlayResolved prints the number instead.
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  Record("Play(" + std::to_string(stateNameHash) + ", " + std::to_string(layer) + ", " + Number(normalizedTime) + ")");
  std::string name;
  if (auto* c = controller_.get()) {
    for (const auto& s : c->states) {
      if (StringToHash(s.name) == stateNameHash) name = s.name;
    }
  }
  PlayResolved(stateNameHash, std::move(name), layer, normalizedTime);
}

void Animator::PlayResolved(int hash, std::string name, int layer, float normalizedTime) {
  if (layer < 0) layer = 0;
  float length = 1, stateSpeed = 1;
  // With no controller, or one that lists no states, any name is accepted and plays with length 1
  // and speed 1.
  if (auto* c = controller_.get(); c && !c->states.empty()) {
    const AnimatorControllerState* state = c->FindState(layer, hash);
    if (!state) {
      Logger::Get().Log(LogType::Warning, "Animator.Play: state '" + (name.empty() ? std::to_string(hash) : name) +
                                "' could not be found on layer " + std::to_string(layer) + ".",
                            this);
      // Leaves before the layer is touched, so whatever was playing there carries on.
      return;
    }
    length = state->length;
    stateSpeed = state->speed;
  }
  // Layers are created on demand: a first Play on layer 2 makes three entries, and hasState marks
  // those that were given a state.
  if (layers_.size() <= std::size_t(layer)) layers_.resize(std::size_t(layer) + 1);
  Layer& l = layers_[std::size_t(layer)];
  l.hasState = true;
  l.info.shortNameHash = hash;
  l.info.name = std::move(name);
  l.info.length = length;
  l.info.speed = stateSpeed;
  // Only negative start times are raised to 0; a value above 1 is kept as it is.
  l.info.normalizedTime = normalizedTime < 0 ? 0.f : normalizedTime;
}

void Animator::Update(float deltaTime) {
  Record("Update(" + Number(deltaTime) + ")");
  Advance(deltaTime);
}

// Goes straight to Advance and not through Update, so ordinary frames add no lines to calls_.
void Animator::AdvanceFrame(float gameDelta, float unscaledDelta) {
  Advance(updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : gameDelta);
}

void Animator::Advance(float seconds) {
  for (Layer& l : layers_) {
    if (!l.hasState) continue;
    // A state of no length sits at its end.
    if (l.info.length <= 0) {
      l.info.normalizedTime = 1;
      continue;
    }
    // Normalized time counts lengths of the state: with length 2, state speed 0.5 and speed_ 1, a
    // step of 0.1 seconds adds 0.025. It is not wrapped or capped, so it grows past 1, and a
    // negative speed makes it fall.
    l.info.normalizedTime += seconds * speed_ * l.info.speed / l.info.length;
  }
}

// Takes the largest of what the controller declares, what its states use and what Play has
// created, and at least 1. A controller declaring 1 layer with a state on layer 2 gives 3.
int Animator::layerCount() const {
  int count = 1;
  if (auto* c = controller_.get()) {
    count = std::max(count, c->layerCount);
    for (const auto& s : c->states) count = std::max(count, s.layer + 1);
  }
  return std::max(count, int(layers_.size()));
}

// A layer that is out of range or has no state gives a default info instead of an error.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || std::size_t(layer) >= layers_.size() || !layers_[std::size_t(layer)].hasState) return {};
  return layers_[std::size_t(layer)].info;
}

float Animator::GetCurrentStateNormalizedTime(int layer) const {
  if (layer < 0 || std::size_t(layer) >= layers_.size() || !layers_[std::size_t(layer)].hasState) return 0;
  return layers_[std::size_t(layer)].info.normalizedTime;
}

void Animator::OnEnable() {
  // A loaded or cloned animator holds its controller as an authored field only:
  // it takes the controller's parameters when it first wakes.
  if (parameters_.empty() && layers_.empty() && controller_ && !controller_->parameters.empty()) ResetToDefaults();
  // Enabling twice is harmless, because Add ignores an animator already listed. With no current
  // engine the animator is not registered and no frame advances it.
  if (Engine* engine = Engine::TryCurrent()) AnimationSystem::Of(*engine).Add(*this);
}

// Leaving the list takes effect even in the middle of a pass, since Run checks membership before
// each step. The reset refills the parameters from the controller, so they return to its defaults
// and are not left empty.
void Animator::OnDisable() {
  if (Engine* engine = Engine::TryCurrent()) AnimationSystem::Of(*engine).Remove(*this);
  // As the engine does: without the keep flag a disabled animator forgets its
  // states and parameters.
  if (!keepStateOnDisable_) ResetToDefaults();
}

}  // namespace tv::platform
