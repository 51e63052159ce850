#include <gmock/gmock.h>
#include <variant>
#include <gtest/gtest.h>

#include "online/analytics/analytics_service_controller.hpp"
#include "online/tests/analytics_test_support.hpp"

namespace tv::online::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using AdvertType = AnalyticsManager::AdvertType;
using platform::Boxed;

AnalyticsEventData Map(std::initializer_list<AnalyticsEventData::value_type> entries) { return AnalyticsEventData(entries); }

// Each test begins with a started manager that has not been activated, so whatever it logs first
// goes to the caches.
class AnalyticsManagerTest : public AnalyticsTest {
 protected:
  void SetUp() override { Start(); }
  // Passes the address of a parameter that dies when this returns, so the manager has to copy the
  // map to cache it. The false leaves out the common entries, which show up as Common=yes when
  // true is passed. Declaring this name hides the inherited Log, so the using line brings that one
  // back.
  void Log(const std::string& name, AnalyticsEventData data) { analytics().LogCustomEvent(name, &data, false); }
  using AnalyticsTest::Log;
};

TEST_F(AnalyticsManagerTest, BeforeConsentNoBackEndExistsAndTheServiceIsUntouched) {
  analytics().SetExperiment("exp-a");
  analytics().SetSegment("seg-b");
  Log("Progression", Map({{"First", Boxed(std::string("game"))}}));
  analytics().LogAdvert(AdvertType::Interstitial, "menu");
  // Frames passing must not start anything; activation is the sole trigger.
  Step(5);
  EXPECT_THAT(analytics().Controllers(), IsEmpty());
  EXPECT_THAT(SdkCalls(), IsEmpty());
  EXPECT_THAT(Journal(), IsEmpty());
  // One custom event and one advert are held in separate caches. The experiment and segment are
  // remembered too but counted in neither.
  EXPECT_EQ(analytics().CachedEventCount(), 1u);
  EXPECT_EQ(analytics().CachedAdvertCount(), 1u);
}

TEST_F(AnalyticsManagerTest, ActivationSetsUpFlushesCustomEventsBeforeAdvertsThenRunsTheAction) {
  int ran = 0;
  // The action writes to the same journal as the controller, which lets the test prove that it
  // runs after the caches are flushed.
  analytics().RegisterActivatedAction([&] {
    ++ran;
    Journal().push_back("action");
  });
  analytics().SetExperiment("exp-a");
  analytics().SetSegment("");
  // Adverts and custom events are logged in turn on purpose, to show that the flush regroups them.
  analytics().LogAdvert(AdvertType::Banner, "bottom");
  Log("Custom", Map({{"k", Boxed(std::int32_t{4})}}));
  analytics().LogAdvertReward("shop");
  Log("Other", {});
  analytics().Activate();
  // Setup, player id and start come first, then the experiment, both custom events, both adverts
  // and finally the action. Order holds within each group but not across them: Banner was logged
  // before Custom yet arrives after it. Custom and Other are not names the service controller
  // maps, so they reach the journal but cause no service call.
  EXPECT_THAT(Journal(), ElementsAre("0.SetupController(45)", "0.SetPlayerId(player-7)", "0.Activate()",
                                     "0.SetExperiment(exp-a)", "0.LogCustomEvent(Custom,k=4)",
                                     "0.LogCustomEvent(Other)", "0.LogAdvert(Banner,Shown,mediation,bottom)",
                                     "0.LogAdvert(VideoReward,Reward,mediation,shop)", "action"));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(analytics().CachedEventCount(), 0u);
  EXPECT_EQ(analytics().CachedAdvertCount(), 0u);
  // The service got the id before its start, and dimension 1 once; the empty segment not at all.
  EXPECT_THAT(SdkCalls(), ElementsAre("Analytics.SetCustomId", "Analytics.Initialise", "Analytics.SetCustomDimension1",
                                      "Analytics.Ad", "Analytics.Ad"));
  // Once active an action runs at once and events go straight through.
  analytics().RegisterActivatedAction([&] { ++ran; });
  EXPECT_EQ(ran, 2);
  Log("Later", {});
  EXPECT_EQ(analytics().CachedEventCount(), 0u);
  EXPECT_EQ(Journal().back(), "0.LogCustomEvent(Later)");
  analytics().SetSegment("seg-c");
  EXPECT_EQ(Journal().back(), "0.SetSegment(seg-c)");
}

TEST_F(AnalyticsManagerTest, DeactivateBeforeActivationAndASecondActivateDoNothing) {
  analytics().Deactivate();
  EXPECT_THAT(Journal(), IsEmpty());
  analytics().Activate();
  // A copy, since Journal() gives access to the live list and comparing that with itself would
  // prove nothing.
  const auto journal = Journal();
  analytics().Activate();
  EXPECT_EQ(Journal(), journal);
  EXPECT_EQ(sdk().Log().Count("Analytics.Initialise"), 1u);
}

TEST_F(AnalyticsManagerTest, EventsBetweenDeactivateAndActivateArriveOnlyAtThatActivate) {
  analytics().Activate();
  analytics().Deactivate();
  // Drops the entries of the first activation, so the checks below see just what follows the
  // deactivation.
  Journal().clear();
  Log("Progression", Map({{"First", Boxed(std::string("level"))}}));
  analytics().LogAdvertClicked(AdvertType::OfferWall, "wall");
  EXPECT_THAT(Journal(), IsEmpty());
  EXPECT_EQ(sdk().Log().Count("Analytics.Progression"), 0u);
  analytics().Activate();
  // The second activation repeats neither the setup nor the player id; it switches the controller
  // on again and flushes what was held.
  EXPECT_THAT(Journal(), ElementsAre("0.Activate()", "0.LogCustomEvent(Progression,First=level)",
                                     "0.LogAdvert(OfferWall,Clicked,mediation,wall)"));
  // Start, submission off, submission on; the flushed events were submitted.
  EXPECT_THAT(SdkCalls(), ElementsAre("Analytics.SetCustomId", "Analytics.Initialise", "Analytics.SetEventSubmission",
                                      "Analytics.SetEventSubmission", "Analytics.Progression", "Analytics.Ad"));
  // Deactivating turns submission off and reactivating turns it on again. That second switch comes
  // before the flush, otherwise the two held events would not count as submitted.
  EXPECT_EQ(sdk().Log().Find("Analytics.SetEventSubmission")[0].args, std::vector<std::string>{"false"});
  EXPECT_EQ(sdk().Log().Find("Analytics.SetEventSubmission")[1].args, std::vector<std::string>{"true"});
  EXPECT_EQ(sdk().SubmittedEvents().size(), 2u);
}

TEST_F(AnalyticsManagerTest, TheCacheKeepsItsOwnCopyOfTheCallersMap) {
  AnalyticsEventData data = Map({{"First", Boxed(std::string("before"))}});
  // True asks for the common entries to be merged in, which adds Common=yes to the delivered
  // event.
  analytics().LogCustomEvent("Progression", &data, true);
  // Both changes come after the call and must not show in the delivery, which still reads
  // First=before and has no Extra.
  data["First"] = Boxed(std::string("after"));
  data["Extra"] = Boxed(std::int32_t{1});
  // A null map is accepted, and the common entries are still added to the event.
  analytics().LogCustomEvent("Empty", nullptr, true);
  analytics().Activate();
  EXPECT_THAT(Journal(), Contains("0.LogCustomEvent(Progression,Common=yes,First=before)"));
  EXPECT_THAT(Journal(), Contains("0.LogCustomEvent(Empty,Common=yes)"));
}

TEST_F(AnalyticsManagerTest, AnAdTypeIsConvertedByName) {
  EXPECT_EQ(AnalyticsManager::ToAdvertType(AdType::Banner), AdvertType::Banner);
  EXPECT_EQ(AnalyticsManager::ToAdvertType(AdType::OfferWall), AdvertType::OfferWall);
  EXPECT_EQ(AnalyticsManager::ToAdvertType(AdType::Interstitial), AdvertType::Interstitial);
  EXPECT_EQ(AnalyticsManager::ToAdvertType(AdType::VideoReward), AdvertType::VideoReward);
  // A value outside the enumeration gives no result instead of a wrong type.
  EXPECT_EQ(AnalyticsManager::ToAdvertType(static_cast<AdType>(9)), std::nullopt);
  analytics().Activate();
  Journal().clear();
  analytics().LogAdvert(AdType::Banner, "bottom");
  // With no advert type to convert to, the call is dropped before any controller sees it, so the
  // journal holds the banner alone.
  analytics().LogAdvertFailed(static_cast<AdType>(9), "none");
  EXPECT_THAT(Journal(), ElementsAre("0.LogAdvert(Banner,Shown,mediation,bottom)"));
  ASSERT_EQ(sdk().Log().Count("Analytics.Ad"), 1u);
  // The service uses its own word for the action: Shown in the journal is Show here.
  EXPECT_EQ(sdk().Log().Last("Analytics.Ad")->args, (std::vector<std::string>{"Show", "Banner", "mediation", "bottom"}));
}

TEST_F(AnalyticsManagerTest, AnUnregisteredActionDoesNotRun) {
  int ran = 0;
  const auto token = analytics().RegisterActivatedAction([&] { ++ran; });
  // The steps of 1 and 10 tell the actions apart: 10 means that just this one ran, 11 would mean
  // both did.
  analytics().RegisterActivatedAction([&] { ran += 10; });
  analytics().UnegisterActivatedAction(token);
  analytics().Activate();
  EXPECT_EQ(ran, 10);
}

TEST_F(AnalyticsManagerTest, TheCachesAreBoundedAndTheLossIsWarnedOnce) {
  // Five more than the limit, so E0 to E4 are pushed out as the oldest and E5 is the first one
  // left.
  for (int i = 0; i < 1005; ++i) Log("E" + std::to_string(i), {});
  EXPECT_EQ(analytics().CachedEventCount(), AnalyticsManager::CacheLimit);
  analytics().Activate();
  std::vector<std::string> delivered;
  for (const auto& entry : Journal()) {
    // rfind with position 0 can match at the start alone, which makes it a prefix test.
    if (entry.rfind("0.LogCustomEvent", 0) == 0) delivered.push_back(entry);
  }
  ASSERT_EQ(delivered.size(), 1000u);
  EXPECT_EQ(delivered.front(), "0.LogCustomEvent(E5)");
  // Five events were lost but the log has a single warning, so a long wait for consent does not
  // flood it.
  EXPECT_EQ(Log().Count(platform::LogType::Warning), 1u);
}

TEST_F(AnalyticsManagerTest, AFailingActivationKeepsTheCachesForTheNextOne) {
  Log("First", {});
  Log("Second", {});
  // Makes the recording controller throw at the named call. Nothing resets it before the second
  // Activate, which succeeds, so it causes one failure.
  RecordingController::FailOn() = "LogCustomEvent";
  EXPECT_THROW(analytics().Activate(), std::runtime_error);
  EXPECT_FALSE(analytics().Activated());
  // The throw came while the caches were being flushed, yet both events are still held, including
  // the one being delivered at the time.
  EXPECT_EQ(analytics().CachedEventCount(), 2u);
  Journal().clear();
  analytics().Activate();
  // The retry skips the setup, which the failed attempt had already done, and delivers both events
  // in their old order.
  EXPECT_THAT(Journal(), ElementsAre("0.Activate()", "0.LogCustomEvent(First)", "0.LogCustomEvent(Second)"));
  EXPECT_TRUE(analytics().Activated());
}

// ---- the service controller's mappings ----

struct MappingCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* label;
  std::string event;
  // Raw values: boxes are made inside the test, against the test's own type registry.
  std::vector<std::pair<std::string, std::variant<std::string, std::int32_t, std::int64_t, float, double>>> data;
  std::string call;               // the stand-in's call, empty when nothing is sent
  std::vector<std::string> args;
};

class ServiceMappingTest : public AnalyticsTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(ServiceMappingTest, SendsTheExpectedCall) {
  Start();
  AnalyticsServiceController controller(sdk());
  controller.Activate();
  // Activation may log calls of its own; clearing here leaves just those caused by the event.
  sdk().Log().Clear();
  AnalyticsEventData data;
  for (const auto& [key, raw] : GetParam().data) {
    // The visitor boxes each value with its exact type, so int32 stays distinct from int64 and
    // float from double. Several cases depend on that difference.
    data.emplace(key, std::visit([](const auto& value) { return Boxed(value); }, raw));
  }
  controller.LogCustomEvent(GetParam().event, data);
  const auto entries = sdk().Log().Entries();
  if (GetParam().call.empty()) {
    EXPECT_THAT(entries, IsEmpty());
    return;
  }
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, GetParam().call);
  EXPECT_EQ(entries[0].args, GetParam().args);
}

// Picks the text alternative of the variant explicitly, which keeps the table entries short.
std::string T(const char* text) { return std::string(text); }

// Types are matched strictly: a score counts just as int32, so int64 12 and the text "12" are left
// out, and an amount must be a float, so a double drops the whole resource event. A missing status
// becomes Undefined, and "3" is read as the number of Fail. Third is ignored without Second, and
// without a text First nothing is sent. Design parts are read from key 0 upwards and joined with
// colons: 0, 1 and 3 give a:b because 2 is missing, while a number at 0 is skipped and reading
// goes on.
INSTANTIATE_TEST_SUITE_P(
    Mappings, ServiceMappingTest,
    ::testing::Values(
        MappingCase{"StartGame", "Progression", {{"First", T("game")}, {"Status", T("Start")}},
                    "Analytics.Progression", {"Start", "game"}},
        MappingCase{"CompleteWithScore", "Progression",
                    {{"First", T("game")}, {"Second", T("level-2")}, {"Status", T("Complete")},
                     {"Score", std::int32_t{12}}},
                    "Analytics.Progression", {"Complete", "game", "level-2", "12"}},
        MappingCase{"Int64ScoreIsNoScore", "Progression",
                    {{"First", T("game")}, {"Score", std::int64_t{12}}}, "Analytics.Progression",
                    {"Undefined", "game"}},
        MappingCase{"TextScoreIsNoScore", "Progression", {{"First", T("game")}, {"Score", T("12")}},
                    "Analytics.Progression", {"Undefined", "game"}},
        MappingCase{"ThreeLevelsAndScore", "Progression",
                    {{"First", T("a")}, {"Second", T("b")}, {"Third", T("c")}, {"Status", T("3")},
                     {"Score", std::int32_t{1}}},
                    "Analytics.Progression", {"Fail", "a", "b", "c", "1"}},
        MappingCase{"ThirdWithoutSecondIgnored", "Progression", {{"First", T("a")}, {"Third", T("c")}},
                    "Analytics.Progression", {"Undefined", "a"}},
        MappingCase{"NoFirstNothing", "Progression", {{"Second", T("b")}}, "", {}},
        MappingCase{"NumericFirstNothing", "Progression", {{"First", std::int32_t{1}}}, "", {}},
        MappingCase{"Resource", "Resource",
                    {{"FlowType", T("Sink")}, {"ItemType", T("shop")}, {"ItemID", T("hat")},
                     {"Amount", 2.5f}, {"Currency", T("Coins")}},
                    "Analytics.Resource", {"Sink", "Coins", "2.5", "shop", "hat"}},
        MappingCase{"ResourceDoubleAmountDropped", "Resource",
                    {{"FlowType", T("Sink")}, {"ItemType", T("shop")}, {"ItemID", T("hat")},
                     {"Amount", 2.5}, {"Currency", T("Coins")}},
                    "", {}},
        MappingCase{"DesignStopsAtGap", "Design", {{"0", T("a")}, {"1", T("b")}, {"3", T("c")}}, "Analytics.Design",
                    {"a:b"}},
        MappingCase{"DesignSkipsNumbers", "Design",
                    {{"0", std::int32_t{5}}, {"1", T("b")}, {"Value", 2.5f}}, "Analytics.Design",
                    {"b", "2.5"}},
        MappingCase{"DesignWithoutPartsNothing", "Design", {{"Value", 2.5f}}, "", {}},
        MappingCase{"Debug", "Debug", {{"Value", T("oops")}}, "Analytics.Error", {"Debug", "oops"}},
        MappingCase{"DebugWithoutValue", "Debug", {}, "", {}},
        MappingCase{"MonetisationDropped", "Monetisation", {{"Value", T("1")}}, "", {}}),
    [](const ::testing::TestParamInfo<MappingCase>& caseInfo) { return std::string(caseInfo.param.label); });

// Fixes the pairs one by one, as the names differ between the two sides: Failure becomes
// FailedShow and VideoReward becomes RewardedVideo. A value outside either enumeration maps to
// Undefined, so a newly added mode or type needs its own entry to be reported properly.
TEST(AnalyticsServiceAdvertTables, ModesAndTypesMapByTheirTables) {
  using Mode = AnalyticsManager::AdvertMode;
  using platform::AnalyticsAdAction;
  using platform::AnalyticsAdType;
  EXPECT_EQ(AnalyticsServiceController::AdActionOf(Mode::Shown), AnalyticsAdAction::Show);
  EXPECT_EQ(AnalyticsServiceController::AdActionOf(Mode::Failure), AnalyticsAdAction::FailedShow);
  EXPECT_EQ(AnalyticsServiceController::AdActionOf(Mode::Clicked), AnalyticsAdAction::Clicked);
  EXPECT_EQ(AnalyticsServiceController::AdActionOf(Mode::Reward), AnalyticsAdAction::RewardReceived);
  EXPECT_EQ(AnalyticsServiceController::AdActionOf(static_cast<Mode>(7)), AnalyticsAdAction::Undefined);
  EXPECT_EQ(AnalyticsServiceController::AdTypeOf(AdvertType::Banner), AnalyticsAdType::Banner);
  EXPECT_EQ(AnalyticsServiceController::AdTypeOf(AdvertType::Interstitial), AnalyticsAdType::Interstitial);
  EXPECT_EQ(AnalyticsServiceController::AdTypeOf(AdvertType::VideoReward), AnalyticsAdType::RewardedVideo);
  EXPECT_EQ(AnalyticsServiceController::AdTypeOf(AdvertType::OfferWall), AnalyticsAdType::OfferWall);
  EXPECT_EQ(AnalyticsServiceController::AdTypeOf(static_cast<AdvertType>(7)), AnalyticsAdType::Undefined);
}

}  // namespace
}  // namespace tv::online::testing
