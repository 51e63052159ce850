// The engine's web download against a real server on 127.0.0.1: whole
// responses, HTTP errors, broken and stalled connections, TLS with the
// server's own certificate, local files, aborts and the transport's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/errors.hpp"
#include "platform/net/http_transport.hpp"
#include "platform/net/web_request.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/loopback_server.hpp"

namespace tv::platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackRoute;
using testing::LoopbackServer;

// Downloads from a loopback server, from disk and from a closed port, and checks the result,
// status, text and error each case leaves. The fixture's tests go through WebRequest, whose
// operation completes as the engine steps, so Fetch sends a request and steps until it is done.
// The CurlTransport tests use the transport directly, without an engine, and wait for its worker
// by polling atomics up to a deadline. Files lie in a folder named after the test, emptied before
// it and removed after it.
class WebRequestTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    engine();
    folder = std::filesystem::temp_directory_path() /
             ("tv_web_request_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // The override replaces the base version, so it has to be called here; it runs while the
    // folder still exists.
    EngineFixture::TearDown();
    std::filesystem::remove_all(folder);
  }

  // Sends and steps the engine until the operation has completed.
  std::shared_ptr<WebRequest> Fetch(const std::shared_ptr<WebRequest>& request) {
    auto operation = request->Send();
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed wait
    // the caller goes on with an unfinished request.
    EXPECT_TRUE(testing::StepUntil(engine(), [&] { return operation->isDone(); }));
    return request;
  }

  // A file that cannot be opened reads as empty text, so comparing with the expected content also
  // shows that the file exists.
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder;
};

TEST_F(WebRequestTest, AWholeResponseArrivesOnALaterFrameWithItsStatusAndHeaders) {
  LoopbackServer server;
  server.Route("/hello.txt", LoopbackRoute::Body("hello").Header("X-Test", "yes").ContentType("text/plain"));
  server.Start();
  auto request = WebRequest::Get(server.Url("/hello.txt"), UrlUse::Image);
  auto operation = request->Send();
  EXPECT_FALSE(request->isDone());  // never inside the call that starts it
  ASSERT_TRUE(testing::StepUntil(engine(), [&] { return operation->isDone(); }));
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "hello");
  EXPECT_EQ(request->error(), "");
  bool header = false;
  // Headers are a list of pairs and others may be present, so the loop looks for one exact match
  // and keeps it once found.
  for (const auto& [name, value] : request->responseHeaders()) header = header || (name == "X-Test" && value == "yes");
  EXPECT_TRUE(header);
  EXPECT_EQ(server.Hits("/hello.txt"), 1);

  // Routes can be added while the server is running.
  server.Route("/late.txt", LoopbackRoute::Body("late").Delay(50ms));
  auto late = Fetch(WebRequest::Get(server.Url("/late.txt"), UrlUse::Image));
  EXPECT_EQ(late->result(), WebRequestResult::Success) << "a slow answer within the time-out still arrives";
  EXPECT_EQ(late->text(), "late");
}

TEST_F(WebRequestTest, FailuresOfTheServerOrTheConnectionNeverReadAsSuccess) {
  LoopbackServer server;
  // 64 KiB are announced and 1000 bytes arrive, so the cut falls in the body, after the status
  // line.
  const std::string whole(64 * 1024, 'x');
  server.Route("/cut", LoopbackRoute::Body(whole).TruncateAfter(1000));
  server.Route("/broken", LoopbackRoute::Status(500, "oops"));
  server.Route("/hang", LoopbackRoute::Stall());
  server.Start();
  struct Case {
    std::string path;
    WebRequestResult result;
    long status;
    std::string errorPart;
  };
  // A protocol error means a full answer with a bad status. /cut keeps the 200 it had received
  // although the result is a connection error; /hang never got a status, so its code is 0.
  const Case cases[] = {
      {"/missing", WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
      {"/broken", WebRequestResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error"},
      {"/cut", WebRequestResult::ConnectionError, 200, ""},
      {"/hang", WebRequestResult::ConnectionError, 0, "timed out"},
  };
  for (const Case& c : cases) {
    auto request = WebRequest::Get(server.Url(c.path), UrlUse::Image);
    // Ends the /hang case; the other answers come well before 400 ms.
    request->SetTimeout(400ms);
    Fetch(request);
    EXPECT_EQ(request->result(), c.result) << c.path << ": " << request->error();
    EXPECT_EQ(request->responseCode(), c.status) << c.path;
    EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << c.path << ": " << request->error();
    // The part of /cut that did arrive must not be readable as if it were the body.
    if (c.result == WebRequestResult::ConnectionError) {
      EXPECT_EQ(request->text(), "") << c.path;
    }
  }
}

TEST_F(WebRequestTest, ARefusedConnectionIsAConnectionError) {
  // The server in the inner scope is there only to obtain a port. It is destroyed before the
  // request, so nothing listens on that port any more.
  int port;
  {
    LoopbackServer server;
    server.Start();
    port = server.port();
  }
  auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/gone", UrlUse::Rest);
  Fetch(request);
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->responseCode(), 0);
}

TEST_F(WebRequestTest, TlsVerifiesTheServerAgainstTheCertificateItIsGiven) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  server.Route("/bundle", LoopbackRoute::Body("secure"));
  server.Start();

  // Has to run before the certificate is set below, or the same address would verify.
  auto untrusted = WebRequest::Get(server.Url("/bundle"), UrlUse::Bundle);
  Fetch(untrusted);
  EXPECT_EQ(untrusted->result(), WebRequestResult::ConnectionError) << "an unknown certificate must not verify";

  // The only change between the two requests is this certificate, so the success below is due to
  // it.
  WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  auto trusted = WebRequest::Get(server.Url("/bundle"), UrlUse::Bundle);
  Fetch(trusted);
  EXPECT_EQ(trusted->result(), WebRequestResult::Success) << trusted->error();
  EXPECT_EQ(trusted->text(), "secure");
}

TEST_F(WebRequestTest, ABodyGoesToAFileWhenAsked) {
  LoopbackServer server;
  server.Route("/video.mp4", LoopbackRoute::Body("frames"));
  server.Start();
  auto request = WebRequest::Get(server.Url("/video.mp4"), UrlUse::Image);
  // The body goes to the file instead of memory, which is why text() is empty although the request
  // succeeds.
  request->ToFile(folder / "video.mp4.dl");
  Fetch(request);
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->text(), "");
  EXPECT_EQ(Read(folder / "video.mp4.dl"), "frames");

  auto nested = WebRequest::Get(server.Url("/video.mp4"), UrlUse::Image);
  nested->ToFile(folder / "new" / "folders" / "video.mp4.dl");
  Fetch(nested);
  EXPECT_EQ(Read(folder / "new" / "folders" / "video.mp4.dl"), "frames") << "missing folders are made";

  auto unwritable = WebRequest::Get(server.Url("/video.mp4"), UrlUse::Image);
  // plain-file is a regular file, so no folder can be made under that name and the target cannot
  // be opened. The server did answer, so this is a data processing error and not a connection
  // error.
  std::ofstream(folder / "plain-file") << "x";
  unwritable->ToFile(folder / "plain-file" / "video.mp4.dl");
  Fetch(unwritable);
  EXPECT_EQ(unwritable->result(), WebRequestResult::DataProcessingError);
}

TEST_F(WebRequestTest, LocalFilesAreReadFromDiskWhereTheUseAcceptsThem) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // request reads it.
  std::ofstream(folder / "local.bundle") << "on disk";
  auto request = WebRequest::Get("file://" + (folder / "local.bundle").string(), UrlUse::Bundle);
  Fetch(request);
  EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
  EXPECT_EQ(request->text(), "on disk");

  auto missing = WebRequest::Get("file://" + (folder / "missing.bundle").string(), UrlUse::Bundle);
  Fetch(missing);
  // A missing local file is reported like a failed connection, without an exception.
  EXPECT_EQ(missing->result(), WebRequestResult::ConnectionError);

  // Images accept no file addresses; Get throws before there is a request to send.
  EXPECT_THROW(WebRequest::Get("file://" + (folder / "local.bundle").string(), UrlUse::Image), ArgumentException);
}

TEST_F(WebRequestTest, AnAbortedRequestEndsAtOnceAndIgnoresWhatArrivesLater) {
  LoopbackServer server;
  server.Route("/hang", LoopbackRoute::Stall());
  server.Start();
  auto request = WebRequest::Get(server.Url("/hang"), UrlUse::Image);
  auto operation = request->Send();
  // Waits until the server has seen the request, so the abort hits a transfer under way and not
  // one still to be started.
  ASSERT_TRUE(testing::StepUntil(engine(), [&] { return server.Hits("/hang") == 1; }));
  request->Abort();
  // The request is finished inside Abort, without a step; the operation may need further steps to
  // complete.
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
  ASSERT_TRUE(testing::StepUntil(engine(), [&] { return operation->isDone(); }));
  // Gives an answer still on its way three frames to arrive; it must not replace the abort's
  // error.
  Step(3);
  EXPECT_EQ(request->error(), "Request aborted");
  // A request can be sent once only, even if it was aborted.
  EXPECT_THROW(request->Send(), InvalidOperationException);
}

HttpRequest GetOf(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

TEST(CurlTransportTest, CallbacksRunOnOneWorkerThreadThatShutdownJoins) {
  LoopbackServer server;
  server.Route("/a", LoopbackRoute::Body("a"));
  server.Route("/hang", LoopbackRoute::Stall());
  server.Start();
  CurlTransport transport;
  EXPECT_FALSE(transport.IsRunning()) << "started by the first request only";
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::atomic<int> completed{0};
  std::atomic<int> aborted{0};
  // Runs on the transport's worker, so the set is guarded by the mutex and the counters are
  // atomic. It captures locals by reference, which therefore have to outlive the transport's last
  // callback.
  auto record = [&](HttpResponse&& response) {
    {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    }
    if (response.outcome == HttpOutcome::Completed) ++completed;
    if (response.outcome == HttpOutcome::Aborted) ++aborted;
  };
  for (int i = 0; i < 4; ++i) transport.Send(GetOf(server.Url("/a")), record);
  auto hanging = transport.Send(GetOf(server.Url("/hang")), record);
  EXPECT_TRUE(transport.IsRunning());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // Waiting for /hang as well makes sure the stalled call has reached the server before shutdown.
  // The deadline turns a lost answer into a failed check instead of an endless loop.
  while ((completed < 4 || server.Hits("/hang") == 0) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(completed, 4);
  transport.Shutdown();  // the stalled call ends as aborted
  EXPECT_FALSE(transport.IsRunning());
  EXPECT_EQ(aborted, 1);
  EXPECT_TRUE(hanging->IsFinished());
  EXPECT_FALSE(hanging->Abort()) << "a finished call cannot be aborted";
  std::lock_guard lock(mutex);
  // Five callbacks, four completed and one aborted, came from a single thread, and the next check
  // shows it was not this one.
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);

  // Starts as Completed, so the check fails if the callback has not run by the time Send returns.
  HttpOutcome late = HttpOutcome::Completed;
  transport.Send(GetOf(server.Url("/a")), [&](HttpResponse&& response) { late = response.outcome; });
  EXPECT_EQ(late, HttpOutcome::Aborted) << "after shutdown nothing is sent";
}

TEST(CurlTransportTest, AnAbortedCallReportsAbortedOnce) {
  LoopbackServer server;
  server.Route("/hang", LoopbackRoute::Stall());
  server.Start();
  CurlTransport transport;
  std::atomic<int> reports{0};
  std::atomic<bool> abortedOutcome{false};
  auto call = transport.Send(GetOf(server.Url("/hang")), [&](HttpResponse&& response) {
    ++reports;
    abortedOutcome = response.outcome == HttpOutcome::Aborted;
  });
  // Comes right after Send, so the call may be aborted before it has even connected; it must still
  // report.
  EXPECT_TRUE(call->Abort());
  EXPECT_FALSE(call->Abort());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (reports == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  // Joining the worker before the checks lets a second report show up in the count. It also
  // settles abortedOutcome, which the callback sets after raising the counter this loop waits for.
  transport.Shutdown();
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(abortedOutcome);
}

}  // namespace
}  // namespace tv::platform
