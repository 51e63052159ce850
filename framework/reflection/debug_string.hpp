// The text an object shows inside messages and log lines.
//
// Strings and numbers give their plain text (their key text), enumerations
// with names their member name, framework objects "[SimpleTypeName]"
// (TypeHelper::GetDebugString), never an address. A type supplies its text by a
// member `SimpleTypeName()` (which wins over the engine's object text), by a
// member `ToString()`, by its reflection entry, or by specialising
// DebugStringFormatter<T> when it cannot carry members.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/reflection/type_helper.hpp"
#include "platform/core/key_text.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

namespace debug_string_detail {

template <class T>
concept HasToString = requires(const T& value) {
  { value.ToString() } -> std::convertible_to<std::string>;
};

using type_helper_detail::HasSimpleTypeName;

// Objects whose text is their type's: described to the reflection registry, or naming
// their type themselves.
template <class T>
concept FrameworkObject =
    std::is_class_v<T> && (HasSimpleTypeName<T> || platform::detail::DescribeAccess<T>::kDescribable);

using type_helper_detail::PointerLike;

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
      if constexpr (std::is_pointer_v<T>) {  // a character array is never null
        if (value == nullptr) return "null";
      }
      return platform::KeyText<T>::Format(value);
    } else if constexpr (std::is_pointer_v<T> || PointerLike<T>) {
      if (!value) return "null";
      return DebugString(*value);
    } else if constexpr (HasSimpleTypeName<T>) {
      // Before ToString: framework objects also carry the engine's object text.
      return TypeHelper::GetDebugString(value);
    } else if constexpr (HasToString<T>) {
      return std::string(value.ToString());
    } else if constexpr (FrameworkObject<T>) {
      return TypeHelper::GetDebugString(value);
    } else if constexpr (platform::ReflectedEnum<T>) {
      return platform::EnumToString(value);
    } else {
      // Numbers and whatever has a key text of its own.
      return platform::KeyText<T>::Format(value);
    }
  }
};

}  // namespace tv::framework
