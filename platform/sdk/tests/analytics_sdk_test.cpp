// The analytics stand-in: events before the start or while submission is off
// are kept as dropped, the remote configuration becomes ready only after the
// start, values read as text, and its configuration file.
#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/sdk/analytics_sdk.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

using ::testing::ElementsAre;
using nlohmann::json;

class AnalyticsSdkTest : public EngineFixture {};

// Events 0 and 2 are the dropped ones, the first sent before `Initialise` and the other while
// submission was off. They keep their places in the list, and turning submission back on does not
// send them later.
TEST_F(AnalyticsSdkTest, EventsBeforeTheStartOrWhileOffAreDropped) {
  AnalyticsSdk& sdk = AnalyticsSdk::Of(engine());
  sdk.Design("early");
  sdk.Initialise();
  sdk.Progression(AnalyticsProgressionStatus::Complete, "game", "level", 12);
  sdk.SetEventSubmission(false);
  sdk.Ad(AnalyticsAdAction::Show, AnalyticsAdType::Banner, "mediation", "bottom");
  sdk.SetEventSubmission(true);
  sdk.Resource(AnalyticsResourceFlowType::Sink, "Coins", 2.5f, "shop", "hat");
  const auto events = sdk.Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_FALSE(events[0].submitted);
  EXPECT_TRUE(events[1].submitted);
  EXPECT_FALSE(events[2].submitted);
  EXPECT_TRUE(events[3].submitted);
  // Typed: the status as its number, the score as an integer, the amount as a float.
  EXPECT_EQ(events[1].args, (std::vector<AnalyticsSdk::Arg>{std::int32_t{2}, std::string("game"),
                                                            std::string("level"), std::int32_t{12}}));
  EXPECT_EQ(std::get<float>(events[3].args[2]), 2.5f);
  // The log holds the same call as text, with the status by name where the event has the number 2.
  EXPECT_EQ(sdk.Log().Last("Analytics.Progression")->args,
            (std::vector<std::string>{"Complete", "game", "level", "12"}));
}

// Frames count from `Initialise`, so the ten steps before it bring nothing. With `readyFrames` at
// 3, two steps are too few and three more are enough, and the update is raised once.
TEST_F(AnalyticsSdkTest, TheRemoteConfigurationIsReadyOnlyAFewFramesAfterTheStart) {
  AnalyticsConfig config;
  config.remoteConfigJson = R"({"Tempo": "fast", "Goal": 3})";
  config.readyFrames = 3;
  AnalyticsSdk& sdk = AnalyticsSdk::Install(engine(), config);
  int raised = 0;
  sdk.RemoteConfigUpdated += Delegate<void()>(&raised, [&raised] { ++raised; });
  Step(10);
  EXPECT_FALSE(sdk.IsRemoteConfigReady());
  sdk.Initialise();
  Step(2);
  EXPECT_FALSE(sdk.IsRemoteConfigReady());
  Step(3);
  EXPECT_TRUE(sdk.IsRemoteConfigReady());
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(sdk.RemoteConfigValue("Tempo"), "fast");
  // Goal is the number 3 in the JSON and is read back as text.
  EXPECT_EQ(sdk.RemoteConfigValue("Goal"), "3");
  EXPECT_EQ(sdk.RemoteConfigValue("Missing", "none"), "none");
  // Text that does not parse still replaces the old values and raises the event: "Tempo" is gone
  // and the fallback is returned.
  sdk.PushRemoteConfig("not json", true);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(sdk.RemoteConfigValue("Tempo", "none"), "none");
}

TEST_F(AnalyticsSdkTest, SubmittedEventsGoToTheEventFile) {
  AnalyticsConfig config;
  // The process id keeps test processes running side by side out of each other's file.
  config.eventFile = std::filesystem::temp_directory_path() / ("tv_analytics_events_" + std::to_string(::getpid()) + ".jsonl");
  // Lines left by an earlier run would spoil the count below.
  std::filesystem::remove(config.eventFile);
  AnalyticsSdk& sdk = AnalyticsSdk::Install(engine(), config);
  sdk.SetCustomId("secret-id");
  sdk.Design("before");
  sdk.Initialise();
  sdk.Design("ui:open", 1.5f);
  std::ifstream in(config.eventFile);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    all += line;
  }
  // Only "ui:open" is written, since "before" came ahead of the start. With a single line, `all`
  // is one JSON document and can be parsed whole.
  EXPECT_EQ(lines, 1);
  // 1.5 is exact as a float, so the comparison needs no tolerance.
  EXPECT_EQ(json::parse(all)["args"], json::parse(R"(["ui:open", 1.5])"));
  EXPECT_EQ(all.find("secret-id"), std::string::npos);
  std::filesystem::remove(config.eventFile);
}

TEST_F(AnalyticsSdkTest, TheConfigurationFileIsCheckedMemberByMember) {
  const AnalyticsConfig config =
      AnalyticsConfigFromJson(json::parse(R"({"readyFrames": 7, "remoteConfig": {"A": "1"}})"));
  EXPECT_EQ(config.readyFrames, 7u);
  // The object is stored as text, so both sides are parsed and spacing does not matter.
  EXPECT_EQ(json::parse(config.remoteConfigJson), json::parse(R"({"A": "1"})"));
  // The refusals cover a remote configuration that is not an object, a frame count given as text
  // and a root that is a bare number.
  EXPECT_THROW(AnalyticsConfigFromJson(json::parse(R"({"remoteConfig": [1]})")), ArgumentException);
  EXPECT_THROW(AnalyticsConfigFromJson(json::parse(R"({"readyFrames": "soon"})")), ArgumentException);
  EXPECT_THROW(AnalyticsConfigFromJson(json::parse("3")), ArgumentException);
}

}  // namespace
}  // namespace tv::platform::testing
