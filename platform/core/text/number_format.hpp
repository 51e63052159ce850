// Numbers to text with the class library's numeric format strings.
//
// Standard formats: C, D, E, F, G, N, P, R, X with an optional precision of up to two digits
// ("N1", "F2", "G17", "D3", "X8"); anything else is a custom format ("0", "0.0", "#,##0",
// "0.##", "0%", "0.00E+00", sections split by ";", quoted literals).
//
// Doubles are first reduced to 15 significant digits (floats to 7), 17 (9) for "G" above
// that precision and "E" above 14 (6), then rounded half away from zero at the place the
// format asks for: 2.5 with "0" gives "3", 0.125 with "F2" gives "0.13". "G" without precision
// gives up to 15 (7) significant digits; "R" gives the shortest text that reads back exactly.
// NaN and the infinities print as the culture's symbols whatever the format. A value that
// rounds to zero prints without a minus sign, except negative zero itself under "G"/"R"
// (so that "G17" text reads back bit for bit).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/text/culture.hpp"

namespace tv::platform {

// Capacity a caller's buffer needs for FormatG17.
inline constexpr std::size_t kG17BufferSize = 32;

// The stored double text: "G17" with invariant symbols ("0.10000000000000001", "1E+21",
// "1.0000000000000001E-05", "NaN", "-Infinity", "-0"). Writes into `buffer` (at least
// kG17BufferSize bytes, not terminated) and returns the length; never allocates.
std::size_t FormatG17(double value, char* buffer) noexcept;
std::string ToStringG17(double value);

std::string FormatNumber(double value, std::string_view format = {}, const Culture& culture = Culture::Current());
std::string FormatNumber(float value, std::string_view format = {}, const Culture& culture = Culture::Current());

// Integers of any width; `byteSize` and signedness decide the width of "X" output.
std::string FormatInteger(std::int64_t value, int byteSize, std::string_view format, const Culture& culture);
std::string FormatUnsigned(std::uint64_t value, int byteSize, std::string_view format, const Culture& culture);

template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
           !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
std::string FormatNumber(T value, std::string_view format = {}, const Culture& culture = Culture::Current()) {
  if constexpr (std::is_signed_v<T>)
    return FormatInteger(static_cast<std::int64_t>(value), static_cast<int>(sizeof(T)), format, culture);
  else
    return FormatUnsigned(static_cast<std::uint64_t>(value), static_cast<int>(sizeof(T)), format, culture);
}

}  // namespace tv::platform
