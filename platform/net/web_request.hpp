// The engine's download facility: a GET of one address into memory or into a
// file, over the engine's HTTP transport, or from disk for "file://"
// addresses. The outcome reaches the main thread through the engine's
// dispatcher (the platform pump of a later frame); the operation Send returns
// completes in the routine phase after that, so routines may wait for it.
//
//   auto request = WebRequest::Get(url, UrlUse::Image);   // scheme checked here
//   request->ToBuffer();
//   auto operation = request->Send();
//   ... later: request->result() == WebRequestResult::Success, request->text()
//
// A whole response with a status of 400 or more is a protocol error, anything
// short of a whole response (refused, timed out, TLS, truncated) a connection
// error, a body that cannot be written to its file a data processing error.
// Main thread only, except that the transport works on its own thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/codec/bytes.hpp"
#include "platform/engine/async_operation.hpp"
#include "platform/net/http_transport.hpp"
#include "platform/net/url_policy.hpp"

namespace tv::platform {

class Engine;
class WebRequest;

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
const char* ToString(WebRequestResult result) noexcept;

// Completes once the request has its outcome (also when aborted).
class WebRequestOperation final : public AsyncOperation {
 public:
  explicit WebRequestOperation(std::shared_ptr<WebRequest> request);
  const std::shared_ptr<WebRequest>& request() const { return request_; }

 protected:
  bool IsReadyToComplete() const override;

 private:
  std::shared_ptr<WebRequest> request_;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  // ArgumentException when the use does not accept the address's scheme;
  // UriFormatException for text that is no absolute URI.
  static std::shared_ptr<WebRequest> Get(std::string_view url, UrlUse use);

  // Where the body goes: memory (the default) or a file, created or truncated
  // (with its missing folders) when the transfer starts, and left as it is
  // when the transfer fails.
  WebRequest& ToBuffer();
  WebRequest& ToFile(std::filesystem::path path);
  // Zero or less: the transport's default. Both are always in force.
  WebRequest& SetTimeout(std::chrono::milliseconds total);
  WebRequest& SetConnectTimeout(std::chrono::milliseconds connect);

  // Once; InvalidOperationException "The request has already been sent" after.
  std::shared_ptr<WebRequestOperation> Send();
  // The request ends now as a connection error "Request aborted"; later
  // transport results are ignored. Nothing happens once it is done.
  void Abort();

  const std::string& url() const { return url_; }
  UrlUse use() const { return use_; }
  bool isDone() const { return result_ != WebRequestResult::InProgress; }
  WebRequestResult result() const { return result_; }
  // The HTTP status; 0 for local files and failed transfers.
  long responseCode() const { return responseCode_; }
  // "" on success; libcurl's text, "HTTP/1.1 404 Not Found" or the file problem otherwise.
  const std::string& error() const { return error_; }
  const HttpHeaders& responseHeaders() const { return headers_; }
  // The body kept in memory (empty for a file download and until done).
  const std::string& text() const { return body_; }
  ByteView data() const { return AsBytes(body_); }
  std::size_t downloadedBytes() const { return downloadedBytes_; }

  // The transport of the engine's requests (tests give it trusted certificates).
  static CurlTransport& Transport(Engine& engine);

 private:
  WebRequest(std::string url, UrlUse use) : url_(std::move(url)), use_(use) {}
  void Deliver(HttpResponse&& response);

  std::string url_;
  UrlUse use_;
  std::filesystem::path toFile_;
  std::chrono::milliseconds timeout_{0};
  std::chrono::milliseconds connectTimeout_{0};
  bool sent_ = false;
  std::shared_ptr<HttpCall> call_;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  HttpHeaders headers_;
  std::string body_;
  std::size_t downloadedBytes_ = 0;
};

}  // namespace tv::platform
