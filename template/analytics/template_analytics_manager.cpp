#include "template/analytics/template_analytics_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateAnalyticsManager, online::AnalyticsManager, "Tarvolin")
TV_TYPE_END

}  // namespace tv::tmpl
