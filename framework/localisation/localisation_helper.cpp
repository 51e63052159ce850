/*
 * Builds the keys under which translations are looked up and lists the language codes the tables
 * may provide. LocaliseKey formats a key and passes it straight to the given converter, keeping
 * nothing itself.
 */
#include "framework/localisation/localisation_helper.hpp"

#include <algorithm>
#include <cctype>

#include "framework/localisation/localisation_string.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(LocalisationHelper, void, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

}  // namespace

platform::OrderedSet<std::string> LocalisationHelper::SupportedLocalisationKeys() {
  // LocalisationDataStorage matches these as prefixes, longest first in effect, so "zh" can stand
  // beside "zh-hans" and "zh-hant".
  return {"en", "fr", "es", "pt", "it", "de", "zh", "zh-hans", "zh-hant", "nl", "ja", "ko",
          "vi", "ru", "sv", "da", "fi", "nb", "tr", "el", "id", "ms", "th", "hi",
          "hu", "pl", "cs", "sk", "uk", "hr", "ca", "ro", "he", "ar"};
}

std::string LocalisationHelper::FormatLocalisationKey(std::string_view unformattedKey) {
  return std::string(Prefix) + Lower(unformattedKey);
}

std::string LocalisationHelper::FormatLocalisationKey(std::string_view sheet, std::string_view unformattedKey) {
  // Sheet "framework" and key "Play_Button" give "loc_framework_play_button". Capitals in the
  // sheet would survive and miss the lower-case stored keys.
  return std::string(Prefix) + std::string(sheet) + "_" + Lower(unformattedKey);
}

std::string LocalisationHelper::LocaliseKey(ILocalisationConverter& converter, std::string_view unformattedKey) {
  // No sheet is added, so it must be part of the key: "framework_OK" becomes "loc_framework_ok".
  return converter.ConvertLocalisationText(FormatLocalisationKey(unformattedKey));
}

}  // namespace tv::framework
