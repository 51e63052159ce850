// The device's default locale: its language and country codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/device/call_log.hpp"
#include "platform/device/device_config.hpp"

namespace tv::platform {

struct LocaleCodes {
  std::string language;  // empty when the name gives none
  std::string country;
  friend bool operator==(const LocaleCodes&, const LocaleCodes&) = default;
};

// A POSIX locale name, "language[_COUNTRY][.codeset][@modifier]": "de_DE.UTF-8" gives de and DE,
// "de" gives de and no country. "C", "POSIX", empty or malformed names give none.
std::optional<LocaleCodes> ParseLocaleName(std::string_view name);

class Locale {
 public:
  static constexpr std::string_view kFallbackCountry = "US";
  static constexpr std::string_view kFallbackLanguage = "en";

  // Each code comes from its setting, else from the first of LC_ALL, LC_MESSAGES and LANG that is
  // set, else the fallback. Read once: the device's locale is fixed for the run.
  Locale(const DeviceConfig& config, CallLog& log);

  // NotSupportedException when the config says the query fails.
  std::string Country() const;
  std::string Language() const;

 private:
  CallLog& log_;
  bool fails_ = false;
  std::string country_;
  std::string language_;
};

}  // namespace tv::platform
