// The REST layer against real servers on 127.0.0.1: what reaches the wire,
// how outcomes map to statuses, TLS, redirects, caps and typed bodies.
#include <chrono>
#include <string>

#include "online/tests/rest_test_support.hpp"

namespace tv::online::testing {
namespace {

using platform::testing::LoopbackRoute;
using platform::testing::LoopbackServer;
using platform::testing::RawLoopbackServer;

// Unlike the queue tests, this fixture installs no scripted transport, so its requests travel over
// real sockets.
class RestWireTest : public RestTest {};

TEST_F(RestWireTest, EachMethodGoesOnTheWireAsItself) {
  LoopbackServer server;
  server.Route("/echo", LoopbackRoute::Body("ok").ContentType("text/plain"));
  server.Start();
  auto client = Client(server.Url("/"));
  const std::pair<Method, const char*> methods[] = {
      {Method::Get, "GET"},       {Method::Post, "POST"},       {Method::Put, "PUT"},     {Method::Delete, "DELETE"},
      {Method::Head, "HEAD"},     {Method::Options, "OPTIONS"}, {Method::Patch, "PATCH"},
  };
  // One route serves every method, so the method the server recorded is the only thing that tells
  // the rounds apart.
  for (const auto& [method, wire] : methods) {
    auto response = Fetch(client->CreateRequest("echo", method));
    ASSERT_NE(response, nullptr) << wire;
    EXPECT_EQ(response->Status(), Status::Completed) << wire;
    EXPECT_EQ(server.Requests().back().method, wire);
    // An HTTP answer to HEAD carries no body, so its content is empty although the route holds
    // "ok".
    EXPECT_EQ(response->Content(), std::string(method == Method::Head ? "" : "ok")) << wire;
  }
  // The HTTP server knows no MERGE; a bare socket shows what was sent.
  RawLoopbackServer raw;
  auto rawClient = Client(raw.Url("/"));
  auto merged = Fetch(rawClient->CreateRequest("m", Method::Merge));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->Status(), Status::Completed);
  ASSERT_EQ(raw.Received().size(), 1u);
  // Only the request line is compared, as a prefix, because the headers behind it are not the
  // subject here. The received bytes are printed on failure.
  EXPECT_EQ(raw.Received()[0].rfind("MERGE /m HTTP/1.1\r\n", 0), 0u) << raw.Received()[0];
}

TEST_F(RestWireTest, SegmentsQueriesBodiesAndHeadersArriveEncodedAndWhole) {
  LoopbackServer server;
  server.Route("/waterfall/a/b", LoopbackRoute::Body("{}"));
  server.Route("/v2/install", LoopbackRoute::Status(204));
  server.Start();
  auto client = Client(server.Url("/"));

  auto get = client->CreateRequest("waterfall/{id}", Method::Get);
  // The slash inside the value becomes %2F, so "a/b" remains one path segment instead of turning
  // into two.
  get->AddUrlSegmentParameter("id", "a/b");
  EXPECT_EQ(get->Uri(), server.Url("/waterfall/a%2Fb"));
  ASSERT_NE(Fetch(get), nullptr);
  // The recorded target is the path as it was sent, still encoded. It therefore proves that
  // nothing decoded the %2F on its way out.
  EXPECT_EQ(server.Requests().back().target, "/waterfall/a%2Fb");

  auto post = client->CreateRequest("v2/install", Method::Post);
  post->AddQueryParameter("platform", "G");
  // Here &, = and ? are data and not separators. On the wire the name becomes a%26b and the value
  // x%3Dy%3F, so the server still sees one parameter.
  post->AddQueryParameter("a&b", "x=y?");
  post->AddHeader("X-Game", "workout");
  post->AddJsonBody(R"({"device":"d1"})");
  // Content() is a readable dump and not the wire form: the parameters in the order they were
  // added, unencoded, with the body listed under its content type.
  EXPECT_EQ(post->Content(),
            "platform=G a&b=x=y? X-Game=workout application/json={\"device\":\"d1\"}");
  // The request's own headers hold just what AddHeader put there. The Content-Type checked below
  // is derived from the JSON body when the request is sent.
  EXPECT_THAT(post->Headers(), ElementsAre(std::pair<const std::string, std::string>("X-Game", "workout")));
  auto response = Fetch(post);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->StatusCode(), HttpStatusCode::NoContent);
  const auto arrived = server.Requests().back();
  EXPECT_EQ(arrived.target, "/v2/install?platform=G&a%26b=x%3Dy%3F");
  EXPECT_EQ(arrived.Header("Content-Type"), "application/json");
  EXPECT_EQ(arrived.body, R"({"device":"d1"})");
  EXPECT_EQ(arrived.Header("X-Game"), "workout");

  // Dot segments and separators cannot climb out of the resource.
  const std::pair<const char*, const char*> segments[] = {
      {"..", "%2E%2E"}, {".", "%2E"}, {"a?b", "a%3Fb"}, {"a#b", "a%23b"}, {"é", "%C3%A9"}, {"a.b-c_d~e", "a.b-c_d~e"}};
  // No request is sent here, as Uri() already shows the encoding. A value made of dots alone is
  // encoded although a dot is a legal character, since "." and ".." would otherwise be resolved as
  // path steps; the dot inside "a.b-c_d~e" stays. The é turns into its two UTF-8 bytes, C3 and A9.
  for (const auto& [value, encoded] : segments) {
    auto request = client->CreateRequest("waterfall/{id}", Method::Get);
    request->AddUrlSegmentParameter("id", value);
    EXPECT_EQ(request->Uri(), server.Url(std::string("/waterfall/") + encoded)) << value;
  }
}

TEST_F(RestWireTest, StatusesMapFromWhatTheTransportSaw) {
  LoopbackServer server;
  server.Route("/ok", LoopbackRoute::Body("fine"));
  server.Route("/broken", LoopbackRoute::Status(500, "oops"));
  server.Route("/hang", LoopbackRoute::Stall());
  // The connection ends after 100 of 20000 bytes. The part that did arrive must not pass for a
  // complete answer.
  server.Route("/cut", LoopbackRoute::Body(std::string(20000, 'x')).TruncateAfter(100));
  server.Start();
  auto client = Client(server.Url("/"));
  struct Case {
    const char* path;
    Status status;
    // This is compared only for completed requests; the 0 of the other cases merely fills the
    // field.
    int code;
  };
  // Completed means that an HTTP answer arrived, whatever it says, so 404 (no such route) and 500
  // belong here. Time-outs and broken transfers have no usable answer and get statuses of their
  // own.
  const Case cases[] = {{"ok", Status::Completed, 200},
                        {"missing", Status::Completed, 404},
                        {"broken", Status::Completed, 500},
                        {"hang", Status::TimedOut, 0},
                        {"cut", Status::Error, 0}};
  for (const Case& c : cases) {
    auto request = client->CreateRequest(c.path, Method::Get);
    // The limit applies to every case, but only the stalled route should reach it.
    request->SetTimeout(0.4f);
    const auto started = std::chrono::steady_clock::now();
    auto response = Fetch(request);
    ASSERT_NE(response, nullptr) << c.path;
    EXPECT_EQ(response->Status(), c.status) << c.path;
    if (c.status == Status::Completed) {
      EXPECT_EQ(response->StatusCodeValue(), c.code) << c.path;
    } else {
      // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
      // exception and can check its type.
      EXPECT_THROW(
          {
            try {
              (void)response->Content();
            } catch (const InvalidOperationException& error) {
              EXPECT_STREQ(error.what(), "The request did not complete. Check Status for 'Completed' before calling");
              throw;
            }
          },
          InvalidOperationException)
          << c.path;
    }
    if (c.status == Status::TimedOut) {
      // The bound is far above the 0.4 s limit, so a slow machine passes, while a request that
      // ignored its own limit for a longer default does not.
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "within the request's time-out";
    }
  }
  EXPECT_EQ(server.Hits("/broken"), 1) << "no retries";
  EXPECT_EQ(server.Hits("/hang"), 1) << "no retries";

  int port;
  {
    // This server runs only to obtain a port number. When the scope ends the port is closed again,
    // so connecting to it is refused.
    LoopbackServer gone;
    gone.Start();
    port = gone.port();
  }
  auto refused = Fetch(Client("http://127.0.0.1:" + std::to_string(port) + "/")->CreateRequest("x", Method::Get));
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->Status(), Status::Error);
  // Only the presence of a message is checked, because the wording for a refused connection can
  // differ between systems.
  EXPECT_FALSE(refused->Error()->Message().empty());
}

TEST_F(RestWireTest, TheServiceErrorCodeComesFromItsHeader) {
  LoopbackServer server;
  server.Route("/plain", LoopbackRoute::Body("{}"));
  // The code is sent with a 400, which shows that it can be read from an unsuccessful answer too.
  // It stays text and is not converted to a number.
  server.Route("/coded", LoopbackRoute::Status(400, "{}").Header("EC", "17"));
  server.Start();
  auto client = Client(server.Url("/"));
  auto plain = Fetch(client->CreateRequest("plain", Method::Get));
  auto coded = Fetch(client->CreateRequest("coded", Method::Get));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(coded, nullptr);
  // A completed answer without the header gives an empty string, not an exception, so callers can
  // read ErrorCode() before they know whether one was sent.
  EXPECT_EQ(plain->ErrorCode(), "");
  EXPECT_EQ(coded->ErrorCode(), "17");
  EXPECT_EQ(coded->StatusCode(), HttpStatusCode::BadRequest);
}

TEST_F(RestWireTest, ResponsesRunOnTheMainThreadInALaterFrame) {
  LoopbackServer server;
  server.Route("/ok", LoopbackRoute::Body("fine"));
  server.Start();
  auto client = Client(server.Url("/"));
  std::thread::id ranOn;
  bool ran = false;
  // Send is called directly and not through Fetch, because Fetch steps the engine and would hide
  // an action that ran inside Send.
  client->CreateRequest("ok", Method::Get)->Send(
      [&](const std::shared_ptr<IResponse>&) {
        ranOn = std::this_thread::get_id();
        ran = true;
      },
      nullptr);
  // No frame has run since the send, so the action cannot have been called yet even if the server
  // has already answered.
  EXPECT_FALSE(ran) << "never inside Send";
  ASSERT_TRUE(Until([&] { return ran; }));
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(RestWireTest, TlsIsVerifiedAndATestCaMakesTheLoopbackCertificateGood) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  server.Route("/ok", LoopbackRoute::Body("secret"));
  server.Start();
  auto client = Client(server.Url("/"));
  // The refusal arrives as an ordinary response with status Error, not as a cancel or an exception
  // out of Send.
  auto refused = Fetch(client->CreateRequest("ok", Method::Get));
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->Status(), Status::Error) << "self-signed: refused by default";
  // The server's own certificate becomes the trusted one. Client, server and path stay the same
  // for the second fetch, so this setting alone explains the different outcome.
  platform::WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  auto accepted = Fetch(client->CreateRequest("ok", Method::Get));
  ASSERT_NE(accepted, nullptr);
  ASSERT_EQ(accepted->Status(), Status::Completed);
  EXPECT_EQ(accepted->Content(), "secret");
}

TEST_F(RestWireTest, RedirectsStayOnTheirSchemeAndAreFewerThanSix) {
  LoopbackServer plain;
  plain.Route("/final", LoopbackRoute::Body("plain"));
  plain.Start();
  LoopbackServer secure(LoopbackServer::Scheme::Https);
  secure.Route("/down", LoopbackRoute::Redirect(plain.Url("/final")));
  // Each /hopN leads to /hopN+1, from /hop1 up to /hop6, which leads to the body at /hop7. The
  // start point thus decides the number of redirects.
  for (int hop = 1; hop <= 6; ++hop)
    secure.Route("/hop" + std::to_string(hop), LoopbackRoute::Redirect("/hop" + std::to_string(hop + 1)));
  secure.Route("/hop7", LoopbackRoute::Body("arrived"));
  // This adds one redirect in front of /hop3. With the four from /hop3 to /hop7 that makes five,
  // the highest number still followed.
  secure.Route("/hop3start", LoopbackRoute::Redirect("/hop3"));
  secure.Start();
  // Without this trust the fetches below would already fail at the certificate, and the two error
  // cases would pass for the wrong reason.
  platform::WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(secure.CertificatePem());
  auto client = Client(secure.Url("/"));

  auto down = Fetch(client->CreateRequest("down", Method::Get));
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->Status(), Status::Error) << "https never falls to http";
  // No hit means that the redirect was turned down before anything was sent over plain HTTP, not
  // after the answer came back.
  EXPECT_EQ(plain.Hits("/final"), 0);

  auto five = Fetch(client->CreateRequest("hop3start", Method::Get));  // hop3start -> 3 -> 4 -> 5 -> 6 -> 7
  ASSERT_NE(five, nullptr);
  ASSERT_EQ(five->Status(), Status::Completed);
  EXPECT_EQ(five->Content(), "arrived");

  auto six = Fetch(client->CreateRequest("hop1", Method::Get));  // 1 -> ... -> 7 is six redirects
  ASSERT_NE(six, nullptr);
  // The sixth redirect ends the request as an error; the caller does not get the last redirect
  // answer as a completed response.
  EXPECT_EQ(six->Status(), Status::Error);
}

TEST_F(RestWireTest, BrokenBodiesAndStatusLinesAreErrorsWithoutPartialData) {
  LoopbackServer server;
  // 5000 equal letters compress to far fewer than 1000 bytes. A limit applied to the compressed
  // size would let this body through.
  server.Route("/big", LoopbackRoute::Body(std::string(5000, 'z')).Gzip());
  server.Route("/small", LoopbackRoute::Body(std::string(900, 'z')).Gzip());
  server.Start();
  auto rawClient = Client(server.Url("/"));
  // The size limit sits on the RestClient inside the concrete class, so the interface pointer has
  // to be cast first.
  auto* client = dynamic_cast<HttpLibraryClient*>(rawClient.get());
  ASSERT_NE(client, nullptr);
  // The limit is set for this client only, before its first request, and lies between the decoded
  // sizes of 900 and 5000.
  client->restClient().maxResponseBytes = 1000;
  // The default is 16 MiB, 16777216 bytes. It is a class constant, so the smaller limit set above
  // does not change it.
  EXPECT_EQ(platform::RestClient::kDefaultMaxResponseBytes, 16u * 1024u * 1024u);

  auto big = Fetch(rawClient->CreateRequest("big", Method::Get));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->Status(), Status::Error) << "counted after decoding, though fewer bytes came over the wire";
  EXPECT_THAT(big->Error()->Message(), ::testing::HasSubstr("larger than the limit of 1000 bytes"));
  auto small = Fetch(rawClient->CreateRequest("small", Method::Get));
  ASSERT_NE(small, nullptr);
  ASSERT_EQ(small->Status(), Status::Completed);
  EXPECT_EQ(small->Content(), std::string(900, 'z'));

  // The first line does not begin with an HTTP version, so it is no status line, and the 200
  // within it must not be taken for a status code.
  RawLoopbackServer garbage("SPLAT 200 whatever\r\n\r\nbody");
  auto broken = Fetch(Client(garbage.Url("/"))->CreateRequest("x", Method::Get));
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->Status(), Status::Error);
}

TEST_F(RestWireTest, TypedBodiesParseOrReportTheirCauseWhileTheContentStaysReadable) {
  LoopbackServer server;
  server.Route("/good", LoopbackRoute::Body(R"({"id":7,"name":"falls"})").ContentType("application/json; charset=utf-8"));
  server.Route("/vendor", LoopbackRoute::Body(R"({"id":8,"name":"v"})").ContentType("application/vnd.tarvolin+json"));
  server.Route("/bad", LoopbackRoute::Body("{not json").ContentType("application/json"));
  server.Route("/text", LoopbackRoute::Body("hello").ContentType("text/plain"));
  server.Start();
  auto client = Client(server.Url("/"));
  // The serialiser must be on the client before the typed sends, since it both lists the content
  // types it reads and parses the bodies.
  client->AddResponseSerialiser(std::make_shared<TestJsonSerialiser>());
  // Fetch sends untyped requests, so typed ones need a helper of their own. With no cancel action,
  // the wait ends only with a response or at the time limit.
  auto fetchTyped = [&](const char* path) {
    std::shared_ptr<RestManager::IResponse<WaterfallData>> response;
    client->CreateRequest(path, Method::Get)
        ->Send<WaterfallData>([&](const std::shared_ptr<RestManager::IResponse<WaterfallData>>& r) { response = r; },
                              nullptr);
    EXPECT_TRUE(Until([&] { return response != nullptr; })) << path;
    return response;
  };
  auto good = fetchTyped("good");
  ASSERT_NE(good, nullptr);
  ASSERT_EQ(good->Status(), Status::Completed);
  EXPECT_EQ(good->Data().id, 7);
  EXPECT_EQ(good->Data().name, "falls");
  auto vendor = fetchTyped("vendor");
  ASSERT_NE(vendor, nullptr);
  ASSERT_EQ(vendor->Status(), Status::Completed) << "a +json type takes the *+json deserialiser";
  EXPECT_EQ(vendor->Data().id, 8);

  struct Case {
    const char* path;
    const char* cause;
  };
  // The two cases fail at different points. "bad" has a content type the serialiser accepts, but
  // its body does not parse; "text" has a type no serialiser takes, and the cause quotes that
  // type.
  for (const Case& c : {Case{"bad", "could not be read as WaterfallData"}, Case{"text", "'text/plain'"}}) {
    auto response = fetchTyped(c.path);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->Status(), Status::Exception) << c.path;
    try {
      // Exception() hands back a stored exception pointer, which has to be thrown again before its
      // message can be read.
      std::rethrow_exception(response->Exception());
    } catch (const std::exception& error) {
      EXPECT_THAT(error.what(), ::testing::HasSubstr(c.cause)) << c.path;
    }
    // The exchange itself succeeded and only the conversion failed. So the status code and the raw
    // content stay readable, unlike after a time-out.
    EXPECT_EQ(response->StatusCode(), HttpStatusCode::OK) << c.path;
    EXPECT_FALSE(response->Content().empty()) << c.path;
  }
}

}  // namespace
}  // namespace tv::online::testing
