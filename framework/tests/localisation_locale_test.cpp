/*
 * Checks the language, region and culture that Locale reports, the key and code helpers, and the
 * caching done by LocalisationString. Tests that depend on a device call DeviceLocale first,
 * because the locale is fetched once per engine and only a restart brings in another. Region codes
 * and key formatting are tested as plain functions with no engine. The string tests use
 * CountingConverter, whose answers carry its current language, so a cached text can be told from a
 * fresh one.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/localisation/locale.hpp"
#include "framework/localisation/localisation_helper.hpp"
#include "framework/localisation/localisation_string.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {
namespace {

class LocaleTest : public platform::testing::EngineFixture {
 protected:
  // Copies the current device settings and replaces just the locale part, so the rest of the
  // device stays as configured. With fails set, the query itself fails even though a language and
  // country are present.
  void DeviceLocale(std::string language, std::string country, bool fails = false) {
    platform::DeviceConfig device = Config().device;
    device.locale_language = std::move(language);
    device.locale_country = std::move(country);
    device.locale_query_fails = fails;
    Restart(device);
  }
};

TEST_F(LocaleTest, DeviceLocaleGivesLanguageRegionAndTheirJoinedForms) {
  // Given in the wrong case on purpose: the language is lowered and the region raised. The
  // language code joins them with a hyphen, the identifier with an underscore.
  DeviceLocale("FR", "ca");
  EXPECT_EQ(Locale::DeviceLanguage(), "fr");
  EXPECT_EQ(Locale::Language(), "fr");
  EXPECT_EQ(Locale::Region(), "CA");
  EXPECT_EQ(Locale::LanguageCode(), "fr-CA");
  EXPECT_EQ(Locale::Identifier(), "fr_CA");
}

TEST_F(LocaleTest, LanguagePreferenceIsReadOnEveryAccess) {
  DeviceLocale("fr", "CA");
  EXPECT_EQ(Locale::Language(), "fr");
  // Written straight to the store, past Locale, so a language remembered from the read above would
  // still show as fr.
  engine().Prefs().SetString("Locale_Language", "de");
  EXPECT_EQ(Locale::Language(), "de");
  EXPECT_EQ(Locale::LanguageCode(), "de-CA");
  Locale::Language("it");
  EXPECT_EQ(engine().Prefs().GetString("Locale_Language"), "it");
  EXPECT_EQ(Locale::Identifier(), "it_CA");
  // The device's own language is not touched by the preference.
  EXPECT_EQ(Locale::DeviceLanguage(), "fr");
}

TEST_F(LocaleTest, FailingLocaleQueryFallsBackToUsEnglish) {
  // The device has usable values, fr and CA, so US and en below can come only from the fallback.
  DeviceLocale("fr", "CA", true);
  EXPECT_EQ(Locale::Region(), "US");
  EXPECT_EQ(Locale::DeviceLanguage(), "en");
  EXPECT_EQ(Locale::LanguageCode(), "en-US");
  EXPECT_TRUE(Locale::CcpaRegion());
  EXPECT_FALSE(Locale::GdprRegion());
  // A failed query is an expected case and leaves no error in the log.
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LocaleTest, EmptyCountryStaysEmptyAndPassesNoRegionTest) {
  DeviceLocale("en", "");
  // An empty country is an answer, not a failure, so it does not turn into US. The identifier
  // keeps its separator with nothing after it.
  EXPECT_EQ(Locale::Region(), "");
  EXPECT_EQ(Locale::Identifier(), "en_");
  EXPECT_FALSE(Locale::EuRegion());
  EXPECT_FALSE(Locale::GdprRegion());
  EXPECT_FALSE(Locale::CcpaRegion());
}

TEST_F(LocaleTest, LocaleIsFetchedOncePerEngine) {
  DeviceLocale("fr", "CA");
  // This read makes the first engine fetch its locale; without it the second engine would have no
  // earlier value to be confused with.
  EXPECT_EQ(Locale::Region(), "CA");
  // A new engine starts from its own device.
  DeviceLocale("de", "AT");
  EXPECT_EQ(Locale::Region(), "AT");
  EXPECT_TRUE(Locale::EuRegion());
}

TEST(LocaleRegionTest, PrivacyRegionsByRegionCode) {
  struct Case {
    std::string region;
    bool eu, eea, dpa18, gdpr, ccpa;
  };
  // Case does not matter, but the whole string must match, so "USA" and " GB" pass no test. In
  // each row gdpr holds exactly when eea or dpa18 does: GB gets it through dpa18 alone, NO through
  // eea alone.
  const std::vector<Case> cases = {
      {"gb", false, false, true, true, false}, {"GB", false, false, true, true, false},
      {"NO", false, true, false, true, false}, {"is", false, true, false, true, false},
      {"LI", false, true, false, true, false}, {"fr", true, true, false, true, false},
      {"SE", true, true, false, true, false},  {"bg", true, true, false, true, false},
      {"us", false, false, false, false, true}, {"CH", false, false, false, false, false},
      {"", false, false, false, false, false},  {"USA", false, false, false, false, false},
      {"UK", false, false, false, false, false}, {" GB", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Locale::IsEuRegion(c.region), c.eu) << c.region;
    EXPECT_EQ(Locale::IsEeaRegion(c.region), c.eea) << c.region;
    EXPECT_EQ(Locale::IsDpa18Region(c.region), c.dpa18) << c.region;
    EXPECT_EQ(Locale::IsGdprRegion(c.region), c.gdpr) << c.region;
    EXPECT_EQ(Locale::IsCcpaRegion(c.region), c.ccpa) << c.region;
  }
}

TEST(LocaleRegionTest, EuHasItsTwentySevenMembers) {
  // Tries all 26 x 26 = 676 two-letter codes, so one extra or missing member shows even if the
  // rows above do not name it.
  int members = 0;
  for (char a = 'A'; a <= 'Z'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b) members += Locale::IsEuRegion(std::string{a, b}) ? 1 : 0;
  EXPECT_EQ(members, 27);
}

TEST_F(LocaleTest, CultureIsMadeOnceForTheLanguageCode) {
  DeviceLocale("fr", "FR");
  const platform::Culture& culture = Locale::CultureInfo();
  EXPECT_EQ(culture.name(), "fr-FR");
  Locale::Language("de");
  // Comparing addresses shows that the very same object comes back: a later change of language
  // does not remake the culture.
  EXPECT_EQ(&Locale::CultureInfo(), &culture);
}

TEST_F(LocaleTest, CultureThatCannotBeMadeIsUsEnglish) {
  DeviceLocale("fr", "FR");
  // Must come before the first CultureInfo call on this engine, since the culture is made once and
  // then kept.
  Locale::Language("not a language");
  EXPECT_EQ(Locale::CultureInfo().name(), "en-US");
}

TEST(LocalisationHelperTest, KeysArePrefixedAndLowerCased) {
  EXPECT_EQ(LocalisationHelper::FormatLocalisationKey("Start_Button"), "loc_start_button");
  EXPECT_EQ(LocalisationHelper::FormatLocalisationKey("idle", "Offline_Title"), "loc_idle_offline_title");
  // The sheet is taken as given.
  EXPECT_EQ(LocalisationHelper::FormatLocalisationKey("Idle", "X"), "loc_Idle_x");
}

TEST(LocalisationHelperTest, SupportedCodesAreTheThirtyFourInOrder) {
  const auto codes = LocalisationHelper::SupportedLocalisationKeys();
  ASSERT_EQ(codes.Count(), 34u);
  EXPECT_EQ(*codes.begin(), "en");
  EXPECT_TRUE(codes.Contains("zh-hans"));
  EXPECT_TRUE(codes.Contains("zh-hant"));
  EXPECT_TRUE(codes.Contains("nb"));
  // Norwegian is listed as nb, not no, and the regional en-us is covered by plain en.
  EXPECT_FALSE(codes.Contains("no"));
  EXPECT_FALSE(codes.Contains("en-us"));
  // A new set each time: changing one leaves the next read whole.
  auto changed = LocalisationHelper::SupportedLocalisationKeys();
  changed.Remove("en");
  EXPECT_TRUE(LocalisationHelper::SupportedLocalisationKeys().Contains("en"));
}

// Answers "[language]key" and counts its calls.
class CountingConverter : public ILocalisationConverter {
 public:
  std::string Language() override { return language; }
  std::string LanguageCode() override { return language + "-XX"; }
  std::string ConvertLocalisationText(const std::string& key) override {
    ++calls;
    return "[" + language + "]" + key;
  }
  // Public so that a test can switch the language between two reads and see whether the converter
  // was asked again.
  std::string language = "fr";
  int calls = 0;
};

TEST(LocalisationStringTest, WithoutConverterShowsStarredKeyUncached) {
  LocalisationString text = std::string("loc_title");
  // The star marks a key shown for want of a converter.
  EXPECT_EQ(text.Value(), "*loc_title");
  CountingConverter converter;
  text.Initialise(&converter);
  // Nothing was cached before, so the converter is asked now.
  EXPECT_EQ(std::string(text), "[fr]loc_title");
}

TEST(LocalisationStringTest, TranslationIsCachedUntilKeyCopyOrRefresh) {
  CountingConverter converter;
  LocalisationString text(&converter, "loc_a");
  EXPECT_EQ(text.Value(), "[fr]loc_a");
  converter.language = "de";
  // The converter would now answer in German, so the French text and the single call both show
  // that the cache was used.
  EXPECT_EQ(text.Value(), "[fr]loc_a");
  EXPECT_EQ(converter.calls, 1);

  text.Refresh();
  EXPECT_EQ(text.Value(), "[de]loc_a");
  text.Key("loc_b");
  EXPECT_EQ(text.Value(), "[de]loc_b");
  // The source has no converter. Only its key is taken over, and the cached text of loc_b is
  // dropped.
  text.Copy(LocalisationString("loc_c"));
  EXPECT_EQ(text.Key(), "loc_c");
  EXPECT_EQ(text.Converter(), &converter);  // Copy keeps its own converter
  EXPECT_EQ(text.Value(), "[de]loc_c");
  // One call each for the first read, the refresh, the new key and the copy. The repeated read
  // added none.
  EXPECT_EQ(converter.calls, 4);
}

TEST(LocalisationStringTest, InitialiseKeepsAnEarlierTranslationUntilRefresh) {
  CountingConverter french;
  CountingConverter german;
  german.language = "de";
  LocalisationString text(&french, "loc_a");
  EXPECT_EQ(text.Value(), "[fr]loc_a");
  text.Initialise(&german);
  // Changing the converter does not drop the cached text, so the old language shows until Refresh.
  EXPECT_EQ(text.Value(), "[fr]loc_a");
  text.Refresh();
  EXPECT_EQ(text.Value(), "[de]loc_a");

  LocalisationString other("loc_b");
  // Initialising from another string takes over its converter, here the German one, and leaves the
  // key loc_b alone.
  other.Initialise(text);
  EXPECT_EQ(other.Value(), "[de]loc_b");
}

TEST(LocalisationHelperTest, LocaliseKeyFormatsThenConverts) {
  CountingConverter converter;
  EXPECT_EQ(LocalisationHelper::LocaliseKey(converter, "Hello"), "[fr]loc_hello");
}

}  // namespace
}  // namespace tv::framework::testing
