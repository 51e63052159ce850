// The template's start-up: the first and the second start of an installation,
// the order in which the managers are acquired, the player's segment, deep
// links, the experiment, the boot error and the restart of the whole game.
#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/save/preference_store_helper.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/text.hpp"
#include "template/adverts/template_advert_manager.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/configuration/runtime_configuration.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/economy/meta_data_storage_template.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/save/template_save_game_manager.hpp"
#include "template/startup/logo_splash.hpp"
#include "template/startup/standalone_template_initialiser.hpp"
#include "template/tests/template_startup_fixture.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::tmpl::testing {
namespace {

using framework::ManagerRoot;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// 2024-01-01 00:00:00 UTC, the stepped clock's start.
constexpr double kStartUtc = 1704067200.0;

// Starts the whole template on a simulated engine and checks what the start leaves behind in the
// preferences, the manager root, the splash and the logs. A test first sets the device
// configuration and restarts the engine, then adds data files, scenes or stored keys, and only
// then boots, because start-up reads all of these as it runs. For a second start the engine is
// destroyed and built again, with the preferences kept or deleted as the case needs. The small row
// types and TemplateTable build the player-segment table that several tests load.
struct TierRow {
  std::string region, tier;
};
// The defaults set no condition: an empty variant accepts whichever the player has, and 0 adverts
// asks for no minimum.
struct SegmentRow {
  std::string id, tier, variant;
  bool day1 = false;
  int sevenDayAdverts = 0;
};

// The template's table with these rows, in this order.
std::string TemplateTable(const std::vector<TierRow>& tiers, const std::vector<SegmentRow>& segments) {
  // Two lists of references, one for each kind of row, and one shared run of objects that they
  // point to.
  std::string tierRefs, segmentRefs, objects;
  // Id 1 is the table itself, so the rows start at 2.
  int id = 2;
  // Adds one row: its reference goes into the given list and its object into the shared run, each
  // with a separator unless it is the first. The id is raised last. The caller builds the object
  // text before the call, so object and reference carry the same number.
  auto add = [&](std::string& refs, const std::string& object) {
    refs += std::string(refs.empty() ? "" : ", ") + R"({"ref": )" + std::to_string(id) + "}";
    objects += std::string(objects.empty() ? "" : ",\n") + object;
    ++id;
  };
  // With two tier rows the ids are 2 and 3, and the segments go on from 4. The row texts go into
  // the JSON unescaped, so they must hold no quotes or backslashes.
  for (const TierRow& row : tiers)
    add(tierRefs, R"({"id": )" + std::to_string(id) + R"(, "type": "MetaDataStorageTemplateSegmentTier", "name": "tier)" +
                      std::to_string(id) + R"(", "fields": {"asset": {"ref": 1}, "region": ")" + row.region +
                      R"(", "tier": ")" + row.tier + R"("}})");
  // The order of the rows is kept in the references, which matters because the first matching
  // segment wins.
  for (const SegmentRow& row : segments)
    add(segmentRefs, R"({"id": )" + std::to_string(id) + R"(, "type": "MetaDataStorageTemplateSegment", "name": ")" +
                         row.id + R"(", "fields": {"asset": {"ref": 1}, "id": ")" + row.id + R"(", "tier": ")" +
                         row.tier + R"(", "variant": ")" + row.variant + R"(", "day1": )" +
                         (row.day1 ? "true" : "false") + R"(, "sevenDayAdverts": )" +
                         std::to_string(row.sevenDayAdverts) + "}}");
  // The rows point back to this object through "asset": {"ref": 1}, so its id has to stay 1.
  return R"({"kind": "asset", "type": "MetaDataStorageTemplateAsset", "id": 1, "fields": {"mapEntryList": [
      {"key": "MetaDataStorageTemplateSegmentTier", "value": [)" +
         tierRefs + R"(]},
      {"key": "MetaDataStorageTemplateSegment", "value": [)" +
         segmentRefs + R"(]}]},
    "objects": [)" + objects +
         "]}";
}

class InitialiserTest : public TemplateStartupFixture {
 protected:
  // Call it after Restart and before BootStartup; a test that starts twice adds the table again
  // for the second start.
  void AddTemplateTable(const std::vector<TierRow>& tiers, const std::vector<SegmentRow>& segments) {
    Files().Add("data/economy/templatedata.asset.json", TemplateTable(tiers, segments));
  }
  // The time is stored as text. Text that gives no number comes back as -1, which no time expected
  // here can be mistaken for.
  double StoredFirstLaunchTime() {
    return framework::PreferenceStoreHelper::ParseDouble(
        Prefs().GetString(BaseTemplateInitialiser::FirstLaunchTimeKey), -1.0);
  }
  // Usable only after a boot, since it goes through the manager root that start-up creates.
  template <class T>
  T& Mapped() {
    return ManagerRoot::Find()->GetManager<T>();
  }
  // Every mail the game asked the device to compose.
  std::vector<std::string> Mails() {
    std::vector<std::string> mails;
    // Finding the prefix at position 0 keeps mail links and leaves out other addresses opened.
    for (const std::string& url : engine().Device().Application().OpenedUrls())
      if (url.rfind("mailto:", 0) == 0) mails.push_back(url);
    return mails;
  }
};

// ---- first and second start -------------------------------------------------------------

TEST_F(InitialiserTest, TheFirstStartFixesTheLaunchAndTheNextOneKeepsIt) {
  // The local wall clock runs two hours ahead of UTC; the first launch time is local.
  Config().utcOffset = std::chrono::minutes(120);
  // The engine is built anew so that it runs with the offset set above.
  Restart();
  AddTemplateTable({{"US", "A"}}, {{"newcomer", "A", "", true, 0}});
  BootStartup();
  {
    // The block ends the reference's life before the engine, and the initialiser with it, is
    // destroyed below.
    GameIdleTemplateInitialiser& initialiser = Initialiser();
    EXPECT_TRUE(initialiser.activated());
    EXPECT_TRUE(initialiser.FirstSession());
    EXPECT_EQ(Prefs().GetInt(BaseTemplateInitialiser::LaunchedKey, 0), 1);
    // Two hours are 7200 seconds, so about 1704074400 is stored. The tolerance of a second leaves
    // room for the time that start-up itself takes.
    EXPECT_NEAR(StoredFirstLaunchTime(), kStartUtc + 7200.0, 1.0);
    EXPECT_DOUBLE_EQ(initialiser.FirstLaunchTime(), StoredFirstLaunchTime());
    EXPECT_EQ(initialiser.Segment(), "newcomer") << "the first start is day 1";
  }
  // Copied now, because the store is opened afresh for the second start.
  const double firstLaunch = StoredFirstLaunchTime();

  // Three days and five hours later the same installation starts again.
  DestroyEngine();
  // Only the clock moves on; the preferences on disk are left alone, which makes this the same
  // installation. Three full days have passed and counting starts at day 1, hence day 4.
  Config().deviceStartUtc += std::chrono::hours(3 * 24 + 5);
  Restart();
  AddTemplateTable({{"US", "A"}}, {{"newcomer", "A", "", true, 0}});
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  // Decided by the stored launch flag, not by the time that has passed.
  EXPECT_FALSE(initialiser.FirstSession());
  EXPECT_DOUBLE_EQ(StoredFirstLaunchTime(), firstLaunch);
  EXPECT_EQ(initialiser.Segment(), "default") << "day 4 is no longer the first day";
}

TEST_F(InitialiserTest, OnlyTheLaunchFlagIsSavedAtOnce) {
  // Analytics saves the store at once when it records its own first launch;
  // an installation that has one already (a store from before the launch
  // flag) leaves the flag's save as the only one.
  Prefs().SetInt(TemplateAnalyticsManager::FirstLaunchKey, 1704000000);
  // Puts the prepared key on disk before the start, so that it is not among the unsaved changes.
  Prefs().Save();
  BootStartup();
  // Shows that the time was written at all. Without this, its absence after the crash would prove
  // nothing.
  ASSERT_TRUE(Prefs().HasKey(BaseTemplateInitialiser::FirstLaunchTimeKey));
  // A crash now loses what was written since the flag's save (the first
  // launch time among it), but never the flag.
  engine().SimulateCrash();
  EXPECT_EQ(Prefs().GetInt(BaseTemplateInitialiser::LaunchedKey, 0), 1);
  EXPECT_FALSE(Prefs().HasKey(BaseTemplateInitialiser::FirstLaunchTimeKey));
}

// No case stores the launch flag, so each one runs as a first start that already finds a time in
// the store. A readable time is kept even then.
TEST_F(InitialiserTest, AnUnreadableFirstLaunchTimeReadsAsNowAndIsRewritten) {
  struct Case {
    const char* name;
    std::function<void(platform::PrefStore&)> store;
    bool kept;
  };
  // The four that are replaced fail in different ways: no number, not a finite number, a time
  // before 1970, and an integer under a key that should hold text.
  const std::vector<Case> cases = {
      {"text", [](platform::PrefStore& p) { p.SetString(BaseTemplateInitialiser::FirstLaunchTimeKey, "soon"); }, false},
      {"NaN", [](platform::PrefStore& p) { p.SetString(BaseTemplateInitialiser::FirstLaunchTimeKey, "NaN"); }, false},
      {"before 1970", [](platform::PrefStore& p) { p.SetString(BaseTemplateInitialiser::FirstLaunchTimeKey, "-5"); },
       false},
      {"another kind", [](platform::PrefStore& p) { p.SetInt(BaseTemplateInitialiser::FirstLaunchTimeKey, 17); }, false},
      {"readable", [](platform::PrefStore& p) { p.SetString(BaseTemplateInitialiser::FirstLaunchTimeKey, "1700000000"); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine goes first and the folder after it, so nothing that the old store still writes
    // can reach the next case. An old launch flag would otherwise carry over as well.
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    c.store(Prefs());
    Prefs().Save();
    // Cleared so that the warnings counted below belong to this case alone.
    Log().Clear();
    BootStartup();
    // With no offset configured, local time is the clock's start itself.
    EXPECT_NEAR(StoredFirstLaunchTime(), c.kept ? 1700000000.0 : kStartUtc, 1.0);
    EXPECT_EQ(Warnings("first launch time is unreadable"), c.kept ? 0u : 1u);
  }
}

// ---- acquisition order --------------------------------------------------------------------

TEST_F(InitialiserTest, ManagersAreAcquiredInTheTemplatesOrderWithTheGamesLast) {
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  // The list is compared in full and in order, so a manager that is added, removed or moved has to
  // be changed here too.
  std::vector<std::string> expected = {
      "IdleTemplateExperimentManager", "DebugLoggingConfigurationManager", "ExecutionManager", "NotificationManager",
      "SceneManager", "AssetManager", "DebugManager", "TemplateSaveGameManager", "FileManager", "CacheManager",
      "TemplateDataManager", "TemplateUiManager", "TemplateAnalyticsManager", "GameExperimentManager", "SocialManager",
      "ScreenCaptureManager", "LocalNotificationManager", "GameStoreManager", "KeyboardManager"};
  // This manager is mapped only when its type is registered in the running program, so its name is
  // expected on the same condition. Its place is between keyboard and touch.
  if (!platform::TypeRegistry::Instance().FindBySimpleName("UiRenderTextureManager").empty())
    expected.push_back("UiRenderTextureManager");
  // The game manager acquires the opportunity manager as it registers.
  expected.insert(expected.end(),
                  {"TouchManager", "TemplateAdvertManager", "IdleGameManager", "IdleTemplateOpportunityManager"});
  EXPECT_THAT(MappedManagers(), ElementsAreArray(expected));

  // The game's variables come after every service and before the game manager.
  auto& gameExperiments = Mapped<GameExperimentManager>();
  // Initialised once, not again for each manager that follows.
  EXPECT_EQ(gameExperiments.initialised, 1);
  ASSERT_FALSE(gameExperiments.mappedAtInitialise.empty());
  // The test manager notes which managers were mapped when it was initialised. The last of them is
  // the advert manager, so the services were complete and the game manager was not there yet.
  EXPECT_EQ(gameExperiments.mappedAtInitialise.back(), "TemplateAdvertManager");
  EXPECT_TRUE(Mapped<IdleTemplateExperimentManager>().Initialised());

  // The references the game managers reach through the initialiser.
  EXPECT_EQ(initialiser.GameManager(), &Mapped<IdleGameManager>());
  EXPECT_EQ(initialiser.BaseExperimentManager(), &Mapped<IdleTemplateExperimentManager>());
  EXPECT_EQ(initialiser.storeManager(), &Mapped<GameStoreManager>());
  EXPECT_EQ(initialiser.gameExperimentManager(), &gameExperiments);
  EXPECT_EQ(&initialiser.saveGameManager(), &Mapped<TemplateSaveGameManager>());
  EXPECT_EQ(initialiser.advertManager(), &Mapped<TemplateAdvertManager>());
  // The UI manager translates through the data manager.
  ASSERT_NE(initialiser.uiManager(), nullptr);
  EXPECT_EQ(initialiser.uiManager()->LocalisationConverter(),
            static_cast<framework::ILocalisationConverter*>(initialiser.dataManager()));
  ASSERT_NE(initialiser.runtimeConfiguration(), nullptr);
  EXPECT_EQ(initialiser.DeepLinkIdentifier(), "workout");

  // The analytics SDK's own object was placed once, by name.
  const platform::CallLog& sdk = platform::AnalyticsSdk::Of(engine()).Log();
  ASSERT_EQ(sdk.Count("Analytics.StartupCreated"), 1u);
  EXPECT_EQ(sdk.Last("Analytics.StartupCreated")->args, (std::vector<std::string>{"GameAnalytics"}));

  // The splash shows its version once the managers are active, and the
  // initialiser's asset scene follows.
  ASSERT_NE(initialiser.logoSplash(), nullptr);
  EXPECT_EQ(initialiser.logoSplash()->versionText->text(), "v1.0.0.1");
  EXPECT_EQ(initialiser.logoSplash()->loadingText->text(), "Loading...");
  // The scene loads over several frames, so the engine is run until it is there, for two seconds
  // at most.
  EXPECT_TRUE(engine().RunUntil([&] { return initialiser.assetScene() != nullptr; }, 2.0));
  initialiser.UnloadLogoSplash();
  // The splash is gone only after a further frame.
  Frame();
  EXPECT_EQ(platform::SceneObject::FindFirstOfType<LogoSplash>(), nullptr);
}

// Only both ends of the order are checked: the standalone experiment manager in front, the
// standalone game manager at the back, with the shared steps between them.
TEST_F(InitialiserTest, TheStandaloneInitialiserBracketsTheSameStepsWithItsOwnManagers) {
  AddStartupScene(R"("gameManagerType": "StandaloneGameManager")", "", "StandaloneStartup",
                  "StandaloneTemplateInitialiser");
  BootStartup("StandaloneStartup");
  const std::vector<std::string> mapped = MappedManagers();
  // Guards the positions read below, which need at least three entries.
  ASSERT_GE(mapped.size(), 3u);
  EXPECT_EQ(mapped.front(), "StandaloneExperimentManager");
  EXPECT_EQ(mapped[1], "DebugLoggingConfigurationManager");
  EXPECT_EQ(mapped[mapped.size() - 2], "TemplateAdvertManager");
  EXPECT_EQ(mapped.back(), "StandaloneGameManager");
  auto* initialiser = platform::SceneObject::FindFirstOfType<StandaloneTemplateInitialiser>();
  ASSERT_NE(initialiser, nullptr);
  EXPECT_EQ(initialiser->BaseGameManager(), &Mapped<StandaloneGameManager>());
  EXPECT_TRUE(initialiser->FirstSession());
}

// ---- segment ------------------------------------------------------------------------------

TEST_F(InitialiserTest, TheSegmentRowsDecideByTierVariantDayPurchasesAndAdverts) {
  // The rows are built in code and asked directly, so no start-up and no table is involved.
  BootEmpty();
  struct Case {
    const char* name;
    std::function<void(MetaDataStorageTemplateSegment&)> row;
    std::string tier = "A", variant = "red";
    std::int32_t day = 1;
    bool purchases = false;
    // The key is how many days ago the adverts were watched, 0 for the last day; the value is
    // their number.
    std::map<std::int32_t, std::int32_t> counts;
    std::int32_t secondsSinceAdvert = 0;
    bool passes;
  };
  // The limits are inclusive: 2 adverts meet a minimum of 2, and 600 seconds meet a limit of 600
  // while 601 do not. The seven-day window takes keys 0 to 6, so the 9 adverts under key 7 add
  // nothing.
  const std::vector<Case> cases = {
      {"its tier", [](auto&) {}, "A", "red", 9, false, {}, 0, true},
      {"another tier", [](auto&) {}, "B", "red", 1, false, {}, 0, false},
      {"an empty tier matches only empty", [](auto& r) { r.tier = ""; }, "", "", 1, false, {}, 0, true},
      {"the variant", [](auto& r) { r.variant = "red"; }, "A", "red", 1, false, {}, 0, true},
      {"another variant", [](auto& r) { r.variant = "green"; }, "A", "red", 1, false, {}, 0, false},
      {"day 1 on day 1", [](auto& r) { r.day1 = true; }, "A", "red", 1, false, {}, 0, true},
      {"day 1 on day 2", [](auto& r) { r.day1 = true; }, "A", "red", 2, false, {}, 0, false},
      {"purchases without", [](auto& r) { r.hasPurchases = true; }, "A", "red", 1, false, {}, 0, false},
      {"purchases with", [](auto& r) { r.hasPurchases = true; }, "A", "red", 1, true, {}, 0, true},
      // {0: 2, 2: 3}: 2 in the last day, 5 in the last three and seven.
      {"one-day minimum met", [](auto& r) { r.oneDayAdverts = 2; }, "A", "red", 1, false, {{0, 2}, {2, 3}}, 0, true},
      {"one-day minimum missed", [](auto& r) { r.oneDayAdverts = 3; }, "A", "red", 1, false, {{0, 2}, {2, 3}}, 0,
       false},
      {"three-day minimum", [](auto& r) { r.threeDayAdverts = 5; }, "A", "red", 1, false, {{0, 2}, {2, 3}}, 0, true},
      {"seven-day minimum", [](auto& r) { r.sevenDayAdverts = 6; }, "A", "red", 1, false, {{0, 2}, {2, 3}}, 0, false},
      {"windows past seven do not count", [](auto& r) { r.sevenDayAdverts = 1; }, "A", "red", 1, false, {{7, 9}}, 0,
       false},
      {"recent advert", [](auto& r) { r.timeSinceAdvert = 600; }, "A", "red", 1, false, {}, 600, true},
      {"advert too long ago", [](auto& r) { r.timeSinceAdvert = 600; }, "A", "red", 1, false, {}, 601, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = framework::FrameworkDataObject::CreateOwned<MetaDataStorageTemplateSegment>();
    row->id = "segment";
    // Set before the case's own change, so that a case can still replace the tier, as the empty
    // one does.
    row->tier = "A";
    c.row(*row);
    EXPECT_EQ(row->CheckRequirements(c.tier, c.variant, c.day, c.purchases, c.counts, c.secondsSinceAdvert), c.passes);
  }
}

TEST_F(InitialiserTest, TheSegmentIsTheFirstMatchingRowWorkedOutOnEveryRead) {
  // The player's region is US, and the first US row gives tier A; the later one with Z is not
  // used. The segments are then tried from the top: "german" wants tier B, "watcher" wants an
  // advert, and "first-day" fits.
  AddTemplateTable({{"DE", "B"}, {"US", "A"}, {"US", "Z"}},
                   {{"german", "B", "", false, 0},
                    {"watcher", "A", "", false, 1},
                    {"first-day", "A", "", true, 0},
                    {"regular", "A", "", false, 0}});
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  EXPECT_EQ(initialiser.Segment(), "first-day") << "the US row's tier A; no rewarded video yet";
  // The day is worked out at each read from the device clock.
  engine().Clock().SetUtcNow(engine().Clock().UtcNow() + std::chrono::hours(30));
  // Thirty hours later it is day 2, so "first-day" drops out and the next row of tier A, which
  // sets no condition, matches. The same initialiser is asked, without a new start.
  EXPECT_EQ(initialiser.Segment(), "regular");
  // Without rows every player is in the default segment.
  initialiser.templateMetaData = nullptr;
  EXPECT_EQ(initialiser.Segment(), "default");
}

TEST_F(InitialiserTest, TheSegmentVariantIsDrawnOnceAndKeptWhileItIsAuthored) {
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  const char* key = BaseTemplateInitialiser::SegmentVariantKey;
  // No authored variant: the stored one (none yet) is used and nothing is drawn.
  EXPECT_EQ(initialiser.GetSegmentVariant({"", ""}), "");
  EXPECT_FALSE(Prefs().HasKey(key));
  Prefs().SetString(key, "blue");
  EXPECT_EQ(initialiser.GetSegmentVariant({}), "blue");
  // "blue" is no longer authored: one of the authored ones is drawn and stored, then kept.
  const std::string drawn = initialiser.GetSegmentVariant({"", "red", "green"});
  // The draw is random, so either name is right; the checks that follow use the one that came.
  EXPECT_TRUE(drawn == "red" || drawn == "green") << drawn;
  EXPECT_EQ(Prefs().GetString(key), drawn);
  // The order is reversed, so a choice kept by position would change. Twenty calls make it very
  // unlikely that a new draw each time would go unnoticed.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(initialiser.GetSegmentVariant({"green", "red"}), drawn);
  // The segment rows' variants are the authored set.
  DestroyEngine();
  Restart();
  AddTemplateTable({{"US", "A"}}, {{"red-players", "A", "red", false, 0}, {"green-players", "A", "green", false, 0}});
  // Stored before the boot, so that start-up finds a variant that the table still authors. The
  // "red" row comes first but does not fit, and the second row is taken.
  Prefs().SetString(key, "green");
  BootStartup();
  EXPECT_EQ(Initialiser().Segment(), "green-players");
}

// ---- deep links ---------------------------------------------------------------------------

TEST_F(InitialiserTest, DeepLinksOfTheGamesSchemeAreKeptAndRelayedOthersAreDropped) {
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  // Filled by the subscriber, in step with the initialiser's own list of kept links.
  std::vector<std::string> relayed;
  const BaseTemplateInitialiser::DeepLinkAction action(
      &relayed, [&relayed](const platform::Uri& address, bool firstSession) {
        relayed.push_back(address.OriginalString() + (firstSession ? " first" : " later"));
      });
  // No link has been kept yet, so registering delivers nothing at this point.
  initialiser.RegisterDeepLinkAction(action);
  // The start of the link is 21 characters long, which the two longest cases take off when they
  // fill up to the limit.
  const std::string longQuery = "kxworkout://slink?_p=";
  struct Case {
    std::string url;
    bool accepted;
  };
  // The scheme is compared as a whole: "kx" is only its beginning, and a path that contains the
  // name does not count. Of the last two, the first has exactly 8192 characters, 21 + 8171, and
  // the second has one more.
  const std::vector<Case> cases = {
      {"kxworkout://open?ref=1", true},
      {"KXWorkout://Open", true},  // the scheme in any letter case
      {"https://example.com/kxworkout", false},
      {"kxother://open", false},
      {"kx://open", false},
      {"not an address", false},
      {"", false},
      {longQuery + std::string(BaseTemplateInitialiser::MaximumDeepLinkLength - longQuery.size(), 'a'), true},
      {longQuery + std::string(BaseTemplateInitialiser::MaximumDeepLinkLength - longQuery.size() + 1, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 40));
    // Compared by growth, because the list keeps the links of the earlier cases.
    const std::size_t before = initialiser.deepLinkList().size();
    initialiser.RegisterDeepLink(c.url);
    ASSERT_EQ(initialiser.deepLinkList().size(), before + (c.accepted ? 1 : 0));
    // A kept link is relayed once and a dropped one not at all, so both lists stay equally long.
    ASSERT_EQ(relayed.size(), initialiser.deepLinkList().size());
    if (c.accepted) {
      EXPECT_EQ(relayed.back(), c.url + " first") << "passed on as it came";
    }
  }
  // Only the link that was too long gives this warning, not the ones with a foreign scheme.
  EXPECT_EQ(Warnings("is over the limit of 8192"), 1u);
  initialiser.UnregisterDeepLinkAction(action);
  initialiser.RegisterDeepLink("kxworkout://after");
  // Three cases were accepted. The link sent after the subscriber left is kept as the fourth but
  // no longer delivered.
  EXPECT_EQ(relayed.size(), 3u);
  EXPECT_EQ(initialiser.deepLinkList().size(), 4u);
}

TEST_F(InitialiserTest, TheLaunchLinkReachesASubscriberThatComesLater) {
  // The address with which the device opened the application; it has to be known before the engine
  // starts.
  Config().device.launch_intent_data = "kxworkout://slink?_p=eyJhIjoxfQ";
  Restart();
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  // The link was kept during start-up, when nobody was listening yet.
  ASSERT_EQ(initialiser.deepLinkList().size(), 1u);
  std::vector<std::pair<std::string, bool>> relayed;
  const BaseTemplateInitialiser::DeepLinkAction action(&relayed, [&](const platform::Uri& address, bool first) {
    relayed.emplace_back(address.Host(), first);
  });
  initialiser.RegisterDeepLinkAction(action);
  ASSERT_EQ(relayed.size(), 1u) << "replayed at once";
  // The flag says that this is the first session, and it comes with the replayed link too.
  EXPECT_EQ(relayed[0], std::make_pair(std::string("slink"), true));
  initialiser.RegisterDeepLink("kxworkout://reward");
  EXPECT_EQ(relayed.size(), 2u);

  // A subscriber that fails loses that delivery only: the link is kept and nothing escapes.
  bool fail = false;
  const BaseTemplateInitialiser::DeepLinkAction failing(&fail, [&fail](const platform::Uri&, bool) {
    if (fail) throw InvalidOperationException("subscriber failed");
  });
  initialiser.RegisterDeepLinkAction(failing);
  fail = true;
  initialiser.RegisterDeepLink("kxworkout://third");
  // The link is in the list although one of its deliveries failed.
  EXPECT_EQ(initialiser.deepLinkList().size(), 3u);
  EXPECT_EQ(Warnings("could not be relayed: InvalidOperationException: subscriber failed"), 1u);
  initialiser.UnregisterDeepLinkAction(failing);
  initialiser.RegisterDeepLink("kxworkout://fourth");
  // The launch link, "reward", "third" and "fourth": the first subscriber also received the link
  // on which the other one failed.
  EXPECT_EQ(relayed.size(), 4u);
}

// ---- experiments --------------------------------------------------------------------------

TEST_F(InitialiserTest, TheExperimentIsTheStoredOrAuthoredChoiceElseControl1) {
  // Two game-data objects in the scene: the built-in experiments' and the authored one's.
  const std::string gameData = R"(,
        { "id": 20, "name": "DefaultGameData",
          "components": [{ "id": 21, "type": "MetaDataStorageIdle", "fields": { "asset": null } }] },
        { "id": 30, "name": "BankFixGameData",
          "components": [{ "id": 31, "type": "MetaDataStorageIdle", "fields": { "asset": null } }] })";
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    bool useDebug;
    std::string experiment;
    std::string gameData;
  };
  // A stored name comes before the authored debug mode even when no experiment has it: "Control 3"
  // gives "Control 1" although the debug switch is on. The debug mode counts only when nothing is
  // stored.
  const std::vector<Case> cases = {
      {"nothing chosen", std::nullopt, false, "Control 1", "DefaultGameData"},
      {"the second control", "Control 2", false, "Control 2", "DefaultGameData"},
      {"an authored mode", "ZonesHigherCostWithBankFix", false, "ZonesHigherCostWithBankFix", "BankFixGameData"},
      {"a name no experiment has", "Control 3", true, "Control 1", "DefaultGameData"},
      {"the authored debug mode", std::nullopt, true, "ZonesHigherCostWithBankFix", "BankFixGameData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty store, since a name left by the one before would be taken as the
    // player's choice.
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    // The references 21 and 31 are the ids of the two components in the scene text above, so the
    // controls share the default data and the authored mode has its own.
    AddStartupScene(std::string(R"("embeddedData": { "defaultMetaData": { "ref": 21 }, "useDebugExperiment": )") +
                        (c.useDebug ? "true" : "false") + R"(, "debugExperimentMode": "ZonesHigherCostWithBankFix",
                        "experimentList": [ { "hash": "", "mode": "ZonesHigherCostWithBankFix",
                                              "metaDataStorage": { "ref": 31 } } ] })",
                    gameData);
    // Stored after the engine is up and before the boot, which is when the experiment is chosen.
    if (c.stored) Prefs().SetString(IdleTemplateInitialiser::ExperimentKey, *c.stored);
    BootStartup();
    GameIdleTemplateInitialiser& initialiser = Initialiser();
    EXPECT_EQ(initialiser.CurrentExperiment().ModeName(), c.experiment);
    // The two controls come first, followed by the one authored experiment.
    ASSERT_EQ(initialiser.ExperimentList().size(), 3u);
    EXPECT_EQ(initialiser.ExperimentList()[1].ModeName(), "Control 2");
    // The managers read a copy of the experiment's game data of their own.
    MetaDataStorageIdle* copy = initialiser.MetaDataStorage();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, initialiser.CurrentExperiment().metaDataStorage.get());
    // The name shows which of the two objects was copied: a copy gets "(Clone)" added to the name
    // of its source.
    EXPECT_EQ(copy->sceneObject().name(), c.gameData + "(Clone)");
    // As a child of the initialiser, the copy shares its lifetime.
    EXPECT_EQ(copy->transform().parent(), &initialiser.transform());
    // Analytics hears the experiment's name once its back ends start.
    Mapped<TemplateAnalyticsManager>().Activate();
    // The last call counts, in case the dimension was set more than once.
    const auto dimension = platform::AnalyticsSdk::Of(engine()).Log().Last("Analytics.SetCustomDimension1");
    ASSERT_TRUE(dimension.has_value());
    EXPECT_EQ(dimension->args, (std::vector<std::string>{c.experiment}));
  }
}

// The experiment manager comes before the execution queue, yet remote
// configuration that arrives later reaches it through that queue.
TEST_F(InitialiserTest, RemoteConfigurationReachesTheExperimentManagerAcquiredFirst) {
  BootStartup();
  auto& experiments = Mapped<IdleTemplateExperimentManager>();
  ASSERT_TRUE(experiments.Initialised());
  // No keys before the push, so the ones found below can only come from it.
  EXPECT_FALSE(experiments.KeySet().has_value());
  platform::AnalyticsSdk::Of(engine()).PushRemoteConfig(R"({"ads_disab": "true", "ad_interval": "90"})", true);
  // The configuration is delivered through the queue, so a few frames have to pass before it
  // arrives.
  Step(2);
  ASSERT_TRUE(experiments.KeySet().has_value());
  // The keys keep the order in which they were sent.
  EXPECT_THAT(*experiments.KeySet(), ElementsAre("ads_disab", "ad_interval"));
}

TEST_F(InitialiserTest, WithoutGameDataTheBuiltInExperimentsHaveNone) {
  AddStartupScene("");  // the repository's scene names its game data
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  EXPECT_EQ(initialiser.CurrentExperiment().ModeName(), "Control 1");
  EXPECT_TRUE(initialiser.CurrentExperiment().Default);
  // A control stands for no authored mode, so its mode is empty and only its name identifies it.
  EXPECT_FALSE(initialiser.CurrentExperiment().Mode().has_value());
  EXPECT_EQ(initialiser.MetaDataStorage(), nullptr);
  // The debug switch stores a mode's name and saves; clearing brings "Control 1" back next time.
  initialiser.SetDebugExperiment(ExperimentMode::ZonesHigherCostWithBankFix);
  // The switch saves at once, so the choice is there for the next start even if the game does not
  // end in order.
  EXPECT_FALSE(Prefs().HasUnsavedChanges());
  EXPECT_EQ(Prefs().GetString(IdleTemplateInitialiser::ExperimentKey), "ZonesHigherCostWithBankFix");
  EXPECT_EQ(initialiser.DebugExperiment(), ExperimentMode::ZonesHigherCostWithBankFix);
  initialiser.ClearDebugExperiment();
  EXPECT_FALSE(Prefs().HasKey(IdleTemplateInitialiser::ExperimentKey));
  // With the key gone there is no stored mode to return, and this scene authors none, so the
  // reading is back at ZonesHigherCost.
  EXPECT_EQ(initialiser.DebugExperiment(), ExperimentMode::ZonesHigherCost);
}

TEST_F(InitialiserTest, AnExperimentsHashIsTheStartOfItsModesMd5WrittenWithTheRecord) {
  // Six hexadecimal digits in capitals are kept. Without a mode there is nothing to hash and the
  // result is empty.
  EXPECT_EQ(IdleTemplateExperiment::ComputeHash(ExperimentMode::ZonesHigherCost), "3E2D22");
  EXPECT_EQ(IdleTemplateExperiment::ComputeHash(ExperimentMode::ZonesHigherCostWithBankFix), "D03E93");
  EXPECT_EQ(IdleTemplateExperiment::ComputeHash(std::nullopt), "");
  // One record has an empty hash and one a wrong hash, so both filling in and replacing are
  // covered.
  AddStartupScene(R"("embeddedData": { "experimentList": [ { "hash": "", "mode": "ZonesHigherCost" },
                                                           { "hash": "stale", "mode": "ZonesHigherCostWithBankFix" } ] })");
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  // Read as authored; only writing the record computes it.
  EXPECT_EQ(initialiser.embeddedData.experimentList[1].Hash(), "stale");
  // Called directly, in place of writing the scene, to run the step that fills in the hashes.
  initialiser.OnBeforeSave();
  EXPECT_EQ(initialiser.embeddedData.experimentList[0].Hash(), "3E2D22");
  EXPECT_EQ(initialiser.embeddedData.experimentList[1].Hash(), "D03E93");
  // The two lists are counted differently: this one begins with the controls, so its entry 0 is
  // not the record's entry 0.
  EXPECT_EQ(initialiser.ExperimentList()[0].Hash(), "") << "a built-in experiment has no mode";
}

// ---- boot error ---------------------------------------------------------------------------

TEST_F(InitialiserTest, AFailedStartShowsTheBootErrorWhoseButtonMailsACrashReport) {
  // The type cannot be resolved, which stops the start at the game manager, after the splash has
  // appeared.
  AddStartupScene(R"("gameManagerType": "NoSuchManager")");
  // The exception and the logged error are announced before the boot that causes them.
  ExpectException("names no registered");
  ExpectError("Start-up failed at: Game manager");
  BootStartup();
  // A few more frames show that the failure is reported once and not again in each frame.
  Step(3);
  EXPECT_THAT(ReportedExceptions(), ElementsAre(HasSubstr("gameManagerType names no registered")));
  auto* splash = platform::SceneObject::FindFirstOfType<LogoSplash>();
  ASSERT_NE(splash, nullptr) << "the splash stays";
  EXPECT_TRUE(splash->bootError->IsActiveSelf());
  EXPECT_EQ(splash->bootErrorButtonText->text(), "Send report");
  // Showing the error sends nothing by itself; a message is composed only when the button is
  // pressed.
  EXPECT_TRUE(Mails().empty());
  splash->bootErrorButton->onClick.Invoke();
  splash->bootErrorButton->onClick.Invoke();
  const std::vector<std::string> mails = Mails();
  ASSERT_EQ(mails.size(), 2u) << "each press composes a new message";
  const std::string& mail = mails[0];
  ASSERT_THAT(mail, StartsWith("mailto:support@tarvolin.example?subject="));
  // The subject ends where "&body=" begins. An ampersand inside the subject would be escaped, so
  // this one can only be the separator.
  const std::size_t body = mail.find("&body=");
  ASSERT_NE(body, std::string::npos);
  // 8 is the length of "subject=", and the 6 used further down is the length of "&body=".
  const std::size_t subject = mail.find("subject=") + 8;
  // Unescaped before the comparison, because spaces and brackets may be escaped in the address.
  EXPECT_EQ(platform::Uri::UnescapeDataString(mail.substr(subject, body - subject)),
            "Crash report for Workout on Android (v1.0.0.1)");
  EXPECT_THAT(platform::Uri::UnescapeDataString(mail.substr(body + 6)),
              StartsWith("InvalidOperationException: GameIdleTemplateInitialiser.gameManagerType names no registered"));
}

// A table that fails to load after the splash is up: the splash stays and turns
// into the boot error; the load error names the file and the field.
TEST_F(InitialiserTest, AMalformedLocalisationTableEndsStartUpInTheBootError) {
  // A number stands where a list belongs, so the file is valid JSON but does not fit its type.
  Files().Add("localisation/data_template_localisation.asset.json",
              R"({ "kind": "asset", "type": "LocalisationDataStorageAsset", "id": 1, "fields": { "mapEntryList": 4 } })");
  ExpectException("mapEntryList");
  // The table is read while the services are acquired, so the failure carries the name of that
  // step.
  ExpectError("Start-up failed at: Services");
  BootStartup();
  ASSERT_EQ(ReportedExceptions().size(), 1u);
  EXPECT_THAT(ReportedExceptions()[0], AllOf(HasSubstr("localisation/data_template_localisation.asset.json"),
                                             HasSubstr("mapEntryList")));
  auto* splash = platform::SceneObject::FindFirstOfType<LogoSplash>();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->bootError->IsActiveSelf());
  // Start-up broke off, so the initialiser never reached its active state.
  EXPECT_FALSE(Initialiser().activated());
}

TEST_F(InitialiserTest, WithoutASupportAddressTheSplashShowsNoBootError) {
  // The failure is the same as with an address; only the empty support address differs.
  AddRuntimeConfiguration(R"("supportEmail": "", "deepLinkIdentifier": "workout")");
  AddStartupScene(R"("gameManagerType": "NoSuchManager")");
  ExpectException("names no registered");
  ExpectError("Start-up failed at");
  BootStartup();
  auto* splash = platform::SceneObject::FindFirstOfType<LogoSplash>();
  ASSERT_NE(splash, nullptr);
  // The error offers nothing but a report by mail, so without an address it stays hidden. The
  // splash itself is still there.
  EXPECT_FALSE(splash->bootError->IsActiveSelf());
}

TEST_F(InitialiserTest, AMalformedRuntimeConfigurationStopsStartUpBeforeAnythingIsStored) {
  // The identifier is a number where text is expected, and the configuration is the first thing
  // that start-up reads from the data.
  AddRuntimeConfiguration(R"("supportEmail": "support@tarvolin.example", "deepLinkIdentifier": 5)");
  ExpectException("deepLinkIdentifier");
  ExpectError("Start-up failed at: Runtime configuration");
  BootStartup();
  ASSERT_EQ(ReportedExceptions().size(), 1u);
  const std::string error = ReportedExceptions()[0];
  EXPECT_THAT(error, HasSubstr("configuration/runtimeconfiguration.asset.json"));
  EXPECT_THAT(error, HasSubstr("deepLinkIdentifier"));
  // The default splash stays up, without a report: no support address is known.
  auto* splash = platform::SceneObject::FindFirstOfType<LogoSplash>();
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(splash->bootError->IsActiveSelf());
  // Had the launch flag been stored, the next start would no longer count as the first session.
  EXPECT_FALSE(Prefs().HasKey(BaseTemplateInitialiser::LaunchedKey));
  EXPECT_FALSE(Prefs().HasKey(BaseTemplateInitialiser::FirstLaunchTimeKey));
  // Not one key of any kind, which also covers keys that this test does not name.
  EXPECT_EQ(Prefs().KeyCount(), 0u);
}

// ---- restart ------------------------------------------------------------------------------

TEST_F(InitialiserTest, RestartRebuildsEveryManagerButTheAdvertManagerAndTheSaveStore) {
  BootStartup();
  // Kept to tell the new initialiser from this one; it is not used again once the restart has run.
  GameIdleTemplateInitialiser* first = &Initialiser();
  // Waits for the scene work of the first start to finish, so that the restart does not run into
  // it.
  ASSERT_TRUE(engine().RunUntil([] { return !ManagerRoot::Find()->GetManager<framework::SceneManager>().Busy(); }, 2.0));
  // Plain pointers are enough for these two, because they are expected to survive and are only
  // compared.
  TemplateAdvertManager* adverts = &Mapped<TemplateAdvertManager>();
  TemplateSaveGameManager* store = &Mapped<TemplateSaveGameManager>();
  // These two are expected to go. A Ref can still be asked afterwards whether its object was
  // destroyed, where a plain pointer would dangle.
  platform::Ref<TemplateAnalyticsManager> analytics(&Mapped<TemplateAnalyticsManager>());
  platform::Ref<IdleGameManager> game(&Mapped<IdleGameManager>());
  // An unsaved change, so that the check after Restart has something to save.
  Prefs().SetInt("unsaved", 1);
  first->Restart();
  EXPECT_FALSE(Prefs().HasUnsavedChanges()) << "saved before the restart";
  // The old initialiser may still be found for some frames, so the wait asks for a different one
  // that has also finished starting.
  ASSERT_TRUE(engine().RunUntil(
      [&] {
        auto* next = platform::SceneObject::FindFirstOfType<GameIdleTemplateInitialiser>();
        return next != nullptr && next != first && next->activated();
      },
      5.0));
  // The same addresses as before: the new start took over the existing objects and made no second
  // ones.
  EXPECT_EQ(&Mapped<TemplateAdvertManager>(), adverts);
  EXPECT_EQ(&Mapped<TemplateSaveGameManager>(), store);
  EXPECT_TRUE(analytics.IsDestroyed());
  EXPECT_TRUE(game.IsDestroyed());
  EXPECT_NE(&Mapped<IdleGameManager>(), nullptr);
  // The launch flag was stored by the first start, so the second one within the same process is a
  // later session.
  EXPECT_FALSE(Initialiser().FirstSession()) << "the start-up ran again";
  EXPECT_EQ(MappedManagers().back(), "IdleTemplateOpportunityManager") << "acquired by the game manager, last";
  // The scene "Restart" goes once the first scene has replaced it.
  EXPECT_TRUE(engine().RunUntil(
      [&] {
        // Looks through the loaded scenes by name and succeeds once none of them is "Restart".
        for (const auto& scene : engine().LoadedScenes())
          if (scene->name() == "Restart") return false;
        return true;
      },
      2.0));
  // Asked again, because unloading that scene must not take the advert manager with it.
  EXPECT_EQ(&Mapped<TemplateAdvertManager>(), adverts);
}

// ---- device -------------------------------------------------------------------------------

TEST_F(InitialiserTest, DeviceIdInstalledApplicationsAndVersionComeFromTheDevice) {
  // The device data is set before Restart, so that the new engine reports it.
  Config().device.version = "1.4.2";
  Config().device.long_version_code = 57;
  Config().device.installed_applications = {"com.tarvolin.othergame"};
  Restart();
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  // The text is "v", the version name, a dot and the version code: 1.4.2 and 57 give v1.4.2.57.
  EXPECT_EQ(initialiser.VersionText(), "v1.4.2.57");
  EXPECT_TRUE(initialiser.ApplicationInstalled("com.tarvolin.othergame", "unused"));
  EXPECT_FALSE(initialiser.ApplicationInstalled("com.example.missing", "unused"));
  const std::string id = initialiser.DeviceId();
  // Only the length and the stability are checked, since the value itself differs from one data
  // folder to the next.
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(initialiser.DeviceId(), id) << "kept once per data folder";
}

}  // namespace
}  // namespace tv::tmpl::testing
