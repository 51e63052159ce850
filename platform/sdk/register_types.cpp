/*
 * Adds the two SDK component types, `AnalyticsStartup` and `AttributionSdk`, to the registry that
 * the caller passes in.
 */
#include "platform/sdk/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/sdk/analytics_startup.hpp"
#include "platform/sdk/attribution_sdk.hpp"

namespace tv::platform::sdk {

void RegisterTypes(TypeRegistry& registry) {
  registry.Add<AnalyticsStartup>();
  registry.Add<AttributionSdk>();
}

}  // namespace tv::platform::sdk
