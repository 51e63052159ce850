/*
 * Implements the rounding, list, angle, smoothing and power-of-two helpers of Mathf. Int
 * conversions round in double and then pass through one saturating cast. Angle helpers first
 * reduce the difference to the shorter way round, and the MoveTowards and SmoothDamp variants then
 * hand over to their linear counterparts. Nothing is stored between calls: SmoothDamp's velocity
 * belongs to the caller, who passes the same variable each time.
 */
#include "platform/core/maths/mathf.hpp"

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace {

// Converts an integral-valued double to int; out-of-range values saturate and
// NaN gives 0, where a plain cast would be undefined.
int SaturateToInt(double v) {
  // NaN fails both range tests below, so it has to be caught before the cast.
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return int(v);
}

double RoundHalfEven(double v) {
  double lower = std::floor(v);
  double diff = v - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1.0;
  // An exact half goes to the even neighbour: -2.5 floors to -3, which is odd, so the result is
  // -2.
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

template <typename T>
T ListMin(std::initializer_list<T> values) {
  if (values.size() == 0) return T(0);
  // A NaN in first place stays the result, since no comparison with it is true; a later NaN is
  // skipped.
  T result = *values.begin();
  for (T v : values)
    if (v < result) result = v;
  return result;
}

template <typename T>
T ListMax(std::initializer_list<T> values) {
  if (values.size() == 0) return T(0);
  T result = *values.begin();
  for (T v : values)
    if (v > result) result = v;
  return result;
}

}  // namespace

int Mathf::Abs(int value) {
  if (value == std::numeric_limits<int>::min())
    throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
  return value < 0 ? -value : value;
}

float Mathf::Min(std::initializer_list<float> values) { return ListMin(values); }
int Mathf::Min(std::initializer_list<int> values) { return ListMin(values); }
float Mathf::Max(std::initializer_list<float> values) { return ListMax(values); }
int Mathf::Max(std::initializer_list<int> values) { return ListMax(values); }

float Mathf::Round(float f) {
  if (!std::isfinite(f)) return f;
  return float(RoundHalfEven(double(f)));
}

int Mathf::FloorToInt(float f) { return SaturateToInt(std::floor(double(f))); }
int Mathf::CeilToInt(float f) { return SaturateToInt(std::ceil(double(f))); }
int Mathf::RoundToInt(float f) {
  if (!std::isfinite(f)) return SaturateToInt(double(f));
  return SaturateToInt(RoundHalfEven(double(f)));
}

float Mathf::InverseLerp(float a, float b, float value) {
  // Also works with b below a: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
  if (a != b) return Clamp01((value - a) / (b - a));
  return 0.0f;
}

float Mathf::LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  // The result is not wrapped: 350 to 10 has delta 20, so t = 0.5 gives 360.
  return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Landing on the target here prevents overshoot. A negative maxDelta never passes this test and
  // moves away from the target.
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // Within reach, the target comes back as given; otherwise the result continues from current.
  // From 350 towards 10, a step of 30 returns 10 and a step of 5 returns 355.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // Flattens both ends of the blend: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // Critically damped spring with the usual polynomial approximation of exp.
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  // Kept for the overshoot test, because target is overwritten below.
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // The spring aims at a point no farther than maxChange away: from 0 to 100 with maxSpeed 10 and
  // smoothTime 1, it aims at 10.
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the original target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    currentVelocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
  // Moves the target to the turn nearest current, so the result may lie outside 0..360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

bool Mathf::Approximately(float a, float b) {
  // The Epsilon term lets two zeros compare equal, as the strict < would otherwise fail on 0 < 0.
  return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// Floor makes negative input wrap upwards: -90 over 360 gives 270. The clamp absorbs rounding
// error at the ends.
float Mathf::Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }

float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // For t = 5 and length 3, the wrapped value is 5 and the result is 3 - 2 = 1.
  return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

int Mathf::NextPowerOfTwo(int value) {
  if (value <= 0) return 0;
  // Subtracting one first keeps exact powers: 8 becomes 7 and returns to 8, while 9 becomes 8,
  // fills to 15 and gives 16.
  std::uint32_t v = std::uint32_t(value) - 1u;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  v += 1u;
  // Above 2^30 the next power does not fit an int.
  return v > std::uint32_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(v);
}

int Mathf::ClosestPowerOfTwo(int value) {
  if (value <= 0) return 0;
  // 2^30 is the largest power an int holds, so larger values never reach the saturated result of
  // NextPowerOfTwo.
  if (value > (1 << 30)) return 1 << 30;
  int next = NextPowerOfTwo(value);
  // For 11 the neighbours are 8 and 16, and 3 < 5 picks 8; 12 is a tie and gives 16.
  int previous = next >> 1;
  // Ties go to the larger power.
  return (value - previous < next - value) ? previous : next;
}

// Clearing the lowest set bit leaves zero only when there was just one.
bool Mathf::IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

}  // namespace tv::platform
