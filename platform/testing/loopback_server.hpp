// A real HTTP server on 127.0.0.1 for tests of network code: each test starts
// one on a free port, scripts its routes and stops it (the destructor does).
//
//   LoopbackServer server;                                  // or Scheme::Https
//   server.Route("/a.txt", LoopbackRoute::Body("hello"));
//   server.Route("/slow", LoopbackRoute::Body("late").Delay(std::chrono::milliseconds(50)));
//   server.Route("/cut", LoopbackRoute::Body(std::string(4096, 'x')).TruncateAfter(100));
//   server.Route("/hang", LoopbackRoute::Stall());
//   server.Route("/broken", LoopbackRoute::Status(500));
//   server.Start();
//   ... WebRequest::Get(server.Url("/a.txt"), ...) ...
//
// Paths without a route answer 404. The https variant serves a self-signed
// certificate for 127.0.0.1 made when the server is created; a client trusts
// it by being given CertificatePem(), never by switching verification off.
// Routes may be changed while the server runs; handlers run on the server's
// own threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv::platform {
class Engine;
}

namespace tv::platform::testing {

struct LoopbackRoute {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string contentType = "application/octet-stream";
  // Waited before answering (cut short when the server stops).
  std::chrono::milliseconds delay{0};
  // Never answers while the server runs: the client's time-out must end it.
  bool stall = false;
  // Announces the whole body's length, sends this many bytes and closes.
  std::optional<std::size_t> truncateAfter;
  // Sends the body gzip-compressed ("Content-Encoding: gzip").
  bool gzip = false;

  static LoopbackRoute Body(std::string body) {
    LoopbackRoute route;
    route.body = std::move(body);
    return route;
  }
  static LoopbackRoute Status(int status, std::string body = {}) {
    LoopbackRoute route = Body(std::move(body));
    route.status = status;
    return route;
  }
  // A redirect (302 unless given) to `location`, absolute or relative.
  static LoopbackRoute Redirect(std::string location, int status = 302) {
    LoopbackRoute route = Status(status);
    route.headers.emplace_back("Location", std::move(location));
    return route;
  }
  static LoopbackRoute Stall() {
    LoopbackRoute route;
    route.stall = true;
    return route;
  }
  LoopbackRoute& Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  LoopbackRoute& ContentType(std::string type) {
    contentType = std::move(type);
    return *this;
  }
  LoopbackRoute& Delay(std::chrono::milliseconds wait) {
    delay = wait;
    return *this;
  }
  LoopbackRoute& TruncateAfter(std::size_t bytes) {
    truncateAfter = bytes;
    return *this;
  }
  LoopbackRoute& Gzip() {
    gzip = true;
    return *this;
  }
};

// One request as the server received it.
struct LoopbackRequest {
  std::string method;
  std::string target;  // path and query exactly as sent, still percent-encoded
  std::string path;    // decoded
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first value of a header (names compared without case), or "".
  std::string Header(std::string_view name) const;
};

class LoopbackServer {
 public:
  enum class Scheme { Http, Https };

  explicit LoopbackServer(Scheme scheme = Scheme::Http);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Binds a free port on 127.0.0.1 and serves until Stop.
  void Start();
  // Ends stalls and delays, then joins the server. Idempotent.
  void Stop();
  bool running() const;

  // A route for every method (GET, HEAD, POST, PUT, DELETE, OPTIONS, PATCH) of
  // exactly this path (decoded).
  void Route(std::string path, LoopbackRoute route);
  void RemoveRoute(const std::string& path);

  Scheme scheme() const { return scheme_; }
  int port() const;
  // "http://127.0.0.1:<port>" + path (or https).
  std::string Url(std::string_view path) const;
  // The https variant's certificate (PEM); "" for plain http.
  const std::string& CertificatePem() const;
  // Requests that reached the path (decoded) so far.
  int Hits(std::string_view path) const;
  // Every request so far, in arrival order.
  std::vector<LoopbackRequest> Requests() const;

 private:
  struct Impl;
  Scheme scheme_;
  std::unique_ptr<Impl> impl_;
};

// A bare TCP server on 127.0.0.1 for what an HTTP server will not do: it
// records each connection's request bytes (head and a Content-Length body)
// and answers with fixed bytes, then closes. Methods the HTTP server does not
// know (MERGE) and broken status lines are tested with it.
class RawLoopbackServer {
 public:
  explicit RawLoopbackServer(std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  ~RawLoopbackServer();
  RawLoopbackServer(const RawLoopbackServer&) = delete;
  RawLoopbackServer& operator=(const RawLoopbackServer&) = delete;

  int port() const { return port_; }
  std::string Url(std::string_view path) const;
  // The request bytes of each connection so far.
  std::vector<std::string> Received() const;

 private:
  struct Impl;
  int port_ = 0;
  std::unique_ptr<Impl> impl_;
};

// Steps the engine a frame at a time until `done` answers true, waiting a
// moment of real time between frames for work outside the engine (a server,
// a socket); false when the wall-clock limit passed first.
bool StepUntil(Engine& engine, const std::function<bool()>& done,
               std::chrono::milliseconds wallLimit = std::chrono::seconds(20));

}  // namespace tv::platform::testing
