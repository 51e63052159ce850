// The template's analytics manager: the one way template and game code report
// analytics events. As yet it adds only what the analytics manager asks of
// every subclass.
#pragma once

#include <cstdint>
#include <string>

#include "online/analytics/analytics_manager.hpp"

namespace tv::tmpl {

class TemplateAnalyticsManager final : public online::AnalyticsManager {
  TV_REFLECTABLE(TemplateAnalyticsManager);

 public:
  TemplateAnalyticsManager() = default;

  // Seconds away after which a resumed game counts as a new session.
  std::int32_t SessionTimeout() const override { return 60; }

 protected:
  std::string GetPlayerId() override { return {}; }
  void AddCommonParameters(online::AnalyticsEventData& eventData) override { (void)eventData; }
};

}  // namespace tv::tmpl
