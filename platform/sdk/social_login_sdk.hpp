// The social-login SDK, simulated. It starts after a configured number of
// frames, logs in by a script of outcomes (recording the permissions asked),
// answers graph requests from a table of paths, hands out deferred app links
// and records the data-processing options it is given. Every answer reaches
// its caller on the main thread at a later platform pump, never inside the
// call that asked, as the published SDK delivers them.
//
//   auto& sdk = SocialLoginSdk::Of(engine);
//   SocialLoginConfig config;
//   config.graph["/me"] = SocialGraphAnswer::Dictionary({{"id", "10"}, {"name", "Ann"}});
//   sdk.Configure(std::move(config));
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/call_log.hpp"
#include "platform/engine/engine.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform {

struct SocialLoginResult {
  std::string error;  // empty on success
  bool cancelled = false;
  std::string accessToken;
  std::vector<std::string> grantedPermissions;
};

struct SocialGraphResult {
  std::string error;  // empty on success
  bool cancelled = false;
  // The answer's JSON object (null when the answer had none).
  nlohmann::json resultDictionary;
  // The answer's picture (none when it had none).
  std::shared_ptr<Texture2D> texture;
};

// One entry of the graph table.
struct SocialGraphAnswer {
  enum class Kind { Dictionary, Picture, Error, Cancelled };
  Kind kind = Kind::Dictionary;
  nlohmann::json dictionary;
  std::shared_ptr<Texture2D> picture;
  std::string error;

  static SocialGraphAnswer Dictionary(nlohmann::json value);
  static SocialGraphAnswer Picture(std::shared_ptr<Texture2D> texture);
  static SocialGraphAnswer Error(std::string text);
  static SocialGraphAnswer Cancelled();
};

// One scripted login.
struct SocialLoginOutcome {
  enum class Kind { Success, Error, Cancelled };
  Kind kind = Kind::Success;
  std::string error;

  static SocialLoginOutcome Success() { return {}; }
  static SocialLoginOutcome Failure(std::string text) { return {Kind::Error, std::move(text)}; }
  static SocialLoginOutcome Cancelled() { return {Kind::Cancelled, {}}; }
};

struct SocialLoginConfig {
  // Frames between Init and the SDK being initialised (its completion is
  // delivered at that frame's pump).
  std::uint32_t startLatencyFrames = 0;
  // Frames between a request and its answer (0: the next pump).
  std::uint32_t answerLatencyFrames = 0;
  bool startsInitialised = false;
  bool startsLoggedIn = false;
  // Consumed one per login; once empty every login gives `defaultLogin`.
  std::deque<SocialLoginOutcome> loginScript;
  SocialLoginOutcome defaultLogin = SocialLoginOutcome::Success();
  // Granted on success; empty grants what was asked.
  std::vector<std::string> grantedPermissions;
  // The access token's text once logged in.
  std::string accessToken = "sim-access-token";
  // Answers by path; a path not in the table answers the error below.
  std::map<std::string, SocialGraphAnswer, std::less<>> graph;
  std::string unknownPathError = "Unsupported get request.";
  // What the deferred app-link call answers (its data as text; empty: none).
  std::string deferredAppLink;
};

// Reads a configuration from JSON: {"startLatencyFrames": 3, "startsLoggedIn": false,
// "accessToken": "...", "login": ["success" | "cancelled" | {"error": "..."}],
// "graph": {"/me": {"id": "1", "name": "Ann"}, "/1/picture": {"picture": [w, h]},
// "/x": {"error": "..."}, "/y": "cancelled"}}. JsonException naming the member
// that does not fit.
SocialLoginConfig SocialLoginConfigFromJson(const nlohmann::json& json);

// The data-processing options as the SDK last received them.
struct SocialDataProcessingOptions {
  std::vector<std::string> options;
  std::optional<int> country;
  std::optional<int> state;
  friend bool operator==(const SocialDataProcessingOptions&, const SocialDataProcessingOptions&) = default;
};

class SocialLoginSdk : public EngineService {
 public:
  using InitCompleteCallback = std::function<void()>;
  using VisibilityCallback = std::function<void(bool isGameShown)>;
  using LoginCallback = std::function<void(const SocialLoginResult&)>;
  using GraphCallback = std::function<void(const SocialGraphResult&)>;
  using AppLinkCallback = std::function<void(const std::string& appLinkData)>;

  // The engine's SDK, made on first use with a default configuration.
  static SocialLoginSdk& Of(Engine& engine);

  explicit SocialLoginSdk(Engine& engine);

  // Replaces the configuration; the initialised and logged-in states restart
  // from it.
  void Configure(SocialLoginConfig config);
  SocialLoginConfig& Config() { return config_; }

  virtual bool IsInitialised() const;
  virtual bool IsLoggedIn() const;
  // Once initialised the completion runs (at a pump); a second Init while
  // starting waits for the same start.
  virtual void Init(InitCompleteCallback onInitComplete, VisibilityCallback onHideUnity);
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback);
  virtual void Graph(const std::string& path, GraphCallback callback);
  virtual void FetchDeferredAppLink(AppLinkCallback callback);
  virtual void SetDataProcessingOptions(const std::vector<std::string>& options);
  virtual void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state);
  // Empty while nobody is logged in.
  virtual std::string AccessToken() const;

  // Test helpers.
  void LogOut() { loggedIn_ = false; }
  // Every call in order: "SocialLogin.<Call>" with its arguments (graph paths,
  // permissions, options). The access token is never recorded.
  CallLog& Calls() { return calls_; }
  // Each login's permissions, in order.
  const std::vector<std::vector<std::string>>& LoginRequests() const { return loginRequests_; }
  const std::optional<SocialDataProcessingOptions>& DataProcessingOptions() const { return dataProcessing_; }
  // Answers waiting for their pump.
  std::size_t PendingAnswers() const { return pending_; }

 private:
  void Deliver(std::function<void()> delivery, std::uint32_t delayFrames);

  Engine& engine_;
  SocialLoginConfig config_;
  bool initialised_ = false;
  bool starting_ = false;
  bool loggedIn_ = false;
  std::vector<InitCompleteCallback> initWaiters_;
  std::vector<std::vector<std::string>> loginRequests_;
  std::optional<SocialDataProcessingOptions> dataProcessing_;
  CallLog calls_;
  std::size_t pending_ = 0;
  // Deliveries after this SDK is gone find it expired and do nothing.
  std::shared_ptr<SocialLoginSdk*> alive_;
};

}  // namespace tv::platform
