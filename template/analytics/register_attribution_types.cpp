#include "template/analytics/register_attribution_types.hpp"

#include "online/analytics/analytics_manager.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "template/analytics/attribution_controller.hpp"

namespace tv::tmpl {

void RegisterAttributionTypes(platform::TypeRegistry& r) {
  r.Add<AttributionController>();
  // After the analytics service's controller, which the online layer registers first.
  online::AnalyticsControllerRegistry::Default().Register<AttributionController>();
}

}  // namespace tv::tmpl
