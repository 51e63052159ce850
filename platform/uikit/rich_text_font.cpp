/*
 * Registers RichTextFont as a kind of Font, with sourceFont as its one reflected field.
 */
#include "platform/uikit/rich_text_font.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_TYPE(RichTextFont, Font, "Platform")
  tv_b_.template Field<&RichTextFont::sourceFont>("sourceFont");
TV_TYPE_END

}  // namespace tv::platform
