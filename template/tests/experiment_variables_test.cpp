// Experiment variables on the template's start-up: how each kind reads a
// remote text (whatever the device's language), the wildcard patterns, the
// stored text of an earlier session and what happens to it when a key comes
// and goes, the variables the idle game makes and the ids they may have.
#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/startup/manager_root.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;

// The prefix is joined straight to a variable's id to form its preference key, so "ad_interval" is
// kept under "StoredExperimentsad_interval". The tests build the key by hand to look into the
// store itself, and to plant a text before start-up.
constexpr const char* kStored = "StoredExperiments";

// Each test brings the game up with BootStartup() and then works on the live managers. The
// accessors look the manager up again on every call, so they need a completed start-up but hold no
// pointer that a restart could leave stale.
class ExperimentVariablesTest : public TemplateStartupFixture {
 protected:
  // The device speaks German: a decimal comma and "." as the group separator.
  void German() {
    // The locale goes into the configuration before Restart(), and the tests call this ahead of
    // BootStartup(), because the start-up is what turns the device's locale into the current
    // culture.
    Config().device.locale_language = "de";
    Config().device.locale_country = "DE";
    Restart();
  }
  IdleTemplateExperimentManager& Experiments() {
    return framework::ManagerRoot::Find()->GetManager<IdleTemplateExperimentManager>();
  }
  TemplateAnalyticsManager& Analytics() { return framework::ManagerRoot::Find()->GetManager<TemplateAnalyticsManager>(); }
  // A remote configuration arrives; it reaches the manager through the main-thread queue.
  void Remote(const std::string& json) {
    platform::AnalyticsSdk::Of(engine()).PushRemoteConfig(json, true);
    // The steps give the queue time to deliver the configuration, so a caller can check values as
    // soon as this returns. Without them the checks would still see the old values.
    Step(2);
  }
};

// ---- reading remote texts -----------------------------------------------------------------

TEST_F(ExperimentVariablesTest, BooleanTextsAreTheFourWordsEachWayInAnyCaseAndNothingAround) {
  struct Case {
    // An empty optional means that Set() must refuse the text.
    const char* text;
    std::optional<bool> value;
  };
  // Blanks and line ends are not trimmed here, so " true" and "on\n" are refused. Numbers are read
  // more loosely: " -42 " is accepted in the number test below.
  const std::vector<Case> cases = {
      {"YES", true},     {"On", true},       {"1", true},      {"true", true},   {"TrUe", true},
      {"FALSE", false},  {"off", false},     {"0", false},     {"No", false},    {" true", std::nullopt},
      {"true ", std::nullopt}, {"t", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt}, {"y", std::nullopt},
      {"on\n", std::nullopt},
  };
  BootStartup();
  BooleanVariable& variable = Experiments().CreateBooleanVariable("flag", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    // Start from the opposite of what the text says, so that a parse shows.
    variable.Clear();
    // An empty optional does not equal false, so this branch runs only for the false words: "off"
    // starts at true and has to bring the value down. The true words and the refused texts start
    // at the default, false, so " true" would show if it were wrongly accepted.
    if (c.value == false) {
      ASSERT_TRUE(variable.Set("true"));
    }
    // Both are read after the set-up above, so a refused text is compared with the state just
    // before it and not with the previous row.
    const bool before = variable.Value();
    const std::string storedBefore = variable.StoredValueString();
    EXPECT_EQ(variable.Set(c.text), c.value.has_value());
    if (c.value) {
      EXPECT_EQ(variable.Value(), *c.value);
      EXPECT_EQ(variable.StoredValueString(), c.text) << "stored exactly as received";
    } else {
      EXPECT_EQ(variable.Value(), before);
      EXPECT_EQ(variable.StoredValueString(), storedBefore) << "a text that does not parse is not stored";
    }
  }
}

TEST_F(ExperimentVariablesTest, Vector2TextsAreTwoNumbersWithOrWithoutParenthesesOnAnyDevice) {
  struct Case {
    const char* text;
    std::optional<platform::Vector2> value;
  };
  // Nested parentheses, blanks, exponents and a missing leading zero are all accepted, but there
  // must be exactly two finite numbers. "1,5;2" has one comma, yet "5;2" is not a number, so the
  // whole text is refused.
  const std::vector<Case> cases = {
      {"(1.5, -2)", platform::Vector2{1.5f, -2.0f}},
      {"1.5,-2", platform::Vector2{1.5f, -2.0f}},
      {"((3,4))", platform::Vector2{3.0f, 4.0f}},
      {" 1e2 , .25 ", platform::Vector2{100.0f, 0.25f}},
      {"1,2,3", std::nullopt},
      {"(1.5)", std::nullopt},
      {"1.5,", std::nullopt},
      {",", std::nullopt},
      {"a,b", std::nullopt},
      {"1,5;2", std::nullopt},
      {"NaN,1", std::nullopt},
  };
  German();
  BootStartup();
  ASSERT_EQ(platform::Culture::Current().name(), "de-DE") << "the start-up set the device's culture";
  // No row parses to (7, 7), so seeing the default proves that nothing was taken from the text.
  Vector2Variable& variable = Experiments().CreateVector2Variable("offset", platform::Vector2{7.0f, 7.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clearing returns the variable to its default. Otherwise a refused text would leave the value
    // of the row before it, and the expected (7, 7) would not hold.
    variable.Clear();
    EXPECT_EQ(variable.Set(c.text), c.value.has_value());
    const platform::Vector2 expected = c.value.value_or(platform::Vector2{7.0f, 7.0f});
    EXPECT_FLOAT_EQ(variable.Value().x, expected.x);
    EXPECT_FLOAT_EQ(variable.Value().y, expected.y);
  }
}

// A German phone reads "1,5" as one and a half and "1.500" as fifteen hundred;
// remote values are written with a decimal point, so they are read as such.
TEST_F(ExperimentVariablesTest, RemoteNumbersUseTheDecimalPointAndNoGroupsWhateverTheDevicesLanguage) {
  struct Case {
    const char* text;
    std::optional<double> real;
    std::optional<std::int32_t> integer;
  };
  // The two kinds part on some rows: "1e3" is 1000 as a real but no integer, and 2147483648 is one
  // more than a 32-bit integer holds, so it is refused instead of wrapping round. "1.500" is 1.5,
  // where German grouping would make it 1500.
  const std::vector<Case> cases = {
      {"1.5", 1.5, std::nullopt},
      {"90", 90.0, 90},
      {" -42 ", -42.0, -42},
      {"+7", 7.0, 7},
      {"1e3", 1000.0, std::nullopt},
      {"1,5", std::nullopt, std::nullopt},
      {"1.500", 1.5, std::nullopt},
      {"1,000", std::nullopt, std::nullopt},
      {"2147483648", 2147483648.0, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"ninety", std::nullopt, std::nullopt},
      {"NaN", std::nullopt, std::nullopt},
  };
  German();
  BootStartup();
  ASSERT_EQ(platform::Culture::Current().name(), "de-DE");
  // No row holds -1, so this default marks a refused text for both variables.
  DoubleVariable& real = Experiments().CreateDoubleVariable("real", -1);
  IntegerVariable& integer = Experiments().CreateIntegerVariable("integer", -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    real.Clear();
    integer.Clear();
    EXPECT_EQ(real.Set(c.text), c.real.has_value());
    EXPECT_DOUBLE_EQ(real.Value(), c.real.value_or(-1));
    EXPECT_EQ(integer.Set(c.text), c.integer.has_value());
    EXPECT_EQ(integer.Value(), c.integer.value_or(-1));
  }
  // The template's own interval, through the remote configuration.
  Remote(R"({"ad_interval": "1.5"})");
  // With "." taken as a group separator this would be 15, and with the text refused it would be
  // 120, the default.
  EXPECT_DOUBLE_EQ(Experiments().AdvertInterval().Value(), 1.5);
  EXPECT_EQ(Prefs().GetString(std::string(kStored) + "ad_interval"), "1.5");
}

TEST_F(ExperimentVariablesTest, WildcardsMatchWholeTextsWithQuestionMarksAndStars) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // "?" takes exactly one character and "*" takes any run, even an empty one, so "US*" matches
  // "US". Case counts, and a dot is a plain dot. In "a*b*c" against "abbbc" the stars can take ""
  // and "bb"; "acb" fails because nothing ends it with a "c".
  const std::vector<Case> cases = {
      {"US*", "US_tier1", true}, {"US*", "US", true},      {"US*", "xUS", false}, {"us*", "US", false},
      {"?A", "BA", true},        {"?A", "A", false},       {"?A", "BAA", false},  {"a.b", "a.b", true},
      {"a.b", "aXb", false},     {"*", "", true},          {"*", "anything", true}, {"*tier*", "US_tier1", true},
      {"a*b*c", "abbbc", true},  {"a*b*c", "acb", false},  {"", "", false},       {"", "US", false},
  };
  BootStartup();
  WildcardVariable& variable = Experiments().CreateWildcardVariable("pattern", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
    variable.Set(c.pattern);
    EXPECT_EQ(variable.Compare(c.text), c.matches);
    // The static matcher knows only the two texts, while Compare() also needs a pattern to be set.
    // An empty pattern counts as none, so "" against "" must be false even if the matcher itself
    // would accept the pair.
    EXPECT_EQ(WildcardVariable::Matches(c.pattern, c.text) && variable.HasPattern(), c.matches);
  }
}

TEST_F(ExperimentVariablesTest, AClearedSegmentPatternDisablesNothingAgain) {
  BootStartup();
  WildcardVariable& segment = Experiments().InterstitalsDisabledSegment();
  EXPECT_FALSE(segment.Compare("T1")) << "no pattern by default";
  Remote(R"({"no_inter_seg": "T*"})");
  EXPECT_TRUE(segment.Compare("T1"));
  Remote(R"({})");
  // An empty configuration still counts as one: the key is absent from it, so the pattern of the
  // previous configuration is dropped.
  EXPECT_FALSE(segment.HasPattern());
  EXPECT_FALSE(segment.Compare("T1"));
}

// ---- stored texts and remote updates ------------------------------------------------------

TEST_F(ExperimentVariablesTest, ARemoteValueIsStoredThenRemovedWhenItsKeyGoes) {
  BootStartup();
  DoubleVariable& interval = Experiments().AdvertInterval();
  int changes = 0;
  // The handler is added after the start-up, so only changes made by the configurations below are
  // counted.
  interval.ValueHasChanged += [&changes] { ++changes; };
  EXPECT_DOUBLE_EQ(interval.Value(), 120);
  Remote(R"({"ad_interval": "90", "unknown_key": "5"})");
  EXPECT_DOUBLE_EQ(interval.Value(), 90);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Prefs().GetString(std::string(kStored) + "ad_interval"), "90");
  EXPECT_FALSE(Prefs().HasKey(std::string(kStored) + "unknown_key"));
  // Reported by id and variant; a key without a variable is not.
  EXPECT_EQ(Analytics().SafeExperiments().at("ad_interval"), "90");
  EXPECT_FALSE(Analytics().SafeExperiments().contains("unknown_key"));
  Remote(R"({"unknown_key": "5"})");
  // Each configuration replaces the one before. The key is absent from this one, so the value
  // falls from 90 to the default of 120.
  EXPECT_DOUBLE_EQ(interval.Value(), 120);
  EXPECT_EQ(changes, 1) << "going back to the default raises nothing";
  EXPECT_FALSE(Prefs().HasKey(std::string(kStored) + "ad_interval"));
}

TEST_F(ExperimentVariablesTest, TheLastSessionsTextAppliesUntilTheFirstRemoteConfiguration) {
  struct Case {
    const char* stored;
    double value;
  };
  // A text that no longer parses is ignored, and left where it is.
  for (const Case& c : {Case{"75", 75}, Case{"seventy", 60}, Case{"7,5", 60}}) {
    SCOPED_TRACE(c.stored);
    // Every case needs an empty store. The engine is destroyed before its preference folder is
    // deleted, and Restart() then opens a fresh one, so no text from the case before can be picked
    // up.
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    // The text has to be in the store before BootStartup(), as it stands for what an earlier
    // session left behind.
    Prefs().SetString(std::string(kStored) + "ad_blktme", c.stored);
    Prefs().Save();
    BootStartup();
    DoubleVariable& blockTime = Experiments().AdvertBlockTime();
    // "7,5" falls back to 60 because stored texts follow the same decimal-point rule as remote
    // ones.
    EXPECT_DOUBLE_EQ(blockTime.Value(), c.value);
    // The stored text is given back raw, so it can differ from the value in use: "seventy" is
    // stored while the variable says 60.
    EXPECT_EQ(blockTime.StoredValueString(), c.stored);
    // The first configuration of the session knows no such key: back to the default, text gone.
    Remote(R"({"ad_interval": "100"})");
    EXPECT_DOUBLE_EQ(blockTime.Value(), 60);
    EXPECT_FALSE(blockTime.HasStoredValue());
  }
}

TEST_F(ExperimentVariablesTest, AnUnparsableVariantKeepsTheValueAndTextButIsStillReported) {
  BootStartup();
  // The default is true, so this first moves the value away from it. Keeping false afterwards can
  // then be told apart from falling back to the default.
  Remote(R"({"bann_enab": "false"})");
  BooleanVariable& banners = Experiments().BannersEnabled();
  ASSERT_FALSE(banners.Value());
  Remote(R"({"bann_enab": "maybe"})");
  EXPECT_FALSE(banners.Value());
  EXPECT_EQ(banners.StoredValueString(), "false");
  // The report carries the text received, not the value in use, so here analytics says "maybe"
  // while the variable stays false.
  EXPECT_EQ(Analytics().SafeExperiments().at("bann_enab"), "maybe");
}

TEST_F(ExperimentVariablesTest, TheSameValueAgainStoresTheTextAndRaisesNothing) {
  BootStartup();
  BooleanVariable& banners = Experiments().BannersEnabled();
  int changes = 0;
  banners.ValueHasChanged += [&changes] { ++changes; };
  ASSERT_TRUE(banners.Value());
  // The result of Set() tells whether the text was parsed, not whether the value changed.
  EXPECT_TRUE(banners.Set("true"));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Prefs().GetString(std::string(kStored) + "bann_enab"), "true");
  EXPECT_TRUE(banners.Set("ON"));
  // "ON" replaces "true" in the store although both mean the same value, so the stored text
  // follows the latest accepted one.
  EXPECT_EQ(banners.StoredValueString(), "ON");
  EXPECT_TRUE(banners.Set("off"));
  EXPECT_EQ(changes, 1);
  // The value goes from false back to true here without an event, so a listener that mirrors the
  // value does not hear of a reset.
  banners.Clear();
  EXPECT_EQ(changes, 1) << "clearing raises nothing";
  EXPECT_TRUE(banners.Value());
}

// ---- the variables the game has -----------------------------------------------------------

TEST_F(ExperimentVariablesTest, TheIdleGameMakesTheTemplatesVariablesThenOneSwitchPerModeThenUnlocks) {
  // The third entry repeats the mode of the first under another hash and adds no switch, so three
  // entries give two "noex_" ids. The second one's id ends in its own hash, "stale". The scene and
  // the configuration must both be added before BootStartup().
  AddStartupScene(R"("embeddedData": { "experimentList": [
      { "hash": "", "mode": "ZonesHigherCost" },
      { "hash": "stale", "mode": "ZonesHigherCostWithBankFix" },
      { "hash": "again", "mode": "ZonesHigherCost" } ] })");
  AddRuntimeConfiguration(R"("deepLinkIdentifier": "workout",
      "experimentDefaults": { "advertsDisabled": true, "advertInterval": 45, "crossPromotionAdvertBlockTime": 7.5,
        "idleTemplateDefaults": { "unlocksBlockTime": 5 },
        "segmentDefaults": { "bannersDisabledSegment": "X*" } })");
  BootStartup();
  IdleTemplateExperimentManager& experiments = Experiments();
  ASSERT_TRUE(experiments.VariablesCreated());
  // ElementsAre checks the order as well as the ids: fifteen from the template, two switches, then
  // the unlocks variable, eighteen in all.
  EXPECT_THAT(experiments.VariableIds(),
              ElementsAre("ads_disab", "bann_enab", "inter_enab", "rvs_enab", "rvs_bypassed", "ad_interval",
                          "ad_blktme", "ad_blktme_1", "promo_durat", "promo_blktme", "pr_ad_blktme", "no_inter_seg",
                          "no_bann_seg", "no_rvs_seg", "byp_rvs_seg", "noex_3E2D22", "noex_stale", "unlks_blktme"));
  EXPECT_EQ(experiments.ExperimentSet().size(), 18u);
  // Defaults from the configuration; the rest keep the record's own.
  EXPECT_TRUE(experiments.AdvertsDisabled().Value());
  EXPECT_TRUE(experiments.BannersEnabled().Value());
  EXPECT_DOUBLE_EQ(experiments.AdvertInterval().Value(), 45);
  // The configuration above does not name this time, so 60 is the record's own default, while the
  // interval was changed from 120 to 45.
  EXPECT_DOUBLE_EQ(experiments.AdvertBlockTime().Value(), 60);
  EXPECT_DOUBLE_EQ(experiments.CrossPromotionAdvertBlockTime().Value(), 7.5);
  EXPECT_DOUBLE_EQ(experiments.UnlocksBlockTime().Value(), 5);
  EXPECT_TRUE(experiments.BannersDisabledSegment().Compare("X1"));
  EXPECT_FALSE(experiments.RewardedVideoBypassedSegment().HasPattern());

  // The disable switches: remotely settable, read by mode.
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  EXPECT_EQ(experiments.Initialiser(), &initialiser);
  EXPECT_EQ(experiments.GameManager(), &framework::ManagerRoot::Find()->GetManager<IdleGameManager>());
  const auto& list = initialiser.ExperimentList();
  // The scene's entries follow the built-in ones in the list, with ZonesHigherCost at index 2 and
  // ZonesHigherCostWithBankFix at index 3.
  EXPECT_FALSE(experiments.ExperimentDisabled(list[2]));
  Remote(R"({"noex_stale": "yes"})");
  // A mode's name and its list entry must give the same answer. Only the switch named in the
  // configuration turns on, so index 2 stays enabled.
  EXPECT_TRUE(experiments.ExperimentDisabled("ZonesHigherCostWithBankFix"));
  EXPECT_TRUE(experiments.ExperimentDisabled(list[3]));
  EXPECT_FALSE(experiments.ExperimentDisabled(list[2]));
  EXPECT_FALSE(experiments.ExperimentDisabled(list[0])) << "the built-in experiments have no switch";
  EXPECT_FALSE(experiments.ExperimentDisabled("Control 1"));
}

TEST_F(ExperimentVariablesTest, IdsAreAtMostTwelveCharactersAndUnique) {
  BootStartup();
  IdleTemplateExperimentManager& experiments = Experiments();
  // Twelve characters is the limit itself and is still accepted; the id below has one more.
  EXPECT_EQ(experiments.CreateIntegerVariable("twelve_chars", 3).Id(), "twelve_chars");
  try {
    experiments.CreateIntegerVariable("thirteen_chrs", 3);
    ADD_FAILURE() << "a thirteen-character id was accepted";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Experiment ID: thirteen_chrs: is too long. Maximum id length is 12");
  }
  // The length is refused before anything is registered, so a failed creation leaves no variable
  // behind.
  EXPECT_EQ(experiments.FindVariable("thirteen_chrs"), nullptr);
  // Ids are unique across kinds: a boolean cannot take an id that a double already holds.
  EXPECT_THROW(experiments.CreateBooleanVariable("ad_interval", false), DuplicateKeyException);
  EXPECT_DOUBLE_EQ(experiments.AdvertInterval().Value(), 120) << "the first keeps its place";
  // The game's variables take part in remote updates like the template's.
  StringVariable& text = experiments.CreateStringVariable("greeting", "hello");
  Remote(R"({"greeting": "Grüß dich"})");
  EXPECT_EQ(text.Value(), "Grüß dich");
}

}  // namespace
}  // namespace tv::tmpl::testing
