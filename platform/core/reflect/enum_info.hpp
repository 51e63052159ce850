// Enumeration metadata: member names and values in declaration order, the class library's
// value order, parsing and text forms. Declared next to the enum with
//   enum class AdType { Interstitial = 0, OfferWall = 1, VideoReward = 2, Banner = 3 };
//   TV_ENUM(AdType, Interstitial, OfferWall, VideoReward, Banner)
// (TV_FLAGS_ENUM for flag sets; TV_NESTED_ENUM / TV_NESTED_FLAGS_ENUM inside a class body).
// Registered in a library's RegisterTypes with r.AddEnum<AdType>("Tarvolin.Online").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tv::platform {

// Values are kept as 64-bit patterns: signed kinds sign-extended, so the unsigned order
// below is the class library's (negative values sort last).
class EnumInfo {
 public:
  EnumInfo(std::string_view name, std::string_view joinedNames, std::vector<std::uint64_t> values,
           bool isSigned, int byteSize, bool isFlags);

  const std::string& Name() const { return name_; }
  bool IsFlags() const { return isFlags_; }
  bool IsSigned() const { return isSigned_; }
  int ByteSize() const { return byteSize_; }

  const std::vector<std::string>& DeclaredNames() const { return declNames_; }
  const std::vector<std::uint64_t>& DeclaredValues() const { return declValues_; }
  // Names and values sorted by unsigned value (ties keep declaration order).
  const std::vector<std::string>& Names() const { return sortedNames_; }
  const std::vector<std::uint64_t>& Values() const { return sortedValues_; }

  // The first declared member with exactly this value, or nullptr.
  const std::string* NameOf(std::uint64_t value) const;
  bool IsDefined(std::uint64_t value) const { return NameOf(value) != nullptr; }

  // The member name; for flag sets the names of the contained flags joined by ", "
  // (ascending value); a value with no such form is written as its decimal number.
  std::string ToString(std::uint64_t value) const;
  // Decimal text of the value in the enum's underlying kind.
  std::string FormatNumber(std::uint64_t value) const;

  // Exact member name (or any letter case with ignoreCase), a decimal number, or several
  // names joined by commas (OR-ed). Surrounding white space is ignored.
  // Failure: ArgumentException "Requested value 'X' was not found." (or "Must specify valid
  // information for parsing in the string." for blank text); OverflowException for a number
  // out of the underlying range.
  std::uint64_t Parse(std::string_view text, bool ignoreCase = false) const;
  bool TryParse(std::string_view text, bool ignoreCase, std::uint64_t& value) const;

  // Truncates or sign-extends a 64-bit pattern to the underlying kind.
  std::uint64_t Normalise(std::uint64_t value) const;
  // Whether a 64-bit integer (signed or not) fits the underlying kind.
  bool FitsSigned(std::int64_t value) const;
  bool FitsUnsigned(std::uint64_t value) const;

 private:
  enum class ParseResult { Ok, Blank, NotFound, Overflow };
  ParseResult ParseImpl(std::string_view text, bool ignoreCase, std::uint64_t& value) const;

  std::string name_;
  bool isSigned_;
  int byteSize_;
  bool isFlags_;
  std::vector<std::string> declNames_;
  std::vector<std::uint64_t> declValues_;
  std::vector<std::string> sortedNames_;
  std::vector<std::uint64_t> sortedValues_;
};

template <class E>
constexpr std::uint64_t EnumToRaw(E value) {
  using U = std::underlying_type_t<E>;
  if constexpr (std::is_signed_v<U>) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<U>(value)));
  } else {
    return static_cast<std::uint64_t>(static_cast<U>(value));
  }
}
template <class E>
constexpr E EnumFromRaw(std::uint64_t raw) {
  return static_cast<E>(static_cast<std::underlying_type_t<E>>(raw));
}

namespace detail {

template <class E, std::size_t N>
EnumInfo MakeEnumInfo(std::string_view name, std::string_view joinedNames, const std::array<E, N>& values,
                      bool isFlags) {
  std::vector<std::uint64_t> raw;
  raw.reserve(N);
  for (E v : values) raw.push_back(EnumToRaw(v));
  using U = std::underlying_type_t<E>;
  return EnumInfo(name, joinedNames, std::move(raw), std::is_signed_v<U>, static_cast<int>(sizeof(U)), isFlags);
}

}  // namespace detail

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires { TvEnumInfo(static_cast<E*>(nullptr)); };

template <ReflectedEnum E>
const EnumInfo& EnumInfoOf() {
  return TvEnumInfo(static_cast<E*>(nullptr));
}
template <ReflectedEnum E>
std::string EnumToString(E value) {
  return EnumInfoOf<E>().ToString(EnumToRaw(value));
}
template <ReflectedEnum E>
E EnumParse(std::string_view text, bool ignoreCase = false) {
  return EnumFromRaw<E>(EnumInfoOf<E>().Parse(text, ignoreCase));
}
template <ReflectedEnum E>
bool EnumTryParse(std::string_view text, E& value, bool ignoreCase = false) {
  std::uint64_t raw = 0;
  if (!EnumInfoOf<E>().TryParse(text, ignoreCase, raw)) return false;
  value = EnumFromRaw<E>(raw);
  return true;
}
// Members in the class library's order (ascending value).
template <ReflectedEnum E>
std::vector<E> EnumValues() {
  std::vector<E> out;
  for (auto raw : EnumInfoOf<E>().Values()) out.push_back(EnumFromRaw<E>(raw));
  return out;
}
template <ReflectedEnum E>
const std::vector<std::string>& EnumNames() {
  return EnumInfoOf<E>().Names();
}

template <class E>
constexpr bool HasFlag(E value, E flag) {
  return (EnumToRaw(value) & EnumToRaw(flag)) == EnumToRaw(flag);
}

}  // namespace tv::platform

#define TV_ENUM_INFO_BODY_(E, flags, ...)                                                    \
  {                                                                                          \
    static const ::tv::platform::EnumInfo tv_info = ::tv::platform::detail::MakeEnumInfo(   \
        #E, #__VA_ARGS__,                                                                    \
        [] {                                                                                 \
          using enum E;                                                                      \
          return std::array{__VA_ARGS__};                                                    \
        }(),                                                                                 \
        flags);                                                                              \
    return tv_info;                                                                          \
  }

// At namespace scope, in the enum's namespace.
#define TV_ENUM(E, ...) \
  inline const ::tv::platform::EnumInfo& TvEnumInfo(E*) TV_ENUM_INFO_BODY_(E, false, __VA_ARGS__)
#define TV_FLAGS_ENUM(E, ...) \
  inline const ::tv::platform::EnumInfo& TvEnumInfo(E*) TV_ENUM_INFO_BODY_(E, true, __VA_ARGS__)
// Inside the body of the class that declares the enum.
#define TV_NESTED_ENUM(E, ...) \
  friend const ::tv::platform::EnumInfo& TvEnumInfo(E*) TV_ENUM_INFO_BODY_(E, false, __VA_ARGS__)
#define TV_NESTED_FLAGS_ENUM(E, ...) \
  friend const ::tv::platform::EnumInfo& TvEnumInfo(E*) TV_ENUM_INFO_BODY_(E, true, __VA_ARGS__)

// Bit operators for a flag enum at namespace scope.
#define TV_FLAG_OPERATORS(E)                                                                                         \
  [[maybe_unused]] constexpr E operator|(E a, E b) {                                                                 \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) | static_cast<std::underlying_type_t<E>>(b));    \
  }                                                                                                                  \
  [[maybe_unused]] constexpr E operator&(E a, E b) {                                                                 \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) & static_cast<std::underlying_type_t<E>>(b));    \
  }                                                                                                                  \
  [[maybe_unused]] constexpr E operator^(E a, E b) {                                                                 \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) ^ static_cast<std::underlying_type_t<E>>(b));    \
  }                                                                                                                  \
  [[maybe_unused]] constexpr E operator~(E a) { return static_cast<E>(~static_cast<std::underlying_type_t<E>>(a)); } \
  [[maybe_unused]] constexpr E& operator|=(E& a, E b) { return a = a | b; }                                          \
  [[maybe_unused]] constexpr E& operator&=(E& a, E b) { return a = a & b; }                                          \
  [[maybe_unused]] constexpr E& operator^=(E& a, E b) { return a = a ^ b; }
