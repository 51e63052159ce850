/*
 * Produces the headless screenshot and converts RGBA images to and from PNG through libpng's
 * simplified interface. A capture reads only the screen size and frame number from the engine and
 * paints each pixel in the clear colour. EncodePng and DecodePng each hold their libpng state in a
 * local PngImage, whose destructor releases it when they return or throw. libpng reports failure
 * by return value, and both turn that into an exception carrying its message.
 */
#include "platform/render/frame_capture.hpp"

#include <png.h>

#include <cstring>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/engine/engine.hpp"
#include "platform/render/image_codec.hpp"

namespace tv::platform {

CapturedImage FrameCapture::CaptureScreenshot() { return CaptureScreenshot(Engine::Current()); }

CapturedImage FrameCapture::CaptureScreenshot(Engine& engine) {
  // The phase is tested before anything is read or allocated, so a call at the wrong time costs
  // nothing but the exception.
  if (engine.CurrentPhase() != Phase::EndOfFrame) {
    throw InvalidOperationException("Screen capture is only possible at the end of a frame.");
  }
  CapturedImage image;
  image.width = engine.Device().Screen().Width();
  image.height = engine.Device().Screen().Height();
  image.frame = static_cast<std::int64_t>(engine.Times().frameCount);
  const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
  image.rgba.resize(pixels * 4);
  // Four bytes per pixel: a 2x1 screen gives 8 bytes, the clear colour twice.
  for (std::size_t i = 0; i < pixels; ++i) std::memcpy(&image.rgba[i * 4], kClear, 4);
  return image;
}

namespace {

// The simplified libpng interface keeps its state in one struct; free it on every path.
struct PngImage {
  png_image image{};
  PngImage() {
    // libpng refuses a png_image whose version is not set, so this comes before any other call.
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

Bytes EncodePng(const CapturedImage& source) {
  if (source.width <= 0 || source.height <= 0 ||
      source.rgba.size() != std::size_t(source.width) * std::size_t(source.height) * 4) {
    throw ArgumentException("The image's size does not match its pixels.", "image");
  }
  PngImage png;
  png.image.width = png_uint_32(source.width);
  png.image.height = png_uint_32(source.height);
  png.image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng writes nothing and only reports the bytes needed in size. The row
  // stride 0 means rows are packed without gaps.
  if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, source.rgba.data(), 0, nullptr)) {
    throw InvalidOperationException(std::string("PNG encoding failed: ") + png.image.message);
  }
  Bytes out(size);
  if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, source.rgba.data(), 0, nullptr)) {
    throw InvalidOperationException(std::string("PNG encoding failed: ") + png.image.message);
  }
  // The second call sets size to the bytes really written, so the buffer is cut to that length.
  out.resize(size);
  return out;
}

// The length test comes first because png_sig_cmp reads eight bytes; shorter input is simply not a
// PNG.
bool IsPng(ByteView bytes) { return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0; }

CapturedImage DecodePng(ByteView bytes) {
  if (!IsPng(bytes)) throw FormatException("The data is not a PNG image.");
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) {
    throw FormatException(std::string("The PNG image cannot be read: ") + png.image.message);
  }
  // A damaged header may claim any size: refuse it before allocating.
  if (png.image.width == 0 || png.image.height == 0 || png.image.width > png_uint_32(kMaximumImageSide) ||
      png.image.height > png_uint_32(kMaximumImageSide) ||
      static_cast<long long>(png.image.width) * png.image.height > kMaximumImagePixels) {
    throw FormatException("The PNG image is too large (" + std::to_string(png.image.width) + "x" +
                          std::to_string(png.image.height) + ").");
  }
  // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format: 3x2 pixels in RGBA
  // need 24 bytes.
  png.image.format = PNG_FORMAT_RGBA;
  CapturedImage out;
  out.width = int(png.image.width);
  out.height = int(png.image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(png.image));
  if (!png_image_finish_read(&png.image, nullptr, out.rgba.data(), 0, nullptr)) {
    throw FormatException(std::string("The PNG image cannot be read: ") + png.image.message);
  }
  return out;
}

}  // namespace tv::platform
