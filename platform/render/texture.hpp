// The engine's one texture: its size, its RGBA8 pixels on the CPU (rows
// bottom first, as the engine keeps them), whether code may read them, and
// how sampling wraps outside 0..1. Headless there is nothing to upload, so
// the data is all a texture is. Loaded from "*.png" and "*.jpg" resources,
// decoded from downloaded bytes, or made at run time.
//
//   AssetRef<Texture2D> t = Texture2D::Decode(bytes, "avatar");   // FormatException when damaged
//   float alpha = t->GetPixelBilinear(0.5f, 0.5f).a;
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/codec/bytes.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
TV_ENUM(TextureWrapMode, Repeat, Clamp, Mirror, MirrorOnce)

class Texture2D : public Object {
  TV_REFLECTABLE(Texture2D);

 public:
  // ArgumentOutOfRangeException for a negative size or one whose pixel count
  // does not fit in memory's terms (more than 2^28 pixels).
  Texture2D(int width, int height);

  // A new readable texture of the image (PNG or JPEG); FormatException for
  // bytes that are not a whole image of either kind.
  static AssetRef<Texture2D> Decode(ByteView bytes, std::string name = {});
  // Replaces size and pixels with the image's; false (and the texture
  // unchanged) for bytes that are not a whole image.
  bool LoadImage(ByteView bytes);

  int width() const { return width_; }
  int height() const { return height_; }

  // Whether code may read the pixels (the alpha hit test of images asks).
  bool isReadable() const { return readable_; }
  void set_isReadable(bool readable) { readable_ = readable; }
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  // width x height pixels, row by row from the bottom; transparent black when made.
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // ArgumentException when the count is not width x height.
  void SetPixels32(std::vector<Color32> pixels);
  // IndexOutOfRangeException outside the texture.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 pixel);
  // The colour between the four nearest texels at normalised (u, v), texel
  // centres at (i + 0.5) / size, outside 0..1 by the wrap mode. Transparent
  // black for an empty texture. InvalidOperationException when not readable.
  Color GetPixelBilinear(float u, float v) const;

 private:
  std::size_t Index(int x, int y) const;
  int Wrap(int i, int size) const;
  void Assign(int width, int height, const std::vector<std::uint8_t>& rgbaTopFirst);

  int width_;
  int height_;
  bool readable_ = true;
  std::vector<Color32> pixels_;
};

}  // namespace tv::platform
