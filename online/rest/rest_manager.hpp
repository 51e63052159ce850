// The framework's HTTP layer: clients bound to a base URL, requests sent with
// a response action and a cancel action, and sequential request queues.
// Responses and the cancel actions of aborted requests always run on the main
// thread, in the main-thread queue of a later frame; the HTTP library's worker
// only hands them over. There are no retries: one send is one attempt.
//
//   auto client = rest.CreateClient("https://api.example.com/", RestManager::SubSystem::HttpLibrary, true);
//   auto request = client->CreateRequest("waterfall/{id}", RestManager::RequestMethod::Get);
//   request->AddUrlSegmentParameter("id", "7");
//   request->Send([](const std::shared_ptr<RestManager::IResponse<>>& response) { ... }, [] { ... });
//
// Nothing here writes addresses, headers, bodies or content to the log.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/execution/error_interface.hpp"
#include "framework/execution/handle.hpp"
#include "framework/managers/managed_object.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/services/execution_manager.hpp"
#include "online/rest/http_status_code.hpp"
#include "online/rest/transport_interfaces.hpp"
#include "platform/core/codec/bytes.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::online {

class RestManager : public framework::Manager {
  TV_REFLECTABLE(RestManager);

 public:
  // The name the HTTP library goes by in messages.
  static constexpr std::string_view kHttpLibraryName = "HttpLibrary";

  enum class SubSystem : std::int32_t { HttpLibrary = 0 };
  enum class RequestMethod : std::int32_t { Get = 0, Post = 1, Put = 2, Delete = 3, Head = 4, Options = 5, Patch = 6, Merge = 7 };
  enum class RequestFormat : std::int32_t { Json = 0, XML = 1 };
  enum class ResponseStatus : std::int32_t { Completed = 0, Exception = 1, Error = 2, TimedOut = 3 };

  class ISerialiser;
  class IJsonSerialiser;
  class IXmlSerialiser;
  class IClient;
  class IRequest;
  template <class TData = void>
  class IResponse;
  class Error;
  class JsonSerialiserCommon;
  class RequestQueue;

  using ResponseAction = std::function<void(const std::shared_ptr<IResponse<>>&)>;
  template <class TData>
  using DataResponseAction = std::function<void(const std::shared_ptr<IResponse<TData>>&)>;
  using CancelAction = std::function<void()>;

  // Hands work from the HTTP library's worker to the main-thread queue; after
  // the queue (or this manager) has shut down the work is dropped right there.
  class MainThreadRelay {
   public:
    explicit MainThreadRelay(framework::ExecutionManager* executionManager) : executionManager_(executionManager) {}
    // False when the work was dropped. Any thread.
    bool Enqueue(std::shared_ptr<framework::IExecutable> execution);
    // Requests already in flight follow the manager to its new queue.
    void Retarget(framework::ExecutionManager* executionManager);
    void Detach() { Retarget(nullptr); }

   private:
    std::mutex mutex_;
    framework::ExecutionManager* executionManager_;
  };

  RestManager() = default;
  ~RestManager() override;

  // NotImplementedException "Rest SubSystem <n> is not implemented" for any
  // transport but HttpLibrary; ArgumentException for an address that is not
  // http or https.
  std::shared_ptr<IClient> CreateClient(std::string_view url, SubSystem subSystem, bool persistDeactivate);
  std::shared_ptr<RequestQueue> CreateQueue();

  // The execution manager kept at the last registration (null before).
  framework::ExecutionManager* executionManager() const { return executionManager_.get(); }
  const std::shared_ptr<MainThreadRelay>& relay() const { return relay_; }

  // Seconds to whole milliseconds, truncated toward zero (2.5 -> 2500, 0.0004 -> 0).
  static std::int32_t SecondsToMilliseconds(float seconds);
  static float MillisecondsToSeconds(std::int32_t milliseconds);

 protected:
  void OnRegister() override;
  void OnShutdown() override;

 private:
  framework::ManagerRef<framework::ExecutionManager> executionManager_;
  std::shared_ptr<MainThreadRelay> relay_;
};

const char* ToString(RestManager::RequestMethod method) noexcept;
const char* ToString(RestManager::ResponseStatus status) noexcept;

class RestManager::ISerialiser {
 public:
  virtual ~ISerialiser() = default;
  virtual std::string Serialise(const platform::Boxed& object) = 0;
  // An object of `type` read from the text; throws when it does not fit.
  virtual platform::Boxed Deserialise(std::string_view text, const platform::TypeInfo& type) = 0;
  template <class TObject>
  TObject Deserialise(std::string_view text) {
    platform::Boxed made = Deserialise(text, platform::TypeOf<TObject>());
    return made.IsNull() ? TObject{} : made.template As<TObject>();
  }
  virtual std::string RootElement() const = 0;
  virtual void SetRootElement(std::string value) = 0;
  virtual std::string Namespace() const = 0;
  virtual void SetNamespace(std::string value) = 0;
  virtual std::string DateFormat() const = 0;
  virtual void SetDateFormat(std::string value) = 0;
  virtual std::string RequestContentType() const = 0;
  // Spelled so on purpose: the name the callers know.
  virtual std::vector<std::string> ReponseContentTypeList() const = 0;
};

class RestManager::IJsonSerialiser : public ISerialiser {};
class RestManager::IXmlSerialiser : public ISerialiser {};

class RestManager::IClient {
 public:
  virtual ~IClient() = default;
  virtual std::shared_ptr<IRequest> CreateRequest(RequestMethod method) = 0;
  virtual std::shared_ptr<IRequest> CreateRequest(std::string resource, RequestMethod method) = 0;
  virtual void AddResponseSerialiser(const std::shared_ptr<ISerialiser>& serialiser) = 0;
  // Seconds.
  virtual float Timeout() const = 0;
  virtual void SetTimeout(float seconds) = 0;
  virtual float ReadWriteTimeout() const = 0;
  virtual void SetReadWriteTimeout(float seconds) = 0;
  virtual void Release() = 0;
};

class RestManager::IRequest : public ITransportRequest {
 public:
  virtual void SetFormat(RequestFormat format) = 0;
  virtual void SetJsonSerialiser(const std::shared_ptr<IJsonSerialiser>& serialiser) = 0;
  virtual void SetXmlSerialiser(const std::shared_ptr<IXmlSerialiser>& serialiser) = 0;
  virtual void AddBody(const platform::Boxed& body) = 0;
  virtual void AddJsonBody(std::string json) = 0;
  virtual void AddHeader(std::string name, std::string value) = 0;
  virtual void AddQueryParameter(std::string name, std::string value) = 0;
  virtual void AddUrlSegmentParameter(std::string name, std::string value) = 0;
  virtual std::string Uri() const = 0;
  virtual std::string Content() const = 0;
  virtual std::map<std::string, std::string> Headers() const = 0;
  virtual float Timeout() const = 0;
  virtual void SetTimeout(float seconds) = 0;
  virtual float ReadWriteTimeout() const = 0;
  virtual void SetReadWriteTimeout(float seconds) = 0;
  virtual std::shared_ptr<framework::IHandle> Send(ResponseAction responseAction, CancelAction cancelAction) = 0;
  // The body is deserialised into TData (a registered type).
  template <class TData>
  std::shared_ptr<framework::IHandle> Send(DataResponseAction<TData> responseAction, CancelAction cancelAction);

 protected:
  // Makes the main-thread work item for a transport response (a
  // platform::RestResponse) of this request.
  using ResponseFactory = std::function<std::shared_ptr<framework::IExecutable>(
      const std::shared_ptr<void>& transportResponse, const std::shared_ptr<IRequest>& request)>;
  // `type` null: a plain send.
  virtual std::shared_ptr<framework::IHandle> SendData(const platform::TypeInfo* type, ResponseFactory makeResponse,
                                                       CancelAction cancelAction) = 0;
};

template <>
class RestManager::IResponse<void> : public ITransportResponse {
 public:
  virtual std::shared_ptr<IRequest> Request() const = 0;
  virtual ResponseStatus Status() const = 0;
  virtual std::exception_ptr Exception() const = 0;
  virtual std::shared_ptr<RestManager::Error> Error() const = 0;
  virtual platform::ByteView RawBytes() const = 0;
  virtual const std::string& Content() const = 0;
  virtual std::string ContentType() const = 0;
  virtual std::int64_t ContentLength() const = 0;
  virtual std::string ContentEncoding() const = 0;
  virtual HttpStatusCode StatusCode() const = 0;
  virtual const std::map<std::string, std::string>& Headers() const = 0;
};

template <class TData>
class RestManager::IResponse : public IResponse<void> {
 public:
  virtual const TData& Data() const = 0;
};

class RestManager::Error : public framework::IError {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  void Log() override {}

 private:
  std::string message_;
};

// The content types every JSON serialiser answers to; the text itself is the
// subclass's business.
class RestManager::JsonSerialiserCommon : public IJsonSerialiser {
 public:
  std::string RootElement() const override { return rootElement_; }
  void SetRootElement(std::string value) override { rootElement_ = std::move(value); }
  std::string Namespace() const override { return namespace_; }
  void SetNamespace(std::string value) override { namespace_ = std::move(value); }
  std::string DateFormat() const override { return dateFormat_; }
  void SetDateFormat(std::string value) override { dateFormat_ = std::move(value); }
  std::string RequestContentType() const override { return "application/json"; }
  std::vector<std::string> ReponseContentTypeList() const override {
    return {"application/json", "text/json", "text/x-json", "text/javascript", "*+json"};
  }

 private:
  std::string rootElement_;
  std::string namespace_;
  std::string dateFormat_;
};

// Sends its entries one at a time, in order; the head of the list is in flight.
class RestManager::RequestQueue : public framework::ManagedObject<RestManager>,
                                  public std::enable_shared_from_this<RequestQueue> {
 public:
  class Request;
  template <class TData>
  class DataRequest;

  RequestQueue() = default;

  std::shared_ptr<framework::IHandle> QueueRequest(const std::shared_ptr<IRequest>& request,
                                                   ResponseAction responseAction, CancelAction cancelAction);
  template <class TData>
  std::shared_ptr<framework::IHandle> QueueRequest(const std::shared_ptr<IRequest>& request,
                                                   DataResponseAction<TData> responseAction,
                                                   CancelAction cancelAction);

  std::size_t Count() const { return queue_.size(); }

 private:
  friend class Request;
  std::shared_ptr<framework::IHandle> Enqueue(const std::shared_ptr<Request>& entry);
  void Process();
  // Removes the entry when it is the head; true when it was.
  bool RemoveHead(const Request* entry);

  std::list<std::shared_ptr<Request>> queue_;
};

class RestManager::RequestQueue::Request : public framework::IHandle, public std::enable_shared_from_this<Request> {
 public:
  Request() = default;

  bool Cancel() override;
  virtual void Send(std::function<void()> completedAction);

  ResponseAction responseAction;
  CancelAction cancelAction;
  std::shared_ptr<IRequest> sendRequest;

  bool IsQueued() const { return queued_; }
  bool IsSent() const { return sendHandle_ != nullptr; }

 protected:
  // The cancel wrapper both kinds of entry send with.
  CancelAction WrapCancel(const std::function<void()>& completedAction);
  std::shared_ptr<framework::IHandle> sendHandle_;

 private:
  friend class RequestQueue;
  std::shared_ptr<RequestQueue> queue_;
  std::list<std::shared_ptr<Request>>::iterator queueNode_;
  bool queued_ = false;
};

template <class TData>
class RestManager::RequestQueue::DataRequest final : public Request {
 public:
  void Send(std::function<void()> completedAction) override {
    auto self = shared_from_this();
    DataResponseAction<TData> wrapper = [self, this, completedAction](const std::shared_ptr<IResponse<TData>>& response) {
      try {
        if (dataResponseAction) dataResponseAction(response);
      } catch (...) {
        completedAction();
        throw;
      }
      completedAction();
    };
    sendHandle_ = sendRequest->template Send<TData>(std::move(wrapper), WrapCancel(completedAction));
  }

  DataResponseAction<TData> dataResponseAction;
};

template <class TData>
std::shared_ptr<framework::IHandle> RestManager::RequestQueue::QueueRequest(const std::shared_ptr<IRequest>& request,
                                                                            DataResponseAction<TData> responseAction,
                                                                            CancelAction cancelAction) {
  auto entry = std::make_shared<DataRequest<TData>>();
  entry->sendRequest = request;
  entry->dataResponseAction = std::move(responseAction);
  entry->cancelAction = std::move(cancelAction);
  return Enqueue(entry);
}

}  // namespace tv::online

// The typed send needs the client's response types.
#include "online/rest/http_library_client.hpp"
