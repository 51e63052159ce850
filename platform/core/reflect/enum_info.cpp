/*
 * Turns enum values into text and text into values from tables of member names and 64-bit
 * patterns. The constructor fills two pairs of parallel vectors, one in declaration order and one
 * sorted by unsigned value, and the other methods only read them. Values to be named or printed
 * first go through Normalise, so plain equality with the stored patterns is enough. Both parsing
 * entry points share ParseImpl, which reports a result code: TryParse reduces it to a bool, Parse
 * to a value or an exception.
 */
#include "platform/core/reflect/enum_info.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>

#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the caller's text, so the result lives no longer than that text. All-blank
// input gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Bytes outside A to Z pass unchanged, so the result does not depend on the locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The class library's overflow texts per underlying kind.
const char* OverflowMessage(bool isSigned, int size) {
  switch (size) {
    case 1:
      return isSigned ? "Value was either too large or too small for a signed byte."
                      : "Value was either too large or too small for an unsigned byte.";
    case 2:
      return isSigned ? "Value was either too large or too small for an Int16."
                      : "Value was either too large or too small for a UInt16.";
    case 4:
      return isSigned ? "Value was either too large or too small for an Int32."
                      : "Value was either too large or too small for a UInt32.";
    default:
      return isSigned ? "Value was either too large or too small for an Int64."
                      : "Value was either too large or too small for a UInt64.";
  }
}

}  // namespace

EnumInfo::EnumInfo(std::string_view name, std::string_view joinedNames, std::vector<std::uint64_t> values,
                   bool isSigned, int byteSize, bool isFlags)
    : isSigned_(isSigned), byteSize_(byteSize), isFlags_(isFlags), declValues_(std::move(values)) {
  // A qualified name keeps only its last part: "Outer::Kind" becomes "Kind".
  auto colon = name.rfind("::");
  name_ = std::string(colon == std::string_view::npos ? name : name.substr(colon + 2));
  // Names pair with values by position, so the list needs a name for each value, in the same
  // order.
  while (!joinedNames.empty()) {
    auto comma = joinedNames.find(',');
    declNames_.emplace_back(Trim(joinedNames.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    joinedNames.remove_prefix(comma + 1);
  }
  // Sorts indexes, not values, so that each name moves with its value: values 4, 1, 2 give the
  // order 1, 2, 0.
  std::vector<std::size_t> order(declValues_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return declValues_[a] < declValues_[b]; });
  for (auto i : order) {
    sortedNames_.push_back(declNames_[i]);
    sortedValues_.push_back(declValues_[i]);
  }
}

std::uint64_t EnumInfo::Normalise(std::uint64_t value) const {
  // Also keeps the shift below from reaching 64 bits, which would be undefined.
  if (byteSize_ >= 8) return value;
  const int bits = byteSize_ * 8;
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  value &= mask;
  // One signed byte: 0xFF has its top bit set, so the upper bits are filled and the pattern means
  // -1. For an unsigned byte it stays 255.
  if (isSigned_ && (value >> (bits - 1)) != 0) value |= ~mask;
  return value;
}

bool EnumInfo::FitsSigned(std::int64_t value) const {
  if (byteSize_ >= 8) return isSigned_ || value >= 0;
  const int bits = byteSize_ * 8;
  if (isSigned_) {
    // For one byte, bits is 8 and max is 127, so -128 to 127 fit.
    const std::int64_t max = (std::int64_t{1} << (bits - 1)) - 1;
    return value >= -max - 1 && value <= max;
  }
  return value >= 0 && static_cast<std::uint64_t>(value) < (std::uint64_t{1} << bits);
}

bool EnumInfo::FitsUnsigned(std::uint64_t value) const {
  if (isSigned_) {
    // The limit is checked before the cast; otherwise a huge value such as 2^64 - 1 would turn
    // into -1 and pass.
    return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
           FitsSigned(static_cast<std::int64_t>(value));
  }
  return byteSize_ >= 8 || value < (std::uint64_t{1} << (byteSize_ * 8));
}

// The pointer refers to an element of declNames_ and is valid only while this object lives.
const std::string* EnumInfo::NameOf(std::uint64_t value) const {
  value = Normalise(value);
  for (std::size_t i = 0; i < declValues_.size(); ++i) {
    if (declValues_[i] == value) return &declNames_[i];
  }
  return nullptr;
}

std::string EnumInfo::FormatNumber(std::uint64_t value) const {
  value = Normalise(value);
  return isSigned_ ? std::to_string(static_cast<std::int64_t>(value)) : std::to_string(value);
}

std::string EnumInfo::ToString(std::uint64_t value) const {
  value = Normalise(value);
  // An exact match comes first, so a declared combination or a named zero is written under its own
  // name.
  if (const std::string* name = NameOf(value)) return *name;
  if (!isFlags_) return FormatNumber(value);
  // Flag sets: take the largest members that fit, list them in ascending order; any bit
  // left over means the value has no name form.
  if (value == 0) return "0";
  std::uint64_t rest = value;
  std::vector<std::size_t> taken;
  for (std::size_t i = sortedValues_.size(); i-- > 0;) {
    const std::uint64_t v = sortedValues_[i];
    // Zero sorts first, so nothing is left to try. Without this stop a zero member would fit every
    // value and be listed.
    if (v == 0) break;
    // With members 1, 2, 3 and 4, the value 7 takes 4, then 3; nothing remains for 2 or 1.
    if ((rest & v) == v) {
      rest -= v;
      taken.push_back(i);
    }
  }
  // Writes the whole value, not the remainder: 9 with members 1, 2 and 4 leaves 8 and gives "9".
  if (rest != 0) return FormatNumber(value);
  std::string out;
  // Members were taken from largest to smallest, so walking backwards gives ascending order.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    if (!out.empty()) out += ", ";
    out += sortedNames_[*it];
  }
  return out;
}

// Writes `value` only when the result is Ok.
EnumInfo::ParseResult EnumInfo::ParseImpl(std::string_view text, bool ignoreCase, std::uint64_t& value) const {
  std::string_view s = Trim(text);
  if (s.empty()) return ParseResult::Blank;

  const char first = s.front();
  if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
    const bool negative = first == '-';
    std::string_view digits = (first == '-' || first == '+') ? s.substr(1) : s;
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; });
    // Text such as "-" or "1,2" is not a plain number and falls through to the name lookup.
    if (allDigits) {
      std::uint64_t magnitude = 0;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      if (ec == std::errc::result_out_of_range) return ParseResult::Overflow;
      (void)ptr;
      if (negative) {
        // 2^63 is the largest magnitude a negative number may have. It has no positive int64 form
        // to negate, so the minimum is used directly.
        const std::uint64_t limit = std::uint64_t{1} << 63;
        if (magnitude > limit) return ParseResult::Overflow;
        const std::int64_t signedValue =
            magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
        if (!FitsSigned(signedValue)) return ParseResult::Overflow;
        value = Normalise(static_cast<std::uint64_t>(signedValue));
      } else {
        if (!FitsUnsigned(magnitude)) return ParseResult::Overflow;
        value = Normalise(magnitude);
      }
      return ParseResult::Ok;
    }
  }

  std::uint64_t result = 0;
  while (true) {
    auto comma = s.find(',');
    std::string_view part = Trim(s.substr(0, comma));
    bool found = false;
    // Searches in ascending value order, so if ignoreCase makes two names equal, the lower value
    // wins.
    for (std::size_t i = 0; i < sortedNames_.size() && !found; ++i) {
      if (ignoreCase ? EqualsIgnoreCase(sortedNames_[i], part) : sortedNames_[i] == part) {
        result |= sortedValues_[i];
        found = true;
      }
    }
    // One unknown or empty part, as in "A,,B", fails the whole text.
    if (!found) return ParseResult::NotFound;
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  value = Normalise(result);
  return ParseResult::Ok;
}

bool EnumInfo::TryParse(std::string_view text, bool ignoreCase, std::uint64_t& value) const {
  // Parsing into a local leaves the caller's value untouched on failure.
  std::uint64_t parsed = 0;
  if (ParseImpl(text, ignoreCase, parsed) != ParseResult::Ok) return false;
  value = parsed;
  return true;
}

std::uint64_t EnumInfo::Parse(std::string_view text, bool ignoreCase) const {
  std::uint64_t value = 0;
  switch (ParseImpl(text, ignoreCase, value)) {
    case ParseResult::Ok:
      return value;
    case ParseResult::Blank:
      throw ArgumentException("Must specify valid information for parsing in the string.", "value");
    case ParseResult::Overflow:
      throw OverflowException(OverflowMessage(isSigned_, byteSize_));
    case ParseResult::NotFound:
      break;
  }
  // Quotes the text as passed in, including any surrounding white space.
  throw ArgumentException("Requested value '" + std::string(text) + "' was not found.");
}

}  // namespace tv::platform
