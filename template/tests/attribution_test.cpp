// The attribution back end on the template's start-up: the order in which the
// SDK is set up and started (the player id held until it is initialised), that
// only monetisation events reach it, that deep links come back to the
// initialiser's relay on the main thread whichever thread the SDK used, and
// that the secret reaches the SDK and nothing else.
#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/extensions/extensions.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/attribution_sdk.hpp"
#include "template/analytics/attribution_controller.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using platform::AttributionDelivery;
using platform::AttributionSdk;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The three texts differ from one another, so a swapped key and secret would fail the checks, and
// a search for the secret cannot match the key by chance.
constexpr const char* kKey = "attribution-key-1";
constexpr const char* kSecret = "attribution-secret-2";
constexpr const char* kDeviceId = "00aa11bb22cc33dd";

class AttributionTest : public TemplateStartupFixture {
 protected:
  // Restart() comes last, so the start-up under test runs with the key, the secret and the device
  // id already in place.
  AttributionTest() {
    environment.Set("TV_ATTRIBUTION_API_KEY", kKey);
    environment.Set("TV_ATTRIBUTION_API_SECRET", kSecret);
    Config().device.secure_settings["android_id"] = kDeviceId;
    Restart();
  }

  // Boots the start-up (the analytics manager links itself to the initialiser's relay).
  void Start() {
    // A failed ASSERT returns from this helper only, which is why it is void.
    BootStartup();
    ASSERT_TRUE(Analytics().Connected());
  }
  TemplateAnalyticsManager& Analytics() { return framework::ManagerRoot::Find()->GetManager<TemplateAnalyticsManager>(); }
  // The controller is found by its type among the manager's controllers. It stays null until
  // Analytics().Activate() has run once, and the pointer is borrowed from the manager's list.
  AttributionController* Controller() {
    for (const auto& controller : Analytics().Controllers())
      if (auto* attribution = dynamic_cast<AttributionController*>(controller.get())) return attribution;
    return nullptr;
  }
  // Throws instead of returning null, so a test can use the reference without a check of its own.
  // Call it only after the first activation.
  AttributionSdk& Sdk() {
    AttributionSdk* sdk = AttributionSdk::Find();
    if (sdk == nullptr) throw InvalidOperationException("no attribution SDK was placed");
    return *sdk;
  }
  // Names alone, in call order, counted from the last Clear() of the log.
  std::vector<std::string> Calls() { return AttributionSdk::Log(engine()).Names(); }
  // Every link the initialiser accepted, as absolute text.
  std::vector<std::string> Links() {
    // The result is a fresh copy on each call, so a size taken earlier can serve as the index of
    // the first link that came after it.
    std::vector<std::string> links;
    for (const platform::Uri& link : Initialiser().deepLinkList()) links.push_back(link.AbsoluteUri());
    return links;
  }
};

TEST_F(AttributionTest, TheSdkIsSetUpInactiveThenStartedWithThePlayerIdBeforeTracking) {
  Start();
  EXPECT_EQ(AttributionSdk::Find(), nullptr) << "no controller before the first activation";
  Analytics().Activate();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(Controller()->Manager(), &Analytics());
  AttributionSdk& sdk = Sdk();
  EXPECT_EQ(sdk.apiKey, kKey);
  EXPECT_EQ(sdk.apiSecret, kSecret);
  EXPECT_EQ(sdk.sessionTimeout, 60);
  EXPECT_FALSE(sdk.initialiseOnCreation);
  EXPECT_TRUE(sdk.sceneObject().IsKeptAcrossLoads());
  // The component woke with its settings in place and did not start itself.
  EXPECT_EQ(AttributionSdk::Log(engine()).Last("Attribution.Created")->args,
            (std::vector<std::string>{"true", "true", "60", "false"}));
  // ElementsAre demands exactly these calls in this order. The user id must come after Initialise
  // and before OptInTracking, so that nothing is tracked without it.
  EXPECT_THAT(Calls(), ElementsAre("Attribution.Created", "Attribution.Initialise", "Attribution.SetCustomUserId",
                                   "Attribution.OptInTracking", "Attribution.ResumeTracking",
                                   "Attribution.SetDeferredDeepLinkHandler", "Attribution.SetResolvedLinkHandler"));
  // No test code has set a player id at this point: the value is the "android_id" from the
  // fixture's constructor.
  EXPECT_EQ(sdk.CustomUserId(), kDeviceId);
  EXPECT_TRUE(Controller()->Activated());

  // Consent withdrawn and given again: tracking stops and resumes, nothing starts twice.
  AttributionSdk::Log(engine()).Clear();
  Analytics().Deactivate();
  Analytics().Activate();
  // With the log cleared, a second Initialise, opt-in or handler registration would show up here
  // as an extra entry.
  EXPECT_THAT(Calls(), ElementsAre("Attribution.StopTracking", "Attribution.ResumeTracking"));
  // A player id after the start goes to the SDK at once.
  AttributionSdk::Log(engine()).Clear();
  Controller()->SetPlayerId("renamed");
  EXPECT_THAT(Calls(), ElementsAre("Attribution.SetCustomUserId"));
  EXPECT_EQ(sdk.CustomUserId(), "renamed");
}

TEST_F(AttributionTest, OnlyMonetisationEventsWithAFirstNameReachTheSdk) {
  Start();
  Analytics().Activate();
  AttributionSdk& sdk = Sdk();
  // Through the template's vocabulary...
  Analytics().LogMonetisationEvent("RV");
  // The second argument is expected as the attribute "Data", giving "FS_24 Data=extra". The
  // design, resource and debug events that follow must leave no trace in the SDK.
  Analytics().LogMonetisationEvent("FS_24", "extra");
  Analytics().LogDesignEvent(2.5f, {"Session", "3"});
  Analytics().LogResourceEvent(TemplateAnalyticsManager::Flow::Source, "Product", "4", 12.0, "SoftCurrency");
  Analytics().LogDebugEvent("RV display error: none");
  // ...and straight from the manager's fan-out, with the shapes it may carry.
  struct Case {
    const char* name;
    online::AnalyticsEventData data;
  };
  // Only the third row may produce an event: its boxed integers become the name "7" and the
  // attribute "Data=3". The others have no First, an empty First, or a name other than
  // "Monetisation".
  const std::vector<Case> direct = {
      {"Monetisation", {}},
      {"Monetisation", {{"Second", platform::Boxed(std::string("orphan"))}}},
      {"Monetisation", {{"First", platform::Boxed(std::int32_t{7})}, {"Second", platform::Boxed(std::int32_t{3})}}},
      {"Monetisation", {{"First", platform::Boxed(std::string(""))}}},
      {"Resource", {{"First", platform::Boxed(std::string("ignored"))}}},
  };
  for (const Case& c : direct) Controller()->LogCustomEvent(c.name, c.data);

  // Each event is flattened to one line of name and attributes. An event not yet sent would end in
  // " (held)", so the plain texts expected below also prove that all of them went out.
  std::vector<std::string> events;
  for (const AttributionSdk::SdkEvent& event : sdk.Events()) {
    std::string text = event.name;
    for (const auto& [key, value] : event.attributes) text += " " + key + "=" + value;
    events.push_back(text + (event.sent ? "" : " (held)"));
  }
  // Ten events were logged, five by each route, and three remain, in the order they were logged.
  EXPECT_THAT(events, ElementsAre("RV", "FS_24 Data=extra", "7 Data=3"));
}

TEST_F(AttributionTest, LinksComeBackToTheRelayOnTheMainThreadWhicheverThreadTheSdkUses) {
  Start();
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> relayedOn;
  // The callback writes to a local vector by reference, so the action has to be unregistered
  // before the test returns.
  const BaseTemplateInitialiser::DeepLinkAction watch(&relayedOn, [&relayedOn](const platform::Uri&, bool) {
    relayedOn.push_back(std::this_thread::get_id());
  });
  Initialiser().RegisterDeepLinkAction(watch);
  // The final count includes these earlier links, because a newly registered action is expected to
  // hear of links that were already accepted.
  const std::size_t launched = Links().size();
  Analytics().Activate();
  AttributionSdk& sdk = Sdk();
  // The text holds quotes, spaces and an ampersand. Left unescaped, the "&" would end the query
  // parameter after "spring ".
  const std::string passThrough = R"({"campaign":"spring & more","n":1})";
  struct Case {
    AttributionDelivery delivery;
    const char* name;
  };
  for (const Case& c : {Case{AttributionDelivery::MainThread, "main"}, Case{AttributionDelivery::WorkerThread, "worker"}}) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Links().size();
    sdk.DeliverResolvedLink("kxworkout://slink", passThrough, c.delivery);
    sdk.DeliverDeferredDeepLink("kxworkout://deferred/path?x=1", c.delivery);
    sdk.DeliverResolvedLink("", passThrough, c.delivery);
    sdk.DeliverDeferredDeepLink("", c.delivery);
    // A link from the worker thread needs frames to reach the main thread, so the list is read
    // only after these steps.
    Step(3);
    ASSERT_EQ(Links().size(), before + 2) << "empty links are dropped";
    const platform::Uri resolved(Links()[before]);
    EXPECT_EQ(resolved.Host(), "slink");
    std::string carried;
    // GetQuery hands back the value still escaped, so it is unescaped before the comparison with
    // the original text.
    ASSERT_TRUE(framework::UriExtensions::GetQuery(resolved, AttributionController::LinkParameterPrefix, carried));
    EXPECT_EQ(platform::Uri::UnescapeDataString(carried), passThrough);
    EXPECT_EQ(Links()[before + 1], "kxworkout://deferred/path?x=1");
  }
  // Two rounds of two non-empty links make the 4.
  ASSERT_EQ(relayedOn.size(), launched + 4);
  for (const std::thread::id thread : relayedOn) EXPECT_EQ(thread, main);
  Initialiser().UnregisterDeepLinkAction(watch);
}

TEST_F(AttributionTest, ALinkTheSdkResolvesBeforeConsentArrivesOnceAnalyticsStarts) {
  Start();
  Analytics().Activate();
  AttributionSdk& sdk = Sdk();
  Analytics().Deactivate();
  sdk.SetResolvedLinkHandler(nullptr);  // as before the first start: no handler yet
  sdk.DeliverResolvedLink("kxworkout://slink?ref=ad", "", AttributionDelivery::WorkerThread);
  Step(2);
  // Counted after the frames have run, so the link cannot have slipped in earlier. No Step
  // follows, so it must arrive during the SetResolvedLinkHandler call itself.
  const std::size_t before = Links().size();
  sdk.SetResolvedLinkHandler(Controller());
  ASSERT_EQ(Links().size(), before + 1);
  EXPECT_EQ(Links().back(), "kxworkout://slink/?ref=ad") << "no pass-through text, no \"_p\"";
}

TEST_F(AttributionTest, ResolvedLinksKeepTheirQueryAndEscapeThePassThroughText) {
  struct Case {
    const char* deepLink;
    const char* passThrough;
    const char* expected;
  };
  // A link with only a host gains a "/" before its query, while one with a path keeps it. In the
  // third row "a=1" stays first and "x y" is joined with "&" as "_p=x%20y"; an empty text adds no
  // parameter.
  const std::vector<Case> cases = {
      {"kxworkout://slink", "", "kxworkout://slink/"},
      {"kxworkout://slink", "abc", "kxworkout://slink/?_p=abc"},
      {"kxworkout://slink?a=1", "x y", "kxworkout://slink/?a=1&_p=x%20y"},
      {"kxworkout://slink/path", "{\"k\":\"v\"}", "kxworkout://slink/path?_p=%7B%22k%22%3A%22v%22%7D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deepLink + std::string(" + ") + c.passThrough);
    // ResolvedLink is static and depends only on its two texts, so this test needs no Start().
    EXPECT_EQ(AttributionController::ResolvedLink(c.deepLink, c.passThrough), c.expected);
  }
}

TEST_F(AttributionTest, TheSecretIsNeverLogged) {
  Start();
  Analytics().Activate();
  Analytics().LogMonetisationEvent("RV");
  Sdk().DeliverResolvedLink("kxworkout://slink", "p", AttributionDelivery::WorkerThread);
  // Lets the worker's delivery finish, so whatever it logs is included in the search below.
  Step(3);
  for (const platform::LogEntry& entry : Log().Entries())
    EXPECT_EQ(entry.text.find(kSecret), std::string::npos) << entry.text;
  // The analytics SDK's calls are searched along with the attribution SDK's, and find() also
  // catches the secret inside a longer argument.
  for (const platform::CallLog* log : {&AttributionSdk::Log(engine()), &platform::AnalyticsSdk::Of(engine()).Log()})
    for (const platform::CallRecord& record : log->Entries())
      for (const std::string& arg : record.args) EXPECT_EQ(arg.find(kSecret), std::string::npos) << record.name;
}

}  // namespace
}  // namespace tv::tmpl::testing
