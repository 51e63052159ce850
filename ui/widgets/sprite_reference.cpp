/*
 * Registers the sprite holder with reflection, with sprite as its field.
 */
#include "ui/widgets/sprite_reference.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(SpriteReference, platform::Behaviour, "Tarvolin.UI")
  TV_FIELD(sprite)
TV_TYPE_END

}  // namespace tv::ui
