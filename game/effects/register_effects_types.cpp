/*
 * Adds the reflected billboard, camera and boost timer components to the type registry it is
 * given.
 */
#include "game/effects/register_effects_types.hpp"

#include "game/effects/advert_controller.hpp"
#include "game/effects/camera_controller.hpp"
#include "game/effects/steroid_mode_controller.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterEffectsTypes(platform::TypeRegistry& registry) {
  registry.Add<AdvertController>();
  registry.Add<CameraController>();
  registry.Add<SteroidModeController>();
}

}  // namespace tv::game
