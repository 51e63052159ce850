/*
 * Enters the analytics manager and the enums its events use in the type registry.
 */
#include "template/analytics/register_analytics_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/analytics/template_analytics_manager.hpp"

namespace tv::tmpl {

void RegisterAnalyticsTypes(platform::TypeRegistry& r) {
  // Added first because its four nested enums are registered with the type info returned here; the
  // three advert enums stand outside the class and take a name instead.
  const platform::TypeInfo& analytics = r.Add<TemplateAnalyticsManager>();
  r.AddEnum<TemplateAnalyticsManager::Flow>(analytics);
  r.AddEnum<TemplateAnalyticsManager::ContinueState>(analytics);
  r.AddEnum<TemplateAnalyticsManager::ContinueReason>(analytics);
  r.AddEnum<TemplateAnalyticsManager::PromotionState>(analytics);
  r.AddEnum<AdvertServedReason>("Tarvolin");
  r.AddEnum<AdvertServedStatus>("Tarvolin");
  r.AddEnum<AdvertUnavailableReason>("Tarvolin");
}

}  // namespace tv::tmpl
