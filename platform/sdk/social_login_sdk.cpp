/*
 * Simulates a social-login service whose behaviour comes from a configuration, built in code or
 * read from JSON. A login, graph or app-link request works out its result from `config_` at the
 * moment of the call, then hands that result to `Deliver`, which posts it to the engine's
 * dispatcher. Logins and graph requests give an error until the start posted by `Init` has run,
 * unless the configuration starts initialised. The `initialised_` and `loggedIn_` flags turn true
 * inside deliveries, so callers see them change at a pump and not on return from the request.
 */
#include "platform/sdk/social_login_sdk.hpp"

#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/main_thread.hpp"

namespace tv::platform {

// Leaves `kind` at its default, which is already `Dictionary`; changing that default would break
// this factory.
SocialGraphAnswer SocialGraphAnswer::Dictionary(nlohmann::json value) {
  SocialGraphAnswer answer;
  answer.dictionary = std::move(value);
  return answer;
}

SocialGraphAnswer SocialGraphAnswer::Picture(std::shared_ptr<Texture2D> texture) {
  SocialGraphAnswer answer;
  answer.kind = Kind::Picture;
  answer.picture = std::move(texture);
  return answer;
}

SocialGraphAnswer SocialGraphAnswer::Error(std::string text) {
  SocialGraphAnswer answer;
  answer.kind = Kind::Error;
  answer.error = std::move(text);
  return answer;
}

SocialGraphAnswer SocialGraphAnswer::Cancelled() {
  SocialGraphAnswer answer;
  answer.kind = Kind::Cancelled;
  return answer;
}

namespace {

// Being `[[noreturn]]`, it lets `ReadOutcome` end on a call to it without a return value.
[[noreturn]] void Misfit(const std::string& member, const std::string& expected) {
  throw JsonException("The social-login configuration's \"" + member + "\" must be " + expected + ".");
}

// Negative and fractional numbers are refused, and so is a value built in C++ from a signed int,
// which nlohmann stores as signed; parsed text such as 3 is unsigned. The range is checked at 64
// bits before narrowing, so 4294967297 is rejected and does not wrap to 1.
std::uint32_t ReadFrames(const nlohmann::json& json, const char* member) {
  const auto& value = json.at(member);
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 100000) Misfit(member, "a frame count of 0 to 100000");
  return static_cast<std::uint32_t>(value.get<std::uint64_t>());
}

bool ReadFlag(const nlohmann::json& json, const char* member) {
  const auto& value = json.at(member);
  if (!value.is_boolean()) Misfit(member, "true or false");
  return value.get<bool>();
}

std::string ReadText(const nlohmann::json& json, const char* member) {
  const auto& value = json.at(member);
  if (!value.is_string()) Misfit(member, "a text");
  return value.get<std::string>();
}

// Comparing JSON with a text is simply false for other types, so numbers and lists fall through to
// the error. An object passes only with `error` as its single member.
SocialLoginOutcome ReadOutcome(const nlohmann::json& value) {
  if (value == "success") return SocialLoginOutcome::Success();
  if (value == "cancelled") return SocialLoginOutcome::Cancelled();
  if (value.is_object() && value.size() == 1 && value.contains("error") && value["error"].is_string())
    return SocialLoginOutcome::Failure(value["error"].get<std::string>());
  Misfit("login", "a list of \"success\", \"cancelled\" or {\"error\": text}");
}

// `error` and `picture` are special only when they stand alone: {"error": "x"} is a failure, while
// {"error": "x", "id": "1"} is an ordinary dictionary. A lone `error` that is not a text is
// refused and is not taken as data.
SocialGraphAnswer ReadAnswer(const std::string& path, const nlohmann::json& value) {
  if (value == "cancelled") return SocialGraphAnswer::Cancelled();
  if (!value.is_object()) Misfit("graph/" + path, "an object or \"cancelled\"");
  if (value.size() == 1 && value.contains("error")) {
    if (!value["error"].is_string()) Misfit("graph/" + path + "/error", "a text");
    return SocialGraphAnswer::Error(value["error"].get<std::string>());
  }
  if (value.size() == 1 && value.contains("picture")) {
    const auto& size = value["picture"];
    // The list and length checks must come first, because indexing a const JSON array is
    // unchecked. The 4096 limit is tested before the casts to int, so [64, 32] passes and [4097,
    // 1] does not.
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_unsigned() || !size[1].is_number_unsigned() ||
        size[0].get<std::uint64_t>() > 4096 || size[1].get<std::uint64_t>() > 4096)
      Misfit("graph/" + path + "/picture", "[width, height] of 0 to 4096 each");
    return SocialGraphAnswer::Picture(
        std::make_shared<Texture2D>(static_cast<int>(size[0].get<std::uint64_t>()), static_cast<int>(size[1].get<std::uint64_t>())));
  }
  return SocialGraphAnswer::Dictionary(value);
}

}  // namespace

// Members left out keep the defaults of `SocialLoginConfig`, and an unknown name throws, so a
// misspelt member cannot go unnoticed. `defaultLogin` and `unknownPathError` have no branch here
// and can be set only in code.
SocialLoginConfig SocialLoginConfigFromJson(const nlohmann::json& json) {
  if (!json.is_object()) Misfit("(root)", "an object");
  SocialLoginConfig config;
  for (const auto& [member, value] : json.items()) {
    if (member == "startLatencyFrames") config.startLatencyFrames = ReadFrames(json, "startLatencyFrames");
    else if (member == "answerLatencyFrames") config.answerLatencyFrames = ReadFrames(json, "answerLatencyFrames");
    else if (member == "startsInitialised") config.startsInitialised = ReadFlag(json, "startsInitialised");
    else if (member == "startsLoggedIn") config.startsLoggedIn = ReadFlag(json, "startsLoggedIn");
    else if (member == "accessToken") config.accessToken = ReadText(json, "accessToken");
    else if (member == "deferredAppLink") config.deferredAppLink = ReadText(json, "deferredAppLink");
    else if (member == "login") {
      if (!value.is_array()) Misfit("login", "a list");
      // Keeps the list's order, which is the order in which logins will take the outcomes.
      for (const auto& outcome : value) config.loginScript.push_back(ReadOutcome(outcome));
    } else if (member == "grantedPermissions") {
      if (!value.is_array()) Misfit("grantedPermissions", "a list of texts");
      for (const auto& permission : value) {
        if (!permission.is_string()) Misfit("grantedPermissions", "a list of texts");
        config.grantedPermissions.push_back(permission.get<std::string>());
      }
    } else if (member == "graph") {
      if (!value.is_object()) Misfit("graph", "an object of paths");
      for (const auto& [path, answer] : value.items()) config.graph[path] = ReadAnswer(path, answer);
    } else {
      throw JsonException("The social-login configuration has no member \"" + member + "\".");
    }
  }
  return config;
}

// The engine owns the SDK it makes here; callers hold only a reference.
SocialLoginSdk& SocialLoginSdk::Of(Engine& engine) {
  if (auto* sdk = engine.FindService<SocialLoginSdk>()) return *sdk;
  return engine.AddService(std::make_unique<SocialLoginSdk>(engine));
}

// `alive_` is never handed out as a shared pointer, only as weak ones, so it expires with this
// object.
SocialLoginSdk::SocialLoginSdk(Engine& engine)
    : engine_(engine), alive_(std::make_shared<SocialLoginSdk*>(this)) {
  // The log reads the frame through a reference to the engine, so the engine must outlive the log.
  calls_.SetFrameSource([&engine] { return static_cast<std::int64_t>(engine.Times().frameCount); });
  Configure({});
}

// Callbacks still waiting for a start are dropped without being called. `pending_` is left alone
// because deliveries already posted will still decrement it, and resetting the unsigned count
// would make it wrap. The call log, the login requests and the data-processing options also carry
// over.
void SocialLoginSdk::Configure(SocialLoginConfig config) {
  config_ = std::move(config);
  initialised_ = config_.startsInitialised;
  loggedIn_ = config_.startsLoggedIn;
  starting_ = false;
  initWaiters_.clear();
}

bool SocialLoginSdk::IsInitialised() const { return initialised_; }

bool SocialLoginSdk::IsLoggedIn() const { return loggedIn_; }

// Counts the delivery as pending at once, then posts a wrapper that runs it only if this SDK still
// exists. That check is what allows the callers' lambdas to capture `this`.
void SocialLoginSdk::Deliver(std::function<void()> delivery, std::uint32_t delayFrames) {
  ++pending_;
  std::weak_ptr<SocialLoginSdk*> alive = alive_;
  engine_.Dispatcher().Post(
      [alive, run = std::move(delivery)] {
        auto self = alive.lock();
        if (!self) return;
        // Lowered before the callback runs, so a callback that reads `PendingAnswers` does not
        // count itself.
        --(*self)->pending_;
        run();
      },
      delayFrames);
}

void SocialLoginSdk::Init(InitCompleteCallback onInitComplete, VisibilityCallback onHideUnity) {
  MainThread::Assert("SocialLoginSdk::Init");
  (void)onHideUnity;  // headless the game is never hidden
  calls_.Record("SocialLogin.Init");
  // A null callback is not queued, but the start below goes ahead all the same.
  if (onInitComplete) initWaiters_.push_back(std::move(onInitComplete));
  if (initialised_) {
    Deliver([this] {
      // The list is moved out before any waiter runs, so a waiter that calls `Init` again adds to
      // a fresh list and not to the one being walked. After two calls in one frame, the first
      // delivery serves both waiters and the second finds none.
      auto waiters = std::move(initWaiters_);
      initWaiters_.clear();
      for (auto& waiter : waiters) waiter();
    }, 0);
    return;
  }
  // The callback was queued above and the delivery already posted will take it, so no second start
  // is needed.
  if (starting_) return;
  starting_ = true;
  Deliver([this] {
    // Both flags change before the waiters run, so a waiter can log in or query the graph straight
    // away.
    initialised_ = true;
    starting_ = false;
    auto waiters = std::move(initWaiters_);
    initWaiters_.clear();
    for (auto& waiter : waiters) waiter();
  }, config_.startLatencyFrames);
}

void SocialLoginSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) {
  MainThread::Assert("SocialLoginSdk::LogInWithReadPermissions");
  calls_.Record("SocialLogin.LogInWithReadPermissions", permissions);
  loginRequests_.push_back(permissions);
  // Each call takes one script entry, even one that then fails for want of initialisation. With
  // the script [cancelled, success], a login before `Init` gives the error and the next one, once
  // initialised, succeeds.
  SocialLoginOutcome outcome = config_.defaultLogin;
  if (!config_.loginScript.empty()) {
    outcome = std::move(config_.loginScript.front());
    config_.loginScript.pop_front();
  }
  SocialLoginResult result;
  if (!initialised_) {
    result.error = "The SDK has not been initialised.";
  } else if (outcome.kind == SocialLoginOutcome::Kind::Cancelled) {
    result.cancelled = true;
  } else if (outcome.kind == SocialLoginOutcome::Kind::Error) {
    // A failure scripted without text gets one here, since an empty `error` means success both to
    // the caller and to the delivery below.
    result.error = outcome.error.empty() ? std::string("Login failed.") : outcome.error;
  } else {
    result.accessToken = config_.accessToken;
    result.grantedPermissions = config_.grantedPermissions.empty() ? permissions : config_.grantedPermissions;
  }
  Deliver([this, result = std::move(result), cb = std::move(callback)] {
    // Set before the callback, which therefore sees `IsLoggedIn` as true. A failed or cancelled
    // login leaves an earlier one in place.
    if (result.error.empty() && !result.cancelled) loggedIn_ = true;
    if (cb) cb(result);
  }, config_.answerLatencyFrames);
}

// The path must match a table key exactly, so "/me?fields=name" does not find "/me". The answer is
// copied now, and later edits to the table do not alter a request under way; a picture is shared
// by pointer, so repeated requests return the same texture.
void SocialLoginSdk::Graph(const std::string& path, GraphCallback callback) {
  MainThread::Assert("SocialLoginSdk::Graph");
  calls_.Record("SocialLogin.Graph", {path, "GET"});
  SocialGraphResult result;
  const auto found = config_.graph.find(path);
  if (!initialised_) {
    result.error = "The SDK has not been initialised.";
  } else if (found == config_.graph.end()) {
    result.error = config_.unknownPathError;
  } else {
    switch (found->second.kind) {
      case SocialGraphAnswer::Kind::Dictionary: result.resultDictionary = found->second.dictionary; break;
      case SocialGraphAnswer::Kind::Picture: result.texture = found->second.picture; break;
      case SocialGraphAnswer::Kind::Error: result.error = found->second.error; break;
      case SocialGraphAnswer::Kind::Cancelled: result.cancelled = true; break;
    }
  }
  Deliver([result = std::move(result), cb = std::move(callback)] {
    if (cb) cb(result);
  }, config_.answerLatencyFrames);
}

// Needs no initialisation, and captures the link at the time of the call.
void SocialLoginSdk::FetchDeferredAppLink(AppLinkCallback callback) {
  MainThread::Assert("SocialLoginSdk::FetchDeferredAppLink");
  calls_.Record("SocialLogin.FetchDeferredAppLink");
  Deliver([link = config_.deferredAppLink, cb = std::move(callback)] {
    if (cb) cb(link);
  }, config_.answerLatencyFrames);
}

// Takes effect at once, with no delivery. The empty optionals record that no country or state was
// given, which differs from an explicit 0.
void SocialLoginSdk::SetDataProcessingOptions(const std::vector<std::string>& options) {
  calls_.Record("SocialLogin.SetDataProcessingOptions", options);
  dataProcessing_ = SocialDataProcessingOptions{options, std::nullopt, std::nullopt};
}

// The log's arguments are a separate, longer list: options {"A"} with 1 and 2 are logged as "A",
// "country=1", "state=2", while the stored options stay {"A"}.
void SocialLoginSdk::SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) {
  std::vector<std::string> args = options;
  args.push_back("country=" + ToArg(country));
  args.push_back("state=" + ToArg(state));
  calls_.Record("SocialLogin.SetDataProcessingOptions", std::move(args));
  dataProcessing_ = SocialDataProcessingOptions{options, country, state};
}

std::string SocialLoginSdk::AccessToken() const { return loggedIn_ ? config_.accessToken : std::string(); }

}  // namespace tv::platform
