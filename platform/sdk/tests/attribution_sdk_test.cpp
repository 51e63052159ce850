// The attribution stand-in: its settings take effect at creation (so the
// create-inactive order is visible), every call is recorded without the key or
// the secret, events are sent only while initialised and tracking, and links
// reach their handler on the thread they were delivered on, or wait for one.
#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/sdk/attribution_sdk.hpp"
#include "platform/sdk/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

using ::testing::ElementsAre;

// Neither text occurs in another argument these tests pass, so finding it in a record means the
// value itself was written there.
constexpr const char* kKey = "key-4711";
constexpr const char* kSecret = "secret-0815";

// Notes every link and the thread it came on.
class LinkRecorder final : public IAttributionDeferredDeepLinkHandler, public IAttributionResolvedLinkHandler {
 public:
  // Each callback adds one entry to both vectors, so links[i] arrived on threads[i]. The prefix
  // shows which of the two interfaces was called.
  void OnDeferredDeepLink(const std::string& deepLink) override {
    links.push_back("deferred " + deepLink);
    threads.push_back(std::this_thread::get_id());
  }
  void OnAttributionLinkResolved(const std::string& deepLink, const std::string& passThrough) override {
    links.push_back("resolved " + deepLink + " | " + passThrough);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> links;
  std::vector<std::thread::id> threads;
};

class AttributionSdkTest : public EngineFixture {
 protected:
  AttributionSdkTest() { sdk::RegisterTypes(TypeRegistry::Instance()); }

  // The SDK on a new object: created inactive, set up, then activated.
  AttributionSdk& Place(bool initialiseOnCreation) {
    SceneObject* holder = SceneObject::Create("Attribution");
    // Must come before AddComponent: creation reads the settings, so on an active object it would
    // run before the assignments below and see the defaults.
    holder->SetActive(false);
    AttributionSdk* made = holder->AddComponent<AttributionSdk>();
    made->apiKey = kKey;
    made->apiSecret = kSecret;
    // Comes back as "60", the third argument of Attribution.Created, which shows that creation saw
    // this assignment.
    made->sessionTimeout = 60;
    made->initialiseOnCreation = initialiseOnCreation;
    // Counts over the whole engine log, so a test that calls Place twice has to clear the log in
    // between.
    EXPECT_EQ(AttributionSdk::Log(engine()).Count("Attribution.Created"), 0u) << "nothing runs while inactive";
    holder->SetActive(true);
    // Valid until the holder is destroyed; after DestroyNow the tests go through the engine's log
    // instead.
    return *made;
  }
  std::vector<std::string> Calls() { return AttributionSdk::Log(engine()).Names(); }
};

TEST_F(AttributionSdkTest, TheSettingsApplyAtCreationAndInitialiseOnlyWhenAsked) {
  Boot();
  struct Case {
    bool initialiseOnCreation;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {false, {"Attribution.Created"}},
      {true, {"Attribution.Created", "Attribution.Initialise"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initialiseOnCreation);
    // The log belongs to the engine, not the component. Left uncleared, the first round's
    // Attribution.Created would fail the zero count in Place and appear in Calls().
    AttributionSdk::Log(engine()).Clear();
    AttributionSdk& sdk = Place(c.initialiseOnCreation);
    // Compares the complete list, so an extra call fails too, as does initialising before
    // creation.
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(sdk.Initialised(), c.initialiseOnCreation);
    EXPECT_EQ(AttributionSdk::Log(engine()).Last("Attribution.Created")->args,
              (std::vector<std::string>{"true", "true", "60", c.initialiseOnCreation ? "true" : "false"}));
    DestroyNow(&sdk.sceneObject());
  }
}

TEST_F(AttributionSdkTest, NeitherTheKeyNorTheSecretIsRecordedOrReflected) {
  Boot();
  AttributionSdk& sdk = Place(false);
  // These three calls, with the creation before them, fill the log that the loop below searches.
  // The search is for substrings, so a key embedded in a longer argument is also found.
  sdk.Initialise();
  sdk.SetCustomUserId("player-1");
  sdk.LogEvent("RV", {{"Data", "x"}});
  for (const CallRecord& record : AttributionSdk::Log(engine()).Entries())
    for (const std::string& arg : record.args) {
      EXPECT_EQ(arg.find(kSecret), std::string::npos) << record.name;
      EXPECT_EQ(arg.find(kKey), std::string::npos) << record.name;
    }
  const TypeInfo& type = TypeOf<AttributionSdk>();
  // The two differ here: the secret must have no reflected field, the key must have one.
  EXPECT_EQ(type.FindField("apiSecret"), nullptr);
  EXPECT_NE(type.FindField("apiKey"), nullptr);
}

TEST_F(AttributionSdkTest, EventsAreSentOnlyWhileInitialisedAndTracking) {
  Boot();
  AttributionSdk& sdk = Place(false);
  // Each held event lacks something different: "early" has neither condition, the second is
  // initialised but not tracking, and "stopped" comes after tracking has ended.
  sdk.LogEvent("early");
  sdk.Initialise();
  // Opting in does not start tracking by itself; ResumeTracking does. StopTracking ends it without
  // withdrawing the opt-in, as the last two checks show.
  sdk.OptInTracking();
  sdk.LogEvent("opted in, not resumed");
  sdk.ResumeTracking();
  sdk.LogEvent("RV", {{"Data", "rewarded"}});
  sdk.StopTracking();
  sdk.LogEvent("stopped");
  std::vector<std::string> sent;
  // Held events stay in the list with sent false, so all four are here in call order and RV has
  // index 2.
  for (const AttributionSdk::SdkEvent& event : sdk.Events())
    sent.push_back(event.name + (event.sent ? " sent" : " held"));
  EXPECT_THAT(sent, ElementsAre("early held", "opted in, not resumed held", "RV sent", "stopped held"));
  EXPECT_EQ(sdk.Events()[2].attributes, (AttributionSdk::Attributes{{"Data", "rewarded"}}));
  // Held events are recorded as calls as well, so RV is again the third. Its attribute map is
  // flattened to "Data=rewarded".
  EXPECT_EQ(AttributionSdk::Log(engine()).Find("Attribution.LogEvent")[2].args,
            (std::vector<std::string>{"RV", "Data=rewarded"}));
  EXPECT_TRUE(sdk.OptedIn());
  EXPECT_FALSE(sdk.Tracking());
}

TEST_F(AttributionSdkTest, LinksReachTheirHandlerOnTheThreadTheyCameOn) {
  Boot();
  AttributionSdk& sdk = Place(false);
  LinkRecorder handler;
  sdk.SetDeferredDeepLinkHandler(&handler);
  sdk.SetResolvedLinkHandler(&handler);
  const std::thread::id main = std::this_thread::get_id();
  struct Case {
    AttributionDelivery delivery;
    bool onMain;
  };
  for (const Case& c : {Case{AttributionDelivery::MainThread, true}, Case{AttributionDelivery::WorkerThread, false}}) {
    SCOPED_TRACE(c.onMain);
    handler.links.clear();
    handler.threads.clear();
    sdk.DeliverDeferredDeepLink("kxworkout://deferred", c.delivery);
    sdk.DeliverResolvedLink("kxworkout://slink", R"({"id":1})", c.delivery);
    EXPECT_TRUE(handler.links.empty()) << "delivered later, never inside the call";
    // One step is enough for both kinds of delivery, and the two links keep their order even on
    // the worker.
    Step();
    EXPECT_THAT(handler.links, ElementsAre("deferred kxworkout://deferred", R"(resolved kxworkout://slink | {"id":1})"));
    // Stops the test here if entries are missing, since the loop below would pass on an empty
    // vector.
    ASSERT_EQ(handler.threads.size(), 2u);
    for (const std::thread::id thread : handler.threads) EXPECT_EQ(thread == main, c.onMain);
  }
}

TEST_F(AttributionSdkTest, ALinkWithoutHandlerWaitsForOneAndOneForADestroyedSdkIsDropped) {
  Boot();
  AttributionSdk& sdk = Place(false);
  LinkRecorder handler;
  // With no handler set, the step below must neither lose the link nor fail.
  sdk.DeliverResolvedLink("kxworkout://early", "", AttributionDelivery::WorkerThread);
  Step();
  EXPECT_TRUE(handler.links.empty());
  // Hands over the waiting link before it returns: the check that follows has no Step() in
  // between.
  sdk.SetResolvedLinkHandler(&handler);
  EXPECT_THAT(handler.links, ElementsAre("resolved kxworkout://early | "));
  // Cleared again: the next link waits once more.
  sdk.SetResolvedLinkHandler(nullptr);
  sdk.DeliverResolvedLink("kxworkout://second", "p");
  Step();
  EXPECT_EQ(handler.links.size(), 1u);
  sdk.SetDeferredDeepLinkHandler(&handler);
  // This time a handler is set, but the SDK is destroyed before the step that would deliver the
  // link. The link still waiting from "second" must not turn up either.
  sdk.DeliverDeferredDeepLink("kxworkout://late", AttributionDelivery::WorkerThread);
  DestroyNow(&sdk.sceneObject());
  Step(2);
  EXPECT_EQ(handler.links.size(), 1u) << "the SDK is gone, and with it its handlers";
  EXPECT_EQ(AttributionSdk::Log(engine()).Count("Attribution.DeliverDeferredDeepLink"), 1u)
      << "the record outlives the component";
}

}  // namespace
}  // namespace tv::platform::testing
