#include "platform/core/maths/fixed_format.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tv::platform::detail {

namespace {

constexpr int kFloatDigits = 7;

// Adds one to the decimal digit string, carrying; returns true when the carry
// runs out of the front (all nines).
bool Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

}  // namespace

std::string FormatFixed(float value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  const bool negative = value < 0.0f;

  // Seven significant digits, rounded half away from zero on the exact value.
  std::string digits;
  int exponent = 0;  // value = d.ddddddd x 10^exponent
  if (value != 0.0f) {
    // 120 digits hold the exact expansion of any float.
    char buf[160];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(double(value)), std::chars_format::scientific, 120);
    std::string text(buf, res.ptr);
    std::size_t e = text.find('e');
    exponent = std::atoi(text.c_str() + e + 1);
    std::string all;
    for (std::size_t i = 0; i < e; ++i)
      if (text[i] != '.') all += text[i];
    digits = all.substr(0, kFloatDigits);
    if (all[kFloatDigits] >= '5' && Increment(digits)) {
      // All nines carried over: 9999999.5 becomes 1000000 one decade up.
      digits.assign(kFloatDigits, '0');
      digits[0] = '1';
      ++exponent;
    }
  }

  // The value scaled by 10^decimals, rounded half away from zero to an integer.
  std::string scaled;
  if (!digits.empty()) {
    int integerDigits = exponent + 1 + decimals;
    if (integerDigits >= kFloatDigits) {
      scaled = digits;
      scaled.append(std::size_t(integerDigits - kFloatDigits), '0');
    } else if (integerDigits >= 0) {
      scaled.assign(digits, 0, std::size_t(integerDigits));
      if (digits[std::size_t(integerDigits)] >= '5' && Increment(scaled)) scaled.insert(scaled.begin(), '1');
    }
  }
  std::size_t first = scaled.find_first_not_of('0');
  if (first == std::string::npos) first = scaled.size();

  // At least one integer digit, then the decimals.
  const std::size_t width = std::size_t(decimals) + 1;
  const std::size_t significant = scaled.size() - first;
  std::string padded(width > significant ? width - significant : 0, '0');
  padded.append(scaled, first, std::string::npos);

  std::string out;
  if (negative) out += '-';
  out.append(padded, 0, padded.size() - std::size_t(decimals));
  if (decimals > 0) {
    out += '.';
    out.append(padded, padded.size() - std::size_t(decimals), std::string::npos);
  }
  return out;
}

}  // namespace tv::platform::detail

namespace tv::platform::detail {

std::string JoinFixed(std::initializer_list<float> values, int decimals) {
  std::string out = "(";
  bool first = true;
  for (float v : values) {
    if (!first) out += ", ";
    out += FormatFixed(v, decimals);
    first = false;
  }
  return out + ")";
}

std::int32_t FloatHash(float f) { return f == 0.0f ? 0 : std::bit_cast<std::int32_t>(f); }

}  // namespace tv::platform::detail
