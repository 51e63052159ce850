/*
 * Adds the skin record first, then the controller whose authored list holds such records.
 */
#include "game/skins/register_skin_types.hpp"

#include "game/skins/skin_controller.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterSkinTypes(platform::TypeRegistry& r) {
  r.Add<SkinData>();
  r.Add<SkinController>();
}

}  // namespace tv::game
