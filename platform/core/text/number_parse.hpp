// Text to numbers with the class library's number styles and a culture's symbols.
//
// Parse* raise FormatException("Input string was not in a correct format.") for text that is
// not a number in the given styles and OverflowException ("Value was either too large or too
// small for an Int32." and so on) for a number outside the type; TryParse* answer false for
// both. A style combination the class library rejects raises ArgumentException in both forms.
// Only ASCII digits are digits; white space for the Allow...White styles is blank, tab, line
// feed, vertical tab, form feed and carriage return. A culture's no-break-space group
// separator also matches an ordinary blank.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/text/culture.hpp"

namespace tv::platform {

enum class NumberStyles : std::uint32_t {
  None = 0,
  AllowLeadingWhite = 1,
  AllowTrailingWhite = 2,
  AllowLeadingSign = 4,
  AllowTrailingSign = 8,
  AllowParentheses = 16,
  AllowDecimalPoint = 32,
  AllowThousands = 64,
  AllowExponent = 128,
  AllowCurrencySymbol = 256,
  AllowHexSpecifier = 512,
  Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
  HexNumber = AllowLeadingWhite | AllowTrailingWhite | AllowHexSpecifier,
  Number = Integer | AllowTrailingSign | AllowDecimalPoint | AllowThousands,
  Float = Integer | AllowDecimalPoint | AllowExponent,
  Currency = Number | AllowParentheses | AllowCurrencySymbol,
  Any = Currency | AllowExponent,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
  return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr NumberStyles operator&(NumberStyles a, NumberStyles b) {
  return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr NumberStyles operator~(NumberStyles a) {
  return static_cast<NumberStyles>(~static_cast<std::uint32_t>(a) & 0x3FFu);
}
constexpr bool HasStyle(NumberStyles styles, NumberStyles flag) {
  return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(flag)) != 0;
}

// The class library's default styles: Integer for integers, Float | AllowThousands for reals.
inline constexpr NumberStyles kIntegerDefault = NumberStyles::Integer;
inline constexpr NumberStyles kFloatDefault = NumberStyles::Float | NumberStyles::AllowThousands;

bool TryParseInt32(std::string_view s, NumberStyles styles, const Culture& culture, std::int32_t& result);
bool TryParseInt64(std::string_view s, NumberStyles styles, const Culture& culture, std::int64_t& result);
bool TryParseUInt32(std::string_view s, NumberStyles styles, const Culture& culture, std::uint32_t& result);
bool TryParseUInt64(std::string_view s, NumberStyles styles, const Culture& culture, std::uint64_t& result);
bool TryParseDouble(std::string_view s, NumberStyles styles, const Culture& culture, double& result);
bool TryParseSingle(std::string_view s, NumberStyles styles, const Culture& culture, float& result);

// Default styles, current culture.
bool TryParseInt32(std::string_view s, std::int32_t& result);
bool TryParseInt64(std::string_view s, std::int64_t& result);
bool TryParseDouble(std::string_view s, double& result);
bool TryParseSingle(std::string_view s, float& result);

std::int32_t ParseInt32(std::string_view s, NumberStyles styles = kIntegerDefault,
                        const Culture& culture = Culture::Current());
std::int64_t ParseInt64(std::string_view s, NumberStyles styles = kIntegerDefault,
                        const Culture& culture = Culture::Current());
std::uint32_t ParseUInt32(std::string_view s, NumberStyles styles = kIntegerDefault,
                          const Culture& culture = Culture::Current());
std::uint64_t ParseUInt64(std::string_view s, NumberStyles styles = kIntegerDefault,
                          const Culture& culture = Culture::Current());
double ParseDouble(std::string_view s, NumberStyles styles = kFloatDefault, const Culture& culture = Culture::Current());
float ParseSingle(std::string_view s, NumberStyles styles = kFloatDefault, const Culture& culture = Culture::Current());

// The stored double's reader: any number style, invariant symbols ("1,000.5", " 2.5 ",
// "1E+21", "(3)", "Infinity", "NaN").
bool TryParseDoubleInvariant(std::string_view s, double& result);

}  // namespace tv::platform
