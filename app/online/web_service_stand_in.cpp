#include "app/online/web_service_stand_in.hpp"

#include "platform/net/scripted_transport.hpp"

namespace tv::app {
namespace {

using online::RestManager;

class MetricsCommand final : public online::CommandSessionManager::CommandSession::RestCommand {
 public:
  std::string Resource() const override { return "metrics"; }
  std::map<std::string, std::string> Headers() const override { return {{"X-Client", "workout_run"}}; }
  std::vector<std::pair<std::string, std::string>> QueryParameters() const override { return {{"kind", "impression"}}; }
  RestManager::RequestMethod Method() const override { return RestManager::RequestMethod::Post; }
  void Process() override { processed = true; }
  bool processed = false;
};

RestManager::ResponseAction Record(WebServiceExercise::Outcome& outcome) {
  return [&outcome](const std::shared_ptr<RestManager::IResponse<>>& response) {
    const RestManager::ResponseStatus status = response->Status();
    outcome.status = online::ToString(status);
    if (status == RestManager::ResponseStatus::Completed) {
      outcome.code = response->StatusCodeValue();
      outcome.errorCode = response->ErrorCode();
    }
    outcome.done = true;
  };
}

RestManager::CancelAction RecordCancel(WebServiceExercise::Outcome& outcome) {
  return [&outcome] {
    outcome.status = "Cancelled";
    outcome.done = true;
  };
}

}  // namespace

void WebServiceStandIn::Install(platform::Engine& engine) {
  auto& http = platform::ScriptedTransport::Install(engine);
  const std::string base = kBaseUrl;
  http.Route("GET", base + "waterfall/*",
             platform::ScriptedRoute::Respond(200, R"({"videos":[]})").Header("Content-Type", "application/json").Header("EC", "0"));
  http.Route("POST", base + "v2/install?platform=G",
             platform::ScriptedRoute::Respond(200, R"({"installed":true})").Header("Content-Type", "application/json").Delay(2));
  http.Route("POST", base + "metrics*", platform::ScriptedRoute::Respond(204));
}

std::shared_ptr<framework::IHandle> JobSessionSender::Queue(const std::shared_ptr<online::ISessionMessage>& message,
                                                            const std::shared_ptr<online::SessionOperation>& operation) {
  using RestCommand = online::CommandSessionManager::CommandSession::RestCommand;
  auto command = std::dynamic_pointer_cast<RestCommand>(message);
  if (!command) return nullptr;
  auto request = client_->CreateRequest(command->Resource(), command->Method());
  for (const auto& [name, value] : command->Headers()) request->AddHeader(name, value);
  for (const auto& [name, value] : command->QueryParameters()) request->AddQueryParameter(name, value);
  return queue_->QueueRequest(
      request,
      [message, operation](const std::shared_ptr<RestManager::IResponse<>>& response) {
        if (!operation) return;
        const bool completed = response->Status() == RestManager::ResponseStatus::Completed;
        if (completed && response->StatusCodeValue() < 400) {
          operation->OnComplete(message, response);
        } else {
          operation->OnError(message, completed ? response : nullptr);
        }
      },
      [message, operation] {
        if (operation) operation->OnError(message, nullptr);
      });
}

void JobSessionSender::SendMessage(const std::shared_ptr<online::ISessionMessage>& message) { Queue(message, nullptr); }

void JobSessionSender::SendMessage(const std::shared_ptr<online::ISessionMessage>& message,
                                   const std::shared_ptr<online::SessionOperation>& operation) {
  Queue(message, operation);
}

void JobSessionSender::SendMessageReceiveResponse(const std::shared_ptr<online::ISessionMessage>& message,
                                                  const std::shared_ptr<online::SessionOperation>& operation,
                                                  const online::ReplyFactory& makeReply) {
  (void)makeReply;  // the service answers metrics with no body to read
  Queue(message, operation);
}

void WebServiceExercise::Start(RestManager& rest, online::CommandSessionManager& sessions, std::uint64_t frame) {
  started_ = true;
  startFrame = frame;
  client_ = rest.CreateClient(WebServiceStandIn::kBaseUrl, RestManager::SubSystem::HttpLibrary, true);
  queue_ = rest.CreateQueue();

  auto waterfallRequest = client_->CreateRequest("waterfall/{id}", RestManager::RequestMethod::Get);
  waterfallRequest->AddUrlSegmentParameter("id", "workout");
  queue_->QueueRequest(waterfallRequest, Record(waterfall), RecordCancel(waterfall));

  auto installRequest = client_->CreateRequest("v2/install", RestManager::RequestMethod::Post);
  installRequest->AddQueryParameter("platform", "G");
  installRequest->AddJsonBody(R"({"device":"workout_run"})");
  queue_->QueueRequest(installRequest, Record(install), RecordCancel(install));

  auto session = sessions.AcquireSession<JobSession>(std::make_shared<JobSessionSender>(client_, queue_));
  auto command = session->CreateCommand<MetricsCommand>();
  auto operation = std::make_shared<online::SessionOperation>();
  operation->completeAction += [this](const auto&, const std::shared_ptr<online::ITransportResponse>& response) {
    metrics.status = "Completed";
    metrics.code = response ? response->StatusCodeValue() : 0;
    metrics.done = true;
  };
  operation->errorHandler += [this](const auto&, const std::shared_ptr<online::ITransportResponse>& response) {
    metrics.status = response ? "Completed" : "Error";
    metrics.code = response ? response->StatusCodeValue() : 0;
    metrics.done = true;
    return false;  // no retries
  };
  session->SendMessage(command, operation);
}

void WebServiceExercise::Poll(std::uint64_t frame) {
  if (started_ && doneFrame == 0 && Done()) doneFrame = frame;
}

std::string WebServiceExercise::Line() const {
  if (!started_) return "rest: not started";
  auto part = [](const char* name, const Outcome& outcome) {
    return std::string(name) + "=" + outcome.status + "/" + std::to_string(outcome.code);
  };
  std::string line = "rest: " + part("waterfall", waterfall) + " ec=" + (waterfall.errorCode.empty() ? "-" : waterfall.errorCode) +
                     " " + part("install", install) + " " + part("metrics", metrics);
  line += doneFrame != 0 ? " frames=" + std::to_string(doneFrame - startFrame) : " frames=unfinished";
  return line;
}

}  // namespace tv::app
