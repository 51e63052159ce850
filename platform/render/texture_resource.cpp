/*
 * Gives the reflection an entry for Texture, an alias of Texture2D.
 */
#include "platform/render/texture_resource.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(Texture, DataObject, "Platform")
TV_TYPE_END

}  // namespace tv::platform
