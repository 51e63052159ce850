#include "platform/render/texture.hpp"

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace {
constexpr long long kMaximumPixels = 1LL << 28;
}

Texture2D::Texture2D(int width, int height) : width_(width), height_(height) {
  if (width < 0) throw ArgumentOutOfRangeException("A texture's width must be 0 or more.", "width");
  if (height < 0) throw ArgumentOutOfRangeException("A texture's height must be 0 or more.", "height");
  if (static_cast<long long>(width) * height > kMaximumPixels)
    throw ArgumentOutOfRangeException("The texture is too large.", "width");
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
  if (pixels.size() != pixels_.size())
    throw ArgumentException("The pixel count must be the texture's width times its height.", "pixels");
  pixels_ = std::move(pixels);
}

Color32 Texture2D::GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }

void Texture2D::SetPixel(int x, int y, Color32 pixel) { pixels_[Index(x, y)] = pixel; }

std::size_t Texture2D::Index(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

}  // namespace tv::platform
