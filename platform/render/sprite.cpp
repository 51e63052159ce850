#include "platform/render/sprite.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(Sprite, DataObject, "Platform")
TV_TYPE_END

}  // namespace tv::platform
