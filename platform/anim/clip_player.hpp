// Legacy clips and their player. A clip holds curves bound to a property of
// an object below the player's ("" is the player's own object; "Arm/Hand" a
// path of child names): "localPosition.x", ".y", ".z", "localEulerAngles.*"
// and "localScale.*" of the transform. The player keeps one state per clip
// (time, speed, weight, enabled, wrap mode) and, while a state plays, moves
// its time on by the frame's delta x its speed and applies the clip.
//
// Events: a clip's events (time, function name, parameters) fire when playback
// passes their time, once per pass, in the order they are passed: forward, backward,
// across loop wraps (an event at 0 fires at each wrap) and for several within one
// frame. An event at the very time playback starts from fires too. Each is delivered
// to the components of the player's object that have a reflected method of its name,
// taking the event record, its text parameter, or nothing (in that preference); no
// receiver at all is an error. Clips are authored as *.anim.json:
//   { "length": 2, "wrapMode": "Loop",
//     "curves": [ { "path": "Arm", "property": "localPosition.x", "curve": ... } ],
//     "events": [ { "time": 0.5, "functionName": "Trigger", "stringParameter": "Onscreen" } ] }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/curve.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {

class SceneObject;

enum class ClipWrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct CurveBinding {
  TV_REFLECTABLE(CurveBinding);

 public:
  std::string path;
  std::string property;
  Curve curve;
};

struct AnimationEvent {
  TV_REFLECTABLE(AnimationEvent);

 public:
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

class AnimationClip : public DataObject {
  TV_REFLECTABLE(AnimationClip);

 public:
  AnimationClip() = default;

  float length = 1;
  ClipWrapMode wrapMode = ClipWrapMode::Default;
  std::vector<CurveBinding> curves;
  // In time order (AddEvent keeps it; authored lists are sorted when loaded).
  std::vector<AnimationEvent> events;

  void AddEvent(AnimationEvent event);
  void SetCurve(std::string path, std::string property, Curve curve);
  // Applies every curve at `time` to the objects below `root`; a binding whose
  // object or property does not exist is skipped.
  void SampleAnimation(SceneObject& root, float time) const;
};

class AnimationState {
 public:
  const std::string& name() const { return name_; }
  const AssetRef<AnimationClip>& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length : 0.f; }
  float time() const { return time_; }
  // A jump: an event at the new time fires on the next advance.
  void set_time(float seconds) { time_ = seconds, fresh_ = true; }
  // Time over length (0 for a clip of no length).
  float normalizedTime() const;
  void set_normalizedTime(float value) { set_time(value * length()); }
  float speed() const { return speed_; }
  void set_speed(float value) { speed_ = value; }
  float weight() const { return weight_; }
  void set_weight(float value) { weight_ = value; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool value) { enabled_ = value; }
  ClipWrapMode wrapMode() const { return wrapMode_; }
  void set_wrapMode(ClipWrapMode mode) { wrapMode_ = mode; }

 private:
  friend class ClipPlayer;
  std::string name_;
  AssetRef<AnimationClip> clip_;
  float time_ = 0;
  float speed_ = 1;
  float weight_ = 0;
  bool enabled_ = false;
  bool fresh_ = true;  // the next advance starts here: an event at this time counts
  ClipWrapMode wrapMode_ = ClipWrapMode::Default;
};

class ClipPlayer : public Behaviour {
  TV_REFLECTABLE(ClipPlayer);

 public:
  ClipPlayer() = default;

  // The default clip, played by Play() without a name.
  const AssetRef<AnimationClip>& clip() const { return clip_; }
  void set_clip(AssetRef<AnimationClip> clip);
  bool playAutomatically = true;
  ClipWrapMode wrapMode = ClipWrapMode::Default;

  // Adds (or replaces) the clip under that name.
  void AddClip(AssetRef<AnimationClip> clip, std::string name);
  void RemoveClip(std::string_view name);
  AnimationClip* GetClip(std::string_view name) const;
  int GetClipCount() const { return int(states_.size()); }
  // The state of the clip of that name, or none.
  AnimationState* operator[](std::string_view name) const { return GetState(name); }
  AnimationState* GetState(std::string_view name) const;

  // Stops the others and plays the named clip from its current time; false
  // (and a warning) when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // Applies every enabled state at its current time, now.
  void Sample();

  // The engine's per-frame advance.
  void AdvanceFrame(float deltaTime);

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  std::string DefaultName() const;
  // Fires the events passed from `from` to `to` (unwrapped times); false when a
  // receiver changed the player so that the frame's pass must stop.
  bool FireEvents(AnimationState& state, float from, float to, bool includeStart);
  // False when a receiver destroyed the player.
  bool Deliver(const AnimationClip& clip, const AnimationEvent& event);

  AssetRef<AnimationClip> clip_;
  std::uint64_t statesVersion_ = 0;  // bumped when states come or go
  std::vector<std::unique_ptr<AnimationState>> states_;
};

namespace anim {
// The "anim" resource kind (*.anim.json), for every resource store.
void RegisterClipKind();
}  // namespace anim

}  // namespace tv::platform
