#include "template/analytics/register_analytics_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/analytics/template_analytics_manager.hpp"

namespace tv::tmpl {

void RegisterAnalyticsTypes(platform::TypeRegistry& r) {
  r.Add<TemplateAnalyticsManager>();
}

}  // namespace tv::tmpl
