#include "platform/sdk/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/sdk/analytics_startup.hpp"

namespace tv::platform::sdk {

void RegisterTypes(TypeRegistry& registry) { registry.Add<AnalyticsStartup>(); }

}  // namespace tv::platform::sdk
