/*
 * Keeps a curve's keys in time order and computes values between them. The constructor and
 * set_keys sort the whole list, while AddKey and MoveKey insert at the right position. Evaluate
 * depends on that order: it brings the time into the key range through Wrap, finds the surrounding
 * keys by binary search and blends their values and tangents.
 */
#include "platform/anim/curve.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Keyframe, void, "Engine", TV_STRUCT)
  TV_FIELD(time)
  TV_FIELD(value)
  TV_FIELD(inTangent)
  TV_FIELD(outTangent)
TV_TYPE_END

TV_TYPE(tv::platform::Curve, void, "Engine")
  tv_b_.template Field<&Curve::keys_>("keys", TV_PRIVATE);
TV_TYPE_END

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times give a flat step rather than an infinite slope.
  const float slope = timeEnd == timeStart ? 0.f : (valueEnd - valueStart) / (timeEnd - timeStart);
  return Curve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

Curve Curve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return Curve({Keyframe(timeStart, valueStart, 0, 0), Keyframe(timeEnd, valueEnd, 0, 0)});
}

Curve Curve::Constant(float timeStart, float timeEnd, float value) {
  return Curve({Keyframe(timeStart, value, 0, 0), Keyframe(timeEnd, value, 0, 0)});
}

void Curve::set_keys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  Sort();
}

void Curve::Sort() {
  // Stable, so keys sharing a time keep the order they were given in.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int Curve::AddKey(Keyframe key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  // The lower bound is the first key not earlier than the new one, so a key at the same time can
  // only be here.
  if (at != keys_.end() && at->time == key.time) return -1;
  // The insertion may move the keys: the index is taken from the new position.
  const auto inserted = keys_.insert(at, key);
  return int(inserted - keys_.begin());
}

int Curve::MoveKey(int index, Keyframe key) {
  if (index < 0 || std::size_t(index) >= keys_.size()) {
    throw ArgumentOutOfRangeException("Index out of bounds.", "index");
  }
  // Removed first so that the search sees only the other keys. Moving key 0 of times 0, 1, 2 to
  // 1.5 leaves 1, 2 and returns index 1.
  keys_.erase(keys_.begin() + index);
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  // The insertion may move the keys: the index is taken from the new position.
  const auto inserted = keys_.insert(at, key);
  return int(inserted - keys_.begin());
}

void Curve::RemoveKey(int index) {
  if (index < 0 || std::size_t(index) >= keys_.size()) {
    throw ArgumentOutOfRangeException("Index out of bounds.", "index");
  }
  keys_.erase(keys_.begin() + index);
}

float Curve::Wrap(float time) const {
  // Needs at least one key; Evaluate returns before calling this on an empty curve.
  const float first = keys_.front().time;
  const float last = keys_.back().time;
  const float span = last - first;
  // Without a span there is nothing to repeat, and fmod would divide by zero.
  if (span <= 0) return first;
  const bool before = time < first;
  if (!before && time <= last) return time;
  const CurveWrapMode mode = before ? preWrapMode : postWrapMode;
  switch (mode) {
    case CurveWrapMode::Loop: {
      float offset = std::fmod(time - first, span);
      // The remainder keeps the sign of its input: for keys from 1 to 3, time 0 gives -1, then 1,
      // so the result is 2.
      if (offset < 0) offset += span;
      return first + offset;
    }
    case CurveWrapMode::PingPong: {
      float offset = std::fmod(std::fabs(time - first), 2 * span);
      // For keys from 1 to 3, time 4 has offset 3, which mirrors to 4 - 3 = 1 and gives 2.
      return first + (offset <= span ? offset : 2 * span - offset);
    }
    case CurveWrapMode::Clamp:
      break;
  }
  return before ? first : last;
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // A NaN fails every comparison below, and the search would run past the last key.
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  const float t = Wrap(time);
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The segment whose end is the first key after t.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  // The two returns above put t strictly inside the range, so both neighbours exist and dt is
  // positive.
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  const float dt = k1.time - k0.time;
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes over time, so dt scales them to the segment. Halfway, the values weigh 0.5
  // each and the tangents 0.125 and -0.125.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace tv::platform
