// Signed fixed-point numbers with a compile-time count of fraction bits n: the
// stored integer is the number times 2^n, truncated toward zero. n must lie in
// 0 to 30; anything else does not compile, because 1 << n would no longer be a
// positive 32-bit scale.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/text/number_format.hpp"

namespace tv::framework {

// What every fixed-point value offers, in this order.
template <class T>
concept IFixedPoint = requires(const T& value) {
  { value.ToFloat() } -> std::same_as<float>;
  { value.ToDouble() } -> std::same_as<double>;
};

template <int NumBitsFraction>
concept FixedPointFractionBits = NumBitsFraction >= 0 && NumBitsFraction <= 30;

template <std::signed_integral TValue, int TNumBitsFraction>
  requires FixedPointFractionBits<TNumBitsFraction>
class FixedPoint {
 public:
  static constexpr int numBitsFraction = TNumBitsFraction;
  static constexpr float fractionScale = static_cast<float>(std::int32_t{1} << (TNumBitsFraction % 32));
  static constexpr float oneOverFractionScale = 1.0f / fractionScale;

  // The stored number times 2^n.
  TValue value = 0;

  constexpr FixedPoint() = default;
  // Scaled in single precision.
  explicit FixedPoint(float newValue) : value(Store(fractionScale * newValue)) {}
  // Scaled in double precision (the scale itself is exact either way).
  explicit FixedPoint(double newValue) : value(Store(static_cast<double>(fractionScale) * newValue)) {}
  constexpr FixedPoint(const FixedPoint& other) = default;
  constexpr FixedPoint& operator=(const FixedPoint& other) = default;

  float ToFloat() const { return oneOverFractionScale * static_cast<float>(value); }
  // The reciprocal carries its single-precision rounding into the double.
  double ToDouble() const { return static_cast<double>(value) * static_cast<double>(oneOverFractionScale); }
  // ToFloat in the current culture's "N3" form.
  std::string ToString() const { return platform::FormatNumber(ToFloat(), "N3"); }

  friend constexpr bool operator==(const FixedPoint& a, const FixedPoint& b) = default;

 private:
  // Truncates toward zero. A scaled value beyond the stored width saturates at
  // its nearest end and not-a-number stores 0, where a bare conversion would be
  // undefined.
  static TValue Store(double scaled) {
    if (std::isnan(scaled)) return 0;
    const double truncated = std::trunc(scaled);
    if (truncated >= static_cast<double>(std::numeric_limits<TValue>::max())) return std::numeric_limits<TValue>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<TValue>::min())) return std::numeric_limits<TValue>::min();
    return static_cast<TValue>(truncated);
  }
};

template <int TNumBitsFraction>
using FixedPoint16 = FixedPoint<std::int16_t, TNumBitsFraction>;
template <int TNumBitsFraction>
using FixedPoint32 = FixedPoint<std::int32_t, TNumBitsFraction>;

static_assert(IFixedPoint<FixedPoint16<8>> && IFixedPoint<FixedPoint32<16>>);

}  // namespace tv::framework
