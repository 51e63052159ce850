/*
 * Keeps analytics calls in memory instead of sending them to a service. The event calls all funnel
 * into RecordEvent, which writes the call log, stamps the event with its frame and submission
 * state, optionally appends it to a file, and stores it under eventMutex_. Remote configuration
 * takes a separate path: Initialise or PushRemoteConfig stores the JSON text under remoteMutex_,
 * then Raise tells the subscribers, who read it back through the getters. The two mutexes are
 * never held together.
 */
#include "platform/sdk/analytics_sdk.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"

namespace tv::platform {

namespace {

// Uses the value as an index, so each table below must list its names in the numeric order of its
// enum. With the four progression names, 3 gives "Fail", while 4 and -1 fall outside the table and
// come back as "4" and "-1".
template <std::size_t N>
std::string NameOf(std::int32_t value, const char* const (&names)[N]) {
  if (value >= 0 && static_cast<std::size_t>(value) < N) return names[value];
  return std::to_string(value);
}

[[noreturn]] void Bad(const std::string& member, const std::string& what) {
  throw ArgumentException("analytics." + member + ": " + what, member);
}

// The final std::get relies on float being the only alternative left; a new type in Arg needs its
// own branch above it, or this throws std::bad_variant_access. A float is widened to double, so
// 0.1f is written as 0.10000000149011612.
nlohmann::json ToJson(const AnalyticsSdk::Arg& arg) {
  if (const auto* text = std::get_if<std::string>(&arg)) return *text;
  if (const auto* number = std::get_if<std::int32_t>(&arg)) return *number;
  return std::get<float>(arg);
}

}  // namespace

std::string ToString(AnalyticsProgressionStatus value) {
  static const char* const names[] = {"Undefined", "Start", "Complete", "Fail"};
  return NameOf(static_cast<std::int32_t>(value), names);
}
std::string ToString(AnalyticsResourceFlowType value) {
  static const char* const names[] = {"Undefined", "Source", "Sink"};
  return NameOf(static_cast<std::int32_t>(value), names);
}
std::string ToString(AnalyticsErrorSeverity value) {
  static const char* const names[] = {"Undefined", "Debug", "Info", "Warning", "Error", "Critical"};
  return NameOf(static_cast<std::int32_t>(value), names);
}
std::string ToString(AnalyticsAdAction value) {
  static const char* const names[] = {"Undefined", "Clicked", "Show", "FailedShow", "RewardReceived", "Request",
                                      "Loaded"};
  return NameOf(static_cast<std::int32_t>(value), names);
}
std::string ToString(AnalyticsAdType value) {
  static const char* const names[] = {"Undefined", "Video", "RewardedVideo", "Playable", "Interstitial", "OfferWall",
                                      "Banner"};
  return NameOf(static_cast<std::int32_t>(value), names);
}

AnalyticsConfig AnalyticsConfigFromJson(const nlohmann::json& sim) {
  AnalyticsConfig config;
  // A null value means the section is absent and yields the defaults; any other non-object is an
  // error.
  if (sim.is_null()) return config;
  if (!sim.is_object()) Bad("", "must be an object");
  if (sim.contains("remoteConfig")) {
    const auto& remote = sim.at("remoteConfig");
    if (!remote.is_object()) Bad("remoteConfig", "must be an object of keys");
    config.remoteConfigJson = remote.dump();
  }
  if (sim.contains("readyFrames")) {
    const auto& frames = sim.at("readyFrames");
    // Accepts only what the JSON library holds as an unsigned integer: a parsed 3 passes, while
    // -1, 3.0 and "3" are refused.
    if (!frames.is_number_unsigned()) Bad("readyFrames", "must be a count of frames");
    config.readyFrames = frames.get<std::uint32_t>();
  }
  return config;
}

AnalyticsSdk::AnalyticsSdk(Engine& engine, AnalyticsConfig config) : engine_(engine), config_(std::move(config)) {
  log_.SetFrameSource([this] { return static_cast<std::int64_t>(engine_.Times().frameCount); });
}

AnalyticsSdk::~AnalyticsSdk() = default;

AnalyticsSdk& AnalyticsSdk::Install(Engine& engine, AnalyticsConfig config) {
  if (AnalyticsSdk* sdk = Find(engine)) {
    // Only the configuration is swapped on an existing instance. Its log, events, started state
    // and current remote values stay, and references already handed out remain valid.
    sdk->config_ = std::move(config);
    return *sdk;
  }
  return engine.AddService(std::make_unique<AnalyticsSdk>(engine, std::move(config)));
}

AnalyticsSdk* AnalyticsSdk::Find(Engine& engine) { return engine.FindService<AnalyticsSdk>(); }

AnalyticsSdk& AnalyticsSdk::Of(Engine& engine) {
  if (AnalyticsSdk* sdk = Find(engine)) return *sdk;
  return Install(engine, AnalyticsConfig{});
}

void AnalyticsSdk::Initialise() {
  log_.Record("Analytics.Initialise");
  // A repeated call still shows up in the log, but must not schedule a second delivery.
  if (started_) return;
  started_ = true;
  // The configured remote values arrive a few frames after the start, never before.
  std::weak_ptr<bool> alive = alive_;
  // The delay is fixed here, while the JSON is read from config_ when the callback runs. An
  // Install in between therefore changes the delivered values but not their frame.
  engine_.Dispatcher().Post(
      [this, alive] {
        // alive_ dies with the SDK, so a callback that outlives it stops here before touching any
        // member through `this`.
        if (alive.expired()) return;
        {
          std::lock_guard lock(remoteMutex_);
          // Replaces whatever PushRemoteConfig may have stored before this pump.
          remoteJson_ = config_.remoteConfigJson;
          remoteReady_ = true;
        }
        // Raised after the lock's scope has ended: a subscriber will typically call
        // RemoteConfigValue, which takes the same non-recursive mutex and would deadlock.
        Raise();
      },
      config_.readyFrames);
}

void AnalyticsSdk::SetEventSubmission(bool enabled) {
  log_.Record("Analytics.SetEventSubmission", {ToArg(enabled)});
  // Affects later events only, since each one keeps the submission state it was recorded with.
  submission_ = enabled;
}

void AnalyticsSdk::SetCustomId(std::string_view customId) { log_.Record("Analytics.SetCustomId", {ToArg(customId)}); }

void AnalyticsSdk::SetCustomDimension1(std::string_view dimension) {
  log_.Record("Analytics.SetCustomDimension1", {ToArg(dimension)});
}

void AnalyticsSdk::SetCustomDimension2(std::string_view dimension) {
  log_.Record("Analytics.SetCustomDimension2", {ToArg(dimension)});
}

void AnalyticsSdk::Progression(AnalyticsProgressionStatus status, std::string_view progression1) {
  RecordEvent("Progression", {static_cast<std::int32_t>(status), std::string(progression1)},
              {ToString(status), ToArg(progression1)});
}

// Missing levels are not padded, so an argument's position depends on the overload: index 2 is the
// score here, but progression2 in the overloads that have one. Progression(Complete, "w1", 50)
// stores {2, "w1", 50}, while the log gets the name "Complete" in place of the 2.
void AnalyticsSdk::Progression(AnalyticsProgressionStatus status, std::string_view progression1, std::int32_t score) {
  RecordEvent("Progression", {static_cast<std::int32_t>(status), std::string(progression1), score},
              {ToString(status), ToArg(progression1), ToArg(score)});
}

void AnalyticsSdk::Progression(AnalyticsProgressionStatus status, std::string_view progression1,
                               std::string_view progression2) {
  RecordEvent("Progression", {static_cast<std::int32_t>(status), std::string(progression1), std::string(progression2)},
              {ToString(status), ToArg(progression1), ToArg(progression2)});
}

void AnalyticsSdk::Progression(AnalyticsProgressionStatus status, std::string_view progression1,
                               std::string_view progression2, std::int32_t score) {
  RecordEvent("Progression",
              {static_cast<std::int32_t>(status), std::string(progression1), std::string(progression2), score},
              {ToString(status), ToArg(progression1), ToArg(progression2), ToArg(score)});
}

void AnalyticsSdk::Progression(AnalyticsProgressionStatus status, std::string_view progression1,
                               std::string_view progression2, std::string_view progression3) {
  RecordEvent("Progression",
              {static_cast<std::int32_t>(status), std::string(progression1), std::string(progression2),
               std::string(progression3)},
              {ToString(status), ToArg(progression1), ToArg(progression2), ToArg(progression3)});
}

void AnalyticsSdk::Progression(AnalyticsProgressionStatus status, std::string_view progression1,
                               std::string_view progression2, std::string_view progression3, std::int32_t score) {
  RecordEvent("Progression",
              {static_cast<std::int32_t>(status), std::string(progression1), std::string(progression2),
               std::string(progression3), score},
              {ToString(status), ToArg(progression1), ToArg(progression2), ToArg(progression3), ToArg(score)});
}

void AnalyticsSdk::Resource(AnalyticsResourceFlowType flowType, std::string_view currency, float amount,
                            std::string_view itemType, std::string_view itemId) {
  RecordEvent("Resource",
              {static_cast<std::int32_t>(flowType), std::string(currency), amount, std::string(itemType),
               std::string(itemId)},
              {ToString(flowType), ToArg(currency), ToArg(amount), ToArg(itemType), ToArg(itemId)});
}

void AnalyticsSdk::Design(std::string_view eventId) { RecordEvent("Design", {std::string(eventId)}, {ToArg(eventId)}); }

// The overload without a value stores one argument rather than a zero, so the two can be told
// apart by their argument count.
void AnalyticsSdk::Design(std::string_view eventId, float value) {
  RecordEvent("Design", {std::string(eventId), value}, {ToArg(eventId), ToArg(value)});
}

void AnalyticsSdk::Error(AnalyticsErrorSeverity severity, std::string_view message) {
  RecordEvent("Error", {static_cast<std::int32_t>(severity), std::string(message)},
              {ToString(severity), ToArg(message)});
}

void AnalyticsSdk::Ad(AnalyticsAdAction action, AnalyticsAdType type, std::string_view sdkName,
                      std::string_view placement) {
  RecordEvent("Ad",
              {static_cast<std::int32_t>(action), static_cast<std::int32_t>(type), std::string(sdkName),
               std::string(placement)},
              {ToString(action), ToString(type), ToArg(sdkName), ToArg(placement)});
}

void AnalyticsSdk::RecordEvent(std::string name, std::vector<Arg> args, std::vector<std::string> logArgs) {
  // Must come before the next line, which moves `name` away.
  log_.Record("Analytics." + name, std::move(logArgs));
  // Submission is decided once, at this moment; events recorded before Initialise stay dropped
  // after it.
  SdkEvent event{engine_.Times().frameCount, std::move(name), std::move(args), started_ && submission_};
  // Written before the event is moved into the list, and outside the lock, so readers of the list
  // don't wait for the disk.
  if (event.submitted && !config_.eventFile.empty()) AppendToFile(event);
  std::lock_guard lock(eventMutex_);
  events_.push_back(std::move(event));
}

// Opens the file anew for each event and closes it on return, so lines already written survive a
// later crash of the process. Keys come out sorted, for example
// {"args":[2,"w1",50],"event":"Progression","frame":120}. A failure only logs a warning; the event
// still reaches the list.
void AnalyticsSdk::AppendToFile(const SdkEvent& event) {
  nlohmann::json line = {{"frame", event.frame}, {"event", event.name}, {"args", nlohmann::json::array()}};
  for (const auto& arg : event.args) line["args"].push_back(ToJson(arg));
  std::ofstream out(config_.eventFile, std::ios::app);
  if (out) out << line.dump() << '\n';
  // Tested again because this catches a stream error during the write as well as a file that did
  // not open.
  if (!out) {
    Logger::Get().Log(LogType::Warning, "AnalyticsSdk",
                      "Cannot append to the event file " + config_.eventFile.string());
  }
}

bool AnalyticsSdk::IsRemoteConfigReady() const {
  std::lock_guard lock(remoteMutex_);
  return remoteReady_;
}

std::string AnalyticsSdk::RemoteConfigJson() const {
  std::lock_guard lock(remoteMutex_);
  return remoteJson_;
}

std::string AnalyticsSdk::RemoteConfigValue(std::string_view key, std::string_view defaultValue) const {
  const std::string json = RemoteConfigJson();
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so leads to the default. Readiness is not consulted: values pushed with `ready` false are
  // served too.
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object()) return std::string(defaultValue);
  const auto found = parsed.find(std::string(key));
  if (found == parsed.end()) return std::string(defaultValue);
  // From {"a":"x","b":5,"c":null} the results are x, 5 and null; a key present with a null value
  // does not fall back to the default.
  return found->is_string() ? found->get<std::string>() : found->dump();
}

// The new values are stored before returning in both modes; only the event is deferred for a
// worker. It is raised even when `ready` is false, so subscribers have to check
// IsRemoteConfigReady themselves.
void AnalyticsSdk::PushRemoteConfig(std::string json, bool ready, AnalyticsDelivery delivery) {
  {
    std::lock_guard lock(remoteMutex_);
    remoteJson_ = std::move(json);
    remoteReady_ = ready;
  }
  if (delivery == AnalyticsDelivery::MainThread) {
    Raise();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  engine_.Workers().Post([this, alive] {
    if (!alive.expired()) Raise();
  });
}

// Subscribers run on the calling thread, and remoteMutex_ must not be held here.
void AnalyticsSdk::Raise() { RemoteConfigUpdated(); }

// Returns a copy, so the caller can iterate it while further events are being recorded.
std::vector<AnalyticsSdk::SdkEvent> AnalyticsSdk::Events() const {
  std::lock_guard lock(eventMutex_);
  return events_;
}

std::vector<AnalyticsSdk::SdkEvent> AnalyticsSdk::SubmittedEvents() const {
  std::lock_guard lock(eventMutex_);
  std::vector<SdkEvent> submitted;
  for (const auto& event : events_) {
    if (event.submitted) submitted.push_back(event);
  }
  return submitted;
}

}  // namespace tv::platform
