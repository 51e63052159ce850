/*
 * Pairs a localisation key with a converter and keeps the converted text after the first read.
 * Changing the key, copying or refreshing drops that text, while Initialise only swaps the
 * converter, so Refresh is needed before a new converter affects text already read.
 */
#include "framework/localisation/localisation_string.hpp"

#include <utility>

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(ILocalisationConverter, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(LocalisationString, void, "Tarvolin")
  TV_PRIVATE_FIELD(localisationKey)
TV_TYPE_END

LocalisationString::LocalisationString(std::string key) : localisationKey(std::move(key)) {}

// The converter is held as a plain pointer and first used when the text is read, so it must still
// exist then.
LocalisationString::LocalisationString(ILocalisationConverter* localisationConverter, std::string key)
    : localisationKey(std::move(key)), converter(localisationConverter) {}

void LocalisationString::Key(std::string key) {
  localisationKey = std::move(key);
  localisationValue.reset();
}

std::string LocalisationString::Value() {
  if (localisationValue) return *localisationValue;
  if (converter) {
    localisationValue = converter->ConvertLocalisationText(localisationKey);
    return *localisationValue;
  }
  // The marked key is not cached, so a converter attached later takes effect at the next read.
  return "*" + localisationKey;
}

const std::string& LocalisationString::ValueReference() {
  if (localisationValue) return *localisationValue;
  if (converter) {
    localisationValue = converter->ConvertLocalisationText(localisationKey);
    return *localisationValue;
  }
  // The size test runs first, which keeps compare(1, ...) from throwing while the buffer is still
  // empty. An unchanged key leaves the buffer untouched.
  if (unconverted_.size() != localisationKey.size() + 1 || unconverted_.compare(1, std::string::npos, localisationKey) != 0) {
    unconverted_.assign(1, '*');
    unconverted_ += localisationKey;
  }
  return unconverted_;
}

void LocalisationString::Initialise(ILocalisationConverter* newConverter) {
  converter = newConverter;
}

void LocalisationString::Initialise(const LocalisationString& other) { converter = other.converter; }

// Takes the key only; this object keeps its own converter.
void LocalisationString::Copy(const LocalisationString& other) {
  localisationKey = other.localisationKey;
  localisationValue.reset();
}

void LocalisationString::Refresh() { localisationValue.reset(); }

}  // namespace tv::framework
