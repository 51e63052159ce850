/*
 * Adds the keyboard manager's type to the registry the caller passes in.
 */
#include "media/keyboard/register_keyboard_types.hpp"

#include "media/keyboard/keyboard_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterKeyboardTypes(platform::TypeRegistry& r) { r.Add<KeyboardManager>(); }

}  // namespace tv::media
