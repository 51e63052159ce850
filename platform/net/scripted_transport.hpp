// A frame-gated HTTP transport for tests and the headless job: a route table
// of method + URL pattern answers every request, nothing leaves the process.
//
//   auto& http = ScriptedTransport::Install(engine);     // REST traffic now goes here
//   http.Route("GET", "*/waterfall/*", ScriptedRoute::Respond(200, R"({"id":7})").Header("EC", "17"));
//   http.Route("POST", "*/v2/install*", ScriptedRoute::Respond(204).Delay(3));
//   http.Route("*", "*/slow", ScriptedRoute::TimeOut().Delay(10));
//
// A request sent in frame F is answered in frame F + delay (at least one
// frame later), in that frame's platform phase, on the transport's own worker
// thread while the frame driver waits for the callbacks to return: code under
// test meets a real foreign thread at a reproducible moment. An aborted call
// is answered Aborted in the next platform phase. Patterns match the whole
// method and URL, "*" standing for any run of characters; the first matching
// route of the latest added wins; an unmatched request gets 404. The worker
// starts with the first request and is joined at shutdown (engine quit or
// destruction), which answers what is still waiting with Aborted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/net/http_transport.hpp"

namespace tv::platform {

struct ScriptedRoute {
  int status = 200;
  HttpHeaders headers;
  std::string body;
  int delayFrames = 1;
  bool timeOut = false;
  std::string networkError;  // non-empty: a connection error with this text

  static ScriptedRoute Respond(int status, std::string body = {}) {
    ScriptedRoute route;
    route.status = status;
    route.body = std::move(body);
    return route;
  }
  static ScriptedRoute TimeOut() {
    ScriptedRoute route;
    route.timeOut = true;
    return route;
  }
  static ScriptedRoute NetworkError(std::string text) {
    ScriptedRoute route;
    route.networkError = std::move(text);
    return route;
  }
  ScriptedRoute& Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  ScriptedRoute& Delay(int frames) {
    delayFrames = frames;
    return *this;
  }
};

// True when `text` matches `pattern` whole, "*" matching any run of characters.
bool MatchesPattern(std::string_view pattern, std::string_view text) noexcept;

class ScriptedTransport final : public IHttpTransport, public EngineService {
 public:
  struct Record {
    std::string method;
    std::string url;
    HttpHeaders headers;
    std::string body;
    std::uint64_t frame = 0;  // the frame it was sent in
  };

  // The engine's scripted transport, added (with its platform-phase hook) on
  // first use; from then on RestTransport(engine) answers it.
  static ScriptedTransport& Install(Engine& engine);

  ~ScriptedTransport() override;

  void Route(std::string method, std::string urlPattern, ScriptedRoute route);
  void ClearRoutes();

  std::shared_ptr<HttpCall> Send(HttpRequest request, HttpCall::Callback callback) override;

  // Every request so far, in the order sent.
  std::vector<Record> Requests() const;
  int Hits(std::string_view method, std::string_view urlPattern) const;
  // Calls not yet answered.
  std::size_t PendingCount() const;
  // Whether the calling thread is the transport's worker.
  bool IsWorkerThread() const;

  // Answers what waits with Aborted (on the worker) and joins it. Idempotent.
  void Shutdown();
  void OnApplicationQuit() override { Shutdown(); }

 private:
  explicit ScriptedTransport(Engine& engine);
  struct Pending {
    std::shared_ptr<HttpCall> call;
    std::uint64_t due = 0;
    HttpResponse response;
  };

  void OnAbortRequested(const std::shared_ptr<HttpCall>& call) override;
  // Platform phase of frame `frame`: hands the due answers to the worker and waits.
  void DeliverDue(std::uint64_t frame);
  void RunBatch(std::vector<Pending>& batch);
  void WorkerLoop();
  HttpResponse Answer(const HttpRequest& request) const;

  Engine& engine_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::pair<std::string, std::pair<std::string, ScriptedRoute>>> routes_;
  std::vector<Record> records_;
  std::deque<Pending> pending_;
  std::vector<Pending> batch_;
  bool batchReady_ = false;
  bool stopping_ = false;
  bool stopped_ = false;
  std::uint64_t frame_ = 0;  // the frame whose platform phase ran last
  std::thread worker_;
};

// The transport REST clients of this engine use: the scripted one once
// installed, otherwise the engine's libcurl transport. Main thread.
IHttpTransport& RestTransport(Engine& engine);

}  // namespace tv::platform
