// The HTTP transport under the engine's web requests (and later the REST
// client): one libcurl multi handle on one worker thread, started by the first
// request and joined at shutdown. Every callback runs on that worker; callers
// hand results to their own thread themselves.
//
// Every request has a connect time-out and a total time-out (a value of zero
// or less takes the default), TLS peers and host names are always verified,
// and the schemes a transfer and its redirects may use are the caller's.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tv::platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10000};
  static constexpr std::chrono::milliseconds kDefaultTotalTimeout{60000};

  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
  std::chrono::milliseconds totalTimeout = kDefaultTotalTimeout;
  // libcurl protocol lists ("https,file"); redirects never reach a local file.
  std::string protocols = "http,https";
  std::string redirectProtocols = "http,https";
  bool followRedirects = true;
  int maxRedirects = 10;
  // Zero: no limit. Otherwise a body (counted after content decoding) that
  // grows past it ends the transfer as a connection error, keeping nothing.
  std::size_t maxBodyBytes = 0;
  // Zero: off. Otherwise a transfer that moves no byte for this long (whole
  // seconds, rounded up) ends as timed out.
  std::chrono::milliseconds stallTimeout{0};
  // Empty: the body is kept in memory. Otherwise it is written to this file
  // as it arrives (created or truncated when the transfer starts, its
  // folders made when missing).
  std::filesystem::path toFile;
};

enum class HttpOutcome {
  Completed,        // a response arrived whole (any status)
  ConnectionError,  // no whole response: refused, time-out, TLS, truncated body
  FileError,        // the body could not be written to its file
  Aborted,          // Abort() or the transport's shutdown
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::ConnectionError;
  long status = 0;  // 0 for local files and failed transfers
  HttpHeaders headers;
  std::string body;  // empty when written to a file
  std::size_t bytesReceived = 0;
  std::string error;  // libcurl's text for the failure
  bool timedOut = false;      // a ConnectionError that was a time-out
  bool bodyTooLarge = false;  // a ConnectionError for a body over maxBodyBytes
};

class IHttpTransport;

// One request in flight.
class HttpCall : public std::enable_shared_from_this<HttpCall> {
 public:
  using Callback = std::function<void(HttpResponse&&)>;

  // True when the call had not finished: its callback then receives Aborted
  // on the worker. Any thread.
  bool Abort();
  bool IsFinished() const;
  bool AbortRequested() const;
  // What was sent; fixed once the call exists.
  const HttpRequest& request() const { return request_; }

 private:
  friend class IHttpTransport;
  mutable std::mutex mutex_;
  bool finished_ = false;
  bool abortRequested_ = false;
  IHttpTransport* transport_ = nullptr;
  HttpRequest request_;
  Callback callback_;
};

class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;
  // Any thread. The callback runs exactly once, on the transport's worker.
  virtual std::shared_ptr<HttpCall> Send(HttpRequest request, HttpCall::Callback callback) = 0;

 protected:
  // A new call; a bound one reports Abort() to OnAbortRequested.
  std::shared_ptr<HttpCall> MakeCall(HttpRequest request, HttpCall::Callback callback, bool bound);
  // Runs the call's callback unless it already ran (an abort requested
  // meanwhile turns the response into Aborted); exceptions from the callback
  // are logged. False when the call had finished before.
  static bool Finish(HttpCall& call, HttpResponse&& response);
  // After Abort() marked a bound, unfinished call; on the aborting thread.
  virtual void OnAbortRequested(const std::shared_ptr<HttpCall>& call) = 0;

  friend class HttpCall;
};

class CurlTransport final : public IHttpTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  // After Shutdown the callback receives Aborted at once, on the calling thread.
  std::shared_ptr<HttpCall> Send(HttpRequest request, HttpCall::Callback callback) override;

  // Aborts what is in flight (callbacks with Aborted) and joins the worker.
  // Idempotent; not from a callback.
  void Shutdown();
  bool IsRunning() const;

  // Tests only: certificates (PEM) that TLS peers may chain to instead of the
  // system's trust store, so a loopback server's own certificate verifies.
  // Verification itself stays on.
  void SetTrustedCertificatesForTesting(std::string pem);

 private:
  struct Worker;

  void OnAbortRequested(const std::shared_ptr<HttpCall>& call) override;

  void Wake();
  void Run();

  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<HttpCall>> incoming_;
  std::vector<std::weak_ptr<HttpCall>> aborting_;
  bool started_ = false;
  bool stopping_ = false;
  std::string trustedPem_;
  void* multi_ = nullptr;  // CURLM*, made with the worker
  std::thread worker_;
  std::mutex shutdownMutex_;
};

}  // namespace tv::platform
