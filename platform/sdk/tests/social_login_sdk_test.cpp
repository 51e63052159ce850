// The social-login stand-in: start latency, scripted logins, the graph table,
// answers at later pumps only, data-processing options and its configuration
// file.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/sdk/social_login_sdk.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nlohmann::json;

class SocialLoginSdkTest : public EngineFixture {
 protected:
  // Looked up through the engine on each use, so no reference is kept that could outlive a
  // replaced engine.
  SocialLoginSdk& Sdk() { return SocialLoginSdk::Of(engine()); }
};

TEST_F(SocialLoginSdkTest, StartsAfterItsLatencyAndTellsEveryWaiterOnce) {
  SocialLoginConfig config;
  // The start comes on the step after the latency has passed: with 2, steps one and two leave the
  // SDK uninitialised and step three starts it.
  config.startLatencyFrames = 2;
  Sdk().Configure(config);
  EXPECT_EQ(&Sdk(), &SocialLoginSdk::Of(engine()));
  int first = 0;
  int second = 0;
  Sdk().Init([&] { ++first; }, {});
  // A second Init while the first is pending joins the same start, so both callbacks run in the
  // same step.
  Sdk().Init([&] { ++second; }, {});
  EXPECT_FALSE(Sdk().IsInitialised());
  Step(2);
  EXPECT_FALSE(Sdk().IsInitialised());
  EXPECT_EQ(first + second, 0);
  Step();
  EXPECT_TRUE(Sdk().IsInitialised());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  Step(3);
  EXPECT_EQ(first, 1);
  int late = 0;
  // Once started, a further Init is answered at the next step and does not wait out the start
  // latency again.
  Sdk().Init([&] { ++late; }, {});
  EXPECT_EQ(late, 0) << "never inside the call";
  Step();
  EXPECT_EQ(late, 1);
}

TEST_F(SocialLoginSdkTest, LoginsFollowTheScriptAndRecordThePermissions) {
  SocialLoginConfig config;
  config.startsInitialised = true;
  config.accessToken = "tok";
  // Two outcomes for three logins: the first fails, the second is cancelled, and the third runs
  // past the end of the script and succeeds.
  config.loginScript = {SocialLoginOutcome::Failure("Denied"), SocialLoginOutcome::Cancelled()};
  Sdk().Configure(config);
  std::vector<SocialLoginResult> results;
  for (int i = 0; i < 3; ++i) {
    // The index makes each permission list different, so the checks can tell which request an
    // answer or a record belongs to.
    Sdk().LogInWithReadPermissions({"a", std::to_string(i)}, [&](const SocialLoginResult& r) { results.push_back(r); });
  }
  EXPECT_THAT(results, IsEmpty());
  EXPECT_FALSE(Sdk().IsLoggedIn());
  // One step answers all three, in the order they were asked.
  Step();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].error, "Denied");
  EXPECT_TRUE(results[1].cancelled);
  EXPECT_EQ(results[2].error, "");
  EXPECT_EQ(results[2].accessToken, "tok");
  EXPECT_THAT(results[2].grantedPermissions, ElementsAre("a", "2"));
  EXPECT_TRUE(Sdk().IsLoggedIn());
  EXPECT_EQ(Sdk().AccessToken(), "tok");
  // Requests are kept whatever their outcome; index 1 is the cancelled one.
  EXPECT_EQ(Sdk().LoginRequests().size(), 3u);
  EXPECT_THAT(Sdk().LoginRequests()[1], ElementsAre("a", "1"));
  // Takes effect at once, unlike the logins: the token is gone without a step.
  Sdk().LogOut();
  EXPECT_EQ(Sdk().AccessToken(), "");
}

TEST_F(SocialLoginSdkTest, GraphRequestsAnswerFromTheTableAtTheNextPump) {
  SocialLoginConfig config;
  config.startsInitialised = true;
  // As with the start, the answer comes one step after the latency: with 1, the first step leaves
  // all five pending and the second delivers them.
  config.answerLatencyFrames = 1;
  auto picture = std::make_shared<Texture2D>(2, 3);
  config.graph["/me"] = SocialGraphAnswer::Dictionary({{"id", "1"}});
  config.graph["/1/picture"] = SocialGraphAnswer::Picture(picture);
  config.graph["/err"] = SocialGraphAnswer::Error("Boom");
  config.graph["/gone"] = SocialGraphAnswer::Cancelled();
  Sdk().Configure(config);
  std::vector<SocialGraphResult> results;
  // The last path is not in the table, and a missing path gets an error answer of its own instead
  // of silence.
  for (const char* path : {"/me", "/1/picture", "/err", "/gone", "/unknown"})
    Sdk().Graph(path, [&](const SocialGraphResult& r) { results.push_back(r); });
  Step();
  EXPECT_THAT(results, IsEmpty());
  EXPECT_EQ(Sdk().PendingAnswers(), 5u);
  Step();
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].resultDictionary, (json{{"id", "1"}}));
  // Compares pointers: the answer carries the very texture from the table, and its dictionary
  // stays null.
  EXPECT_EQ(results[1].texture, picture);
  EXPECT_TRUE(results[1].resultDictionary.is_null());
  EXPECT_EQ(results[2].error, "Boom");
  EXPECT_TRUE(results[3].cancelled);
  EXPECT_EQ(results[4].error, "Unsupported get request.");
  EXPECT_EQ(Sdk().Calls().Count("SocialLogin.Graph"), 5u);
}

TEST_F(SocialLoginSdkTest, BeforeItStartsEveryRequestFails) {
  std::vector<std::string> errors;
  // Nothing was configured or started. The request still gets its callback, with an error, so a
  // caller waiting for an answer is not left hanging.
  Sdk().LogInWithReadPermissions({"email"}, [&](const SocialLoginResult& r) { errors.push_back(r.error); });
  Sdk().Graph("/me", [&](const SocialGraphResult& r) { errors.push_back(r.error); });
  Step();
  EXPECT_THAT(errors, ElementsAre("The SDK has not been initialised.", "The SDK has not been initialised."));
  EXPECT_FALSE(Sdk().IsLoggedIn());
}

TEST_F(SocialLoginSdkTest, RecordsDataProcessingOptionsAndHandsOutTheDeferredLink) {
  SocialLoginConfig config;
  config.deferredAppLink = "kx://promo";
  Sdk().Configure(config);
  // A country and state of 0 are values, not absences: they are recorded as "country=0" and
  // "state=0", while leaving them out below gives nullopt.
  Sdk().SetDataProcessingOptions({"LDU"}, 0, 0);
  EXPECT_EQ(Sdk().DataProcessingOptions(), (SocialDataProcessingOptions{{"LDU"}, 0, 0}));
  Sdk().SetDataProcessingOptions({});
  // The second call replaces the first completely; neither "LDU" nor the zeros remain.
  EXPECT_EQ(Sdk().DataProcessingOptions(), (SocialDataProcessingOptions{{}, std::nullopt, std::nullopt}));
  std::string link;
  // Answered although Init was never called, unlike logins and graph requests.
  Sdk().FetchDeferredAppLink([&](const std::string& data) { link = data; });
  Step();
  EXPECT_EQ(link, "kx://promo");
  EXPECT_THAT(Sdk().Calls().Names(), ElementsAre("SocialLogin.SetDataProcessingOptions",
                                                 "SocialLogin.SetDataProcessingOptions",
                                                 "SocialLogin.FetchDeferredAppLink"));
  EXPECT_EQ(Sdk().Calls().Entries()[0].args, (std::vector<std::string>{"LDU", "country=0", "state=0"}));
}

TEST_F(SocialLoginSdkTest, TheConfigurationFileIsReadOrRefusedNamingTheMember) {
  // A graph entry is read by its form: an object with "picture" gives a texture of that size, one
  // with "error" an error, the string "cancelled" a cancellation, and another object is the
  // answer's dictionary.
  const auto config = SocialLoginConfigFromJson(json::parse(R"({
    "startLatencyFrames": 4, "startsLoggedIn": true, "accessToken": "t",
    "login": ["cancelled", {"error": "No"}, "success"],
    "graph": {"/me": {"id": "5", "name": "Ann"}, "/5/picture": {"picture": [8, 8]},
              "/x": {"error": "Bad"}, "/y": "cancelled"}})"));
  EXPECT_EQ(config.startLatencyFrames, 4u);
  EXPECT_TRUE(config.startsLoggedIn);
  ASSERT_EQ(config.loginScript.size(), 3u);
  EXPECT_EQ(config.loginScript[1].error, "No");
  EXPECT_EQ(config.graph.at("/me").dictionary, (json{{"id", "5"}, {"name", "Ann"}}));
  ASSERT_NE(config.graph.at("/5/picture").picture, nullptr);
  EXPECT_EQ(config.graph.at("/5/picture").picture->width(), 8);
  EXPECT_EQ(config.graph.at("/x").kind, SocialGraphAnswer::Kind::Error);
  EXPECT_EQ(config.graph.at("/y").kind, SocialGraphAnswer::Kind::Cancelled);

  // Each bad text is paired with the path the message must name. The path joins member names with
  // a slash, and graph keys begin with one themselves, so "graph" and "/p" give "graph//p".
  const std::vector<std::pair<const char*, const char*>> bad{
      {R"([])", "(root)"},
      {R"({"startLatencyFrames": -1})", "startLatencyFrames"},
      {R"({"startsLoggedIn": "yes"})", "startsLoggedIn"},
      {R"({"login": ["maybe"]})", "login"},
      {R"({"graph": {"/p": {"picture": [1]}}})", "graph//p/picture"},
      {R"({"graph": {"/p": 5}})", "graph//p"},
      {R"({"tokens": 1})", "tokens"},
  };
  for (const auto& [text, member] : bad) {
    SCOPED_TRACE(text);
    try {
      SocialLoginConfigFromJson(json::parse(text));
      // Reached only when the text was accepted, as a refusal jumps to the catch.
      ADD_FAILURE() << "accepted";
    } catch (const JsonException& e) {
      // The quotes make the match exact: a message naming "graph//p/picture" would not pass for
      // "graph//p".
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + member + "\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tv::platform::testing
