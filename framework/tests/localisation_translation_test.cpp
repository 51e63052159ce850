/*
 * Builds localisation tables as JSON assets, loads them through the engine's resources and checks
 * lookup, fallback, supported codes and the handling of repeated entries. A test describes its
 * table as Rows; LoadTable turns them into asset text, and Table puts the loaded asset on a
 * component. A language must be set before Translate, which then tries the active code, its
 * shorter forms and en-us in turn. Maps are built when first read, so a repeated key surfaces
 * there and not at loading.
 */
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/localisation/localisation_data_storage.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;  // language, translation
using Rows = std::vector<std::pair<std::string, Texts>>;           // key, texts

// Writes a table of "framework" text rows, in order, and loads it.
class LocalisationTableTest : public platform::testing::EngineFixture {
 protected:
  // LoadTable needs a running engine for its resources, so the boot comes before any test body.
  LocalisationTableTest() { Boot(); }

  platform::AssetRef<LocalisationDataStorageAsset> LoadTable(const Rows& rows) {
    std::string refs;
    std::string objects;
    // Id 1 is the table asset itself, which each row points back to, so the rows count from 2.
    int id = 2;
    for (const auto& [key, texts] : rows) {
      std::string list;
      for (const auto& [language, translation] : texts) {
        if (!list.empty()) list += ", ";
        // Texts go in without escaping, so keys, languages and translations given here must not
        // contain quotes or backslashes.
        list += R"({"language": ")" + language + R"(", "translation": ")" + translation + R"("})";
      }
      // refs and objects grow together, so testing one tells whether both need a separator.
      if (!refs.empty()) refs += ", ", objects += ",\n";
      refs += R"({"ref": )" + std::to_string(id) + "}";
      // The first row gives {"ref": 2} here and an object with id 2 named r2 below. The list of
      // refs fixes the row order, which decides which of two equal keys comes first.
      objects += R"({"id": )" + std::to_string(id) + R"(, "type": "LocalisationDataStorageFramework", "name": "r)" +
                 std::to_string(id) + R"(", "fields": {"asset": {"ref": 1}, "key": ")" + key +
                 R"(", "localisationList": [)" + list + "]}}";
      ++id;
    }
    // A new name for each call, table1 then table2, lets one test load several tables without
    // using a path twice.
    const std::string name = "localisation/table" + std::to_string(++tables_);
    Files().Add(name + ".asset.json",
                R"({"kind": "asset", "type": "LocalisationDataStorageAsset", "id": 1, "fields": {"mapEntryList": [)"
                R"({"key": "LocalisationDataStorageFramework", "value": [)" +
                    refs + "]}]},\n\"objects\": [" + objects + "]}");
    return engine().GetResources().Load<LocalisationDataStorageAsset>(name);
  }

  LocalisationDataStorage& Table(const Rows& rows) {
    auto& storage = *platform::SceneObject::Create("Texts")->AddComponent<LocalisationDataStorage>();
    storage.SetAsset(LoadTable(rows));
    return storage;
  }

 private:
  int tables_ = 0;
};

TEST_F(LocalisationTableTest, TranslationFollowsTheFallbackChain) {
  // loc_a has a text at several steps of the chain, loc_b lacks en-us, loc_c has only en, and
  // loc_d has an empty en-us text with a German one ahead of it.
  LocalisationDataStorage& table = Table({
      {"loc_a", {{"en-us", "Hello"}, {"fr", "Bonjour"}, {"fr-ca", "Allo"}}},
      {"loc_b", {{"fr", "Seulement"}}},
      {"loc_c", {{"en", "Only en"}}},
      {"loc_d", {{"en-us", ""}, {"de", "Leer"}}},
  });
  EXPECT_THROW_KIND_MSG(table.Translate("loc_a"), InvalidOperationException, "The language has not been set");

  table.SetLanguage("fr-CA");
  EXPECT_EQ(table.ActiveLanguage(), "fr-ca");
  EXPECT_EQ(table.Translate("loc_a"), "Allo");
  table.SetLanguage("fr-FR");
  EXPECT_EQ(table.Translate("loc_a"), "Bonjour");  // fr-fr, then fr
  table.SetLanguage("de-DE");
  EXPECT_EQ(table.Translate("loc_a"), "Hello");  // de-de, de, en-us
  // The French text is not on the path de-de, de, en-us. The message names the active language,
  // not the last one tried.
  EXPECT_EQ(table.Translate("loc_b"), "Missing: de-de: loc_b");
  EXPECT_EQ(table.Translate("loc_d"), "Leer");
  // A key the table lacks comes back as it is; keys match exactly.
  EXPECT_EQ(table.Translate("loc_zzz"), "loc_zzz");
  EXPECT_EQ(table.Translate("LOC_A"), "LOC_A");

  // en-us is the end of the chain: it never tries en.
  table.SetLanguage("en-US");
  EXPECT_EQ(table.Translate("loc_c"), "Missing: en-us: loc_c");
  EXPECT_EQ(table.Translate("loc_d"), "");  // an empty translation is found
  table.SetLanguage("en-GB");
  // en-gb shortens to en before it reaches en-us, so it finds the text that en-us itself could
  // not.
  EXPECT_EQ(table.Translate("loc_c"), "Only en");
}

TEST_F(LocalisationTableTest, SupportedCodesOfATableComeFromItsRows) {
  LocalisationDataStorage& table = Table({
      {"loc_a", {{"en-gb", "Hi"}, {"fr", "Salut"}, {"zh-hant-tw", "x"}}},
      {"loc_b", {{"en-us", "Hi"}, {"xx", "?"}, {"pt-br", "Oi"}}},
  });
  // Each code is cut to its supported form and listed once, in order of first appearance: en-gb
  // gives en, zh-hant-tw gives zh-hant, and pt-br gives pt. The later en-us is en again and adds
  // nothing; xx has no supported form and is left out.
  const auto codes = table.Localisations();
  EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.end()),
            (std::vector<std::string>{"en", "fr", "zh-hant", "pt"}));
}

TEST_F(LocalisationTableTest, RepeatedKeyFailsAtTheEntryAndKeepsThePartialMap) {
  LocalisationDataStorage& table = Table({
      {"loc_a", {{"en-us", "A"}}},
      {"loc_b", {{"en-us", "B"}}},
      {"loc_a", {{"en-us", "Again"}}},
      {"loc_c", {{"en-us", "C"}}},
  });
  // loc_a and loc_b are in the map when the third row throws, and loc_c is never reached.
  EXPECT_THROW(table.Map(), DuplicateKeyException);
  // Later reads return what was made before the repeated key, without building again.
  EXPECT_EQ(table.Map().Count(), 2u);
  table.SetLanguage("en-us");
  EXPECT_EQ(table.Translate("loc_a"), "A");
  // The row exists in the asset but not in the partial map, so it is treated as an unknown key and
  // comes back as it is.
  EXPECT_EQ(table.Translate("loc_c"), "loc_c");
}

TEST_F(LocalisationTableTest, RepeatedLanguageInARowFailsTheSameWay) {
  auto asset = LoadTable({{"loc_a", {{"en-us", "A"}, {"fr", "Un"}, {"en-us", "Again"}, {"de", "Ein"}}}});
  auto rows = asset->GetDataStorageList<LocalisationDataStorageNode>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_THROW(rows[0]->Map(), DuplicateKeyException);
  // en-us and fr were entered before the repeat. The German text after it is lost, and en-us keeps
  // its first value.
  EXPECT_EQ(rows[0]->Map().Count(), 2u);
  EXPECT_EQ(rows[0]->Map().at("en-us"), "A");
}

TEST_F(LocalisationTableTest, CheckReportsWhatBreaksAnAuthoredTable) {
  auto asset = LoadTable({
      {"loc_a", {{"en-us", "A"}}},
      {"loc_a", {{"en-us", "A2"}}},
      {"loc_b", {{"en", "B"}, {"fr", "B"}, {"fr", "B2"}}},
  });
  // Unlike Map, the check goes on after a problem and reports them all in row order. The en text
  // of loc_b does not stand in for en-us, because the chain ends there without trying en.
  EXPECT_THAT(CheckLocalisationTable(*asset),
              ::testing::ElementsAre("row \"loc_a\": the key is repeated",
                                     "row \"loc_b\": the language \"fr\" is repeated",
                                     "row \"loc_b\": no \"en-us\" text, so some languages show \"Missing: \""));
  EXPECT_THAT(CheckLocalisationTable(*LoadTable({{"loc_a", {{"en-us", "A"}, {"fr", "Un"}}}})), ::testing::IsEmpty());
}

TEST(LocalisationCodeTest, ValidCodeIsTheLongestSupportedPrefix) {
  // Prefixes are compared by characters, not by hyphenated parts, so "cat" gives ca. The longest
  // match wins, so zh-hant-tw gives zh-hant rather than zh, and "e" is too short for any code.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ZH-Hant-TW", "zh-hant"}, {"zh-hans-cn", "zh-hans"}, {"zh-TW", "zh"}, {"cat", "ca"},
      {"pt-br", "pt"},           {"en-gb", "en"},           {"nb-NO", "nb"}, {"he", "he"},
      {"xx-YY", ""},             {"", ""},                  {"e", ""},
  };
  for (const auto& [id, expected] : cases) {
    // Starts with a leftover value to show that a failed search clears the result instead of
    // leaving it.
    std::string code = "stale";
    EXPECT_EQ(LocalisationDataStorage::GetValidLocalisationCode(id, code), !expected.empty()) << id;
    EXPECT_EQ(code, expected) << id;
  }
}

TEST(LocalisationCodeTest, FallbackDropsTheLastPartThenEndsAtUsEnglish) {
  // One step drops one part: zh-hans-cn becomes zh-hans, not zh. A code with nothing left to drop
  // goes to en-us, and en-us has no fallback.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"fr-fr", "fr"}, {"zh-hans-cn", "zh-hans"}, {"fr", "en-us"}, {"en-gb", "en"}, {"en", "en-us"},
      {"en-us", std::nullopt}, {"en-US", "en"},  // compared exactly: only the lower-case code ends the chain
  };
  for (const auto& [code, expected] : cases) {
    std::string fallback;
    EXPECT_EQ(LocalisationDataStorage::TryGetFallbackLanguageCode(code, fallback), expected.has_value()) << code;
    // With no fallback only the returned false counts; the content of fallback is not checked.
    if (expected) {
      EXPECT_EQ(fallback, *expected) << code;
    }
  }
}

TEST_F(LocalisationTableTest, LanguageRowShowsCodeAndName) {
  LocalisationDataStorageLanguage language;
  language.code = "fr";
  language.languageName = "Français";
  EXPECT_EQ(language.GetDisplayName(0, {}), "fr (Français)");
  EXPECT_EQ(language.StorageIdentifier(), "LocalisationDataStorageLanguage");
}

}  // namespace
}  // namespace tv::framework::testing
