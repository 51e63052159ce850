/*
 * Keeps a texture's pixels in memory and reads them singly or blended. Encoded images pass through
 * DecodeImage and then Assign, which turns the rows over and replaces size and pixels together.
 * Single-pixel access goes through Index, which refuses what is outside, while bilinear sampling
 * goes through Wrap, which folds it back in. Both rely on the pixel vector holding exactly width
 * times height entries.
 */
#include "platform/render/texture.hpp"

#include <cmath>
#include <cstdlib>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/render/image_codec.hpp"

namespace tv::platform {

TV_TYPE(Texture2D, Object, "Platform")
TV_TYPE_END

namespace {
constexpr long long kMaximumPixels = 1LL << 28;
}

Texture2D::Texture2D(int width, int height) : Object(IdSpace::Asset), width_(width), height_(height) {
  if (width < 0) throw ArgumentOutOfRangeException("A texture's width must be 0 or more.", "width");
  if (height < 0) throw ArgumentOutOfRangeException("A texture's height must be 0 or more.", "height");
  // Widened before multiplying: 65536 x 65536 is 2^32, which does not fit in an int.
  if (static_cast<long long>(width) * height > kMaximumPixels)
    throw ArgumentOutOfRangeException("The texture is too large.", "width");
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  Lifecycle::StampType(*this);
}

// Starts from an empty texture and lets Assign give it the image's size. A FormatException from
// the decoder passes to the caller.
AssetRef<Texture2D> Texture2D::Decode(ByteView bytes, std::string name) {
  DecodedImage image = DecodeImage(bytes);
  auto texture = std::make_shared<Texture2D>(0, 0);
  texture->Assign(image.width, image.height, image.rgba);
  texture->set_name(std::move(name));
  return AssetRef<Texture2D>(std::move(texture));
}

// Decoding finishes before Assign touches anything, so damaged bytes leave the old image in place.
// Name, wrap mode and readability stay as they were.
bool Texture2D::LoadImage(ByteView bytes) {
  try {
    DecodedImage image = DecodeImage(bytes);
    Assign(image.width, image.height, image.rgba);
    return true;
  } catch (const FormatException&) {
    return false;
  }
}

// Expects four bytes per pixel, top row first, and stores the bottom row first. With height 2, row
// 0 here is read from source row 1. The members change only once the new pixels are complete.
void Texture2D::Assign(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<Color32> pixels(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba.data() + std::size_t(height - 1 - y) * std::size_t(width) * 4;
    Color32* to = pixels.data() + std::size_t(y) * std::size_t(width);
    for (int x = 0; x < width; ++x) to[x] = Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
  // The size members do not change here, so another count would break the indexing.
  if (pixels.size() != pixels_.size())
    throw ArgumentException("The pixel count must be the texture's width times its height.", "pixels");
  pixels_ = std::move(pixels);
}

Color32 Texture2D::GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }

void Texture2D::SetPixel(int x, int y, Color32 pixel) { pixels_[Index(x, y)] = pixel; }

std::size_t Texture2D::Index(int x, int y) const {
  // Each axis is checked by itself: in a 3 by 2 texture (3, 0) would otherwise give index 3, which
  // is pixel (0, 1).
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

// Maps a texel index to 0..size-1; size must be above 0, or the remainder divides by zero.
int Texture2D::Wrap(int i, int size) const {
  switch (wrapMode) {
    case TextureWrapMode::Repeat: {
      // The remainder keeps the sign of i: with size 4, -1 gives -1 and then 3.
      const int m = i % size;
      return m < 0 ? m + size : m;
    }
    case TextureWrapMode::Clamp: return i < 0 ? 0 : i >= size ? size - 1 : i;
    case TextureWrapMode::Mirror: {
      // With size 4 the period is 8: 4 gives 3, 5 gives 2, and -1 becomes 7 and then 0, so edge
      // texels repeat once.
      const int period = 2 * size;
      int m = i % period;
      if (m < 0) m += period;
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
      const int m = i < 0 ? -i - 1 : i;  // mirrored once about 0, clamped beyond
      return m >= size ? size - 1 : m;
    }
  }
  return 0;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (!readable_) {
    throw InvalidOperationException("Texture '" + name() +
                                    "' is not readable, the texture memory can not be accessed from scripts.");
  }
  if (width_ == 0 || height_ == 0) return Color(0, 0, 0, 0);
  // NaN would slip through the limit below, and converting it to int is undefined.
  if (!std::isfinite(u) || !std::isfinite(v)) return Color(0, 0, 0, 0);
  // Far outside 0..1 the integer texel index would overflow; the wrap makes
  // the answer periodic anyway, except for clamping, which saturates.
  auto limit = [](float t) { return t < -1.0e6f ? -1.0e6f : t > 1.0e6f ? 1.0e6f : t; };
  // Half a texel is taken off because centres lie at i + 0.5. With width 4, u = 0.5 gives 1.5,
  // halfway between texels 1 and 2.
  const float x = limit(u) * float(width_) - 0.5f;
  const float y = limit(v) * float(height_) - 0.5f;
  // Floor, not a cast, keeps the fraction in 0..1 for negative positions: -0.5 gives texel -1 and
  // fraction 0.5.
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const float tx = x - fx;
  const float ty = y - fy;
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  auto at = [&](int px, int py) -> Color {
    return Color(pixels_[std::size_t(Wrap(py, height_)) * std::size_t(width_) + std::size_t(Wrap(px, width_))]);
  };
  const Color bottom = Color::Lerp(at(x0, y0), at(x0 + 1, y0), tx);
  const Color top = Color::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return Color::Lerp(bottom, top, ty);
}

}  // namespace tv::platform
