// Scalar helpers with the engine's conventions: single precision, angles in
// degrees, rounding half to even, and "epsilon" as the smallest positive float.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace tv::platform {

struct Mathf {
  static constexpr float PI = 3.14159274f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = 0.0174532924f;  // single-precision pi / 180
  static constexpr float Rad2Deg = 57.29578f;      // single-precision 180 / pi
  // The smallest positive (denormal) float, not FLT_EPSILON.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  // Trigonometry and powers go through double and back, as the engine's
  // helpers do, so results are the correctly rounded float of the double.
  static float Sin(float f) { return float(std::sin(double(f))); }
  static float Cos(float f) { return float(std::cos(double(f))); }
  static float Tan(float f) { return float(std::tan(double(f))); }
  static float Asin(float f) { return float(std::asin(double(f))); }
  static float Acos(float f) { return float(std::acos(double(f))); }
  static float Atan(float f) { return float(std::atan(double(f))); }
  static float Atan2(float y, float x) { return float(std::atan2(double(y), double(x))); }
  static float Sqrt(float f) { return float(std::sqrt(double(f))); }
  static float Pow(float f, float p) { return float(std::pow(double(f), double(p))); }
  static float Exp(float f) { return float(std::exp(double(f))); }
  static float Log(float f) { return float(std::log(double(f))); }
  static float Log(float f, float p) { return float(std::log(double(f)) / std::log(double(p))); }
  static float Log10(float f) { return float(std::log10(double(f))); }

  static float Abs(float f) { return std::fabs(f); }
  // Throws OverflowException for the smallest int, which has no positive counterpart.
  static int Abs(int value);

  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  // An empty list gives 0.
  static float Min(std::initializer_list<float> values);
  static int Min(std::initializer_list<int> values);
  static float Max(std::initializer_list<float> values);
  static int Max(std::initializer_list<int> values);

  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Half to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
  static float Round(float f);
  // The int conversions saturate at the int range; NaN gives 0.
  static int FloorToInt(float f);
  static int CeilToInt(float f);
  static int RoundToInt(float f);

  // 1 for zero and positive values, -1 otherwise (NaN too).
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // 0 when a == b; otherwise clamped to [0, 1].
  static float InverseLerp(float a, float b, float value);
  // Lerp along the shorter way round, in degrees.
  static float LerpAngle(float a, float b, float t);
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  static float SmoothStep(float from, float to, float t);
  // Critically damped spring towards target; the caller keeps currentVelocity.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                               float maxSpeed, float deltaTime);

  // Relative comparison: |b - a| < max(1e-6 * max(|a|, |b|), 8 * Epsilon).
  static bool Approximately(float a, float b);

  // t wrapped into [0, length].
  static float Repeat(float t, float length);
  // t bounced between 0 and length.
  static float PingPong(float t, float length);
  // Shortest signed difference of two angles in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target);

  // Power-of-two helpers for non-negative values; zero and negatives give 0
  // (IsPowerOfTwo: false).
  static int ClosestPowerOfTwo(int value);
  static int NextPowerOfTwo(int value);
  static bool IsPowerOfTwo(int value);
};

}  // namespace tv::platform
