// The text of a key inside the class library's collection messages
// ("... Key: <key>", "The given key '<key>' ..."). Types with their own text
// form specialise KeyText<T>; the default covers strings, numbers and anything
// that streams.
#pragma once

#include <concepts>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/text/culture.hpp"
#include "platform/core/text/number_format.hpp"

namespace tv::platform {

template <class T>
struct KeyText;

namespace key_text_detail {

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

template <class T>
std::string DefaultKeyText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    // Shortest round-trip text in the invariant culture: "1000000", "1E+15", "1E-05".
    if constexpr (std::is_same_v<T, float>)
      return FormatNumber(value, "R", Culture::Invariant());
    else
      return FormatNumber(static_cast<double>(value), "R", Culture::Invariant());
  } else if constexpr (std::is_enum_v<T>) {
    return KeyText<std::underlying_type_t<T>>::Format(static_cast<std::underlying_type_t<T>>(value));
  } else {
    static_assert(Streamable<T>, "specialise tv::platform::KeyText<T> for this key type");
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

}  // namespace key_text_detail

template <class T>
struct KeyText {
  static std::string Format(const T& value) { return key_text_detail::DefaultKeyText(value); }
};

}  // namespace tv::platform
