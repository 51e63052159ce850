/*
 * Reads the device's region and language, sorts regions into privacy groups and picks the culture
 * used for formatting. The platform locale and the culture are looked up once and kept in one
 * shared state, which a registered callback clears. Region and DeviceLanguage turn a platform
 * failure into a default, and Language lets a stored preference override the device. CultureInfo
 * builds on both through LanguageCode.
 */
#include "framework/localisation/locale.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/date_time.hpp"
#include "platform/device/locale.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/static_state.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

TV_TYPE(Locale, void, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

const std::string Locale::LogCategory = "Tarvolin.Locale";

namespace {

// Both pointers are borrowed, and null means not looked up yet.
struct LocaleState {
  const platform::Locale* androidLocaleObject = nullptr;
  const platform::Culture* cultureInfo = nullptr;
};

LocaleState& State() {
  // Registering inside the initialiser makes it happen once, on first use. The callback calls
  // State() itself, so it may run only after this initialisation has finished.
  static LocaleState state = [] {
    platform::StaticState::Register([] { State() = LocaleState{}; });
    return LocaleState{};
  }();
  return state;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}


constexpr std::array<std::string_view, 27> kEuRegions = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI",
                                                          "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
                                                          "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};

// Only the argument is upper-cased, so the listed codes must be upper case already: "gb" matches
// "GB", and an empty region matches nothing.
bool IsOneOf(std::string_view region, std::initializer_list<std::string_view> codes) {
  const std::string upper = Upper(std::string(region));
  return std::find(codes.begin(), codes.end(), upper) != codes.end();
}

}  // namespace

const platform::Locale& Locale::AndroidLocale() {
  LocaleState& state = State();
  if (!state.androidLocaleObject) {
    platform::Engine* engine = platform::Engine::TryCurrent();
    // Nothing has been stored at this point, so a later call tries again once an engine exists.
    if (!engine) throw tv::NotSupportedException("The default locale is not available.");
    state.androidLocaleObject = &engine->Device().Locale();
  }
  return *state.androidLocaleObject;
}

std::string Locale::LocaleGetRegion() { return AndroidLocale().Country(); }

std::string Locale::LocaleGetLanguage() { return AndroidLocale().Language(); }

std::string Locale::Region() {
  try {
    return Upper(LocaleGetRegion());
  } catch (...) {
    // No platform or no bridge: the default, silently.
    return DefaultRegion();
  }
}

std::string Locale::DeviceLanguage() {
  try {
    return platform::ToLowerInvariant(LocaleGetLanguage());
  } catch (...) {
    return DefaultLanguage();
  }
}

std::string Locale::Language() {
  // The device language is an argument here, so it is worked out on every call, even when the
  // preference is set.
  return platform::Engine::Current().Prefs().GetString(LanguageKey, DeviceLanguage());
}

void Locale::Language(const std::string& value) { platform::Engine::Current().Prefs().SetString(LanguageKey, value); }

bool Locale::IsEuRegion(std::string_view region) {
  const std::string upper = Upper(std::string(region));
  return std::find(kEuRegions.begin(), kEuRegions.end(), upper) != kEuRegions.end();
}

bool Locale::IsEeaRegion(std::string_view region) { return IsOneOf(region, {"IS", "LI", "NO"}) || IsEuRegion(region); }

bool Locale::IsDpa18Region(std::string_view region) { return IsOneOf(region, {"GB"}); }

// "GB" passes here through the first test although IsEeaRegion rejects it; "no" and "fr" pass
// through the second.
bool Locale::IsGdprRegion(std::string_view region) { return IsDpa18Region(region) || IsEeaRegion(region); }

bool Locale::IsCcpaRegion(std::string_view region) { return IsOneOf(region, {"US"}); }

const platform::Culture& Locale::CultureInfo() {
  LocaleState& state = State();
  if (state.cultureInfo) return *state.cultureInfo;
  const platform::Culture* culture = nullptr;
  try {
    // With language "fr" and region "CA" this asks for "fr-CA". Building the code inside the try
    // means that a failure there also ends in the default culture.
    culture = platform::Culture::TryGet(LanguageCode());
    if (culture) {
      // A culture that cannot format today's date is no use for display.
      const auto local = platform::Engine::Current().Clock().LocalNow().time_since_epoch();
      const double seconds = std::chrono::duration<double>(local).count();
      (void)platform::FormatDateTime(platform::DateTime::FromUnixSeconds(seconds, platform::DateTimeKind::Local), "F",
                                     *culture);
    }
  } catch (...) {
    // Formatting can throw after the culture was found, so the pointer must be cleared or the
    // unusable culture would be kept.
    culture = nullptr;
  }
  state.cultureInfo = culture ? culture : &platform::Culture::Get(DefaultLanguageCode());
  return *state.cultureInfo;
}

}  // namespace tv::framework
