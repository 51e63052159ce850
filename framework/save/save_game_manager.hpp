// The save store: the one place through which the program reaches the
// preference store. Every operation is virtual and goes, in this base, straight
// to the engine's store or to PreferenceStoreHelper's encodings; the template's
// concrete save store derives from it and may override any of them. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "framework/managers/manager.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/boxed.hpp"

namespace tv::framework {

class SaveGameManager : public Manager {
  TV_REFLECTABLE(SaveGameManager);

 public:
  virtual bool HasKey(std::string_view key);
  virtual void DeleteAll();
  virtual void DeleteKey(std::string_view key);
  // Writes the store to disk now; otherwise the engine decides when.
  virtual void Save();

  virtual void SetBoolean(std::string_view key, bool value);
  virtual bool GetBoolean(std::string_view key, bool defaultValue);
  virtual void SetString(std::string_view key, std::string_view value);
  virtual std::string GetString(std::string_view key, std::string_view defaultValue);
  virtual void SetInt(std::string_view key, std::int32_t value);
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
  virtual void SetFloat(std::string_view key, float value);
  virtual float GetFloat(std::string_view key, float defaultValue);
  virtual void SetDouble(std::string_view key, double value);
  virtual double GetDouble(std::string_view key, double defaultValue);
  virtual void SetLong(std::string_view key, std::int64_t value);
  virtual std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);

  // Dictionaries as JSON text, through the virtual untyped forms below.
  template <class TKey, class TValue>
  void SetDictionary(std::string_view key, const platform::OrderedMap<TKey, TValue>& dictionary) {
    SetDictionaryValue(key, platform::Boxed::Reference(&dictionary));
  }
  // A new empty dictionary when the key is absent.
  template <class TKey, class TValue>
  platform::OrderedMap<TKey, TValue> GetDictionary(std::string_view key) {
    return TakeDictionary<TKey, TValue>(key, platform::Boxed());
  }
  template <class TKey, class TValue>
  platform::OrderedMap<TKey, TValue> GetDictionary(std::string_view key,
                                                   platform::OrderedMap<TKey, TValue> defaultValue) {
    return TakeDictionary<TKey, TValue>(key, platform::Boxed(std::move(defaultValue)));
  }

  // `dictionary` boxed as its own type. As PreferenceStoreHelper's forms.
  virtual void SetDictionaryValue(std::string_view key, const platform::Boxed& dictionary);
  virtual platform::Boxed GetDictionaryValue(std::string_view key, const platform::TypeInfo& dictionaryType,
                                             platform::Boxed defaultValue);

  // GetInt(key, GetInt(legacyKey, defaultValue)) through the virtual reads, so
  // an overriding store decides both.
  std::int32_t GetIntLegacy(std::string_view key, std::string_view legacyKey, std::int32_t defaultValue);
  std::string GetStringLegacy(std::string_view key, std::string_view legacyKey, std::string_view defaultValue);

 protected:
  SaveGameManager() = default;

 private:
  template <class TKey, class TValue>
  platform::OrderedMap<TKey, TValue> TakeDictionary(std::string_view key, platform::Boxed defaultValue) {
    using Dictionary = platform::OrderedMap<TKey, TValue>;
    platform::Boxed made = GetDictionaryValue(key, platform::TypeOf<Dictionary>(), std::move(defaultValue));
    return std::move(made.template As<Dictionary>());
  }
};

}  // namespace tv::framework
