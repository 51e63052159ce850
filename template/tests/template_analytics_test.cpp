// The template's analytics through the real start-up: the session bookkeeping
// in the save store across starts, pauses and a clock set back; the event
// builders; the advert events with their request timing and milestones; the
// safe experiment map; deep links from the initialiser's relay. Every event
// reaches a recording back end (and the service back end on the engine's
// analytics stand-in); time moves through the stepped clock only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "online/analytics/analytics_service_controller.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using online::AdType;
using online::AnalyticsEventData;
using online::AnalyticsManager;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Analytics = TemplateAnalyticsManager;

// Tests compare the stored first-launch second and the first session's start with this value, so
// it has to match the clock the fixture boots with.
constexpr double kStartUtc = 1704067200.0;  // the device clock's default start

// One call on the recording back end. Set-up and player id notes are stored under the name
// "Advert" too, with empty data and their text in `advert`, so a trace shows them in order with
// the events.
struct Recorded {
  std::string name;  // an event's name, or "Advert" for an advert event
  AnalyticsEventData data;
  std::string advert;  // "<mode>:<type>:<placement>" for advert events
};

// The controllers are registered by type, so a test has no instance to hand its vector to; this
// shared pointer is the way in. While it is null, calls are dropped.
std::vector<Recorded>*& Journal() {
  static std::vector<Recorded>* journal = nullptr;
  return journal;
}

// Writes the calls it receives into the current test's journal. Experiment, segment and activation
// calls are ignored on purpose, so they cannot show up in the exact traces the tests compare.
class RecordingController final : public online::IAnalyticsController {
 public:
  void SetupController(AnalyticsManager&, std::int32_t timeout) override { Note("Setup:" + std::to_string(timeout)); }
  void SetPlayerId(const std::string& id) override { Note("PlayerId:" + id); }
  void SetExperiment(const std::string&) override {}
  void SetSegment(const std::string&) override {}
  void Activate() override {}
  void Deactivate() override {}
  // The unnamed string argument is not recorded. A shown rewarded video at Boost becomes
  // "Shown:VideoReward:Boost", which Describe later prefixes with "Advert:".
  void LogAdvert(AnalyticsManager::AdvertType type, AnalyticsManager::AdvertMode mode, const std::string&,
                 const std::string& placement) override {
    Note(online::ToString(mode) + ":" + online::ToString(type) + ":" + placement);
  }
  void LogCustomEvent(const std::string& eventName, const AnalyticsEventData& eventData) override {
    // The null check covers calls that arrive while no test owns a journal, for example during the
    // engine's teardown after the test fixture has let go of it.
    if (Journal() != nullptr) Journal()->push_back({eventName, eventData, {}});
  }

 private:
  static void Note(const std::string& what) {
    if (Journal() != nullptr) Journal()->push_back({"Advert", {}, what});
  }
};

// Turns a boxed value into text by trying the expected types in turn; another type gives "?".
// Floating-point values go through std::to_string, so 2.5 would read "2.500000", which is why the
// tests check numbers through the data and not through the description.
std::string TextOf(const platform::Boxed& value) {
  if (value.Is<std::string>()) return value.As<std::string>();
  if (value.Is<std::int32_t>()) return std::to_string(value.As<std::int32_t>());
  if (value.Is<bool>()) return value.As<bool>() ? "True" : "False";
  if (value.Is<float>()) return std::to_string(value.As<float>());
  if (value.Is<double>()) return std::to_string(value.As<double>());
  return "?";
}

// "Design:<parts>", "Monetisation:<First>[/<Second>]", "Advert:<what>" or the plain name.
std::string Describe(const Recorded& event) {
  // Gives an event a short text to compare. Parameters that are not part of the text, such as
  // Value or Session_Count, have to be checked on the event's data.
  if (event.name == "Advert") return "Advert:" + event.advert;
  if (event.name == "Design") {
    std::string text = "Design";
    // The parts are stored under "0", "1", "2" and so on. The walk ends at the first missing
    // number, so "Session" at 0 and 1 at 1 give "Design:Session:1".
    for (int i = 0; event.data.contains(std::to_string(i)); ++i) text += ":" + TextOf(event.data.at(std::to_string(i)));
    return text;
  }
  if (event.name == "Monetisation") {
    std::string text = "Monetisation:" + TextOf(event.data.at("First"));
    if (event.data.contains("Second")) text += "/" + TextOf(event.data.at("Second"));
    return text;
  }
  return event.name;
}

// Base for the tests here: it boots the real start-up, then swaps in its own back ends before
// activation. A test calls Start once, then drives the manager and reads the journal through
// Trace, Traced and Last.
class TemplateAnalyticsTest : public TemplateStartupFixture {
 protected:
  TemplateAnalyticsTest() {
    registry_.Register<online::AnalyticsServiceController>();
    registry_.Register<RecordingController>();
    // Points at the member itself, so clearing or growing the vector does not break the link.
    Journal() = &journal_;
  }
  // This body runs before journal_ is destroyed and before the base fixture is taken down, so a
  // late back end call finds null and not a dead vector.
  ~TemplateAnalyticsTest() override { Journal() = nullptr; }

  // Boots the start-up and lets analytics run: what start-up logged arrives first.
  void Start(bool activate = true) {
    // A failed ASSERT below leaves this function but not the calling test, which then goes on with
    // a manager that may not be activated.
    journal_.clear();
    // Booting logs events before the test's back ends are in place. The manager holds them back,
    // so they reach the journal on activation.
    BootStartup();
    Analytics& manager = analytics();
    ASSERT_FALSE(manager.Initialised()) << "nothing may activate analytics before the test's back ends are in";
    ASSERT_TRUE(manager.Connected()) << "linked to the template initialiser's relay by itself";
    if (activate) Activate();
  }
  // Lets the current manager's kept events out to the test's back ends.
  void Activate() {
    // The registry has to be in place before Activate, because activation sets up the back ends
    // and sends them the kept events.
    analytics().UseControllerRegistry(&registry_);
    analytics().Activate();
  }
  // The same installation starting again `later` on.
  void StartAgain(std::chrono::seconds later, bool activate = true) {
    // The clock is read before the engine that owns it is destroyed. It counts ticks of 100 ns, so
    // dividing by 1e7 gives seconds.
    const double before = engine().Clock().UtcNow().time_since_epoch().count() / 1e7;
    DestroyEngine();
    // The new device clock starts where the old one stopped, plus `later`. After 200 s of running
    // and three hours away, that is 11000 s past the first start; a negative `later` sets the
    // clock back. It must be set before Restart builds the next engine.
    Config().deviceStartUtc =
        platform::UtcTime(std::chrono::duration_cast<platform::Ticks>(std::chrono::duration<double>(before))) + later;
    Restart();
    Start(activate);
  }

  // Looked up afresh on each call because a restart brings a new manager. A reference taken before
  // StartAgain must not be used after it.
  Analytics& analytics() { return *Initialiser().analyticsManager(); }
  double Now() { return engine().Clock().UtcNow().time_since_epoch().count() / 1e7; }

  std::vector<std::string> Trace() const {
    std::vector<std::string> out;
    for (const Recorded& event : journal_) out.push_back(Describe(event));
    return out;
  }
  // The events (adverts left out) whose description starts with `prefix`.
  std::vector<std::string> Traced(const std::string& prefix) const {
    // This is a plain prefix match, so "Design:Session" finds a session with any number, and
    // "Monetisation:FS_24" also finds "Monetisation:FS_24_Clicked".
    std::vector<std::string> out;
    for (const std::string& line : Trace())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  // Searches from the newest entry backwards. The result refers into journal_, so it is valid only
  // until the next event is logged or the journal is cleared. A miss marks the test as failed and
  // returns an empty static entry, so the caller still gets a valid reference.
  const Recorded& Last(const std::string& description) const {
    for (auto at = journal_.rbegin(); at != journal_.rend(); ++at)
      if (Describe(*at) == description) return *at;
    static const Recorded none{"<none>", {}, {}};
    ADD_FAILURE() << "no event " << description;
    return none;
  }
  // A missing Value gives NaN, which fails both the equality and the nearness checks, so an absent
  // value cannot pass for 0. The value must be boxed as a float; a Debug event's Value is a string
  // and has to be read directly.
  static float Value(const Recorded& event) {
    return event.data.contains("Value") ? event.data.at("Value").As<float>() : std::nanf("");
  }
  void Clear() { journal_.clear(); }

  // References to its elements, as from journal_.back(), end with the next append. The tests
  // therefore finish checking one event before they log another.
  std::vector<Recorded> journal_;

 private:
  online::AnalyticsControllerRegistry registry_;
};

// ---- sessions --------------------------------------------------------------------------------

TEST_F(TemplateAnalyticsTest, AFreshInstallLogsTheFirstLaunchThenSessionOneAndSavesTheLaunchAtOnce) {
  Start();
  Analytics& manager = analytics();
  // A copy of the descriptions is taken once, so the range comparison below works with iterators
  // of a single vector.
  const std::vector<std::string> trace = Trace();
  ASSERT_GE(trace.size(), 4u);
  // Just the first four entries are compared, as start-up may log further events of other kinds
  // after them.
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 4),
            (std::vector<std::string>{"Advert:Setup:60", "Advert:PlayerId:" + manager.PlayerId(), "First_Launch",
                                      "Design:Session:1"}))
      << "the back end is set up with the 60 s time-out and the device id before the kept events";
  EXPECT_EQ(manager.PlayerId(), Initialiser().DeviceId());
  EXPECT_FALSE(manager.PlayerId().empty());

  const Recorded& first = Last("First_Launch");
  for (const char* key : {"Platform", "Model", "BatteryStatus", "BatteryLevel", "ScreenSize", "Tablet", "ScreenWidth",
                          "ScreenHeight", "ScreenSafeWidth", "ScreenSafeHeight"})
    EXPECT_TRUE(first.data.contains(key)) << key;
  EXPECT_EQ(first.data.at("Session_Count").As<std::int32_t>(), 0) << "still the count before this session";
  // The value of a session design is the time away before it. A fresh install has no earlier
  // session end, so it is about 0.
  EXPECT_NEAR(Value(Last("Design:Session:1")), 0.0f, 1.0f);
  EXPECT_FALSE(Last("Design:Session:1").data.contains("Session_Count")) << "design events carry no common parameters";

  EXPECT_EQ(manager.SessionCount(), 1);
  EXPECT_TRUE(manager.FirstSession());
  // The first launch is stored as whole seconds in an int, hence the cast of the start time.
  EXPECT_EQ(Prefs().GetInt(Analytics::FirstLaunchKey, 0), static_cast<std::int32_t>(kStartUtc));
  EXPECT_EQ(manager.SecondsSinceFirstLaunch(), 0);
  EXPECT_NEAR(manager.SessionStartTime(), kStartUtc, 1.0);

  // The design reaches the analytics service as "Session:1".
  bool designed = false;
  // The service back end joins the design's parts into one string, "Session:1", while the
  // recording back end gets them as separate keys. The empty check has to come before args[0] is
  // read.
  for (const auto& event : platform::AnalyticsSdk::Of(engine()).Events())
    designed = designed || (event.name == "Design" && !event.args.empty() &&
                            std::get<std::string>(event.args[0]) == "Session:1");
  EXPECT_TRUE(designed);

  // Nothing in the test has asked for a save up to this point, so the key must have been written
  // by the manager's own save.
  engine().SimulateCrash();
  EXPECT_TRUE(Prefs().HasKey(Analytics::FirstLaunchKey)) << "saved at once";
}

TEST_F(TemplateAnalyticsTest, ASecondStartLogsSessionTwoWithTheTimeAwayAndCountsTheFirstLength) {
  Start();
  // The running time becomes the first session's length. It is not counted while the session runs;
  // the next start adds it to the totals.
  RunFor(200.0, 0.5);
  StartAgain(std::chrono::hours(3));
  Analytics& manager = analytics();
  EXPECT_EQ(Traced("First_Launch"), std::vector<std::string>{});
  ASSERT_EQ(Traced("Design:Session"), std::vector<std::string>{"Design:Session:2"});
  // Time away runs from the stored end of the last session to this start: 3 hours, or 10800 s. The
  // 200 s of play before it are not part of it.
  EXPECT_NEAR(Value(Last("Design:Session:2")), 3 * 3600.0f, 1.0f);
  EXPECT_EQ(manager.SessionCount(), 2);
  EXPECT_FALSE(manager.FirstSession());
  // Two sessions have begun but one has ended, so the count of measured sessions is one behind the
  // session count.
  EXPECT_EQ(manager.MonetisationSessionCount(), 1) << "the first session lasted about 200 s";
  EXPECT_NEAR(manager.SessionTotalDuration(), 200.0, 1.0);
  // 10800 s away plus 200 s of play is 11000 s, less than the 86400 s of a day, so the day count
  // below is still 0.
  EXPECT_NEAR(manager.SecondsSinceFirstLaunch(), 3 * 3600 + 200, 1);
  EXPECT_EQ(manager.DaysSinceFirstLaunch(), 0);
}

TEST_F(TemplateAnalyticsTest, OnlyAPauseOfMoreThanSixtySecondsBeginsANewSession) {
  Start();
  Analytics& manager = analytics();
  int ended = 0;
  manager.sessionEndedEvent += [&ended] { ++ended; };
  RunFor(30.0, 0.5);
  Clear();

  // Exactly 60 s is the edge of the rule: a pause has to be longer than that to begin a session.
  // The 60.5 s pause further down is just past it.
  engine().Background(60.0);
  // The economy's offline earnings for the minute away are its only event.
  EXPECT_EQ(Trace(), std::vector<std::string>{"Resource"}) << "60 s away is the same session";
  EXPECT_EQ(manager.SessionCount(), 1);
  EXPECT_EQ(ended, 0);
  EXPECT_NEAR(manager.SessionStartTime(), Now(), 1e-3) << "the stretch starts again at the resume";
  // The end time is stamped at the pause and is not moved by the resume, so it lies the full 60 s
  // back.
  EXPECT_NEAR(manager.SessionEndTime(), Now() - 60.0, 1e-3);

  RunFor(100.0, 0.5);
  engine().Background(60.5);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(manager.SessionCount(), 2);
  ASSERT_EQ(Traced("Design:Session"), std::vector<std::string>{"Design:Session:2"});
  EXPECT_FLOAT_EQ(Value(Last("Design:Session:2")), 60.5f);
  EXPECT_EQ(manager.MonetisationSessionCount(), 1) << "the stretch before the pause, 100 s, is counted";
  // The total is 100 s and not 130 s: the resume after the short pause moved the start of the
  // stretch, so the 30 s before that pause are not in it.
  EXPECT_NEAR(manager.SessionTotalDuration(), 100.0, 1e-3);
  EXPECT_NEAR(manager.SessionStartTime(), Now(), 1e-3);
}

TEST_F(TemplateAnalyticsTest, TenSessionsOfTwoHundredSecondsReportTheGroupOneEightyOnceAtTheTenth) {
  Start();
  Analytics& manager = analytics();
  // Each round plays 200 s and then pauses for 61 s, just over the limit, so it ends one session
  // and begins the next.
  for (int session = 0; session < 12; ++session) {
    RunFor(200.0, 1.0);
    engine().Background(61.0);
    // Index 9 is the tenth ended session. The average is then 2000 / 10 = 200 s, above 180, so the
    // event appears there; the two later rounds must not add another.
    EXPECT_EQ(Traced("Monetisation:avgsession").size(), session >= 9 ? 1u : 0u) << "after session " << session + 1;
  }
  EXPECT_THAT(Traced("Monetisation:avgsession"), ElementsAre("Monetisation:avgsession_180"));
  EXPECT_EQ(manager.MonetisationSessionCount(), 12) << "the count goes on growing";
  // One session from the start-up plus one for each of the twelve resumes.
  EXPECT_EQ(manager.SessionCount(), 13);
}

TEST_F(TemplateAnalyticsTest, TheAverageFallsInTheFirstGroupItIsStrictlyAbove) {
  struct Case {
    float length;
    std::vector<std::string> events;
  };
  // The lengths sit on or near the edges of the groups. An average of exactly 180 is not above 180
  // and so falls to 120, while 15.5 is just above 15. A length of 1 s is too short to count, but
  // 1.5 s counts and lands in group 0.
  const std::vector<Case> cases = {
      {200.0f, {"Monetisation:avgsession_180"}}, {180.0f, {"Monetisation:avgsession_120"}},
      {4000.0f, {"Monetisation:avgsession_3600"}}, {15.5f, {"Monetisation:avgsession_15"}},
      {1.5f, {"Monetisation:avgsession_0"}},     {1.0f, {}},  // not counted at all
  };
  Start();
  Analytics& manager = analytics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Count and total are reset together, so the ten equal lengths of this case alone make the
    // average and the tenth call is the one that reports.
    manager.SetMonetisationSessionCount(0);
    manager.SetSessionTotalDuration(0.0);
    Clear();
    for (int i = 0; i < 10; ++i) manager.LogMonetisationSession(c.length);
    EXPECT_EQ(Traced("Monetisation"), c.events);
    EXPECT_EQ(manager.MonetisationSessionCount(), c.events.empty() ? 0 : 10);
  }
}

TEST_F(TemplateAnalyticsTest, SessionTwoHundredFiftyAndLaterLogNoDesignButStillCountTheirLength) {
  Start();
  // With 249 stored, the session begun by the resume below is number 250, the first one without a
  // design event.
  analytics().SetSessionCount(249);
  Clear();
  RunFor(100.0, 1.0);
  engine().Background(61.0);
  EXPECT_EQ(analytics().SessionCount(), 250);
  EXPECT_EQ(Traced("Design:Session"), std::vector<std::string>{});
  EXPECT_EQ(analytics().MonetisationSessionCount(), 1);
}

TEST_F(TemplateAnalyticsTest, StoredValuesThatDoNotParseReadAsTheirDefaults) {
  struct Case {
    const char* name;
    std::function<void(platform::PrefStore&)> store;
    std::int32_t session;  // the session this start logs
    float timeAway;        // its value, roughly
  };
  // The damaged entries must all behave as if the key were absent: session 1 with no time away.
  // The last entry shows that a good end time is used: 1704063600 lies 3600 s before the start of
  // the device clock. Its session is still 1, as no count is stored.
  const std::vector<Case> cases = {
      {"a count of another kind", [](platform::PrefStore& p) { p.SetString(Analytics::SessionCountKey, "seven"); }, 1,
       0.0f},
      {"a count below zero", [](platform::PrefStore& p) { p.SetInt(Analytics::SessionCountKey, -5); }, 1, 0.0f},
      {"an end time that is text", [](platform::PrefStore& p) { p.SetString(Analytics::SessionEndTimeKey, "late"); }, 1,
       0.0f},
      {"an end time that is NaN", [](platform::PrefStore& p) { p.SetString(Analytics::SessionEndTimeKey, "NaN"); }, 1,
       0.0f},
      {"an end time of another kind", [](platform::PrefStore& p) { p.SetInt(Analytics::SessionEndTimeKey, 5); }, 1,
       0.0f},
      {"a readable end time", [](platform::PrefStore& p) { p.SetString(Analytics::SessionEndTimeKey, "1704063600"); }, 1,
       3600.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters here. The engine goes first so that it no longer holds the old store, then
    // the files are removed, and the new engine begins with an empty store. Without this, the
    // count saved by the case before would carry over.
    DestroyEngine();
    std::filesystem::remove_all(scratch / "prefs");
    Restart();
    // The value must be stored before Start, because booting reads the count and the end time to
    // log the session.
    c.store(Prefs());
    Prefs().Save();
    Start();
    ASSERT_EQ(Traced("Design:Session"), std::vector<std::string>{"Design:Session:" + std::to_string(c.session)});
    EXPECT_NEAR(Value(Last("Design:Session:" + std::to_string(c.session))), c.timeAway, 1.0f);
    EXPECT_EQ(analytics().SessionCount(), c.session);
  }

  // Unreadable start times and totals read as now and 0.
  Prefs().SetString(Analytics::SessionStartTimeKey, "soon");
  Prefs().SetString(Analytics::SessionTotalDurationKey, "lots");
  EXPECT_NEAR(analytics().SessionStartTime(), Now(), 1e-3);
  EXPECT_EQ(analytics().SessionTotalDuration(), 0.0);
  // This text does parse, but a total below zero is not accepted and reads as 0, like the
  // unreadable one above.
  Prefs().SetString(Analytics::SessionTotalDurationKey, "-40");
  EXPECT_EQ(analytics().SessionTotalDuration(), 0.0);
}

TEST_F(TemplateAnalyticsTest, AClockSetBackCountsAsNoTimeAway) {
  Start();
  RunFor(20.0, 0.5);
  // The clock is now almost five hours before the stored end of the last session. The difference
  // is negative and is held at 0, while the session is still counted as a new one.
  StartAgain(-std::chrono::hours(5));
  ASSERT_EQ(Traced("Design:Session"), std::vector<std::string>{"Design:Session:2"});
  // Compared exactly and not within a tolerance, because the result is a fixed 0 and not a
  // measured time.
  EXPECT_EQ(Value(Last("Design:Session:2")), 0.0f);
  EXPECT_EQ(analytics().SessionCount(), 2);
}

// ---- event builders ------------------------------------------------------------------------

TEST_F(TemplateAnalyticsTest, TheBuildersFormTheirKindsWithTheirKeysAndCommonParameters) {
  Start();
  Analytics& manager = analytics();
  Clear();

  // The empty part is dropped and the numbering closes up, so B is stored under "1" and not "2". A
  // gap would make a reader that walks the numbers stop early.
  manager.LogDesignEvent(2.5f, {"A", "", "B"});
  const Recorded& design = journal_.back();
  EXPECT_EQ(design.name, "Design");
  EXPECT_EQ(design.data.size(), 3u) << "0, 1 and Value, no common parameter";
  EXPECT_EQ(design.data.at("0").As<std::string>(), "A");
  EXPECT_EQ(design.data.at("1").As<std::string>(), "B");
  EXPECT_EQ(design.data.at("Value").As<float>(), 2.5f);

  manager.LogResourceEvent(Analytics::Flow::Sink, "Upgrade", "Fans", 1e6 + 0.25, "SoftCurrency");
  const Recorded& resource = journal_.back();
  EXPECT_EQ(resource.name, "Resource");
  EXPECT_EQ(resource.data.at("FlowType").As<std::string>(), "Sink");
  EXPECT_EQ(resource.data.at("ItemType").As<std::string>(), "Upgrade");
  EXPECT_EQ(resource.data.at("ItemID").As<std::string>(), "Fans");
  // The amount goes in as a double but is stored as a float, so the expected value is narrowed in
  // the same way.
  EXPECT_EQ(resource.data.at("Amount").As<float>(), static_cast<float>(1e6 + 0.25));
  EXPECT_EQ(resource.data.at("Currency").As<std::string>(), "SoftCurrency");
  EXPECT_EQ(resource.data.at("Session_Count").As<std::int32_t>(), 1);

  manager.LogMonetisationEvent("RV", "extra");
  EXPECT_EQ(journal_.back().data.at("Second").As<std::string>(), "extra");
  EXPECT_TRUE(journal_.back().data.contains("Session_Count"));
  manager.LogDebugEvent("oops");
  EXPECT_EQ(journal_.back().name, "Debug");
  EXPECT_EQ(journal_.back().data.at("Value").As<std::string>(), "oops");

  // False means the game was not won and gives the status "Fail". The number is the score, and the
  // last argument is the level name.
  manager.LogProgressionStopGame(false, 42, "");
  const Recorded& progression = journal_.back();
  EXPECT_EQ(progression.name, "Progression");
  EXPECT_EQ(progression.data.at("Status").As<std::string>(), "Fail");
  EXPECT_EQ(progression.data.at("First").As<std::string>(), "game");
  EXPECT_FALSE(progression.data.contains("Second")) << "an empty level name is left out";
  EXPECT_EQ(progression.data.at("Score").As<std::int32_t>(), 42);
  EXPECT_FALSE(progression.data.contains("Session_Count"));

  // The idle events report the level reached, one above the number passed in: level 4 is logged as
  // 5, and upgrade level 0 as 1. The three amounts go to separate designs, with 20.0 under
  // LevelUpSoft.
  manager.LogIdleLevelUp(4, 10.0, 20.0, 3.0);
  manager.LogIdleUpgrade("Upgrade", "Fans", 0, 99.0);
  // An answer that is not known is logged as "unknown", so it stays apart from a refusal.
  manager.LogRequestAccepted("Notifications", std::nullopt);
  manager.LogRequestAccepted("Notifications", true);
  manager.LogInterstitialBlocker(false);
  // A superset check is used because the journal still holds the events logged earlier in this
  // test.
  EXPECT_THAT(Trace(), ::testing::IsSupersetOf({"Design:LevelUp:5", "Design:LevelUpSoft:5", "Design:LevelUpHard:5",
                                                "Design:Upgrade:Fans:1", "Design:RequestAccepted:Notifications:unknown",
                                                "Design:RequestAccepted:Notifications:True",
                                                "kx_ad_interstitial_blocker_closed"}));
  EXPECT_EQ(Value(Last("Design:LevelUpSoft:5")), 20.0f);
}

TEST_F(TemplateAnalyticsTest, AchievementsReportTheirMilestoneCounts) {
  Start();
  Clear();
  // The run goes one past 20 to show that counting goes on while a count between or beyond the
  // listed milestones logs nothing.
  for (int i = 0; i < 21; ++i) analytics().LogAchievementClaimed();
  EXPECT_THAT(Traced("Monetisation"),
              ElementsAre("Monetisation:achievement_x1", "Monetisation:achievement_x2", "Monetisation:achievement_x5",
                          "Monetisation:achievement_x10", "Monetisation:achievement_x15",
                          "Monetisation:achievement_x20"));
  EXPECT_EQ(analytics().MonetisationAchievementsClaimedCount(), 21);
}

TEST_F(TemplateAnalyticsTest, EnumerationsGoByMemberNameAndUndeclaredStatesFail) {
  Start();
  Analytics& manager = analytics();
  Clear();
  // Any reflected enumeration stands in for the store's product classes here.
  const std::map<AdvertServedStatus, int> left = {{AdvertServedStatus::Default, 3}, {AdvertServedStatus::Error, 0}};
  // Each entry of the map becomes a parameter named after its member, such as
  // "Default_Products_Left". An entry of 0 is kept, so sold out can be told from not listed.
  manager.LogPurchase("skin_7", AdvertServedStatus::Cancelled, 250, left);
  const Recorded& purchase = journal_.back();
  EXPECT_EQ(purchase.name, "Purchase");
  EXPECT_EQ(purchase.data.at("Product").As<std::string>(), "skin_7");
  EXPECT_EQ(purchase.data.at("Product_Class").As<std::string>(), "Cancelled");
  EXPECT_EQ(purchase.data.at("Coins").As<std::int32_t>(), 250);
  EXPECT_EQ(purchase.data.at("Default_Products_Left").As<std::int32_t>(), 3);
  EXPECT_EQ(purchase.data.at("Error_Products_Left").As<std::int32_t>(), 0);

  manager.LogRequestDisabled(Analytics::Flow::Source);
  // The state becomes part of the event's name, while the reason is sent as a parameter.
  manager.LogContinue(Analytics::ContinueState::Claimed, Analytics::ContinueReason::IntervalAndScore);
  EXPECT_EQ(journal_.back().data.at("Continue_Reason").As<std::string>(), "IntervalAndScore");
  manager.LogPromotion(Analytics::PromotionState::Clicked, "Runner", "17");
  manager.LogPaused();
  EXPECT_EQ(journal_.back().data.size(), 1u) << "no time in menu, only the common parameter";
  EXPECT_THAT(Trace(), ElementsAre("Purchase", "Design:RequestDisabled:Source", "Continue_Claimed",
                                   "Promotion_Clicked", "Game_Background"));

  // The cast makes a value without a declared member. The state is needed to build the event's
  // name, so the call throws instead of logging a nameless event.
  EXPECT_THROW(manager.LogContinue(static_cast<Analytics::ContinueState>(5), Analytics::ContinueReason::Score),
               NotImplementedException);
  EXPECT_THROW(manager.LogPromotion(static_cast<Analytics::PromotionState>(2), "Runner", "17"),
               NotImplementedException);
  EXPECT_EQ(Trace().size(), 5u) << "a failed call logs nothing";
}

// ---- experiments ---------------------------------------------------------------------------

TEST_F(TemplateAnalyticsTest, OnlyShortLetterAndDigitVariantsEnterTheSafeMapButAllAreLogged) {
  struct Case {
    const char* variant;
    bool safe;
  };
  // Ten characters is the longest variant let in, and eleven is already too long. A hyphen, a dot
  // or a space also keeps a variant out of the map, even when it is short.
  const std::vector<Case> cases = {
      {"120", true}, {"1234567890", true}, {"variantB", true},
      {"12345678901", false}, {"a-b", false}, {"1.5", false}, {"two words", false},
  };
  Start();
  Analytics& manager = analytics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    Clear();
    // The name is taken from the entry's position in the table, giving exp0 to exp6. The checks on
    // exp1 and exp3 further down rely on that order.
    const std::string name = std::string("exp") + std::to_string(&c - cases.data());
    manager.LogExperiment(name, c.variant);
    EXPECT_EQ(Trace(), std::vector<std::string>{name + "_" + c.variant});
    EXPECT_EQ(journal_.back().data.size(), 1u) << "only the common parameter";
    EXPECT_EQ(manager.SafeExperiments().contains(name), c.safe);
  }
  manager.LogExperiment("ad_interval", "120");
  manager.LogExperiment("ad_interval", "90");
  EXPECT_EQ(journal_.back().name, "ad_interval_90");

  // Starting a minigame copies the safe experiments into the event as parameters under their own
  // names, so this event shows what the map holds. The empty level name leaves Env_Level out.
  manager.LogStartMinigame(12.5f, "");
  const Recorded& started = journal_.back();
  EXPECT_EQ(started.name, "Start_MiniGame");
  EXPECT_EQ(started.data.at("ad_interval").As<std::string>(), "90") << "the later variant replaces the earlier";
  EXPECT_EQ(started.data.at("exp1").As<std::string>(), "1234567890");
  EXPECT_FALSE(started.data.contains("exp3"));
  EXPECT_FALSE(started.data.contains("Env_Level"));
  EXPECT_EQ(started.data.at("Time_In_Menu").As<float>(), 12.5f);
}

// ---- adverts -------------------------------------------------------------------------------

class TemplateAnalyticsAdvertTest : public TemplateAnalyticsTest {
 protected:
  // Logs a served advert with the reason Opportunity at the placement Boost, the two words that
  // return in the expected events. With the defaults it is a plain successful showing.
  void Served(AdType type, AdvertServedStatus status = AdvertServedStatus::Default,
              AdvertUnavailableReason reason = AdvertUnavailableReason::None, const std::string& message = {}) {
    analytics().LogAdvertServed(type, AdvertServedReason::Opportunity, status, reason, message, "Boost");
  }
};

TEST_F(TemplateAnalyticsAdvertTest, TheFirstRewardedVideoLogsItsShownCountAndFirstDayEvents) {
  Start();
  Clear();
  // No request was logged for this advert, which is why the shown event carries a warning.
  Served(AdType::VideoReward);
  // The first video brings three monetisation events: the general one, the milestone for a count
  // of 1, and the one for the first day after the first launch.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Advert:Shown:VideoReward:Boost", "ads_enabled", "kx_ad_rewarded_shown",
                                               "kx_full_screen_ad_served", "Design:RV:Opportunity:Boost",
                                               "Monetisation:RV", "Monetisation:RV_x1", "Monetisation:RV_24"}));
  EXPECT_EQ(Last("ads_enabled").data.at("parameter").As<std::string>(), "1");
  EXPECT_EQ(Last("kx_ad_rewarded_shown").data.at("placement").As<std::string>(), "Boost");
  EXPECT_EQ(Last("kx_ad_rewarded_shown").data.at("warning").As<std::string>(), "Advert was not requested");

  std::vector<std::vector<std::string>> counts;
  for (int video = 2; video <= 6; ++video) {
    Clear();
    Served(AdType::VideoReward);
    // The loop starts at the second video, so counts[1] belongs to the third and counts[3] to the
    // fifth. The third is no milestone and the fifth is.
    counts.push_back(Traced("Monetisation"));
  }
  EXPECT_EQ(counts[1], (std::vector<std::string>{"Monetisation:RV", "Monetisation:RV_24"})) << "the third";
  EXPECT_EQ(counts[3], (std::vector<std::string>{"Monetisation:RV", "Monetisation:RV_x5", "Monetisation:RV_24"}));
  EXPECT_EQ(Traced("ads_enabled"), std::vector<std::string>{}) << "once per run";
  EXPECT_EQ(analytics().MonetisationVideoRewardCount(), 6);
}

TEST_F(TemplateAnalyticsAdvertTest, TheTwentiethInterstitialCountsAndTheFirstDayEndsAfterADay) {
  Start();
  // From 18, the next interstitial is the 19th and reports no count; the one after it reaches 20.
  analytics().SetMonetisationInterstitialCount(18);
  Clear();
  Served(AdType::Interstitial);
  EXPECT_EQ(Traced("Monetisation"), (std::vector<std::string>{"Monetisation:FS", "Monetisation:FS_24"}));
  Clear();
  Served(AdType::Interstitial);
  EXPECT_EQ(Traced("Monetisation"),
            (std::vector<std::string>{"Monetisation:FS", "Monetisation:FS_x20", "Monetisation:FS_24"}));

  // 86399 s after the first launch is still the first day; 86400 s is not.
  const std::int32_t firstLaunch = Prefs().GetInt(Analytics::FirstLaunchKey, 0);
  // The offset is how long ago the first launch was. A negative one puts it in the future, as
  // after a clock set back, and the same limit of one day holds in that direction.
  for (const auto& [offset, within] : std::vector<std::pair<std::int32_t, bool>>{
           {86399, true}, {86400, false}, {-86399, true}, {-86400, false}}) {
    SCOPED_TRACE(offset);
    // The clock moves only when stepped, so the age of the first launch stays exactly as set for
    // both calls below.
    Prefs().SetInt(Analytics::FirstLaunchKey, static_cast<std::int32_t>(Now()) - offset);
    Clear();
    Served(AdType::Interstitial);
    analytics().LogAdvertClicked(AdType::Interstitial, "Boost");
    // Two events are expected within the day because the prefix matches the served event and also
    // the clicked one.
    EXPECT_EQ(Traced("Monetisation:FS_24").size(), within ? 2u : 0u);
  }
  Prefs().SetInt(Analytics::FirstLaunchKey, firstLaunch);
}

TEST_F(TemplateAnalyticsAdvertTest, OtherOutcomesAndBannersLogOnlyTheirOwnEvents) {
  struct Case {
    AdType type;
    AdvertServedStatus status;
    AdvertUnavailableReason reason;
    std::vector<std::string> events;
  };
  // The whole table runs within one start, so ads_enabled, which is logged once per run, belongs
  // to the first entry. A banner is not a full-screen advert and lacks that event. A reason other
  // than None decides the event's ending even though the status is Default.
  const std::vector<Case> cases = {
      {AdType::Banner, AdvertServedStatus::Default, AdvertUnavailableReason::None,
       {"Advert:Shown:Banner:Boost", "ads_enabled", "kx_ad_banner_shown"}},
      {AdType::VideoReward, AdvertServedStatus::Cancelled, AdvertUnavailableReason::None,
       {"Advert:Shown:VideoReward:Boost", "kx_ad_rewarded_closed", "kx_full_screen_ad_served"}},
      {AdType::VideoReward, AdvertServedStatus::Error, AdvertUnavailableReason::None,
       {"Advert:Failure:VideoReward:Boost", "kx_ad_rewarded_failed", "kx_full_screen_ad_served", "Debug"}},
      {AdType::Interstitial, AdvertServedStatus::Default, AdvertUnavailableReason::Unavailable,
       {"Advert:Shown:Interstitial:Boost", "kx_ad_interstitial_not_loaded", "kx_full_screen_ad_served"}},
      {AdType::Interstitial, AdvertServedStatus::Default, AdvertUnavailableReason::Experiment,
       {"Advert:Shown:Interstitial:Boost", "kx_ad_interstitial_experiment", "kx_full_screen_ad_served"}},
      {AdType::OfferWall, AdvertServedStatus::Default, AdvertUnavailableReason::Unsupported,
       {"Advert:Shown:OfferWall:Boost", "kx_ad_offerwall_unsupported", "kx_full_screen_ad_served"}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events[1]);
    Clear();
    Served(c.type, c.status, c.reason, c.status == AdvertServedStatus::Error ? "no fill" : "");
    ASSERT_EQ(Trace(), c.events);
    if (c.status == AdvertServedStatus::Error) {
      EXPECT_EQ(Last("Debug").data.at("Value").As<std::string>(), "RV display error: no fill");
      EXPECT_EQ(Last(c.events[1]).data.at("message").As<std::string>(), "no fill");
    } else {
      EXPECT_FALSE(Last(c.events[1]).data.contains("message")) << "an empty message is left out";
    }
  }
  // Cancelled, failed and unavailable adverts do not raise the counts behind the milestones.
  EXPECT_EQ(analytics().MonetisationVideoRewardCount(), 0);
  EXPECT_EQ(analytics().MonetisationInterstitialCount(), 0);

  EXPECT_THROW(Served(AdType::Banner, static_cast<AdvertServedStatus>(7)), NotImplementedException);
  EXPECT_THROW(Served(static_cast<AdType>(9)), NotImplementedException);
}

TEST_F(TemplateAnalyticsAdvertTest, RequestTimingMeasuresFromTheFirstRequestUntilTheServedAdvertSettles) {
  Start();
  Analytics& manager = analytics();
  // Reads the time from the newest event of that name, in milliseconds. The result is -1 when the
  // event has no time, which differs from a measured 0.
  auto taken = [this](const std::string& name) {
    const Recorded& event = Last(name);
    return event.data.contains("time_taken") ? event.data.at("time_taken").As<std::int32_t>() : -1;
  };
  auto warning = [this](const std::string& name) {
    const Recorded& event = Last(name);
    return event.data.contains("warning") ? event.data.at("warning").As<std::string>() : std::string();
  };

  Clear();
  manager.LogAdvertLoaded(AdType::Interstitial);
  EXPECT_EQ(taken("kx_ad_interstitial_loaded"), -1);
  EXPECT_EQ(warning("kx_ad_interstitial_loaded"), "Advert was not requested");
  EXPECT_EQ(Traced("Design"), std::vector<std::string>{}) << "no time, no design";

  // Requested, failed after 1 s, requested again, loaded 2 s later: timed from the first request.
  manager.LogAdvertRequested(AdType::Interstitial);
  // One second passes on the stepped clock, so 1000 ms are expected; the tolerance of 1 allows for
  // rounding.
  Frame(1.0);
  manager.LogAdvertRequestFailed(AdType::Interstitial, "timeout");
  EXPECT_NEAR(taken("kx_ad_interstitial_request_failed"), 1000, 1);
  EXPECT_EQ(warning("kx_ad_interstitial_request_failed"), "Advert request failed");
  EXPECT_EQ(Last("Debug").data.at("Value").As<std::string>(), "FS request error: timeout");
  // The second request clears the failure warning but does not restart the timing: 1000 ms before
  // it and 2000 ms after it make 3000.
  manager.LogAdvertRequested(AdType::Interstitial);
  Frame(2.0);
  Clear();
  manager.LogAdvertLoaded(AdType::Interstitial);
  EXPECT_NEAR(taken("kx_ad_interstitial_loaded"), 3000, 1);
  EXPECT_EQ(warning("kx_ad_interstitial_loaded"), "");
  // The design repeats the measured time as its last part, so the expected text is built from the
  // value just read.
  EXPECT_EQ(Traced("Design"),
            std::vector<std::string>{"Design:FS_Loaded:" + std::to_string(taken("kx_ad_interstitial_loaded"))});

  Frame(0.5);
  manager.LogAdvertStarted(AdType::Interstitial, AdvertServedReason::LevelUp, "Level");
  // Loading does not stop the timing: 3000 ms plus this half second is 3500, and the served advert
  // half a second later reads 4000.
  EXPECT_NEAR(taken("kx_ad_interstitial_started"), 3500, 1);
  EXPECT_EQ(Last("kx_ad_interstitial_started").data.at("placement").As<std::string>(), "Level");
  Frame(0.5);
  // Serving the advert uses the time once more for its own event and then settles the request.
  Served(AdType::Interstitial);
  EXPECT_NEAR(taken("kx_ad_interstitial_shown"), 4000, 1);
  EXPECT_EQ(warning("kx_ad_interstitial_shown"), "");

  // Settled: the next event is not timed and was not requested.
  manager.LogAdvertLoaded(AdType::Interstitial);
  EXPECT_EQ(taken("kx_ad_interstitial_loaded"), -1);
  EXPECT_EQ(warning("kx_ad_interstitial_loaded"), "Advert was not requested");

  // A failed request that is never retried: the served event warns, settles
  // the request but keeps its time; afterwards the type reads as not requested after failure.
  manager.LogAdvertRequested(AdType::VideoReward);
  manager.LogAdvertRequestFailed(AdType::VideoReward, "");
  Frame(1.0);
  Served(AdType::VideoReward);
  EXPECT_EQ(warning("kx_ad_rewarded_shown"), "Advert request failed");
  manager.LogAdvertStarted(AdType::VideoReward, AdvertServedReason::Boost, "");
  EXPECT_EQ(warning("kx_ad_rewarded_started"), "Advert was not requested after failure");
  // No time has passed since the advert was served, so the kept time still reads 1000 ms.
  EXPECT_NEAR(taken("kx_ad_rewarded_started"), 1000, 1);
  EXPECT_FALSE(Last("kx_ad_rewarded_started").data.contains("placement"));
}

TEST_F(TemplateAnalyticsAdvertTest, ClicksRewardsAndButtonDelaysUseTheirOwnEvents) {
  Start();
  Analytics& manager = analytics();
  Clear();
  manager.LogAdvertClicked(AdType::VideoReward, "Boost");
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Advert:Clicked:VideoReward:Boost", "kx_ad_rewarded_clicked",
                                               "Design:RV_Clicked", "Monetisation:RV_Clicked",
                                               "Monetisation:RV_24_Clicked"}));
  Clear();
  // A banner click logs its own event alone; the design, monetisation and first-day events belong
  // to the full-screen types.
  manager.LogAdvertClicked(AdType::Banner, "DefaultBanner");
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Advert:Clicked:Banner:DefaultBanner", "kx_ad_banner_clicked"}));

  Clear();
  manager.LogAdvertRewardGiven(AdType::VideoReward, "coins", 2.5, "Boost");
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Advert:Reward:VideoReward:Boost", "kx_ad_rewarded_reward"}));
  // The reward amount stays a double, unlike the Amount of a resource event, so it has to be read
  // back as one.
  EXPECT_EQ(Last("kx_ad_rewarded_reward").data.at("amount").As<double>(), 2.5);
  EXPECT_EQ(Last("kx_ad_rewarded_reward").data.at("reward").As<std::string>(), "coins");

  Clear();
  // A delay of exactly 3 s logs nothing; it has to be longer, as 3.25 s is.
  manager.LogRewardedAdvertButtonDelay("Boost", 3.0f);
  manager.LogRewardedAdvertButtonDelay("Boost", 3.25f);
  EXPECT_EQ(Trace(), std::vector<std::string>{"Design:RV_Delayed:Boost"});
  EXPECT_EQ(Value(Last("Design:RV_Delayed:Boost")), 3.25f);
}

TEST_F(TemplateAnalyticsAdvertTest, EventsBeforeConsentWaitAndArriveInOrder) {
  // Analytics stays inactive here, so the start-up events and the advert's events are kept by the
  // manager and the journal stays empty.
  Start(false);
  Served(AdType::VideoReward);
  EXPECT_TRUE(journal_.empty());
  Activate();
  std::vector<std::string> events;
  // The recorder notes set-up and player id as adverts, so those lines are filtered out to leave
  // the kept events alone.
  for (const std::string& line : Trace())
    if (line.rfind("Advert:Setup", 0) != 0 && line.rfind("Advert:PlayerId", 0) != 0) events.push_back(line);
  // The advert call comes last here, but first when analytics is already active, because the kept
  // advert events are sent out after the kept named ones.
  EXPECT_THAT(events, ElementsAreArray({"First_Launch", "Design:Session:1", "ads_enabled", "kx_ad_rewarded_shown",
                                        "kx_full_screen_ad_served", "Design:RV:Opportunity:Boost", "Monetisation:RV",
                                        "Monetisation:RV_x1", "Monetisation:RV_24",
                                        "Advert:Shown:VideoReward:Boost"}))
      << "named events first, then the kept advert events";
}

// ---- deep links ----------------------------------------------------------------------------

TEST_F(TemplateAnalyticsTest, DeepLinksFromTheRelayAndFromOutsideAreLoggedWithTheFirstSessionFlag) {
  // The launch link is part of the device configuration, so it has to be set before Restart
  // creates the engine that reads it.
  Config().device.launch_intent_data = "kxworkout://slink?_p=abc";
  Restart();
  Start();
  Analytics& manager = analytics();
  // The manager logs the link in its absolute form, so the expected text goes through the same
  // conversion and not straight from the literal.
  const std::string launch = platform::Uri("kxworkout://slink?_p=abc").AbsoluteUri();
  // The prefix "D" picks up both the Design and the Deep_Link events and leaves out First_Launch
  // and the advert lines.
  EXPECT_THAT(Traced("D"), ElementsAre("Design:Session:1", "Deep_Link", "Design:DeepLink:" + launch + ":True"))
      << "the launch link is replayed when the handler subscribes";
  EXPECT_EQ(Last("Deep_Link").data.at("URL").As<std::string>(), launch);
  EXPECT_EQ(Last("Deep_Link").data.at("First").As<bool>(), true);

  Clear();
  manager.OnDeepLink("kxworkout://reward?id=7");
  manager.OnDeepLink("https://example.com/other");
  EXPECT_EQ(Trace(), (std::vector<std::string>{
                         "Deep_Link", "Design:DeepLink:" + platform::Uri("kxworkout://reward?id=7").AbsoluteUri() + ":True"}));
  // The two entries are the launch link and the reward link. The link with the https scheme was
  // neither logged nor registered.
  EXPECT_EQ(Initialiser().deepLinkList().size(), 2u) << "handed to the initialiser's registration";

  manager.ConnectInitialiser(Initialiser());
  Clear();
  // Registering a link raises the relay once, so a second subscription would show up as a second
  // Deep_Link event.
  Initialiser().RegisterDeepLink("kxworkout://again");
  EXPECT_EQ(Traced("Deep_Link").size(), 1u) << "linking the same initialiser again subscribes nothing more";

  // A second start is no first session.
  StartAgain(std::chrono::hours(1));
  Clear();
  // The flag says whether this is the first session, not whether it is the first link, so it is
  // false in session two.
  analytics().OnDeepLink("kxworkout://later");
  EXPECT_EQ(Last("Deep_Link").data.at("First").As<bool>(), false);
}

TEST_F(TemplateAnalyticsTest, ARestartBeginsANewSessionAndLeavesOneDeepLinkHandlerOnTheNewInitialiser) {
  Start();
  // The scene manager must have finished its start-up work before the restart below is asked for.
  // The wait fails the test after 2 s.
  ASSERT_TRUE(engine().RunUntil(
      [] { return !framework::ManagerRoot::Find()->GetManager<framework::SceneManager>().Busy(); }, 2.0));
  GameIdleTemplateInitialiser* first = &Initialiser();
  // The Ref can still be asked whether its object was destroyed, which a plain pointer could not
  // tell.
  platform::Ref<Analytics> before(&analytics());
  // Restarts the game inside the running engine, unlike StartAgain, which replaces the engine. The
  // save store and the clock carry on.
  first->Restart();
  ASSERT_TRUE(engine().RunUntil(
      [&] {
        // A find may return the old initialiser for some frames, so the wait ends only at a
        // different one that has also finished activating.
        auto* next = platform::SceneObject::FindFirstOfType<GameIdleTemplateInitialiser>();
        return next != nullptr && next != first && next->activated();
      },
      5.0));
  ASSERT_TRUE(before.IsDestroyed());
  EXPECT_TRUE(analytics().Connected());
  Clear();
  // The new manager does not know the test's registry, so it is given the back ends again, and its
  // kept events arrive now.
  Activate();
  // A restart begins a session even though hardly any time has passed; the 60 s rule applies to
  // pauses.
  EXPECT_EQ(Traced("Design:Session"), std::vector<std::string>{"Design:Session:2"});
  EXPECT_EQ(analytics().SessionCount(), 2);

  Clear();
  Initialiser().RegisterDeepLink("kxworkout://after");
  // Exactly one event shows that the old manager's handler is gone and that the new one subscribed
  // once.
  EXPECT_EQ(Traced("Deep_Link").size(), 1u);
}

}  // namespace
}  // namespace tv::tmpl::testing
