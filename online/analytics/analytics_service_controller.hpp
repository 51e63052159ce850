// The analytics back end on the analytics SDK: the framework's named events
// become the SDK's progression, resource, design and error events, advert
// events become its ad events, the player id its custom user id, and the
// experiment and segment its custom dimensions 1 and 2. The SDK starts at the
// first Activate; later deactivations switch event submission off and on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/logging/debug_log_type.hpp"
#include "online/analytics/analytics_manager.hpp"
#include "platform/sdk/analytics_sdk.hpp"

namespace tv::online {

class AnalyticsServiceController final : public IAnalyticsController, public framework::IDebugLogType {
  TV_REFLECTABLE(AnalyticsServiceController);

 public:
  // On the current engine's SDK.
  AnalyticsServiceController();
  explicit AnalyticsServiceController(platform::AnalyticsSdk& sdk) : sdk_(sdk) {}

  void SetupController(AnalyticsManager& ownerManager, std::int32_t sessionTimeout) override;
  void SetPlayerId(const std::string& id) override;
  void SetExperiment(const std::string& experiment) override;
  void SetSegment(const std::string& segment) override;
  void Activate() override;
  void Deactivate() override;
  void LogAdvert(AnalyticsManager::AdvertType type, AnalyticsManager::AdvertMode mode, const std::string& provider,
                 const std::string& placement) override;
  void LogCustomEvent(const std::string& eventName, const AnalyticsEventData& eventData) override;

  bool Initialised() const { return initialised_; }
  bool Activated() const { return activated_; }

  static platform::AnalyticsAdAction AdActionOf(AnalyticsManager::AdvertMode mode);
  static platform::AnalyticsAdType AdTypeOf(AnalyticsManager::AdvertType type);

  // The parameter readers: each clears its result first and answers whether it read.
  // A present text result of none means the value was neither text nor a number.
  static bool TryGetString(const AnalyticsEventData& data, std::string_view key, std::optional<std::string>& result);
  static bool TryGetInt(const AnalyticsEventData& data, std::string_view key, std::int32_t& result);
  static bool TryGetFloat(const AnalyticsEventData& data, std::string_view key, float& result);
  template <class TEnum>
  static bool TryGetEnum(const AnalyticsEventData& data, std::string_view key, TEnum& result);

 private:
  void LogProgression(const AnalyticsEventData& data);
  void LogResource(const AnalyticsEventData& data);
  void LogDesign(const AnalyticsEventData& data);
  void LogDebug(const AnalyticsEventData& data);

  platform::AnalyticsSdk& sdk_;
  bool initialised_ = false;
  bool activated_ = false;
};

}  // namespace tv::online
