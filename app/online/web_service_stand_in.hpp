// The main job's stand-in for the maker's web service, on the scripted HTTP
// transport (nothing leaves the process), and the job's own traffic: a GET of
// "waterfall/{id}", a POST of "v2/install" with "platform=G" and a JSON body,
// and one RestCommand ("metrics") sent through a small session whose sender
// turns commands into queued requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "online/rest/command_session_manager.hpp"
#include "online/rest/rest_manager.hpp"
#include "platform/engine/engine.hpp"

namespace tv::app {

class WebServiceStandIn {
 public:
  static constexpr const char* kBaseUrl = "https://service.tarvolin.test/";
  // Installs the engine's scripted transport with the service's routes.
  static void Install(platform::Engine& engine);
};

// Turns a RestCommand into a queued request of its client; other messages
// are not for the web service and are dropped.
class JobSessionSender final : public online::ISessionSender {
 public:
  JobSessionSender(std::shared_ptr<online::RestManager::IClient> client,
                   std::shared_ptr<online::RestManager::RequestQueue> queue)
      : client_(std::move(client)), queue_(std::move(queue)) {}

  void SendMessage(const std::shared_ptr<online::ISessionMessage>& message) override;
  void SendMessage(const std::shared_ptr<online::ISessionMessage>& message,
                   const std::shared_ptr<online::SessionOperation>& operation) override;
  void SendMessageReceiveResponse(const std::shared_ptr<online::ISessionMessage>& message,
                                  const std::shared_ptr<online::SessionOperation>& operation,
                                  const online::ReplyFactory& makeReply) override;

 private:
  std::shared_ptr<framework::IHandle> Queue(const std::shared_ptr<online::ISessionMessage>& message,
                                            const std::shared_ptr<online::SessionOperation>& operation);

  std::shared_ptr<online::RestManager::IClient> client_;
  std::shared_ptr<online::RestManager::RequestQueue> queue_;
};

class JobSession final : public online::CommandSessionManager::CommandSession {};

// What the job sends and how each answer came back.
class WebServiceExercise {
 public:
  struct Outcome {
    std::string status = "-";
    int code = 0;
    std::string errorCode;
    bool done = false;
  };

  // Sends everything once (main thread, after the managers exist).
  void Start(online::RestManager& rest, online::CommandSessionManager& sessions, std::uint64_t frame);
  bool Started() const { return started_; }
  bool Done() const { return waterfall.done && install.done && metrics.done; }
  // Called every frame after Start; notes the frame the last answer came.
  void Poll(std::uint64_t frame);
  // "rest: waterfall=Completed/200 ec=17 install=Completed/200 metrics=Completed/204 frames=3".
  std::string Line() const;

  Outcome waterfall, install, metrics;
  std::uint64_t startFrame = 0, doneFrame = 0;

 private:
  bool started_ = false;
  std::shared_ptr<online::RestManager::IClient> client_;
  std::shared_ptr<online::RestManager::RequestQueue> queue_;
};

}  // namespace tv::app
