/*
 * Works out the device's language and country once, in the constructor, and answers later queries
 * from the two stored strings. Codes set in the config win; the environment is searched when at
 * least one of them is absent, and the name found there is split by ParseLocaleName. When the
 * config asks for failure, both queries log the call and then throw.
 */
#include "platform/device/locale.hpp"

#include <algorithm>
#include <array>

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLanguageCode(std::string_view code) {
  return code.size() >= 2 && code.size() <= 3 && std::all_of(code.begin(), code.end(), IsAsciiLetter);
}

// Two letters, or a three-digit area code such as 419.
bool IsCountryCode(std::string_view code) {
  return (code.size() == 2 && std::all_of(code.begin(), code.end(), IsAsciiLetter)) ||
         (code.size() == 3 && std::all_of(code.begin(), code.end(), IsAsciiDigit));
}

std::optional<LocaleCodes> LocaleFromEnvironment(const DeviceConfig& config) {
  // The first variable that is set decides, even when it names the plain "C" locale.
  for (const char* name : std::array{"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = LookupEnvironment(config, name);
    // An empty value counts as unset and the search moves on, but a malformed one ends it with no
    // result.
    if (value && !value->empty()) return ParseLocaleName(*value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<LocaleCodes> ParseLocaleName(std::string_view name) {
  // When a mark is absent, find returns npos and substr keeps the whole name. "de_DE.UTF-8@euro"
  // shrinks to "de_DE.UTF-8" and then to "de_DE".
  name = name.substr(0, name.find('@'));
  name = name.substr(0, name.find('.'));
  const auto separator = name.find('_');
  const std::string_view language = name.substr(0, separator);
  // The length check is what turns away "C" (one letter) and "POSIX" (five).
  if (!IsLanguageCode(language)) return std::nullopt;
  if (separator == std::string_view::npos) return LocaleCodes{std::string(language), {}};
  // A trailing separator, as in "de_", leaves an empty country, which rejects the whole name
  // rather than keeping the language.
  const std::string_view country = name.substr(separator + 1);
  if (!IsCountryCode(country)) return std::nullopt;
  return LocaleCodes{std::string(language), std::string(country)};
}

Locale::Locale(const DeviceConfig& config, CallLog& log) : log_(log), fails_(config.locale_query_fails) {
  std::optional<LocaleCodes> from_environment;
  if (!config.locale_country || !config.locale_language) from_environment = LocaleFromEnvironment(config);
  const LocaleCodes found = from_environment.value_or(LocaleCodes{});
  // Country and language fall back separately: with no settings and LANG=de, the language is de
  // and the country US.
  country_ = config.locale_country.value_or(found.country.empty() ? std::string(kFallbackCountry) : found.country);
  language_ = config.locale_language.value_or(found.language.empty() ? std::string(kFallbackLanguage) : found.language);
}

std::string Locale::Country() const {
  if (fails_) {
    // Logged before the throw, so a failed query still shows in the log.
    log_.Record("Locale.Country");
    throw NotSupportedException("The default locale is not available.");
  }
  return log_.Answer("Locale.Country", country_);
}

std::string Locale::Language() const {
  if (fails_) {
    log_.Record("Locale.Language");
    throw NotSupportedException("The default locale is not available.");
  }
  return log_.Answer("Locale.Language", language_);
}

}  // namespace tv::platform
