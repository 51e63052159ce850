// Localisation keys and the language codes the tables may carry.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/ordered_set.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class ILocalisationConverter;

class LocalisationHelper {
  TV_REFLECTABLE(LocalisationHelper);

 public:
  LocalisationHelper() = delete;

  static constexpr std::string_view Prefix = "loc_";

  // The 34 codes, in their fixed order; a new set on every read.
  static platform::OrderedSet<std::string> SupportedLocalisationKeys();

  // "loc_" + the key in lower case.
  static std::string FormatLocalisationKey(std::string_view unformattedKey);
  // "loc_" + sheet + "_" + the key in lower case; the sheet is taken as given.
  static std::string FormatLocalisationKey(std::string_view sheet, std::string_view unformattedKey);
  static std::string LocaliseKey(ILocalisationConverter& converter, std::string_view unformattedKey);
};

}  // namespace tv::framework
