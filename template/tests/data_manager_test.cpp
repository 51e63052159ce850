// The template's data manager: which language is active for a device and two
// tables, which table's text a key shows, what missing and broken tables do,
// and the authored tables themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/localisation/locale.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/engine.hpp"
#include "platform/testing/expect_throw.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/tests/template_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Languages = std::vector<std::pair<std::string, std::string>>;

// The kind is the type name the row is filed under and comes last because few tests care about it.
// The texts are pairs of language code and text, with codes such as "en-us" or "de".
TextRow Row(const std::string& key, std::vector<std::pair<std::string, std::string>> texts,
            std::string kind = "LocalisationTemplate") {
  // The members of TextRow come in the order kind, key, texts, which differs from the parameter
  // order above.
  return TextRow{std::move(kind), key, std::move(texts)};
}

// Copies the set into a vector in its own order, so that ElementsAre can check the order as well
// as the content.
std::vector<std::string> Codes(const platform::OrderedSet<std::string>& set) {
  return std::vector<std::string>(set.begin(), set.end());
}

// Tests add their tables and set the device before Start, because the manager reads both while it
// initialises. To try other tables, the engine is destroyed first and started again.
class DataManagerTest : public TemplateFixture {};

// A device language, what the two tables carry and which languages the
// template's rows name; the language the manager chooses.
struct LanguageCase {
  const char* name;
  const char* deviceLanguage;
  const char* deviceCountry;
  // Codes may carry a region. Each code becomes one text of a single row, and the table counts as
  // carrying the language of that text.
  std::vector<std::string> templateLanguages;  // texts of the template table
  std::vector<std::string> gameLanguages;      // texts of the game table
  Languages named;                             // language rows of the template table
  const char* language;
  const char* languageCode;
};

// Three conditions must hold together: a text in the template table, a text in the game table and
// a language row in the template table. If one fails, the manager falls back to "en" with "en-US".
TEST_F(DataManagerTest, TheDeviceLanguageIsActiveOnlyWhenBothTablesCarryItAndTheTemplateNamesIt) {
  const Languages enDe = {{"en", "English"}, {"de", "Deutsch"}};
  // The device's country is kept only along with its language: de with AT gives "de-AT", and en
  // with GB gives "en-GB" although the tables say "en-us". On the fall-back it is dropped, so a
  // German device in DE gets "en-US" and not "en-DE".
  const LanguageCase cases[] = {
      {"both carry it", "de", "DE", {"en-us", "de"}, {"en-us", "de"}, enDe, "de", "de-DE"},
      {"region kept", "de", "AT", {"en-us", "de"}, {"en-us", "de"}, enDe, "de", "de-AT"},
      {"game lacks it", "de", "DE", {"en-us", "de"}, {"en-us"}, enDe, "en", "en-US"},
      {"template lacks it", "de", "DE", {"en-us"}, {"en-us", "de"}, enDe, "en", "en-US"},
      {"not named", "de", "DE", {"en-us", "de"}, {"en-us", "de"}, {{"en", "English"}}, "en", "en-US"},
      {"a region's text counts for its language", "de", "CH", {"en-us", "de-ch"}, {"en-us", "de"}, enDe, "de",
       "de-CH"},
      {"english device", "en", "GB", {"en-us", "de"}, {"en-us", "de"}, enDe, "en", "en-GB"},
      {"unknown language", "xx", "DE", {"en-us", "de"}, {"en-us", "de"}, enDe, "en", "en-US"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> templateTexts, gameTexts;
    // The prefixes "t-" and "g-" keep the texts of the two tables distinct, for instance "t-de"
    // and "g-de".
    for (const std::string& code : c.templateLanguages) templateTexts.emplace_back(code, "t-" + code);
    for (const std::string& code : c.gameLanguages) gameTexts.emplace_back(code, "g-" + code);
    AddTemplateTable(c.named, {Row("loc_template_a", templateTexts)});
    AddGameTable({Row("loc_game_a", gameTexts)});
    Device(c.deviceLanguage, c.deviceCountry);
    Start();
    EXPECT_EQ(Data().Language(), c.language);
    EXPECT_EQ(Data().LanguageCode(), c.languageCode);
    // The next pass adds other tables and starts again, so the running engine has to go first.
    DestroyEngine();
  }
}

TEST_F(DataManagerTest, TheStoredLanguageWinsOverTheDeviceLanguage) {
  // The language rows are ordered en, fr, de, and the supported languages and the name map are
  // expected in that same order, not sorted by code.
  AddTemplateTable({{"en", "English"}, {"fr", "Français"}, {"de", "Deutsch"}},
                   {Row("loc_template_a", {{"en-us", "Hello"}, {"fr", "Bonjour"}, {"de", "Hallo"}})});
  AddGameTable({Row("loc_game_a", {{"en-us", "x"}, {"fr", "x"}, {"de", "x"}})});
  // German language with the country FR: nothing is stored yet, so "de" is chosen here, and the
  // same country later completes "fr" to "fr-FR".
  Device("de", "FR");
  Start();
  EXPECT_EQ(Data().Language(), "de");
  EXPECT_THAT(Codes(Data().SupportedLanguages()), ElementsAre("en", "fr", "de"));
  const auto names = Data().LanguageNameMap().Keys();
  EXPECT_THAT(std::vector<std::string>(names.begin(), names.end()), ElementsAre("en", "fr", "de"));
  EXPECT_EQ(Data().LanguageNameMap().at("fr"), "Français");

  framework::Locale::Language("fr");
  // The language is stored in Locale first; this call then makes the manager choose again and
  // translate with the new choice.
  Data().LanguageChanged();
  EXPECT_EQ(Data().Language(), "fr");
  EXPECT_EQ(Data().LanguageCode(), "fr-FR");
  EXPECT_EQ(Data().ConvertLocalisationText("loc_template_a"), "Bonjour");

  // A stored language the tables do not carry falls back to the default.
  framework::Locale::Language("it");
  // With "it" stored, the choice does not go back to the device's German: a stored language that
  // is not supported leads straight to the default, and the country FR is dropped with it.
  Data().UpdateLanguage();
  EXPECT_EQ(Data().Language(), "en");
  EXPECT_EQ(Data().LanguageCode(), "en-US");
  EXPECT_EQ(Data().ConvertLocalisationText("loc_template_a"), "Hello");
}

TEST_F(DataManagerTest, TheGameTableOverridesTheTemplateTableKeyByKey) {
  AddTemplateTable({{"en", "English"}, {"de", "Deutsch"}},
                   {Row("loc_shared", {{"en-us", "Template"}, {"de", "Vorlage"}}),
                    Row("loc_template_only", {{"en-us", "Only the template"}, {"de", "Nur die Vorlage"}}),
                    Row("loc_english_only", {{"en-us", "English text"}}, "LocalisationIdle")});
  // The shared key sits under LocalisationWorlds here and under LocalisationTemplate in the other
  // table. It still overrides, so the look-up goes by key alone and ignores the kind of row.
  AddGameTable({Row("loc_shared", {{"en-us", "Game"}, {"de", "Spiel"}}, "LocalisationWorlds"),
                Row("loc_game_only", {{"en-us", "Only the game"}, {"de", "Nur das Spiel"}})});
  Device("de", "DE");
  Start();
  struct Case {
    const char* key;
    const char* text;
  };
  // The active language is German. A key looks in the game table, then in the template table, and
  // an unknown key comes back unchanged, which also covers the empty key and one in other letter
  // case.
  const Case cases[] = {
      {"loc_shared", "Spiel"},
      {"loc_template_only", "Nur die Vorlage"},
      {"loc_game_only", "Nur das Spiel"},
      {"loc_english_only", "English text"},  // de-de, de, then en-us
      {"loc_unknown", "loc_unknown"},
      {"LOC_SHARED", "LOC_SHARED"},  // keys match exactly
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Data().ConvertLocalisationText(c.key), c.text) << c.key;
}

TEST_F(DataManagerTest, AMissingTableLeavesTranslationToTheOtherOrToTheKey) {
  // The game table is left out first, then the template table, then both, with a new start each
  // time.
  AddTemplateTable({{"en", "English"}}, {Row("loc_a", {{"en-us", "From the template"}})});
  Start();
  EXPECT_EQ(Data().GameLocalisationData(), nullptr);
  EXPECT_NE(Data().TemplateLocalisationData(), nullptr);
  EXPECT_EQ(Data().ConvertLocalisationText("loc_a"), "From the template");
  EXPECT_EQ(Data().ConvertLocalisationText("loc_b"), "loc_b");
  // Without both tables no language is supported: the default is active.
  EXPECT_TRUE(Data().SupportedLanguages().IsEmpty());
  EXPECT_EQ(Data().Language(), "en");
  EXPECT_EQ(Data().LanguageCode(), "en-US");
  DestroyEngine();

  // The file from the first part is removed while no engine runs, so the next start finds the game
  // table alone.
  Files().Remove("localisation/data_template_localisation.asset.json");
  AddGameTable({Row("loc_a", {{"en-us", "From the game"}})});
  Start();
  EXPECT_EQ(Data().TemplateLocalisationData(), nullptr);
  EXPECT_EQ(Data().ConvertLocalisationText("loc_a"), "From the game");
  EXPECT_EQ(Data().ConvertLocalisationText("loc_b"), "loc_b");
  DestroyEngine();

  Files().Remove("localisation/data_game_localisation.asset.json");
  Start();
  EXPECT_EQ(Data().ConvertLocalisationText("loc_a"), "loc_a");
  // The names come from the template table's language rows, so without that table the map is empty
  // rather than null.
  EXPECT_TRUE(Data().LanguageNameMap().IsEmpty());
}

TEST_F(DataManagerTest, TwoLanguageRowsWithOneCodeFailTheInitialisation) {
  // The two German rows have different names, which shows that it is the code that must be unique.
  AddTemplateTable({{"en", "English"}, {"de", "Deutsch"}, {"de", "German"}}, {Row("loc_a", {{"en-us", "A"}})});
  AddGameTable({Row("loc_a", {{"en-us", "A"}})});
  // Announced before Start, since the exception is reported during the start and not thrown to the
  // test; it is read back through ReportedExceptions.
  ExpectException("An item with the same key has already been added");
  Start();
  // An ASSERT, because the lines below index the first report and must not run on an empty list.
  ASSERT_EQ(ReportedExceptions().size(), 1u);
  EXPECT_THAT(ReportedExceptions()[0], HasSubstr("Key: de"));
  EXPECT_THAT(ReportedExceptions()[0], HasSubstr("localisation/data_template_localisation: language rows"));
  // The cycle stopped at the data manager.
  for (const std::string& name : framework::ManagerRoot::Find()->MappedManagerNames())
    EXPECT_NE(name, "TemplateUiManager");
}

TEST_F(DataManagerTest, AMalformedTableIsALoadErrorNamingFileObjectAndField) {
  AddTemplateTable({{"en", "English"}}, {Row("loc_a", {{"en-us", "A"}})});
  // The object "broken" has the number 7 where its list of texts belongs. The template table is
  // valid, so the report can only come from this one.
  Files().Add("localisation/data_game_localisation.asset.json",
              R"({"kind": "asset", "type": "LocalisationDataStorageAsset", "id": 1,
                  "fields": {"mapEntryList": [{"key": "LocalisationTemplate", "value": [{"ref": 2}]}]},
                  "objects": [{"id": 2, "type": "LocalisationTemplate", "name": "broken",
                               "fields": {"asset": {"ref": 1}, "key": "loc_a", "localisationList": 7}}]})");
  ExpectException("data_game_localisation");
  Start();
  ASSERT_EQ(ReportedExceptions().size(), 1u);
  const std::string message = ReportedExceptions()[0];
  EXPECT_THAT(message, HasSubstr("localisation/data_game_localisation.asset.json"));
  EXPECT_THAT(message, HasSubstr("broken"));
  EXPECT_THAT(message, HasSubstr("localisationList"));
}

TEST_F(DataManagerTest, ARepeatedKeyInATableFailsTheInitialisationNamingTheTable) {
  // A key may occur in both tables, where the game's text wins, but not twice within one. The
  // message says "text rows" here and "language rows" for a repeated language code.
  AddTemplateTable({{"en", "English"}}, {Row("loc_a", {{"en-us", "A"}}), Row("loc_a", {{"en-us", "B"}})});
  AddGameTable({Row("loc_b", {{"en-us", "B"}})});
  ExpectException("An item with the same key has already been added");
  Start();
  ASSERT_EQ(ReportedExceptions().size(), 1u);
  EXPECT_THAT(ReportedExceptions()[0], HasSubstr("localisation/data_template_localisation: text rows"));
}

TEST_F(DataManagerTest, ATableOfAnotherKindIsRefused) {
  // The asset is well formed but of another type, so the refusal must come from the type check,
  // and the message names the type that was wanted.
  Files().Add("localisation/data_template_localisation.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": []}})");
  ExpectException("data_template_localisation");
  Start();
  ASSERT_EQ(ReportedExceptions().size(), 1u);
  EXPECT_THAT(ReportedExceptions()[0], HasSubstr("LocalisationDataStorageAsset"));
}

TEST_F(DataManagerTest, RemoteDataIsNotSupported) {
  Start();
  // The call throws at once; the callback passed to it does nothing and is not what the test waits
  // for.
  EXPECT_THROW(Data().LoadRemoteData([] {}), NotImplementedException);
}

TEST_F(DataManagerTest, TheTablesGoWithTheManager) {
  AddTemplateTable({{"en", "English"}}, {Row("loc_a", {{"en-us", "A"}})});
  AddGameTable({Row("loc_a", {{"en-us", "B"}})});
  Start();
  // These handles turn false when their object is destroyed, which lets the test ask after the
  // engine is gone. Plain pointers would dangle at that point.
  platform::Ref<framework::LocalisationDataStorage> table(Data().TemplateLocalisationData());
  platform::Ref<framework::LocalisationDataStorage> game(Data().GameLocalisationData());
  ASSERT_TRUE(table && game);
  // Under the manager's own object, where the manager root keeps it across scenes.
  EXPECT_EQ(table->transform().parent(), &Data().transform());
  DestroyEngine();
  EXPECT_FALSE(table);
  EXPECT_FALSE(game);
}

// The repository's tables: English, every key the template's menus name, and
// the game's texts over the template's.
class AuthoredTablesTest : public TemplateFixture {
 protected:
  // Without the variable the fixture keeps its usual set-up and the test skips itself. With it,
  // the restart is needed for the new resource root to take effect.
  AuthoredTablesTest() {
    if (const char* root = std::getenv("TV_SOURCE_ROOT")) {
      Config().resourceRoot = std::filesystem::path(root) / "resources";
      Restart();
    }
  }
};

TEST_F(AuthoredTablesTest, TheTemplateAndGameTablesLoadAndTranslateInEnglish) {
  if (std::getenv("TV_SOURCE_ROOT") == nullptr) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  // A German device on purpose: the authored tables carry only English, so the choice must fall
  // back.
  Device("de", "DE");
  Start();
  ASSERT_NE(Data().TemplateLocalisationData(), nullptr);
  ASSERT_NE(Data().GameLocalisationData(), nullptr);
  EXPECT_THAT(Codes(Data().SupportedLanguages()), ElementsAre("en"));
  EXPECT_EQ(Data().Language(), "en");
  EXPECT_EQ(Data().LanguageCode(), "en-US");
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"loc_worlds_world_1", "City Streets"},  // the game's over the template's "World 1"
      {"loc_zones_zone2", "Zone 2"},
      {"loc_idle_product", "Heavier Burden"},
      {"loc_idle_outputrate", "Output Rate"},
      {"loc_idle_rate_title", "Enjoying the game?"},
      {"loc_ornaments_trophy", "Trophy"},
      {"loc_notifications_offline_1", "Your fans are waiting: come and collect your earnings!"},
  };
  for (const Case& c : cases) EXPECT_EQ(Data().ConvertLocalisationText(c.key), c.text) << c.key;
  // Every upgrade kind has a title.
  for (const char* kind : {"inputrate", "inputcapacity1", "inputcapacity2", "product", "processingrate",
                           "processingcapacity1", "processingcapacity2", "outputrate", "outputcapacity1",
                           "outputcapacity2", "deliveryrate", "deliverycapacity1", "deliverycapacity2"}) {
    // An untranslated key comes back as itself, so any text that differs from the key proves that
    // a title exists.
    const std::string key = std::string("loc_idle_") + kind;
    EXPECT_NE(Data().ConvertLocalisationText(key), key);
  }
}

}  // namespace
}  // namespace tv::tmpl::testing
