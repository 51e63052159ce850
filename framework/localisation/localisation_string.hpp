// A text key shown in the interface; it turns into text through a converter when first read.
#pragma once

#include <optional>
#include <string>

#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

// Supplied by the owner of the loaded tables.
class ILocalisationConverter {
  TV_REFLECTABLE(ILocalisationConverter);

 public:
  virtual ~ILocalisationConverter() = default;
  // The active language, such as fr.
  virtual std::string Language() = 0;
  // The active language code, such as fr-FR.
  virtual std::string LanguageCode() = 0;
  virtual std::string ConvertLocalisationText(const std::string& key) = 0;
};

class LocalisationString {
  TV_REFLECTABLE(LocalisationString);

 public:
  LocalisationString() = default;
  // Also the conversion from text: a key without a converter.
  LocalisationString(std::string key);  // NOLINT(google-explicit-constructor)
  LocalisationString(ILocalisationConverter* converter, std::string key);

  const std::string& Key() const { return localisationKey; }
  // Drops the cached translation.
  void Key(std::string key);

  // The cached translation, else the converted key (then cached), else "*" + key (not cached).
  std::string Value();
  operator std::string() { return Value(); }  // NOLINT(google-explicit-constructor)
  // Value without the copy, for readers in every frame; valid until the next
  // read or change of this string.
  const std::string& ValueReference();

  // Both keep a translation cached earlier.
  void Initialise(ILocalisationConverter* converter);
  void Initialise(const LocalisationString& other);
  // Takes the other's key and drops the cache; the converter stays.
  void Copy(const LocalisationString& other);
  // The next Value converts again (after a language change).
  void Refresh();

  ILocalisationConverter* Converter() const { return converter; }

 private:
  std::string localisationKey;
  std::optional<std::string> localisationValue;
  // The uncached "*" + key form, kept for ValueReference only.
  std::string unconverted_;
  // Not owned: the owner of the tables outlives the texts it translates.
  ILocalisationConverter* converter = nullptr;
};

}  // namespace tv::framework
