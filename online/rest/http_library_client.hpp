// The REST client over the platform's HTTP library, its requests and its
// responses. See rest_manager.hpp for the contract; the life of a request:
// created (in the client's list) -> in flight (a library handle) -> complete
// (out of the list) once its response or abort notice ran on the main thread,
// or at once when cancelled. A request still unsent when its client shuts down
// is marked aborted: sending it later only runs its cancel action.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/rest/rest_manager.hpp"
#include "platform/net/rest_client.hpp"

namespace tv::online {

// One framework serialiser in the library's serialiser seat.
class HttpLibrarySerialiser final : public platform::IRestSerialiser {
 public:
  explicit HttpLibrarySerialiser(std::shared_ptr<RestManager::ISerialiser> serialiser)
      : serialiser_(std::move(serialiser)) {}

  std::string Serialise(const platform::Boxed& object) override { return serialiser_->Serialise(object); }
  // Only the content string is passed on, so the serialiser sees neither the status nor the
  // headers.
  platform::Boxed Deserialise(const platform::RestResponse& response, const platform::TypeInfo& type) override {
    return serialiser_->Deserialise(response.content, type);
  }
  std::string RootElement() const override { return serialiser_->RootElement(); }
  void SetRootElement(std::string value) override { serialiser_->SetRootElement(std::move(value)); }
  std::string Namespace() const override { return serialiser_->Namespace(); }
  void SetNamespace(std::string value) override { serialiser_->SetNamespace(std::move(value)); }
  std::string DateFormat() const override { return serialiser_->DateFormat(); }
  void SetDateFormat(std::string value) override { serialiser_->SetDateFormat(std::move(value)); }
  // The library asks for a single content type, answered with the request one; the types accepted
  // in responses are registered separately, by AddResponseSerialiser.
  std::string ContentType() const override { return serialiser_->RequestContentType(); }
  // InvalidOperationException "Unexpected call to ContentType.set from HttpLibrary".
  void SetContentType(std::string value) override;

  const std::shared_ptr<RestManager::ISerialiser>& serialiser() const { return serialiser_; }

 private:
  std::shared_ptr<RestManager::ISerialiser> serialiser_;
};

// The client owns the requests in its list, and they point back weakly. CreateRequest uses
// shared_from_this, so an instance must live in a shared_ptr; RestManager::CreateClient makes one
// that way.
class HttpLibraryClient final : public framework::ManagedObject<RestManager>,
                                public RestManager::IClient,
                                public std::enable_shared_from_this<HttpLibraryClient> {
 public:
  class Request;
  // Both response kinds build on ResponseCommon, which takes the interface to implement as its
  // base. The void default below makes Response<> the plain kind.
  template <class TRestResponse>
  class ResponseCommon;
  template <class TData = void>
  class Response;

  // The library client talks through `transport`, which outlives it.
  HttpLibraryClient(std::string_view url, platform::IHttpTransport& transport);

  std::shared_ptr<RestManager::IRequest> CreateRequest(RestManager::RequestMethod method) override;
  std::shared_ptr<RestManager::IRequest> CreateRequest(std::string resource, RestManager::RequestMethod method) override;
  void AddResponseSerialiser(const std::shared_ptr<RestManager::ISerialiser>& serialiser) override;
  // Held as whole milliseconds, so a finer fraction is lost: setting 0.0015 seconds stores 1 and
  // reads back as 0.001.
  float Timeout() const override { return RestManager::MillisecondsToSeconds(restClient_.timeout); }
  void SetTimeout(float seconds) override { restClient_.timeout = RestManager::SecondsToMilliseconds(seconds); }
  float ReadWriteTimeout() const override { return RestManager::MillisecondsToSeconds(restClient_.readWriteTimeout); }
  void SetReadWriteTimeout(float seconds) override {
    restClient_.readWriteTimeout = RestManager::SecondsToMilliseconds(seconds);
  }
  // Through the manager, which shuts the client down.
  void Release() override;

  // Cancels every request: unsent ones are marked aborted first, then each is
  // cancelled in turn (in-flight ones are told to abort).
  void CancelAllRequests();
  void OnShutdown() override;

  platform::RestClient& restClient() { return restClient_; }
  // This is the live list: completing or cancelling a request erases from it, so a loop that may
  // do either needs a copy.
  const std::vector<std::shared_ptr<Request>>& requestList() const { return requestList_; }

 private:
  friend class Request;
  void Remove(const Request* request);

  platform::RestClient restClient_;
  // In creation order. Each entry is a strong reference, so a request whose caller kept no pointer
  // still lives until it completes.
  std::vector<std::shared_ptr<Request>> requestList_;
};

// One object is both the request to fill in and the handle that Send returns, so cancelling the
// handle cancels the request. SendData uses shared_from_this, which needs a shared_ptr owner.
class HttpLibraryClient::Request final : public RestManager::IRequest,
                                         public framework::IHandle,
                                         public std::enable_shared_from_this<Request> {
 public:
  // The client is held weakly: its list holds the request, and neither may
  // keep the other alive once the client has gone.
  Request(const std::shared_ptr<HttpLibraryClient>& owner, platform::RestRequest request)
      : request_(std::move(request)), client_(owner) {}

  void SetFormat(RestManager::RequestFormat format) override;
  void SetJsonSerialiser(const std::shared_ptr<RestManager::IJsonSerialiser>& serialiser) override;
  void SetXmlSerialiser(const std::shared_ptr<RestManager::IXmlSerialiser>& serialiser) override;
  void AddBody(const platform::Boxed& body) override { request_.AddBody(body); }
  void AddJsonBody(std::string json) override;
  void AddHeader(std::string name, std::string value) override { request_.AddHeader(std::move(name), std::move(value)); }
  void AddQueryParameter(std::string name, std::string value) override {
    request_.AddQueryParameter(std::move(name), std::move(value));
  }
  void AddUrlSegmentParameter(std::string name, std::string value) override {
    request_.AddUrlSegment(std::move(name), std::move(value));
  }
  // ObjectDisposedException once the client is gone.
  std::string Uri() const override { return Client().restClient_.BuildUri(request_); }
  std::string Content() const override;
  std::map<std::string, std::string> Headers() const override;
  float Timeout() const override { return RestManager::MillisecondsToSeconds(request_.timeout); }
  void SetTimeout(float seconds) override { request_.timeout = RestManager::SecondsToMilliseconds(seconds); }
  float ReadWriteTimeout() const override { return RestManager::MillisecondsToSeconds(request_.readWriteTimeout); }
  void SetReadWriteTimeout(float seconds) override {
    request_.readWriteTimeout = RestManager::SecondsToMilliseconds(seconds);
  }
  using RestManager::IRequest::Send;
  std::shared_ptr<framework::IHandle> Send(RestManager::ResponseAction responseAction,
                                           RestManager::CancelAction cancelAction) override;

  // In flight: aborts and completes now (the abort notice still runs the
  // cancel action later), true. Marked aborted: completes, true. Else false.
  bool Cancel() override;

  // Out of the client's list, no handle; twice is harmless.
  void Complete();

  const platform::RestRequest& request() const { return request_; }
  std::shared_ptr<HttpLibraryClient> client() const { return client_.lock(); }
  bool aborted() const { return aborted_; }
  // True from the moment SendData stores the handle until Complete clears it, which normally
  // includes the time the response action runs.
  bool InFlight() const { return static_cast<bool>(handle_); }

 protected:
  // Both kinds of Send end here. The type is null for a plain response. makeResponse runs on the
  // library's worker, while what it returns goes to the relay to be executed later; an answer with
  // status Aborted bypasses it.
  std::shared_ptr<framework::IHandle> SendData(const platform::TypeInfo* type, ResponseFactory makeResponse,
                                               RestManager::CancelAction cancelAction) override;

 private:
  friend class HttpLibraryClient;
  platform::RestRequest request_;
  HttpLibraryClient& Client() const;

  std::weak_ptr<HttpLibraryClient> client_;
  // Set only by SendData and cleared only by Complete; holding a value is what in flight means.
  std::optional<platform::RestHandle> handle_;
  // Set by the client's CancelAllRequests and never cleared, so the request causes no traffic from
  // then on.
  bool aborted_ = false;
};

// The accessors of both response kinds over one library response.
template <class TRestResponse>
class HttpLibraryClient::ResponseCommon : public TRestResponse {
 public:
  static constexpr const char* kNotCompleted = "The request did not complete. Check Status for 'Completed' before calling";

  ResponseCommon(std::shared_ptr<platform::RestResponse> response, std::shared_ptr<RestManager::IRequest> request)
      : response_(std::move(response)), request_(std::move(request)) {}

  std::shared_ptr<RestManager::IRequest> Request() const override { return request_; }
  RestManager::ResponseStatus Status() const override {
    // An exception outranks the library's status: a response with status Error that also carries
    // an exception reports Exception.
    if (response_->exception) return RestManager::ResponseStatus::Exception;
    switch (response_->status) {
      case platform::RestResponseStatus::Completed: return RestManager::ResponseStatus::Completed;
      case platform::RestResponseStatus::Error: return RestManager::ResponseStatus::Error;
      case platform::RestResponseStatus::TimedOut: return RestManager::ResponseStatus::TimedOut;
      // Aborted falls through to the throw, but SendData turns such an answer into a cancel action
      // before a response is built.
      default: break;
    }
    throw InvalidOperationException(std::string("Unexpected response status: ") + platform::ToString(response_->status) +
                                    " from " + std::string(RestManager::kHttpLibraryName));
  }
  std::exception_ptr Exception() const override {
    if (!response_->exception)
      throw InvalidOperationException("Execption has not been set. Check Status for 'Exception' before calling");
    return response_->exception;
  }
  // Tests the library's raw status, so it also answers when an exception is attached and Status
  // says Exception. Each call builds a new Error.
  std::shared_ptr<RestManager::Error> Error() const override {
    if (response_->status != platform::RestResponseStatus::Error)
      throw InvalidOperationException("Error has not been set. Check Status for 'Error' before calling");
    return std::make_shared<RestManager::Error>(response_->errorMessage);
  }
  platform::ByteView RawBytes() const override {
    CheckCompleted();
    return platform::AsBytes(response_->content);
  }
  const std::string& Content() const override {
    CheckCompleted();
    return response_->content;
  }
  std::string ContentType() const override {
    CheckCompleted();
    return response_->contentType;
  }
  std::int64_t ContentLength() const override {
    CheckCompleted();
    return response_->contentLength;
  }
  std::string ContentEncoding() const override {
    CheckCompleted();
    return response_->contentEncoding;
  }
  HttpStatusCode StatusCode() const override {
    CheckCompleted();
    // A number with no name in HttpStatusCode passes through the cast unchanged, and
    // StatusCodeValue turns it back.
    return static_cast<HttpStatusCode>(response_->statusCode);
  }
  // Built on the first call and kept. No lock guards the cache, so first calls for one response
  // must not run on two threads at once.
  const std::map<std::string, std::string>& Headers() const override {
    CheckCompleted();
    if (!headers_) {
      // Filled aside and stored only when whole: if an unexpected parameter type throws, the cache
      // stays empty and the next call checks again.
      std::map<std::string, std::string> built;
      for (const platform::Parameter& header : response_->headers) {
        if (header.type != platform::ParameterType::Header)
          throw InvalidOperationException(std::string("Unexpected header type ") + platform::ToString(header.type) +
                                          " found for " + header.name);
        built.emplace(header.name, header.value);  // the first value of a repeated name
      }
      headers_ = std::move(built);
    }
    return *headers_;
  }
  std::int32_t StatusCodeValue() const override { return static_cast<std::int32_t>(StatusCode()); }
  std::string ErrorCode() const override {
    // The exact name is looked up first because the map's keys are case-sensitive. The scan then
    // accepts Ec, eC or ec, in that order, since upper case sorts before lower. No such header
    // gives an empty string, the same as a header with an empty value.
    const auto& headers = Headers();
    if (auto found = headers.find("EC"); found != headers.end()) return found->second;
    for (const auto& [name, value] : headers)
      if (name.size() == 2 && (name[0] == 'E' || name[0] == 'e') && (name[1] == 'C' || name[1] == 'c')) return value;
    return {};
  }

  const platform::RestResponse& transportResponse() const { return *response_; }

 protected:
  // Looks at the library's status alone, so an attached exception doesn't block the accessors by
  // itself.
  void CheckCompleted() const {
    if (response_->status != platform::RestResponseStatus::Completed) throw InvalidOperationException(kNotCompleted);
  }

  std::shared_ptr<platform::RestResponse> response_;
  std::shared_ptr<RestManager::IRequest> request_;
  // No value means not built yet; a response without headers holds an empty map and isn't rebuilt.
  mutable std::optional<std::map<std::string, std::string>> headers_;
};

// A plain response: the work item that runs its completion on the main thread.
template <>
class HttpLibraryClient::Response<void> final : public ResponseCommon<RestManager::IResponse<>>,
                                                public framework::IExecutable,
                                                public std::enable_shared_from_this<Response<void>> {
 public:
  using ResponseCommon::ResponseCommon;
  // The completion action both runs the caller's action and completes the request, so with none
  // set Execute does neither. The response must be owned by a shared_ptr for shared_from_this to
  // work.
  void Execute() override {
    if (CompletionAction) CompletionAction(shared_from_this());
  }
  std::function<void(const std::shared_ptr<RestManager::IResponse<>>&)> CompletionAction;
};

template <class TData>
class HttpLibraryClient::Response final : public ResponseCommon<RestManager::IResponse<TData>>,
                                          public framework::IExecutable,
                                          public std::enable_shared_from_this<Response<TData>> {
 public:
  using ResponseCommon<RestManager::IResponse<TData>>::ResponseCommon;
  void Execute() override {
    // The this-> is needed because the base class depends on TData, and plain name lookup would
    // not search it.
    if (CompletionAction) CompletionAction(this->shared_from_this());
  }
  const TData& Data() const override {
    this->CheckCompleted();
    // A completed answer without data yields a default-built value, one per type and shared by all
    // calls: 0 for an int. Callers can't tell it from a real 0, and TData must be
    // default-constructible.
    if (this->response_->data.IsNull()) {
      static const TData empty{};
      return empty;
    }
    return this->response_->data.template As<TData>();
  }
  std::function<void(const std::shared_ptr<RestManager::IResponse<TData>>&)> CompletionAction;
};

namespace rest_detail {
// Runs the action, then completes the request, also when the action throws.
template <class TResponse, class TAction>
void RespondAndComplete(const TAction& action, const std::shared_ptr<TResponse>& response,
                        const std::shared_ptr<RestManager::IRequest>& request) {
  // The cast is unchecked, so the request must be an HttpLibraryClient::Request. It is, because
  // SendData passes itself to the factory.
  auto& owned = static_cast<HttpLibraryClient::Request&>(*request);
  try {
    // Unless it was cancelled meanwhile, the request is still in flight and listed while the
    // action runs. If the action itself cancels it, the Complete that follows finds nothing left
    // to do.
    if (action) action(response);
  } catch (...) {
    owned.Complete();
    throw;
  }
  owned.Complete();
}
}  // namespace rest_detail

// Defined here because it needs the full Response type, so code that calls the typed Send must
// include this header.
template <class TData>
std::shared_ptr<framework::IHandle> RestManager::IRequest::Send(DataResponseAction<TData> responseAction,
                                                                CancelAction cancelAction) {
  ResponseFactory make = [responseAction = std::move(responseAction)](
                             const std::shared_ptr<void>& transportResponse,
                             const std::shared_ptr<IRequest>& request) -> std::shared_ptr<framework::IExecutable> {
    auto response = std::make_shared<HttpLibraryClient::Response<TData>>(
        std::static_pointer_cast<platform::RestResponse>(transportResponse), request);
    // The response arrives as self instead of being captured; a captured one would own itself
    // through CompletionAction and never be freed.
    response->CompletionAction = [responseAction, request](const std::shared_ptr<IResponse<TData>>& self) {
      rest_detail::RespondAndComplete(responseAction, self, request);
    };
    return response;
  };
  // A non-null type selects the library's typed execution, whose result Data reads.
  return SendData(&platform::TypeOf<TData>(), std::move(make), std::move(cancelAction));
}

}  // namespace tv::online
