// The configuration assets start-up reads and the logo splash: a fresh runtime
// configuration on every read, the secrets from a local file or the
// environment (never from the repository), load errors that name the file,
// the object and the field, and the splash's translations and boot error.
#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/localisation/locale.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/text.hpp"
#include "template/configuration/runtime_configuration.hpp"
#include "template/configuration/runtime_secrets.hpp"
#include "template/configuration/template_configuration.hpp"
#include "template/startup/logo_splash.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// The engine is booted once per test, but the tests swap assets and secrets after the boot: they
// put another file under the same path, or set a variable, and read again. This works only because
// GetInstance goes back to the stored asset on each call.
class ConfigurationTest : public TemplateStartupFixture {
 protected:
  ConfigurationTest() { BootEmpty(); }

  // Each call overwrites the same file, so a later case replaces the text of the one before, and
  // points the file variable at it. The path is returned so that a test can look for it in an
  // error message.
  std::string WriteSecrets(const std::string& text) {
    const std::filesystem::path file = scratch / "my-secrets.json";
    // The stream is a temporary that closes at the semicolon, so the whole text is on disk before
    // a configuration read opens the file.
    std::ofstream(file) << text;
    environment.Set(RuntimeSecrets::FileVariable, file.string());
    return file.string();
  }
  // Turns the outcome of a read into text. Catching std::exception keeps the helper independent of
  // which error type the asset loader or the secrets reader throws.
  std::string LoadError() {
    try {
      RuntimeConfiguration::GetInstance();
    } catch (const std::exception& error) {
      return error.what();
    }
    // This text contains none of the parts the callers look for, so a load that wrongly succeeds
    // fails their HasSubstr checks.
    return "no error";
  }
};

TEST_F(ConfigurationTest, EveryReadIsAFreshCopyOfTheStoredAsset) {
  platform::AssetRef<RuntimeConfiguration> first = RuntimeConfiguration::GetInstance();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->deepLinkIdentifier, "workout");
  // The scheme is the prefix "kx" followed by the identifier: "kx" + "workout" gives "kxworkout".
  EXPECT_EQ(first->DeepLinkScheme(), "kxworkout");
  EXPECT_EQ(first->logoSplashPrefab, "LogoSplash/prefab_logosplash");
  // One top-level field and one field of a nested record are changed, so a copy that shared its
  // nested records with the stored asset would show up in the second read.
  first->deepLinkIdentifier = "changed";
  first->advertConfiguration.rewardedIdAndroid = "changed";
  platform::AssetRef<RuntimeConfiguration> second = RuntimeConfiguration::GetInstance();
  // Both references are still held here, so the addresses cannot be equal or different merely
  // because memory was freed and used again.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(second->deepLinkIdentifier, "workout");
  EXPECT_EQ(second->AdvertConfiguration().rewardedIdAndroid, "placeholder");
  EXPECT_EQ(second->experimentDefaults.advertInterval, 120);
  EXPECT_EQ(second->experimentDefaults.idleTemplateDefaults.unlocksBlockTime, 60);
}

TEST_F(ConfigurationTest, UnauthoredFieldsKeepTheirDefaults) {
  // The new asset replaces the stored one as a whole and is not merged with it: the identifier
  // "workout" is gone afterwards, and each field but supportEmail has to come from its default.
  AddRuntimeConfiguration(R"("supportEmail": "help@example.com")");
  platform::AssetRef<RuntimeConfiguration> configuration = RuntimeConfiguration::GetInstance();
  EXPECT_EQ(configuration->deepLinkIdentifier, "");
  EXPECT_EQ(configuration->DeepLinkScheme(), "kx") << "an empty identifier leaves the prefix alone";
  EXPECT_EQ(configuration->logoSplashPrefab, RuntimeConfiguration::DefaultLogoSplashPrefab);
  EXPECT_TRUE(configuration->gameSettings.showSettings);
  EXPECT_FALSE(configuration->gameSettings.enableMusic);
  EXPECT_TRUE(configuration->experimentDefaults.bannersEnabled);
  EXPECT_EQ(configuration->experimentDefaults.firstSessionAdvertBlockTime, 120);
  EXPECT_EQ(configuration->experimentDefaults.segmentDefaults.interstitialsDisabledSegment, "");
  EXPECT_EQ(configuration->bannerVisibility, RuntimeConfiguration::BannerVisibility::Always);
  // Built directly rather than loaded, so the key read here is the member's own initial value.
  InstallTrackerConfiguration installTracker;
  EXPECT_EQ(installTracker.developerKey, "") << "no built-in key";
}

TEST_F(ConfigurationTest, AMalformedAssetIsALoadErrorNamingFileObjectAndField) {
  struct Case {
    const char* name;
    std::string fields;
    std::string field;
  };
  // Each entry is one field text with a single fault: a wrong kind of value at the top level, for
  // a whole record or inside a record, then a name or enumeration member that does not exist. For
  // the nested case the inner field, advertInterval, must be named.
  const std::vector<Case> cases = {
      {"a text as a number", R"("supportEmail": 7)", "supportEmail"},
      {"a record as a text", R"("advertConfiguration": "none")", "advertConfiguration"},
      {"a nested field", R"("experimentDefaults": { "advertInterval": "soon" })", "advertInterval"},
      {"an unknown field", R"("supportAddress": "x@example.com")", "supportAddress"},
      {"an unknown member", R"("bannerPosition": "Sideways")", "bannerPosition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddRuntimeConfiguration(c.fields);
    EXPECT_THAT(LoadError(), AllOf(HasSubstr("configuration/runtimeconfiguration.asset.json"), HasSubstr(c.field)));
  }
  Files().Add("configuration/templateconfiguration.asset.json",
              R"({ "kind": "asset", "type": "TemplateConfiguration", "id": 1, "fields": { "adMobTestDevices": 3 } })");
  try {
    TemplateConfiguration::GetInstance();
    // ADD_FAILURE records the failure without throwing. Without it a load that succeeds would skip
    // the catch block and the test would pass having checked nothing. An exception of another type
    // leaves the try block and fails the test as well.
    ADD_FAILURE() << "no error";
  } catch (const JsonException& error) {
    EXPECT_THAT(std::string(error.what()),
                AllOf(HasSubstr("configuration/templateconfiguration.asset.json"), HasSubstr("adMobTestDevices")));
  }
}

TEST_F(ConfigurationTest, TheTemplateConfigurationListsTheAdvertTestDevices) {
  Files().Add("configuration/templateconfiguration.asset.json",
              R"({ "kind": "asset", "type": "TemplateConfiguration", "id": 1,
                   "fields": { "adMobTestDevices": ["A1B2", "C3D4"] } })");
  platform::AssetRef<TemplateConfiguration> configuration = TemplateConfiguration::GetInstance();
  EXPECT_EQ(configuration->adMobTestDevices, (std::vector<std::string>{"A1B2", "C3D4"}));
  // The version is not among the authored fields above, so 1 is the default.
  EXPECT_EQ(configuration->versionNumber, 1);
  EXPECT_NE(configuration.get(), TemplateConfiguration::GetInstance().get());
  // Emptying the held copy must not reach the stored asset: the next read has both devices again.
  configuration->adMobTestDevices.clear();
  EXPECT_EQ(TemplateConfiguration::GetInstance()->adMobTestDevices.size(), 2u) << "a copy per read";
}

// ---- secrets ------------------------------------------------------------------------------

TEST_F(ConfigurationTest, TheRepositoryHoldsOnlyPlaceholderSecrets) {
  // Checks the raw text first, so the values compared below are known to come from an asset that
  // really writes this word.
  ASSERT_THAT(RepositoryFile("configuration/runtimeconfiguration.asset.json"), HasSubstr("placeholder"));
  platform::AssetRef<RuntimeConfiguration> configuration = RuntimeConfiguration::GetInstance();
  const AdvertConfiguration& a = configuration->advertConfiguration;
  const AttributionConfiguration& t = configuration->attribution;
  // Pointers are used because an initializer_list cannot hold references. The twelve fields are
  // listed by hand, so a secret added to either record is checked only once it is added here too.
  for (const std::string* value : std::initializer_list<const std::string*>{&a.advertisingIdIos, &a.advertisingSecretIos, &a.bannerIdIos, &a.interstitialIdIos, &a.rewardedIdIos,
        &a.advertisingIdAndroid, &a.advertisingSecretAndroid, &a.bannerIdAndroid, &a.interstitialIdAndroid,
        &a.rewardedIdAndroid, &t.apiKey, &t.apiSecret})
    EXPECT_EQ(*value, "placeholder");
}

// The order of precedence is environment, then local file, then authored value. rewardedIdAndroid
// is set in all three and ends as "env-rv"; advertisingIdAndroid has no variable and ends as
// "file-app-key"; bannerIdIos keeps "placeholder".
TEST_F(ConfigurationTest, SecretsComeFromTheLocalFileAndTheEnvironmentOverIt) {
  WriteSecrets(R"({ "advertConfiguration": { "advertisingIdAndroid": "file-app-key", "rewardedIdAndroid": "file-rv" },
                    "attribution": { "apiKey": "file-api-key" } })");
  environment.Set("TV_REWARDED_ID_ANDROID", "env-rv");
  // The file has no entry for this field, so a variable must work on its own and not just replace
  // a value from the file.
  environment.Set("TV_ATTRIBUTION_API_SECRET", "env-secret");
  environment.Set("TV_BANNER_ID_IOS", "");  // empty counts as unset
  platform::AssetRef<RuntimeConfiguration> configuration = RuntimeConfiguration::GetInstance();
  EXPECT_EQ(configuration->advertConfiguration.advertisingIdAndroid, "file-app-key");
  EXPECT_EQ(configuration->advertConfiguration.rewardedIdAndroid, "env-rv");
  EXPECT_EQ(configuration->advertConfiguration.bannerIdIos, "placeholder");
  EXPECT_EQ(configuration->attribution.apiKey, "file-api-key");
  EXPECT_EQ(configuration->attribution.apiSecret, "env-secret");
  // One secret from each source is looked for, since the printed form must leave them out wherever
  // they came from.
  EXPECT_THAT(configuration->ToString(), AllOf(Not(HasSubstr("env-secret")), Not(HasSubstr("file-api-key"))));
  // Not a secret: the authored value stays.
  EXPECT_EQ(configuration->attribution.androidAppId, "com.tarvolin.workout");
}

TEST_F(ConfigurationTest, ABadSecretsFileIsNamedButItsValuesNeverAre) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Each text places the marker value where a parser or a type check might quote it. The first is
  // cut off before its closing braces; the others are valid JSON with a field that is no secret, a
  // record that is unknown, or a list where a text belongs.
  const std::vector<Case> cases = {
      {"not JSON", R"({ "attribution": { "apiKey": "s3cr3t-value" )", "malformed JSON"},
      {"not a secret", R"({ "attribution": { "iosAppId": "s3cr3t-value" } })", "attribution: iosAppId"},
      {"unknown record", R"({ "payments": { "key": "s3cr3t-value" } })", "payments: key"},
      {"not a text", R"({ "advertConfiguration": { "bannerIdIos": ["s3cr3t-value"] } })",
       "advertConfiguration: bannerIdIos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = WriteSecrets(c.text);
    const std::string error = LoadError();
    // The message has to lead the reader to the file and to the record and field, yet must not
    // repeat any part of the value found there.
    EXPECT_THAT(error, AllOf(HasSubstr(file), HasSubstr(c.expected), Not(HasSubstr("s3cr3t"))));
  }
  // A variable that names a file which does not exist is an error; it is not treated as having no
  // local secrets.
  environment.Set(RuntimeSecrets::FileVariable, (scratch / "missing.json").string());
  EXPECT_THAT(LoadError(), HasSubstr("cannot be read"));
}

// ---- logo splash --------------------------------------------------------------------------

class LogoSplashTest : public TemplateStartupFixture {
 protected:
  // An instance of the repository's splash for a player speaking `language`.
  LogoSplash& Splash(const std::string& language) {
    // The language is set before the restart so that the boot after it already sees it. Each call
    // restarts the engine, so a splash from an earlier call must not be used after the next one.
    Config().device.locale_language = language;
    Restart();
    BootEmpty();
    const platform::AssetRef<platform::SceneObject> splashTemplate =
        engine().GetResources().Load<platform::SceneObject>(RuntimeConfiguration::DefaultLogoSplashPrefab);
    // The function returns a reference, and the ASSERT macros only work in functions returning
    // void, so a failed load is raised as an exception.
    if (!splashTemplate) throw InvalidOperationException("no splash template");
    return *platform::Instantiate(*splashTemplate)->GetComponent<LogoSplash>();
  }
};

TEST_F(LogoSplashTest, TheCaptionTakesThePlayersLanguageWhateverTheLetterCase) {
  struct Case {
    std::string language, caption;
  };
  // The German translation is authored as "DE".
  for (const Case& c : std::vector<Case>{{"de", "Wird geladen..."}, {"fr", "Chargement..."}, {"ja", "Loading..."}}) {
    SCOPED_TRACE(c.language);
    LogoSplash& splash = Splash(c.language);
    EXPECT_EQ(splash.loadingText->text(), c.caption);
    EXPECT_FALSE(splash.bootError->IsActiveSelf()) << "hidden at creation";
    EXPECT_EQ(splash.bootErrorText->text(), "Something went wrong while starting the game.")
        << "translated only when shown";
  }
  // The first translation of the language wins.
  const std::vector<LogoSplash::Translation> translations = {{"en", "x"}, {"DE", "a"}, {"de", "b"}};
  // The search passes "en", stops at "DE" because letter case is ignored, and returns "a"; the
  // exact match "de" further on is not reached.
  const std::string* first = LogoSplash::FindTranslation(translations, "de");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, "a");
}

TEST_F(LogoSplashTest, TheBootErrorShowsItsTranslatedTextsAndRunsTheActionOnEveryPress) {
  LogoSplash& splash = Splash("de");
  splash.SetVersionText("v2.0.0.9");
  EXPECT_EQ(splash.versionText->text(), "v2.0.0.9");
  int presses = 0;
  // The action holds a reference to the local counter, so the counter has to outlive each press
  // below.
  splash.BootError([&presses] { ++presses; });
  EXPECT_TRUE(splash.bootError->IsActiveSelf());
  EXPECT_EQ(splash.bootErrorText->text(), "Beim Starten des Spiels ist ein Fehler aufgetreten.");
  EXPECT_EQ(splash.bootErrorButtonText->text(), "Bericht senden");
  // Pressed twice to show that the action stays attached after its first run.
  splash.bootErrorButton->onClick.Invoke();
  splash.bootErrorButton->onClick.Invoke();
  EXPECT_EQ(presses, 2);
}

TEST_F(LogoSplashTest, MissingPartsAreSkipped) {
  LogoSplash& splash = Splash("en");
  // Only the button and the version text are taken away; the error panel and its texts stay, so
  // BootError still has something to show.
  splash.bootErrorButton = nullptr;
  splash.versionText = nullptr;
  splash.SetVersionText("v1");
  int presses = 0;
  splash.BootError([&presses] { ++presses; });
  EXPECT_TRUE(splash.bootError->IsActiveSelf()) << "shown, without a report action";
  // Zero also shows that BootError itself does not run the action when there is no button to
  // attach it to.
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace tv::tmpl::testing
