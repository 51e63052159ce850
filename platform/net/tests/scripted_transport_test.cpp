// The frame-gated scripted transport and the REST library's address rules.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/rest_client.hpp"
#include "platform/net/scripted_transport.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform {
namespace {

// Sends requests through the scripted transport, steps the engine frame by frame and checks when,
// on which thread and with what each callback is answered. Callbacks run on the worker while Step
// or Shutdown waits for them, so what they store can be read as soon as that call returns. The
// address tests run without an engine: they check pattern matching, percent encoding and the
// HttpRequest a RestClient builds.
HttpRequest Make(const char* method, const char* url) {
  HttpRequest request;
  request.method = method;
  request.url = url;
  return request;
}

class ScriptedTransportTest : public testing::EngineFixture {
 protected:
  // The base class is constructed first, so engine() can already be used in this initializer.
  ScriptedTransportTest() : http(ScriptedTransport::Install(engine())) {}
  ScriptedTransport& http;
};

TEST_F(ScriptedTransportTest, AnAnswerDueAtFrameNArrivesInThatFramesPlatformPhaseOnTheWorker) {
  http.Route("GET", "*/slow", ScriptedRoute::Respond(201, "late").Header("EC", "4").Delay(3));
  // With a delay of 3, a request sent in frame F is answered in F + 3: two steps bring nothing,
  // the third brings the callback.
  const auto sent = engine().Times().frameCount;
  std::atomic<bool> onWorker{false};
  std::atomic<int> calls{0};
  // This and arrivedIn are written on the worker and read only after Step has waited for the
  // callback, so they need no lock.
  HttpResponse got;
  std::uint64_t arrivedIn = 0;
  http.Send(Make("GET", "https://x.test/slow"), [&](HttpResponse&& response) {
    onWorker = http.IsWorkerThread();
    arrivedIn = engine().Times().frameCount;  // the driver waits: the frame cannot move meanwhile
    got = std::move(response);
    ++calls;
  });
  Step(2);
  EXPECT_EQ(calls.load(), 0);
  Step();
  ASSERT_EQ(calls.load(), 1);
  EXPECT_TRUE(onWorker.load());
  EXPECT_EQ(arrivedIn, sent + 3);
  EXPECT_EQ(got.outcome, HttpOutcome::Completed);
  EXPECT_EQ(got.status, 201);
  EXPECT_EQ(got.body, "late");
  ASSERT_EQ(http.Requests().size(), 1u);
  EXPECT_EQ(http.Requests()[0].frame, sent);
}

TEST_F(ScriptedTransportTest, RoutesScriptTimeOutsErrorsAndMissesAndAnAbortAnswersNextFrame) {
  http.Route("*", "*/late", ScriptedRoute::TimeOut());
  http.Route("*", "*/down", ScriptedRoute::NetworkError("Connection refused"));
  http.Route("*", "*/slow", ScriptedRoute::Respond(200).Delay(50));
  // Sized up front, so each callback writes to a fixed slot whatever the order of the answers.
  std::vector<HttpResponse> answers(4);
  std::atomic<int> calls{0};
  const char* urls[] = {"https://x.test/late", "https://x.test/down", "https://x.test/nothing", "https://x.test/slow"};
  std::shared_ptr<HttpCall> slow;
  for (int i = 0; i < 4; ++i) {
    // i is captured by value because the callback runs in a later frame, when the loop variable is
    // gone.
    auto call = http.Send(Make("POST", urls[i]), [&, i](HttpResponse&& response) {
      answers[static_cast<std::size_t>(i)] = std::move(response);
      ++calls;
    });
    if (i == 3) slow = call;
  }
  // The delay of 50 would keep this call waiting; the abort brings its answer forward to the next
  // step, together with the three others. A second abort changes nothing and returns false.
  EXPECT_TRUE(slow->Abort());
  EXPECT_FALSE(slow->Abort());
  Step();
  ASSERT_EQ(calls.load(), 4);
  // A time-out has no outcome of its own: it is a connection error with timedOut set.
  EXPECT_TRUE(answers[0].timedOut);
  EXPECT_EQ(answers[0].outcome, HttpOutcome::ConnectionError);
  EXPECT_EQ(answers[1].error, "Connection refused");
  EXPECT_EQ(answers[2].status, 404);
  EXPECT_EQ(answers[3].outcome, HttpOutcome::Aborted);
  EXPECT_EQ(http.PendingCount(), 0u);
}

TEST_F(ScriptedTransportTest, ShutdownAnswersWhatWaitsWithAborted) {
  std::atomic<int> aborted{0};
  // No step follows, so all three calls are still waiting when Shutdown answers them.
  for (int i = 0; i < 3; ++i)
    http.Send(Make("GET", "https://x.test/a"), [&](HttpResponse&& response) {
      if (response.outcome == HttpOutcome::Aborted) ++aborted;
    });
  http.Shutdown();
  EXPECT_EQ(aborted.load(), 3);
  // After shutdown the callback runs before Send returns, so the count is right without a step.
  http.Send(Make("GET", "https://x.test/a"), [&](HttpResponse&& response) {
    if (response.outcome == HttpOutcome::Aborted) ++aborted;
  });
  EXPECT_EQ(aborted.load(), 4) << "refused at once after shutdown";
}

TEST(RestAddressTest, PatternsAndPercentEncoding) {
  struct Match {
    const char* pattern;
    const char* text;
    bool matches;
  };
  for (const Match& m : {Match{"*", "", true}, Match{"*/a", "https://x/a", true}, Match{"*/a", "https://x/ab", false},
                         Match{"GET", "GET", true}, Match{"G*T", "GET", true}, Match{"*b*", "abc", true},
                         Match{"a*c", "abd", false}}) {
    EXPECT_EQ(MatchesPattern(m.pattern, m.text), m.matches) << m.pattern << " / " << m.text;
  }
  struct Encoding {
    const char* value;
    const char* encoded;
  };
  // A value that is just "." or ".." is encoded, as it would otherwise read as a path step; dots
  // inside "a..b" stay. A space becomes %20, not a plus sign.
  for (const Encoding& e : {Encoding{"a/b", "a%2Fb"}, Encoding{"..", "%2E%2E"}, Encoding{".", "%2E"},
                            Encoding{"a..b", "a..b"}, Encoding{"x y&z=1", "x%20y%26z%3D1"}, Encoding{"-._~", "-._~"},
                            Encoding{"%", "%25"}}) {
    EXPECT_EQ(EncodeUrlSegment(e.value), e.encoded) << e.value;
    EXPECT_EQ(EncodeQueryComponent(e.value), e.encoded) << e.value;
  }
}

TEST(RestAddressTest, OnlyHttpAndHttpsBaseAddresses) {
  // Nothing is sent in this test, so a null call is never used.
  struct NullTransport final : IHttpTransport {
    std::shared_ptr<HttpCall> Send(HttpRequest, HttpCall::Callback) override { return nullptr; }
    void OnAbortRequested(const std::shared_ptr<HttpCall>&) override {}
  } transport;
  EXPECT_NO_THROW(RestClient("http://x.test/", transport));
  EXPECT_NO_THROW(RestClient("https://x.test/api", transport));
  for (const char* bad : {"file:///etc/passwd", "ftp://x.test/", "gopher://x.test/"})
    EXPECT_THROW(RestClient(bad, transport), ArgumentException) << bad;
  // The slash ending the base and the resource without a leading one join with a single slash.
  RestClient client("https://x.test/api/", transport);
  RestRequest request("v2/{what}/x", RestMethod::Post);
  request.AddUrlSegment("what", "in stall");
  // On a POST this parameter goes into the body as k=v%20w and stays out of the address.
  request.AddParameter("k", "v w", ParameterType::GetOrPost);
  EXPECT_EQ(client.BuildUri(request), "https://x.test/api/v2/in%20stall/x");
  const HttpRequest wire = client.ToHttpRequest(request);
  EXPECT_EQ(wire.body, "k=v%20w");
  EXPECT_EQ(wire.redirectProtocols, "https");
  EXPECT_EQ(wire.maxRedirects, 5);
  EXPECT_EQ(wire.maxBodyBytes, 16u * 1024u * 1024u);
}

}  // namespace
}  // namespace tv::platform
