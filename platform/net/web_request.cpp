/*
 * Runs one GET from address check to stored outcome. Get validates the address, Send hands a
 * description of the transfer to the engine's shared transport, and the transport's callback posts
 * the response to the main thread, where Deliver fills in the result. The operation given to the
 * engine polls that result to know when it is complete. A result other than InProgress is final:
 * Abort and Deliver both return early once one is set.
 */
#include "platform/net/web_request.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {
namespace {

// Owns the engine's transport: its worker is joined when the engine quits or ends.
class NetService final : public EngineService {
 public:
  // Quitting may already have shut the transport down, so Shutdown must tolerate a second call.
  ~NetService() override { transport.Shutdown(); }
  void OnApplicationQuit() override { transport.Shutdown(); }
  CurlTransport transport;
};

std::string StatusText(long status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Unknown Error";
  }
}

}  // namespace

const char* ToString(WebRequestResult result) noexcept {
  switch (result) {
    case WebRequestResult::InProgress: return "InProgress";
    case WebRequestResult::Success: return "Success";
    case WebRequestResult::ConnectionError: return "ConnectionError";
    case WebRequestResult::ProtocolError: return "ProtocolError";
    case WebRequestResult::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

// Shares ownership, so the request lives at least as long as its operation, even if the caller
// drops its own pointer.
WebRequestOperation::WebRequestOperation(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}

bool WebRequestOperation::IsReadyToComplete() const { return request_->isDone(); }

// The service is created on first use and found again afterwards, so an engine's requests share
// one transport.
CurlTransport& WebRequest::Transport(Engine& engine) {
  MainThread::Assert("WebRequest::Transport");
  if (auto* service = engine.FindService<NetService>()) return service->transport;
  return engine.AddService(std::make_unique<NetService>()).transport;
}

// Keeps the parser's absolute form of the address, not the caller's text. The request must be held
// by a shared_ptr, since Send calls weak_from_this and shared_from_this.
std::shared_ptr<WebRequest> WebRequest::Get(std::string_view url, UrlUse use) {
  Uri uri = RequireAcceptedScheme(use, url);
  return std::shared_ptr<WebRequest>(new WebRequest(uri.AbsoluteUri(), use));
}

WebRequest& WebRequest::ToBuffer() {
  toFile_.clear();
  return *this;
}

WebRequest& WebRequest::ToFile(std::filesystem::path path) {
  toFile_ = std::move(path);
  return *this;
}

WebRequest& WebRequest::SetTimeout(std::chrono::milliseconds total) {
  timeout_ = total;
  return *this;
}

WebRequest& WebRequest::SetConnectTimeout(std::chrono::milliseconds connect) {
  connectTimeout_ = connect;
  return *this;
}

std::shared_ptr<WebRequestOperation> WebRequest::Send() {
  MainThread::Assert("WebRequest::Send");
  if (sent_) throw InvalidOperationException("The request has already been sent");
  // Set before any step that can throw, so a failed Send cannot be repeated on the same request.
  sent_ = true;
  Engine& engine = Engine::Current();
  HttpRequest request;
  request.url = url_;
  request.connectTimeout = connectTimeout_;
  request.totalTimeout = timeout_;
  request.protocols = TransferProtocols(use_);
  request.redirectProtocols = RedirectProtocols(use_);
  // For a cached image the protocols are "file" and the redirect list is "", so following is
  // switched off.
  request.followRedirects = !request.redirectProtocols.empty();
  request.toFile = toFile_;
  MainThreadDispatcher* dispatcher = &engine.Dispatcher();
  // A weak reference keeps a pending callback from prolonging the request's life; if the request
  // has gone, its response is dropped.
  std::weak_ptr<WebRequest> self = weak_from_this();
  // The transport is joined before the dispatcher goes, so the pointer stays good.
  call_ = Transport(engine).Send(std::move(request), [dispatcher, self](HttpResponse&& response) {
    // Held by pointer so that copying the posted closure does not copy the body.
    auto shared = std::make_shared<HttpResponse>(std::move(response));
    dispatcher->Post([self, shared] {
      if (auto owner = self.lock()) owner->Deliver(std::move(*shared));
    });
  });
  auto operation = std::make_shared<WebRequestOperation>(shared_from_this());
  engine.StartOperation(operation);
  return operation;
}

void WebRequest::Abort() {
  if (isDone()) return;
  // The outcome is set before the call is stopped, so a response already on its way finds the
  // request done and Deliver ignores it. An unsent request has no call to stop.
  result_ = WebRequestResult::ConnectionError;
  error_ = "Request aborted";
  if (call_) call_->Abort();
}

void WebRequest::Deliver(HttpResponse&& response) {
  if (isDone()) return;  // aborted meanwhile
  // Status, headers and byte count are stored for failures too, before the outcome is judged.
  responseCode_ = response.status;
  headers_ = std::move(response.headers);
  downloadedBytes_ = response.bytesReceived;
  switch (response.outcome) {
    case HttpOutcome::Completed:
      // Local files report status 0 and so count as success here. A 404 gives "HTTP/1.1 404 Not
      // Found" and keeps its body for the caller to read.
      if (response.status >= 400) {
        result_ = WebRequestResult::ProtocolError;
        error_ = "HTTP/1.1 " + std::to_string(response.status) + " " + StatusText(response.status);
        body_ = std::move(response.body);
      } else {
        result_ = WebRequestResult::Success;
        body_ = std::move(response.body);
      }
      break;
    case HttpOutcome::FileError:
      result_ = WebRequestResult::DataProcessingError;
      error_ = std::move(response.error);
      break;
    case HttpOutcome::ConnectionError:
    case HttpOutcome::Aborted:
      result_ = WebRequestResult::ConnectionError;
      error_ = response.error.empty() ? "Cannot connect to destination host" : std::move(response.error);
      break;
  }
}

}  // namespace tv::platform
