/*
 * Supplies the texture for the graphic's material: its own when set, otherwise whatever the base
 * class chooses.
 */
#include "platform/uikit/raw_image.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::RawImage, tv::platform::MaskableGraphic, "Engine")
  tv_b_.template Field<&RawImage::texture_>("texture", TV_PRIVATE);
TV_TYPE_END

void RawImage::set_texture(AssetRef<Texture2D> value) {
  // Assigning the same reference again returns early, so the material is not dirtied for nothing.
  if (texture_ == value) return;
  texture_ = std::move(value);
  SetMaterialDirty();
}

Texture2D* RawImage::mainTexture() const {
  if (Texture2D* own = texture_.get()) return own;
  return MaskableGraphic::mainTexture();
}

}  // namespace tv::platform
