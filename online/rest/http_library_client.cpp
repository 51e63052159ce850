/*
 * Turns the REST manager's client and request calls into calls on the platform's HTTP library and
 * brings the answers back through the manager's relay. A request enters its client's list when
 * created; SendData starts it and keeps the library handle. The library's callback only queues a
 * work item, which runs the caller's action and then Complete, and Complete takes the request off
 * the list. Cancel and client shutdown reach Complete without waiting for the answer.
 */
#include "online/rest/http_library_client.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"

namespace tv::online {
namespace {

platform::RestMethod ToLibraryMethod(RestManager::RequestMethod method) {
  switch (method) {
    case RestManager::RequestMethod::Get: return platform::RestMethod::Get;
    case RestManager::RequestMethod::Post: return platform::RestMethod::Post;
    case RestManager::RequestMethod::Put: return platform::RestMethod::Put;
    case RestManager::RequestMethod::Delete: return platform::RestMethod::Delete;
    case RestManager::RequestMethod::Head: return platform::RestMethod::Head;
    case RestManager::RequestMethod::Options: return platform::RestMethod::Options;
    case RestManager::RequestMethod::Patch: return platform::RestMethod::Patch;
    case RestManager::RequestMethod::Merge: return platform::RestMethod::Merge;
  }
  // Reached by a value that none of the cases names, such as one cast from an integer.
  // CreateRequest converts the method before it touches the list, so this throw leaves no
  // half-made request behind.
  throw ArgumentOutOfRangeException("Specified argument was out of the range of valid values.", "method");
}

}  // namespace

void HttpLibrarySerialiser::SetContentType(std::string value) {
  (void)value;
  throw InvalidOperationException("Unexpected call to ContentType.set from " +
                                  std::string(RestManager::kHttpLibraryName));
}

HttpLibraryClient::HttpLibraryClient(std::string_view url, platform::IHttpTransport& transport)
    : restClient_(url, transport) {}

std::shared_ptr<RestManager::IRequest> HttpLibraryClient::CreateRequest(RestManager::RequestMethod method) {
  auto request = std::make_shared<Request>(shared_from_this(), platform::RestRequest(ToLibraryMethod(method)));
  requestList_.push_back(request);
  return request;
}

std::shared_ptr<RestManager::IRequest> HttpLibraryClient::CreateRequest(std::string resource,
                                                                        RestManager::RequestMethod method) {
  auto request =
      std::make_shared<Request>(shared_from_this(), platform::RestRequest(std::move(resource), ToLibraryMethod(method)));
  requestList_.push_back(request);
  return request;
}

void HttpLibraryClient::AddResponseSerialiser(const std::shared_ptr<RestManager::ISerialiser>& serialiser) {
  if (serialiser == nullptr) throw ArgumentNullException("Value cannot be null.", "serialiser");
  auto wrapped = std::make_shared<HttpLibrarySerialiser>(serialiser);
  // One wrapper serves each content type the serialiser lists; an empty list registers nothing.
  for (const std::string& contentType : serialiser->ReponseContentTypeList()) restClient_.AddHandler(contentType, wrapped);
}

void HttpLibraryClient::Release() {
  // With no manager to run the shutdown, the client does it itself.
  if (RestManager* owner = manager()) {
    owner->ReleaseManagedObject(framework::ManagedHandle(this));
  } else {
    OnShutdown();
  }
}

void HttpLibraryClient::CancelAllRequests() {
  // An unsent request must be marked before Cancel sees it, since Cancel answers false for one
  // that is neither in flight nor aborted. With unsent A and in-flight B, A is marked here; below,
  // A just completes, while B's handle is aborted first. The mark stays, so a caller who still
  // holds A and sends it gets the cancel action at once.
  for (const auto& request : requestList_)
    if (!request->InFlight()) request->aborted_ = true;
  while (!requestList_.empty()) {
    // This copy keeps the request alive while Complete erases the list's own reference. The loop
    // reads the front afresh each time because Cancel changes the list.
    const std::shared_ptr<Request> first = requestList_.front();
    first->Cancel();
    // Whatever Cancel answered, the first request must not stay.
    if (!requestList_.empty() && requestList_.front() == first) requestList_.erase(requestList_.begin());
  }
}

void HttpLibraryClient::OnShutdown() {
  CancelAllRequests();
  ManagedObject::OnShutdown();
}

void HttpLibraryClient::Remove(const Request* request) {
  auto found = std::find_if(requestList_.begin(), requestList_.end(),
                            [request](const std::shared_ptr<Request>& entry) { return entry.get() == request; });
  if (found != requestList_.end()) requestList_.erase(found);
}

// ---- request ----

void HttpLibraryClient::Request::SetFormat(RestManager::RequestFormat format) {
  request_.requestFormat =
      format == RestManager::RequestFormat::XML ? platform::RestDataFormat::XmlBody : platform::RestDataFormat::JsonBody;
}

void HttpLibraryClient::Request::SetJsonSerialiser(const std::shared_ptr<RestManager::IJsonSerialiser>& serialiser) {
  // Null empties the seat instead of being wrapped, as a wrapper forwards to its serialiser
  // unchecked.
  request_.jsonSerialiser = serialiser ? std::make_shared<HttpLibrarySerialiser>(serialiser) : nullptr;
}

void HttpLibraryClient::Request::SetXmlSerialiser(const std::shared_ptr<RestManager::IXmlSerialiser>& serialiser) {
  request_.xmlSerialiser = serialiser ? std::make_shared<HttpLibrarySerialiser>(serialiser) : nullptr;
}

void HttpLibraryClient::Request::AddJsonBody(std::string json) {
  request_.AddParameter("application/json", std::move(json), "application/json", platform::ParameterType::Body);
}

std::string HttpLibraryClient::Request::Content() const {
  std::string content;
  // Parameters of every type count here, not just the body. A=1 and B=2 give "A=1 B=2", and no
  // parameters give an empty string.
  for (const platform::Parameter& parameter : request_.parameters()) {
    if (!content.empty()) content += ' ';
    content += parameter.name + "=" + parameter.value;
  }
  return content;
}

std::map<std::string, std::string> HttpLibraryClient::Request::Headers() const {
  std::map<std::string, std::string> headers;
  for (const platform::Parameter& parameter : request_.parameters())
    if (parameter.type == platform::ParameterType::Header) headers.emplace(parameter.name, parameter.value);
  return headers;
}

std::shared_ptr<framework::IHandle> HttpLibraryClient::Request::Send(RestManager::ResponseAction responseAction,
                                                                     RestManager::CancelAction cancelAction) {
  // The factory is called on the library's worker, so it only builds the response.
  // CompletionAction holds the request but takes the response as an argument: capturing the
  // response too would make it own itself and never be freed.
  ResponseFactory make = [responseAction = std::move(responseAction)](
                             const std::shared_ptr<void>& transportResponse,
                             const std::shared_ptr<IRequest>& request) -> std::shared_ptr<framework::IExecutable> {
    auto response = std::make_shared<Response<>>(std::static_pointer_cast<platform::RestResponse>(transportResponse),
                                                 request);
    response->CompletionAction = [responseAction, request](const std::shared_ptr<RestManager::IResponse<>>& self) {
      rest_detail::RespondAndComplete(responseAction, self, request);
    };
    return response;
  };
  return SendData(nullptr, std::move(make), std::move(cancelAction));
}

std::shared_ptr<framework::IHandle> HttpLibraryClient::Request::SendData(const platform::TypeInfo* type,
                                                                         ResponseFactory makeResponse,
                                                                         RestManager::CancelAction cancelAction) {
  auto self = shared_from_this();
  auto client = client_.lock();
  // A request whose client has gone is as good as aborted: no traffic.
  if (aborted_ || client == nullptr) {
    // The cancel action runs inside this call, not through the relay.
    if (cancelAction) cancelAction();
    return self;
  }
  if (handle_) throw InvalidOperationException("The request has already been sent");
  RestManager* owner = client->manager();
  if (owner == nullptr || owner->relay() == nullptr)
    throw InvalidOperationException("The request's client has been released");
  // The callback shares the relay instead of pointing at the manager, so an answer that arrives
  // after the manager has gone still has something to call; the relay then drops it.
  auto relay = owner->relay();
  // Runs on the library's worker: it decides nothing, it only hands over.
  auto onResponse = [relay, self, makeResponse = std::move(makeResponse),
                     cancelAction = std::move(cancelAction)](platform::RestResponse&& response) {
    if (response.status == platform::RestResponseStatus::Aborted) {
      // Complete follows the cancel action even when that throws, so the request can't be left in
      // the client's list.
      relay->Enqueue(framework::MakeExecutableAction([self, cancelAction] {
        try {
          if (cancelAction) cancelAction();
        } catch (...) {
          self->Complete();
          throw;
        }
        self->Complete();
      }));
      return;
    }
    // The response moves to shared ownership because the work item outlives this callback; the
    // factory casts the untyped pointer back to RestResponse.
    auto transportResponse = std::make_shared<platform::RestResponse>(std::move(response));
    relay->Enqueue(makeResponse(transportResponse, self));
  };
  handle_ = type != nullptr ? client->restClient_.ExecuteAsync(request_, *type, std::move(onResponse))
                            : client->restClient_.ExecuteAsync(request_, std::move(onResponse));
  return self;
}

bool HttpLibraryClient::Request::Cancel() {
  // Abort comes before Complete, because Complete discards the handle.
  if (handle_) {
    handle_->Abort();
    Complete();
    return true;
  }
  if (aborted_) {
    Complete();
    return true;
  }
  return false;
}

void HttpLibraryClient::Request::Complete() {
  // The handle goes first: removal from the list can drop the last reference to this request,
  // after which no member may be touched.
  handle_.reset();
  if (auto client = client_.lock()) client->Remove(this);
}

HttpLibraryClient& HttpLibraryClient::Request::Client() const {
  auto client = client_.lock();
  if (client == nullptr) throw ObjectDisposedException("The request's client has been released");
  return *client;
}

}  // namespace tv::online
