// The device's region and language, the privacy rules of a region, and the formatting culture.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/reflect/reflectable.hpp"
#include "platform/core/text/culture.hpp"

namespace tv::platform {
class Locale;
}

namespace tv::framework {

class Locale {
  TV_REFLECTABLE(Locale);

 public:
  Locale() = delete;

  static const std::string LogCategory;
  static constexpr std::string_view LanguageKey = "Locale_Language";

  // The platform's default locale, fetched on first read and kept (reset with the engine).
  // NotSupportedException when there is no engine or no platform bridge.
  static const platform::Locale& AndroidLocale();
  static std::string LocaleGetRegion();
  static std::string LocaleGetLanguage();

  // Upper case; "US" when the platform call fails (an empty code stays empty).
  static std::string Region();
  static std::string DefaultRegion() { return "US"; }
  // Lower case; "en" when the platform call fails.
  static std::string DeviceLanguage();
  static std::string DefaultLanguage() { return "en"; }
  // The preference "Locale_Language", read on every access, else the device's language.
  static std::string Language();
  // Written straight to the preference store; nothing saves the store here.
  static void Language(const std::string& value);
  static std::string DefaultLanguageCode() { return DefaultLanguage() + "-" + DefaultRegion(); }
  static std::string Identifier() { return Language() + "_" + Region(); }
  static std::string LanguageCode() { return Language() + "-" + Region(); }

  static bool EuRegion() { return IsEuRegion(Region()); }
  static bool GdprRegion() { return IsGdprRegion(Region()); }
  static bool CcpaRegion() { return IsCcpaRegion(Region()); }

  static bool IsEuRegion(std::string_view region);
  static bool IsEeaRegion(std::string_view region);
  static bool IsDpa18Region(std::string_view region);
  static bool IsGdprRegion(std::string_view region);
  static bool IsCcpaRegion(std::string_view region);

  // Made once for LanguageCode(), or "en-US" when that culture cannot be made or cannot format
  // a date; later reads keep it even after the language changes.
  static const platform::Culture& CultureInfo();
};

}  // namespace tv::framework
