// The text an object shows inside messages and log lines.
//
// Strings and numbers give their plain text (their key text), framework
// objects "[SimpleTypeName]", never an address or a compiler's type name. A
// type supplies its text by a member `SimpleTypeName()` (which wins over the
// engine's object text), by a member `ToString()`, or by specialising
// DebugStringFormatter<T> when it cannot carry members.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/key_text.hpp"

namespace tv::framework {

namespace debug_string_detail {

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
      return platform::KeyText<T>::Format(value);
    } else if constexpr (std::is_pointer_v<T> || PointerLike<T>) {
      if (!value) return "null";
      return DebugString(*value);
    } else if constexpr (HasSimpleTypeName<T>) {
      // Before ToString: framework objects also carry the engine's object text.
      return "[" + std::string(std::string_view(value.SimpleTypeName())) + "]";
    } else if constexpr (HasToString<T>) {
      return std::string(value.ToString());
    } else {
      // Numbers, enumerations (by number until names come from reflection)
      // and whatever has a key text of its own.
      return platform::KeyText<T>::Format(value);
    }
  }
};

}  // namespace tv::framework
