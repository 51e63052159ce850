/*
 * Checks how the device's language and country are found: by parsing a POSIX locale name, by
 * choosing among the environment's variables, and by letting configured codes override both. The
 * tests run from the parser alone up to a Locale with settings, and a missing code is filled in
 * separately from the other.
 */
#include "platform/device/locale.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tv::platform {
namespace {

struct ParseCase {
  const char* name;
  std::optional<LocaleCodes> expected;
};

TEST(LocaleTest, ParsesPosixLocaleNames) {
  // The part after a dot or an at sign is dropped. Accepted languages have two or three letters,
  // and countries two letters or three digits, as in es_419. A bare "de" is valid with an empty
  // country, but "de_" promises a country and is rejected.
  const ParseCase cases[] = {
      {"de_DE.UTF-8", LocaleCodes{"de", "DE"}},
      {"en_US", LocaleCodes{"en", "US"}},
      {"fr_CA.utf8@euro", LocaleCodes{"fr", "CA"}},
      {"sr_RS@latin", LocaleCodes{"sr", "RS"}},
      {"es_419.UTF-8", LocaleCodes{"es", "419"}},
      {"ast_ES", LocaleCodes{"ast", "ES"}},
      {"de", LocaleCodes{"de", ""}},
      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
      {"de_", std::nullopt},
      {"de_GERMANY", std::nullopt},
      {"../../etc/passwd", std::nullopt},
      {"d3_DE", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLocaleName(c.name), c.expected) << c.name;
}

struct EnvironmentCase {
  std::map<std::string, std::string> environment;
  const char* language;
  const char* country;
};

TEST(LocaleTest, ReadsTheEnvironmentInPrecedenceOrder) {
  // LC_ALL comes before LC_MESSAGES, and that before LANG. The first non-empty variable decides
  // even when its value cannot be used, so the search does not move on to a later one.
  const EnvironmentCase cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de", "DE"},
      {{{"LC_ALL", "fr_CA.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "fr", "CA"},
      {{{"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}}, "it", "IT"},
      {{{"LC_ALL", ""}, {"LANG", "pt_BR.utf8"}}, "pt", "BR"},  // empty counts as unset
      {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "en", "US"},      // the C locale decides: fallback
      {{{"LANG", "nl"}}, "nl", "US"},                          // no country: its fallback alone
      {{{"LANG", "garbage!"}}, "en", "US"},
      {{}, "en", "US"},
  };
  for (const auto& c : cases) {
    DeviceConfig config;
    config.environment = FixedEnvironment(c.environment);
    CallLog log;
    Locale locale(config, log);
    EXPECT_EQ(locale.Language(), c.language) << testing::PrintToString(c.environment);
    EXPECT_EQ(locale.Country(), c.country) << testing::PrintToString(c.environment);
  }
}

TEST(LocaleTest, SettingsWinOverTheEnvironmentOneCodeAtATime) {
  DeviceConfig config;
  config.environment = FixedEnvironment({{"LANG", "de_DE.UTF-8"}});
  config.locale_country = "CA";
  CallLog log;
  // One code is configured and one is not: CA comes from the setting and de from LANG, so the two
  // need not belong to the same locale.
  Locale mixed(config, log);
  EXPECT_EQ(mixed.Country(), "CA");
  EXPECT_EQ(mixed.Language(), "de");

  config.locale_country = "";  // an empty country is the device's answer, not a gap to fill
  config.locale_language = "fr";
  // A second Locale is built from the changed config. It writes to the same log as the first,
  // which is why four queries are listed below.
  Locale set(config, log);
  EXPECT_EQ(set.Country(), "");
  EXPECT_EQ(set.Language(), "fr");
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"Locale.Country", "Locale.Language", "Locale.Country",
                                                   "Locale.Language"}));
}

}  // namespace
}  // namespace tv::platform
