/*
 * Turns the manager's events into calls on the analytics SDK of the current engine. LogCustomEvent
 * picks a method by event name; that method pulls typed values out of the parameter map through
 * the TryGet helpers and chooses the SDK call that fits what it found. The helpers test the boxed
 * kind without converting, so a value of the wrong kind counts as missing or, for texts, may go
 * out empty. Activate starts the SDK once; after that, it and Deactivate only switch event
 * submission.
 */
#include "online/analytics/analytics_service_controller.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

#include "framework/extensions/extensions.hpp"
#include "platform/core/reflect/codec.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(AnalyticsServiceController, void, "Tarvolin", TV_INTERFACES(framework::IDebugLogType))
TV_TYPE_END

namespace {

using platform::AnalyticsAdAction;
using platform::AnalyticsAdType;
using platform::AnalyticsErrorSeverity;
using platform::AnalyticsProgressionStatus;
using platform::AnalyticsResourceFlowType;

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A member's name (case-sensitive) or its number in decimal digits.
template <class TEnum>
bool ParseMember(const std::string& text, TEnum& result) {
  if (AllDigits(text)) {
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Digits that do not fit an int32, such as "99999999999", are refused here.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    // A number without a member prints as digits and is refused, while "2" passes if 2 has a name.
    if (AllDigits(platform::ToString(static_cast<TEnum>(number)))) return false;
    result = static_cast<TEnum>(number);
    return true;
  }
  // Names run from 0 up; the first number without a name ends the set.
  for (std::int32_t number = 0;; ++number) {
    const std::string name = platform::ToString(static_cast<TEnum>(number));
    // Also the way out for unknown text; a gap in the numbering would hide the names after it.
    if (AllDigits(name)) return false;
    if (name == text) {
      result = static_cast<TEnum>(number);
      return true;
    }
  }
}

// The map's transparent std::less<> lets a string_view be looked up without building a string. The
// pointer leads into the map and lasts only as long as the entry.
const platform::Boxed* Find(const AnalyticsEventData& data, std::string_view key) {
  const auto found = data.find(key);
  return found == data.end() ? nullptr : &found->second;
}

}  // namespace

AnalyticsServiceController::AnalyticsServiceController()
    : sdk_(platform::AnalyticsSdk::Of(platform::Engine::Current())) {}

void AnalyticsServiceController::SetupController(AnalyticsManager& ownerManager, std::int32_t sessionTimeout) {
  (void)ownerManager;
  (void)sessionTimeout;
}

void AnalyticsServiceController::SetPlayerId(const std::string& id) { sdk_.SetCustomId(id); }

void AnalyticsServiceController::SetExperiment(const std::string& experiment) { sdk_.SetCustomDimension1(experiment); }

void AnalyticsServiceController::SetSegment(const std::string& segment) { sdk_.SetCustomDimension2(segment); }

void AnalyticsServiceController::Activate() {
  // The first activation starts the SDK without a submission call; submission is switched back on
  // only after a Deactivate. A repeated call while active sends the SDK nothing, and an exception
  // from Initialise leaves initialised_ false for another try.
  if (!initialised_) {
    sdk_.Initialise();
    initialised_ = true;
  } else if (!activated_) {
    sdk_.SetEventSubmission(true);
  }
  activated_ = true;
}

void AnalyticsServiceController::Deactivate() {
  if (!initialised_ || !activated_) return;
  sdk_.SetEventSubmission(false);
  activated_ = false;
}

AnalyticsAdAction AnalyticsServiceController::AdActionOf(AnalyticsManager::AdvertMode mode) {
  switch (mode) {
    case AnalyticsManager::AdvertMode::Shown: return AnalyticsAdAction::Show;
    case AnalyticsManager::AdvertMode::Failure: return AnalyticsAdAction::FailedShow;
    case AnalyticsManager::AdvertMode::Clicked: return AnalyticsAdAction::Clicked;
    case AnalyticsManager::AdvertMode::Reward: return AnalyticsAdAction::RewardReceived;
  }
  return AnalyticsAdAction::Undefined;
}

AnalyticsAdType AnalyticsServiceController::AdTypeOf(AnalyticsManager::AdvertType type) {
  switch (type) {
    case AnalyticsManager::AdvertType::Banner: return AnalyticsAdType::Banner;
    case AnalyticsManager::AdvertType::Interstitial: return AnalyticsAdType::Interstitial;
    case AnalyticsManager::AdvertType::VideoReward: return AnalyticsAdType::RewardedVideo;
    case AnalyticsManager::AdvertType::OfferWall: return AnalyticsAdType::OfferWall;
  }
  return AnalyticsAdType::Undefined;
}

void AnalyticsServiceController::LogAdvert(AnalyticsManager::AdvertType type, AnalyticsManager::AdvertMode mode,
                                           const std::string& provider, const std::string& placement) {
  sdk_.Ad(AdActionOf(mode), AdTypeOf(type), provider, placement);
}

// Names are compared exactly; others, MonetisationEventName among them, send nothing to this SDK.
void AnalyticsServiceController::LogCustomEvent(const std::string& eventName, const AnalyticsEventData& eventData) {
  if (eventName == AnalyticsManager::ProgressionEventName) {
    LogProgression(eventData);
  } else if (eventName == AnalyticsManager::ResourceEventName) {
    LogResource(eventData);
  } else if (eventName == AnalyticsManager::DesignEventName) {
    LogDesign(eventData);
  } else if (eventName == AnalyticsManager::DebugEventName) {
    LogDebug(eventData);
  }
}

// There are three outcomes: a missing key or a number gives false, a string gives true with its
// text, and another kind gives true with result left empty. The logging methods turn that last
// case into empty text through value_or.
bool AnalyticsServiceController::TryGetString(const AnalyticsEventData& data, std::string_view key,
                                              std::optional<std::string>& result) {
  result.reset();
  const platform::Boxed* value = Find(data, key);
  if (value == nullptr || framework::ObjectExtensions::IsNumber(*value)) return false;
  if (value->Is<std::string>()) result = value->As<std::string>();
  return true;
}

bool AnalyticsServiceController::TryGetInt(const AnalyticsEventData& data, std::string_view key,
                                           std::int32_t& result) {
  result = 0;
  const platform::Boxed* value = Find(data, key);
  // Exact kind only: an int64 holding 5 gives false and result stays 0. TryGetFloat is as strict,
  // so a double holding 2.5 is refused there.
  if (value == nullptr || !value->Is<std::int32_t>()) return false;
  result = value->As<std::int32_t>();
  return true;
}

bool AnalyticsServiceController::TryGetFloat(const AnalyticsEventData& data, std::string_view key, float& result) {
  result = 0;
  const platform::Boxed* value = Find(data, key);
  if (value == nullptr || !value->Is<float>()) return false;
  result = value->As<float>();
  return true;
}

template <class TEnum>
bool AnalyticsServiceController::TryGetEnum(const AnalyticsEventData& data, std::string_view key, TEnum& result) {
  result = static_cast<TEnum>(0);
  std::optional<std::string> text;
  // Boxed numbers stop at TryGetString, so a member must come as text: its name, or digits such as
  // "1".
  if (!TryGetString(data, key, text) || !text) return false;
  if (ParseMember(*text, result)) return true;
  result = static_cast<TEnum>(0);
  return false;
}

// The template is defined in this source file, so the enums it serves are instantiated here; using
// it from another source file with a new enum needs a further line.
template bool AnalyticsServiceController::TryGetEnum(const AnalyticsEventData&, std::string_view,
                                                     AnalyticsProgressionStatus&);
template bool AnalyticsServiceController::TryGetEnum(const AnalyticsEventData&, std::string_view,
                                                     AnalyticsResourceFlowType&);

void AnalyticsServiceController::LogProgression(const AnalyticsEventData& data) {
  AnalyticsProgressionStatus status{};
  // A missing or unknown status does not stop the event; it goes out as Undefined.
  if (!TryGetEnum(data, AnalyticsManager::StatusParameterKey, status)) status = AnalyticsProgressionStatus::Undefined;
  std::optional<std::string> first, second, third;
  const bool hasFirst = TryGetString(data, AnalyticsManager::FirstParameterKey, first);
  const bool hasSecond = TryGetString(data, AnalyticsManager::SecondParameterKey, second);
  const bool hasThird = TryGetString(data, AnalyticsManager::ThirdParameterKey, third);
  std::int32_t score = 0;
  const bool hasScore = TryGetInt(data, AnalyticsManager::ScoreParameterKey, score);
  // The first part is the only one required. A number stored under its key counts as missing and
  // drops the event.
  if (!hasFirst) return;
  // An absent text (a value of another kind) goes out as empty text.
  const std::string p1 = first.value_or(std::string());
  const std::string p2 = second.value_or(std::string());
  const std::string p3 = third.value_or(std::string());
  // Parts count from the left, so a third without a second is left out: First "world" and Third
  // "boss" send "world" alone, plus the score if there is one.
  if (hasSecond && hasThird) {
    if (hasScore) sdk_.Progression(status, p1, p2, p3, score);
    else sdk_.Progression(status, p1, p2, p3);
  } else if (hasSecond) {
    if (hasScore) sdk_.Progression(status, p1, p2, score);
    else sdk_.Progression(status, p1, p2);
  } else if (hasScore) {
    sdk_.Progression(status, p1, score);
  } else {
    sdk_.Progression(status, p1);
  }
}

void AnalyticsServiceController::LogResource(const AnalyticsEventData& data) {
  AnalyticsResourceFlowType flowType{};
  std::optional<std::string> itemType, itemId, currency;
  float amount = 0;
  // All five values are required, and a failed read ends the method before anything is sent. An
  // amount boxed as int32 10 drops the event, since TryGetFloat takes a float only.
  if (!TryGetEnum(data, AnalyticsManager::FlowTypeParameterKey, flowType)) return;
  if (!TryGetString(data, AnalyticsManager::ItemTypeParameterKey, itemType)) return;
  if (!TryGetString(data, AnalyticsManager::ItemIdParameterKey, itemId)) return;
  if (!TryGetFloat(data, AnalyticsManager::AmountParameterKey, amount)) return;
  if (!TryGetString(data, AnalyticsManager::CurrencyParameterKey, currency)) return;
  sdk_.Resource(flowType, currency.value_or(std::string()), amount, itemType.value_or(std::string()),
                itemId.value_or(std::string()));
}

void AnalyticsServiceController::LogDesign(const AnalyticsEventData& data) {
  std::vector<std::string> parts;
  // Parts sit under the keys "0", "1", "2" and so on, and the first missing key ends the walk. A
  // number is skipped without ending it: "Menu" under "0", int32 5 under "1" and "Open" under "2"
  // give "Menu:Open".
  for (std::size_t n = 0;; ++n) {
    const std::string key = std::to_string(n);
    if (data.find(key) == data.end()) break;
    std::optional<std::string> part;
    if (TryGetString(data, key, part)) parts.push_back(part.value_or(std::string()));
  }
  if (parts.empty()) return;
  std::string eventId = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) eventId += ":" + parts[i];
  float value = 0;
  // A value that is absent or not a float still lets the event go out, just without a value.
  if (TryGetFloat(data, AnalyticsManager::ValueParameterKey, value)) {
    sdk_.Design(eventId, value);
  } else {
    sdk_.Design(eventId);
  }
}

void AnalyticsServiceController::LogDebug(const AnalyticsEventData& data) {
  const platform::Boxed* value = Find(data, AnalyticsManager::ValueParameterKey);
  if (value == nullptr) return;
  std::string text;
  // A string is sent as it stands, because dump would put it in quotes; a null value sends empty
  // text.
  if (value->Is<std::string>()) {
    text = value->As<std::string>();
  } else if (!value->IsNull()) {
    // A value without a text form has no message to send.
    try {
      text = value->ToJson().dump();
    } catch (const std::exception&) {
      return;
    }
  }
  sdk_.Error(AnalyticsErrorSeverity::Debug, text);
}

}  // namespace tv::online
