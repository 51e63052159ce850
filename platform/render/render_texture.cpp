/*
 * Keeps a render target's pixels in memory, with a count of renders and a record of the last one.
 * The constructor checks the size and depth before it allocates, and the pixel count stays fixed
 * afterwards.
 */
#include "platform/render/render_texture.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

TV_TYPE(RenderTexture, Object, "Platform")
TV_TYPE_END

namespace {
constexpr long long kMaximumPixels = 1LL << 28;
}

bool CameraRenderRecord::Saw(const SceneObject& object) const {
  // A matching address is not enough: the stored reference must itself still test as set.
  return std::any_of(visibleObjects.begin(), visibleObjects.end(),
                     [&](const Ref<SceneObject>& seen) { return seen.raw() == &object && seen; });
}

RenderTexture::RenderTexture(int width, int height, int depth)
    : Object(IdSpace::Asset), width_(width), height_(height), depth_(depth) {
  // Negative sizes are refused before the product is taken, since -1 times -1 would pass the
  // limit.
  if (width < 0) throw ArgumentOutOfRangeException("A render texture's width must be 0 or more.", "width");
  if (height < 0) throw ArgumentOutOfRangeException("A render texture's height must be 0 or more.", "height");
  // Widened before multiplying, as 65536 by 65536 overflows a 32-bit int. Exactly 2^28 pixels,
  // such as 16384 by 16384, is still allowed.
  if (static_cast<long long>(width) * height > kMaximumPixels)
    throw ArgumentOutOfRangeException("The render texture is too large.", "width");
  if (std::find(std::begin(kDepthBits), std::end(kDepthBits), depth) == std::end(kDepthBits))
    throw ArgumentOutOfRangeException("A render texture's depth buffer has 0, 16, 24 or 32 bits.", "depth");
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  Lifecycle::StampType(*this);
}

Color32 RenderTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  // Rows follow one another from the bottom: at width 4, x = 1 and y = 2 give index 9.
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void RenderTexture::Fill(Color32 colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void RenderTexture::Record(const CameraRenderRecord& record) {
  ++renderCount_;
  lastRender_ = record;
}

}  // namespace tv::platform
