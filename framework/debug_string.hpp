// The text an object shows inside messages and log lines.
//
// Strings and numbers give their plain text, framework objects "[SimpleTypeName]",
// never an address or a compiler's type name. A type supplies its text by a
// member `ToString()`, by a member `SimpleTypeName()`, or by specialising
// DebugStringFormatter<T> when it cannot carry members.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace tv::framework {

namespace debug_string_detail {

std::string FormatDouble(double value);
std::string FormatFloat(float value);

template <class T>
concept HasToString = requires(const T& value) {
  { value.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
concept HasSimpleTypeName = requires(const T& value) {
  { value.SimpleTypeName() } -> std::convertible_to<std::string_view>;
};

// Smart pointers: testable, dereferenceable, with get().
template <class T>
concept PointerLike = requires(const T& value) {
  value.get();
  *value;
  static_cast<bool>(value);
};

template <class>
inline constexpr bool kAlwaysFalse = false;

}  // namespace debug_string_detail

template <class T>
struct DebugStringFormatter;

template <class T>
std::string DebugString(const T& value) {
  return DebugStringFormatter<std::remove_cvref_t<T>>::Format(value);
}

template <class T>
struct DebugStringFormatter {
  static std::string Format(const T& value) {
    using namespace debug_string_detail;
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      return "null";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      if constexpr (std::is_pointer_v<std::decay_t<T>>) {
        if (value == nullptr) return "null";
      }
      return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
      return std::string(1, value);
    } else if constexpr (std::is_integral_v<T>) {
      return std::to_string(value);
    } else if constexpr (std::is_same_v<T, float>) {
      return FormatFloat(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      return FormatDouble(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<T>) {
      // Enumerations show their number until names are available by reflection.
      return DebugString(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_pointer_v<T> || PointerLike<T>) {
      if (!value) return "null";
      return DebugString(*value);
    } else if constexpr (HasToString<T>) {
      return std::string(value.ToString());
    } else if constexpr (HasSimpleTypeName<T>) {
      return "[" + std::string(std::string_view(value.SimpleTypeName())) + "]";
    } else {
      static_assert(kAlwaysFalse<T>,
                    "give this type ToString() or SimpleTypeName(), or specialise tv::framework::DebugStringFormatter");
      return {};
    }
  }
};

}  // namespace tv::framework
