#include "game/hud/register_hud_types.hpp"

#include "game/hud/ui_controller.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterHudTypes(platform::TypeRegistry& registry) { registry.Add<UiController>(); }

}  // namespace tv::game
