/*
 * Registers the text mesh's settings for reflection and implements set_text, which counts real
 * changes; the counter itself is not registered.
 */
#include "platform/uikit/text_mesh.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::TextMesh, tv::platform::Component, "Engine")
  tv_b_.template Field<&TextMesh::text_>("text", TV_PRIVATE);
  tv_b_.template Field<&TextMesh::font_>("font", TV_PRIVATE);
  tv_b_.template Field<&TextMesh::fontSize_>("fontSize", TV_PRIVATE);
  tv_b_.template Field<&TextMesh::fontStyle_>("fontStyle", TV_PRIVATE);
  tv_b_.template Field<&TextMesh::characterSize_>("characterSize", TV_PRIVATE);
  tv_b_.template Field<&TextMesh::color_>("color", TV_PRIVATE);
  tv_b_.template Field<&TextMesh::anchor_>("anchor", TV_PRIVATE);
TV_TYPE_END

void TextMesh::set_text(const std::string& value) {
  // Without this early return, textChanges_ would count calls: setting "a" twice on an empty mesh
  // adds 1, not 2.
  if (text_ == value) return;
  text_ = value;
  ++textChanges_;
}

}  // namespace tv::platform
