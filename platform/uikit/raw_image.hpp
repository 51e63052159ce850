// The toolkit's raw image: a maskable graphic that draws a whole texture
// over its rectangle, without a sprite. Without a texture it draws the
// material's texture, else the white texture, in its colour.
#pragma once

#include "platform/engine/object.hpp"
#include "platform/render/texture.hpp"
#include "platform/uikit/graphic.hpp"

namespace tv::platform {

class RawImage : public MaskableGraphic {
  TV_REFLECTABLE(RawImage);

 public:
  RawImage() = default;

  Texture2D* texture() const { return texture_.get(); }
  const AssetRef<Texture2D>& textureRef() const { return texture_; }
  // Marks the material dirty on a change.
  void set_texture(AssetRef<Texture2D> value);

  Texture2D* mainTexture() const override;

 private:
  AssetRef<Texture2D> texture_;
};

}  // namespace tv::platform
