// The analytics SDK with remote configuration as the headless engine has it.
// Every call is recorded in Log() with its frame and its arguments as text, and
// every event call also in Events() with typed arguments and whether it was
// submitted: an event before Initialise or while submission is off is kept as
// dropped, so a test sees what was sent and what was not.
//
// Remote configuration: the configured JSON becomes ready `readyFrames` pumps
// after Initialise (never before) and RemoteConfigUpdated is raised then on
// the main thread. PushRemoteConfig replaces it and raises the event on the
// main thread or on an engine worker, as a real SDK might.
//
//   AnalyticsSdk& sdk = AnalyticsSdk::Install(engine, config);   // or AnalyticsSdk::Of(engine)
//
// Calls are main-thread only; the remote-configuration reads, the event list
// and the call log may be used from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.hpp"
#include "platform/device/call_log.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

enum class AnalyticsProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class AnalyticsResourceFlowType : std::int32_t { Undefined = 0, Source = 1, Sink = 2 };
enum class AnalyticsErrorSeverity : std::int32_t {
  Undefined = 0,
  Debug = 1,
  Info = 2,
  Warning = 3,
  Error = 4,
  Critical = 5
};
enum class AnalyticsAdAction : std::int32_t {
  Undefined = 0,
  Clicked = 1,
  Show = 2,
  FailedShow = 3,
  RewardReceived = 4,
  Request = 5,
  Loaded = 6
};
enum class AnalyticsAdType : std::int32_t {
  Undefined = 0,
  Video = 1,
  RewardedVideo = 2,
  Playable = 3,
  Interstitial = 4,
  OfferWall = 5,
  Banner = 6
};

// Member names; a number outside the set as its digits.
std::string ToString(AnalyticsProgressionStatus value);
std::string ToString(AnalyticsResourceFlowType value);
std::string ToString(AnalyticsErrorSeverity value);
std::string ToString(AnalyticsAdAction value);
std::string ToString(AnalyticsAdType value);

enum class AnalyticsDelivery { MainThread, WorkerThread };

struct AnalyticsConfig {
  // The remote configuration that becomes ready after the start.
  std::string remoteConfigJson = "{}";
  std::uint32_t readyFrames = 3;
  // When set, every submitted event is appended here as one JSON line.
  std::filesystem::path eventFile;
};

// Reads the simulation file's object: "remoteConfig" (an object), "readyFrames"
// (a count). Missing members keep their defaults; ArgumentException naming the
// member on a wrong kind.
AnalyticsConfig AnalyticsConfigFromJson(const nlohmann::json& sim);

class AnalyticsSdk : public EngineService {
 public:
  // An enumeration argument is kept as its number.
  using Arg = std::variant<std::string, std::int32_t, float>;
  struct SdkEvent {
    std::uint64_t frame = 0;
    std::string name;  // "Progression", "Resource", "Design", "Error" or "Ad"
    std::vector<Arg> args;
    bool submitted = false;
  };

  AnalyticsSdk(Engine& engine, AnalyticsConfig config);
  ~AnalyticsSdk() override;

  static AnalyticsSdk& Install(Engine& engine, AnalyticsConfig config);
  static AnalyticsSdk* Find(Engine& engine);
  static AnalyticsSdk& Of(Engine& engine);

  const AnalyticsConfig& Config() const { return config_; }
  CallLog& Log() { return log_; }
  const CallLog& Log() const { return log_; }

  // ---- calls ----
  virtual void Initialise();
  virtual void SetEventSubmission(bool enabled);
  virtual void SetCustomId(std::string_view customId);
  virtual void SetCustomDimension1(std::string_view dimension);
  virtual void SetCustomDimension2(std::string_view dimension);
  virtual void Progression(AnalyticsProgressionStatus status, std::string_view progression1);
  virtual void Progression(AnalyticsProgressionStatus status, std::string_view progression1, std::int32_t score);
  virtual void Progression(AnalyticsProgressionStatus status, std::string_view progression1,
                           std::string_view progression2);
  virtual void Progression(AnalyticsProgressionStatus status, std::string_view progression1,
                           std::string_view progression2, std::int32_t score);
  virtual void Progression(AnalyticsProgressionStatus status, std::string_view progression1,
                           std::string_view progression2, std::string_view progression3);
  virtual void Progression(AnalyticsProgressionStatus status, std::string_view progression1,
                           std::string_view progression2, std::string_view progression3, std::int32_t score);
  virtual void Resource(AnalyticsResourceFlowType flowType, std::string_view currency, float amount,
                        std::string_view itemType, std::string_view itemId);
  virtual void Design(std::string_view eventId);
  virtual void Design(std::string_view eventId, float value);
  virtual void Error(AnalyticsErrorSeverity severity, std::string_view message);
  virtual void Ad(AnalyticsAdAction action, AnalyticsAdType type, std::string_view sdkName,
                  std::string_view placement);

  // ---- remote configuration (any thread) ----
  bool IsRemoteConfigReady() const;
  std::string RemoteConfigJson() const;
  // The key's value as text (a text as itself, anything else as its JSON);
  // `defaultValue` when the key is missing or the configuration is no object.
  std::string RemoteConfigValue(std::string_view key, std::string_view defaultValue = {}) const;
  platform::Event<> RemoteConfigUpdated;

  // ---- test helpers ----
  // Replaces the configuration and raises RemoteConfigUpdated: at once on the
  // main thread, or on an engine worker (in the next frame's worker phase).
  void PushRemoteConfig(std::string json, bool ready, AnalyticsDelivery delivery = AnalyticsDelivery::MainThread);
  bool Started() const { return started_; }
  bool SubmissionEnabled() const { return submission_; }
  std::vector<SdkEvent> Events() const;
  std::vector<SdkEvent> SubmittedEvents() const;

 private:
  void RecordEvent(std::string name, std::vector<Arg> args, std::vector<std::string> logArgs);
  void AppendToFile(const SdkEvent& event);
  void Raise();

  Engine& engine_;
  AnalyticsConfig config_;
  CallLog log_{100000};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool started_ = false;
  bool submission_ = true;

  mutable std::mutex eventMutex_;
  std::vector<SdkEvent> events_;

  mutable std::mutex remoteMutex_;
  bool remoteReady_ = false;
  std::string remoteJson_;
};

}  // namespace tv::platform
