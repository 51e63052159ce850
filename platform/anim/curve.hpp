// Curves: keys with in and out tangents, evaluated piecewise as cubic Hermite
// segments. Outside the keys the wrap modes decide: clamp holds the end
// values, loop repeats the key range, ping-pong mirrors it. An infinite
// tangent makes the segment a step (the earlier key's value until the next).
#pragma once

#include <vector>

#include "platform/core/reflect/reflectable.hpp"

namespace tv::platform {

struct Keyframe {
  TV_REFLECTABLE(Keyframe);

 public:
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

enum class CurveWrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

class Curve {
  TV_REFLECTABLE(Curve);

 public:
  Curve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit Curve(std::vector<Keyframe> keys);

  // A straight line through the two points (tangents are its slope).
  static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat tangents at both ends: a smooth step between the two points.
  static Curve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static Curve Constant(float timeStart, float timeEnd, float value);

  // The value at `time`; an empty curve answers 0, one key its value.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  void set_keys(std::vector<Keyframe> keys);
  std::size_t length() const { return keys_.size(); }
  // When the curve ends: the time of its last key (0 without keys).
  float lastKeyTime() const { return keys_.empty() ? 0.f : keys_.back().time; }
  // Inserted in time order; a key at a time already taken is refused (-1),
  // else the new key's index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Replaces the key at `index` and keeps the order; the key's new index.
  int MoveKey(int index, Keyframe key);
  void RemoveKey(int index);

  CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
  CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

 private:
  void Sort();
  float Wrap(float time) const;

  std::vector<Keyframe> keys_;
};

}  // namespace tv::platform
