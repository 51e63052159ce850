#include "platform/uikit/font.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(Font, DataObject, "Platform")
TV_TYPE_END

}  // namespace tv::platform
