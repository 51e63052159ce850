// Downloads into the cache against a real server on 127.0.0.1: whatever goes
// wrong on the way (a truncated body, 404, 500, a stalled response that hits
// the time-out) reaches the caller as an error, and only a whole body ever
// gets a cache file's final name.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/cache/cache_manager.hpp"
#include "framework/cache/cache_url.hpp"
#include "framework/tests/files_fixture.hpp"
#include "platform/net/web_request.hpp"
#include "platform/testing/loopback_server.hpp"

namespace tv::framework::testing {
namespace {

using namespace std::chrono_literals;
using platform::WebRequest;
using platform::WebRequestResult;
using platform::testing::LoopbackRoute;
using platform::testing::LoopbackServer;

// The manager is acquired once in the constructor and kept as a plain pointer, so it stays usable
// as long as no later cycle shuts it down.
class CacheDownloadTest : public FilesTest {
 protected:
  CacheDownloadTest() {
    Cycle([&](TestInitialiser& acquiring) { cache = &acquiring.Acquire<CacheManager>(); });
  }

  static void AddRoutes(LoopbackServer& server) {
    // /whole.mp4 and /cut.mp4 promise the same 50000 bytes; the second connection ends after
    // 20000, so the short body is the one difference between them. No route is added for
    // /missing.mp4, which is what makes it answer 404.
    server.Route("/whole.mp4", LoopbackRoute::Body(std::string(50000, 'v')));
    server.Route("/cut.mp4", LoopbackRoute::Body(std::string(50000, 'v')).TruncateAfter(20000));
    server.Route("/broken.mp4", LoopbackRoute::Status(500, "error page"));
    server.Route("/hang.mp4", LoopbackRoute::Stall());
  }

  bool Until(const std::function<bool()>& done) { return platform::testing::StepUntil(engine(), done); }

  CacheManager* cache = nullptr;
};

TEST_F(CacheDownloadTest, OnlyAWholeVideoTakesItsFinalNameAndAFailedOneLeavesItsDownloadFile) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  AddRoutes(server);
  server.Start();
  // The server presents its own certificate, so the transport has to trust it first; otherwise
  // even /whole.mp4 could not end in Success.
  WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  for (const char* path : {"/whole.mp4", "/cut.mp4", "/broken.mp4", "/missing.mp4", "/hang.mp4"}) {
    // Category, id and extension are the same in each round, so all five downloads share Clip.mp4
    // and Clip.mp4.dl. What a failed round left in the download file must therefore be cleared
    // before the next request writes to it.
    const CacheUrl video(server.Url(path), "Promo", "Clip");
    ASSERT_TRUE(video.ClearIncomplete());
    auto request = WebRequest::Get(video.Url(), platform::UrlUse::VideoDownload);
    request->ToFile(video.DownloadPath()).SetTimeout(400ms);
    auto operation = request->Send();
    ASSERT_TRUE(Until([&] { return operation->isDone(); })) << path;
    const bool whole = request->result() == WebRequestResult::Success;
    EXPECT_EQ(whole, std::string(path) == "/whole.mp4") << path << ": " << platform::ToString(request->result());
    if (whole) {
      EXPECT_TRUE(video.MarkComplete());
      EXPECT_EQ(ReadText(video.Path()).size(), 50000u);
      // MarkComplete has just given the file its final name. Left there, it would make Complete()
      // true for the failing downloads that follow.
      std::filesystem::remove(video.Path());
    } else {
      EXPECT_FALSE(video.Complete()) << path << ": no partial body under the final name";
    }
  }
}

TEST_F(CacheDownloadTest, AFailedImageDownloadLetsGoOfThePathWithoutWritingIt) {
  LoopbackServer server;
  AddRoutes(server);
  server.Start();
  for (const char* path : {"/cut.mp4", "/broken.mp4", "/missing.mp4", "/hang.mp4", "/whole.mp4"}) {
    const std::string url = server.Url(path);
    bool settled = false;
    // Each address has a path of its own that nobody holds, so the callback runs at once and the
    // request starts inside GetPath.
    cache->GetPath("Images", url, [&](const std::shared_ptr<CacheManager::IFilePath>& file) {
      auto request = WebRequest::Get(url, platform::UrlUse::Image);
      request->SetTimeout(400ms);
      auto operation = request->Send();
      // The handler captures the file and the request by shared pointer, which keeps both alive
      // until the operation completes, long after the GetPath callback has returned.
      operation->completed += [file, request, &settled](platform::AsyncOperation&) {
        if (request->result() == WebRequestResult::Success) {
          // On success settled is set by the write's own completion, not by the download's, so the
          // existence check below cannot run before the file is on disk.
          file->WriteAndDispose(platform::ToBytes(request->text()),
                                std::make_shared<DefaultAsynchronousOperation<>>([&settled] { settled = true; }));
        } else {
          // Nothing is written on failure, but the path still has to be given back; otherwise
          // HeldPathCount would stay at 1.
          file->Dispose();
          settled = true;
        }
      };
    }, "mp4");
    ASSERT_TRUE(Until([&] { return settled; })) << path;
    EXPECT_EQ(std::filesystem::exists(CacheManager::GetPath("Images", url, "mp4").pathString()),
              std::string(path) == "/whole.mp4")
        << path;
    EXPECT_EQ(cache->HeldPathCount(), 0u);
  }
  EXPECT_THAT(scratch.Files(), ElementsAre("Data/Images/" + CacheManager::GetFilename(server.Url("/whole.mp4"), "mp4")));
}

}  // namespace
}  // namespace tv::framework::testing
