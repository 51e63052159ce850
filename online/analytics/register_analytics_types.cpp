/*
 * Enters the three analytics classes in the type registry passed in, then also files the service
 * controller in the default controller registry, from which back ends are created.
 */
#include "online/analytics/register_analytics_types.hpp"

#include "online/analytics/analytics_manager.hpp"
#include "online/analytics/analytics_service_controller.hpp"
#include "online/analytics/experiment_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

void RegisterAnalyticsTypes(platform::TypeRegistry& registry) {
  registry.Add<AnalyticsManager>();
  registry.Add<ExperimentManager>();
  registry.Add<AnalyticsServiceController>();
  AnalyticsControllerRegistry::Default().Register<AnalyticsServiceController>();
}

}  // namespace tv::online
