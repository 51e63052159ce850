// Small operations on platform types: URI queries, text, dictionaries, lists,
// boxed values, durations and scene components. Pure functions of their
// arguments, except that Shuffle draws from the engine's random source.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/codec/uri.hpp"
#include "platform/core/random.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework {

struct UriBuilderExtensions {
  // Appends "&query" to the builder's query ("?query" when it has none); the
  // text goes in as given.
  static void AppendQuery(platform::UriBuilder& builder, std::string_view query);
  // Appends "prefix=value", each side percent-encoded (letters, digits and
  // "-_.~" stay as they are), so a value holding "&", "=", "+" or "%" reads
  // back whole once unescaped.
  static void AppendQuery(platform::UriBuilder& builder, std::string_view prefix, std::string_view value);
};

struct UriExtensions {
  // The raw text after "prefix=" in the first matching piece of the query;
  // the empty text and false when no piece matches. Not unescaped.
  static bool GetQuery(const platform::Uri& uri, std::string_view prefix, std::string& value);
};

struct TimeSpanExtensions {
  using Duration = std::chrono::duration<double>;
  // duration / maxDuration in 32-bit floats; DivideByZeroException for a zero maximum.
  static float CalculateParametric(Duration duration, Duration maxDuration);
};

struct StringExtensions {
  // "maxValueInX" -> "Max Value In X".
  static std::string ConvertCamelCaseToHumanReadable(const std::string& text);
  static std::string Replace(const std::string& text, const std::function<bool(char)>& predicate, char newChar);
  static std::string Replace(const std::string& text, const std::function<char(char)>& replacement);
};

struct DictionaryExtensions {
  // "{{k1, v1}, {k2, v2}}" in the dictionary's own order; "{}" when empty.
  template <class Dictionary>
  static std::string ToLogString(const Dictionary& dictionary) {
    std::ostringstream out;
    out << "{";
    bool first = true;
    for (const auto& [key, value] : dictionary) {
      if (!first) out << ", ";
      first = false;
      out << "{" << key << ", " << value << "}";
    }
    out << "}";
    return out.str();
  }
};

struct IListExtensions {
  // In place: each position from the first to the last but one swaps with a
  // uniformly drawn position at or after it.
  template <class List>
  static void Shuffle(List& list) {
    Shuffle(list, platform::Engine::Current().Random());
  }
  template <class List>
  static void Shuffle(List& list, platform::Random& random) {
    const auto count = static_cast<std::int32_t>(list.size());
    for (std::int32_t i = 0; i + 1 < count; ++i) {
      const std::int32_t j = random.Range(i, count);
      using std::swap;
      swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
  }
};

struct ObjectExtensions {
  static bool IsIntegerNumber(const platform::Boxed& value) { return value.IsIntegerNumber(); }
  static bool IsRealNumber(const platform::Boxed& value) { return value.IsRealNumber(); }
  static bool IsNumber(const platform::Boxed& value) { return value.IsNumber(); }
};

struct ComponentExtensions {
  static bool HasComponent(const platform::Component& component, const platform::TypeInfo& type);
  template <class T>
  static bool HasComponent(const platform::Component& component) {
    return component.sceneObject().GetComponent<T>() != nullptr;
  }
  // With includeSelf the engine's own search from the component's object up;
  // without, the first ancestor above it that has one.
  static platform::Component* GetComponentInParent(const platform::Component& component, const platform::TypeInfo& type,
                                                   bool includeSelf);
  template <class T>
  static T* GetComponentInParent(const platform::Component& component, bool includeSelf) {
    return dynamic_cast<T*>(GetComponentInParent(component, platform::TypeOf<T>(), includeSelf));
  }
};

}  // namespace tv::framework
