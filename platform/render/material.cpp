#include "platform/render/material.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(Material, DataObject, "Platform")
TV_TYPE_END

}  // namespace tv::platform
