// Encodings of the value kinds the engine's preference store cannot hold, on
// top of its integers, floats and texts. Every encoding is a stored format:
// text written by one version must read back unchanged in the next.
//
//   bool     integer 1 or 0 (any non-zero integer reads as true)
//   double   "G17" text with invariant symbols ("0.10000000000000001", "1E+21",
//            "Infinity"); unreadable text reads as the default, NaN and the
//            infinities read as 0
//   int64    decimal text, always with "-" for a negative value; a text that is
//            not a whole 64-bit number reads as the default
//   dictionary  JSON text (JsonHelper, type names where the run-time type
//            differs from the declared one, no private members, not indented);
//            text that does not parse is a JsonException
//
// Keys are the callers'; nothing here adds a prefix. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/boxed.hpp"

namespace tv::platform {
class PrefStore;
}

namespace tv::framework {

class PreferenceStoreHelper {
 public:
  PreferenceStoreHelper() = delete;

  // The running engine's store.
  static platform::PrefStore& Store();

  static void SetBoolean(std::string_view key, bool value);
  static bool GetBoolean(std::string_view key, bool defaultValue);

  static void SetDouble(std::string_view key, double value);
  static double GetDouble(std::string_view key, double defaultValue);

  static void SetLong(std::string_view key, std::int64_t value);
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);

  template <class TKey, class TValue>
  static void SetDictionary(std::string_view key, const platform::OrderedMap<TKey, TValue>& dictionary) {
    SetDictionaryValue(key, platform::Boxed::Reference(&dictionary));
  }
  // The dictionary under the key; a new empty one when the key is absent.
  template <class TKey, class TValue>
  static platform::OrderedMap<TKey, TValue> GetDictionary(std::string_view key) {
    return GetDictionary<TKey, TValue>(key, {});
  }
  // The same with the default for an absent key.
  template <class TKey, class TValue>
  static platform::OrderedMap<TKey, TValue> GetDictionary(std::string_view key,
                                                          platform::OrderedMap<TKey, TValue> defaultValue) {
    using Dictionary = platform::OrderedMap<TKey, TValue>;
    if (!HasKey(key)) return defaultValue;
    return std::move(GetDictionaryValue(key, platform::TypeOf<Dictionary>(), platform::Boxed()).template As<Dictionary>());
  }

  // The untyped forms under the typed ones: a dictionary as a boxed value of
  // its type; for an absent key `defaultValue`, or when that is null a new
  // empty dictionary of `dictionaryType`.
  static void SetDictionaryValue(std::string_view key, const platform::Boxed& dictionary);
  static platform::Boxed GetDictionaryValue(std::string_view key, const platform::TypeInfo& dictionaryType,
                                            platform::Boxed defaultValue);

  // The value under `key`, else the one under `legacyKey`, else the default.
  // The legacy key is left as it is: its owner removes it.
  static std::int32_t GetIntLegacy(std::string_view key, std::string_view legacyKey, std::int32_t defaultValue);
  static std::string GetStringLegacy(std::string_view key, std::string_view legacyKey, std::string_view defaultValue);

  // The texts themselves.
  static std::string DoubleText(double value);
  // Unreadable text gives `defaultValue`; NaN and the infinities give 0.
  static double ParseDouble(std::string_view text, double defaultValue);
  static std::string LongText(std::int64_t value);
  static std::int64_t ParseLong(std::string_view text, std::int64_t defaultValue);
  static std::string DictionaryText(const platform::Boxed& dictionary);
  // JsonException for text that does not parse into the type.
  static platform::Boxed ParseDictionary(std::string_view text, const platform::TypeInfo& dictionaryType);

 private:
  static bool HasKey(std::string_view key);
};

}  // namespace tv::framework
