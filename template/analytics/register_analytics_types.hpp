// The template's analytics.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterAnalyticsTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
