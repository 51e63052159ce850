/*
 * Adds the touch input component to the type registry that the caller hands in.
 */
#include "game/input/register_input_types.hpp"

#include "game/input/input_controller.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterInputTypes(platform::TypeRegistry& registry) { registry.Add<InputController>(); }

}  // namespace tv::game
