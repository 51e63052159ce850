#include "framework/debug_string.hpp"

#include <charconv>
#include <cmath>

namespace tv::framework::debug_string_detail {

namespace {

// Shortest round-trip digits, fixed from 1e-4 up to 1e15 and scientific
// ("1E+15", "1E-05") outside, as the class library writes real numbers.
template <class Real>
std::string FormatReal(Real value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const Real magnitude = std::fabs(value);
  const bool fixed = magnitude == 0 || (magnitude >= Real(1e-4) && magnitude < Real(1e15));
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, fixed ? std::chars_format::fixed : std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

}  // namespace

std::string FormatDouble(double value) { return FormatReal(value); }
std::string FormatFloat(float value) { return FormatReal(value); }

}  // namespace tv::framework::debug_string_detail
