/*
 * Registers a component type whose creation adds one entry, carrying its scene object's name, to
 * the call log of the engine current at that moment.
 */
#include "platform/sdk/analytics_startup.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/sdk/analytics_sdk.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::AnalyticsStartup, tv::platform::Behaviour, "Engine")
TV_TYPE_END

void AnalyticsStartup::OnCreate() {
  AnalyticsSdk::Of(Engine::Current()).Log().Record("Analytics.StartupCreated", {ToArg(sceneObject().name())});
}

}  // namespace tv::platform
