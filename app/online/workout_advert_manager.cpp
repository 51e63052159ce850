#include "app/online/workout_advert_manager.hpp"

#include "online/adverts/mediation_advert_platform.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/sdk/ads_sdk.hpp"

namespace tv::app {

TV_TYPE(WorkoutAdvertManager, online::AdvertManager, "Tarvolin", TV_CALLBACKS(Tick))
TV_TYPE_END

namespace {
// The simulated network accepts any key that is not empty.
constexpr const char* kAppKey = "workout-headless";
}  // namespace

bool WorkoutAdvertManager::Activate(FlagAction onActivated, std::shared_ptr<online::IAdvertPlatform>& advertPlatform) {
  advertPlatform = std::make_shared<online::MediationAdvertPlatform>(platform::AdsSdk::Of(platform::Engine::Current()));
  return advertPlatform->Initialise(this, kAppKey, "", "", "", "", std::move(onActivated));
}

void WorkoutAdvertManager::Deactivate(const std::shared_ptr<online::IAdvertPlatform>& advertPlatform) {
  // This manager subscribes nothing on the platform of its own.
  (void)advertPlatform;
}

}  // namespace tv::app
