#include "platform/uikit/rich_text_font.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(RichTextFont, DataObject, "Platform")
TV_TYPE_END

}  // namespace tv::platform
