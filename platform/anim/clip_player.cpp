#include "platform/anim/clip_player.hpp"

#include <cmath>

#include "platform/anim/animation_system.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

TV_ENUM(ClipWrapMode, Default, Once, Loop, PingPong, ClampForever)

TV_TYPE(tv::platform::CurveBinding, void, "Engine", TV_STRUCT)
  TV_FIELD(path)
  TV_FIELD(property)
  TV_FIELD(curve)
TV_TYPE_END

TV_TYPE(tv::platform::AnimationClip, tv::platform::DataObject, "Engine")
  TV_FIELD(length)
  TV_FIELD(wrapMode)
  TV_FIELD(curves)
TV_TYPE_END

TV_TYPE(tv::platform::ClipPlayer, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&ClipPlayer::clip_>("clip", TV_PRIVATE);
  TV_FIELD(playAutomatically)
  TV_FIELD(wrapMode)
TV_TYPE_END

namespace {

// Which vector of the transform a property names, and which component.
enum class Channel { None, Position, Euler, Scale };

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

void AnimationClip::SetCurve(std::string path, std::string property, Curve curve) {
  for (auto& b : curves) {
    if (b.path == path && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  }
  curves.push_back({std::move(path), std::move(property), std::move(curve)});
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
  if (AnimationState* existing = GetState(name)) {
    existing->clip_ = std::move(clip);
    return;
  }
  auto state = std::make_unique<AnimationState>();
  state->name_ = std::move(name);
  state->clip_ = std::move(clip);
  state->wrapMode_ = state->clip_->wrapMode != ClipWrapMode::Default ? state->clip_->wrapMode : wrapMode;
  states_.push_back(std::move(state));
}

void ClipPlayer::RemoveClip(std::string_view name) {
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
  for (const auto& s : states_) {
    if (s.get() != state) s->enabled_ = false;
  }
  state->enabled_ = true;
  state->weight_ = 1;
  return true;
}

void ClipPlayer::Stop() {
  for (const auto& s : states_) {
    s->enabled_ = false;
    s->time_ = 0;
  }
}

void ClipPlayer::Stop(std::string_view name) {
  if (AnimationState* state = GetState(name)) {
    state->enabled_ = false;
    state->time_ = 0;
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

void ClipPlayer::Sample() {
  for (const auto& s : states_) {
    if (s->enabled_ && s->clip_) s->clip_->SampleAnimation(sceneObject(), s->time_);
  }
}

void ClipPlayer::AdvanceFrame(float deltaTime) {
  for (const auto& s : states_) {
    if (!s->enabled_ || !s->clip_) continue;
    s->time_ += deltaTime * s->speed_;
    const float length = s->clip_->length;
    float sampleAt = s->time_;
    switch (s->wrapMode_) {
      case ClipWrapMode::Loop:
        if (length > 0) sampleAt = s->time_ - std::floor(s->time_ / length) * length;
        break;
      case ClipWrapMode::PingPong:
        if (length > 0) {
          const float cycle = s->time_ - std::floor(s->time_ / (2 * length)) * 2 * length;
          sampleAt = cycle <= length ? cycle : 2 * length - cycle;
        }
        break;
      case ClipWrapMode::ClampForever:
        sampleAt = std::fmin(s->time_, length);
        break;
      case ClipWrapMode::Default:
      case ClipWrapMode::Once:
        if (s->speed_ >= 0 ? s->time_ >= length : s->time_ <= 0) {
          // A clip played once shows its last pose and stops, rewound.
          s->clip_->SampleAnimation(sceneObject(), s->speed_ >= 0 ? length : 0.f);
          s->enabled_ = false;
          s->time_ = 0;
          continue;
        }
        break;
    }
    s->clip_->SampleAnimation(sceneObject(), sampleAt);
  }
}

void ClipPlayer::OnEnable() {
  if (Engine* engine = Engine::TryCurrent()) AnimationSystem::Of(*engine).Add(*this);
}

void ClipPlayer::OnStart() {
  if (playAutomatically && clip_) Play();
}

void ClipPlayer::OnDisable() {
  if (Engine* engine = Engine::TryCurrent()) AnimationSystem::Of(*engine).Remove(*this);
}

}  // namespace tv::platform
