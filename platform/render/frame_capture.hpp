// Capture of the drawn frame and PNG coding. Headless, the frame buffer is a
// null one of screen size: every pixel is the clear colour, and each capture
// notes the frame it was taken in. A capture is only allowed in the end-of-frame
// phase, once the frame is fully drawn.
//
//   co_yield platform::WaitEndOfFrame{};
//   CapturedImage image = FrameCapture::CaptureScreenshot();
//   Bytes png = EncodePng(image);
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/codec/bytes.hpp"

namespace tv::platform {

class Engine;

// Tightly packed 8-bit RGBA rows, top row first.
struct CapturedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::int64_t frame = -1;  // the engine frame it shows
};

class FrameCapture {
 public:
  // The current frame at the screen's size. InvalidOperationException outside
  // the end-of-frame phase ("Screen capture is only possible at the end of a frame.").
  static CapturedImage CaptureScreenshot();
  static CapturedImage CaptureScreenshot(Engine& engine);
  // The null frame buffer's clear colour (RGBA).
  static constexpr std::uint8_t kClear[4] = {49, 77, 121, 255};
};

// PNG through libpng. ArgumentException for an image whose size and pixels disagree.
Bytes EncodePng(const CapturedImage& image);
// RGBA pixels of a PNG; frame stays -1. FormatException for bytes that are not a PNG.
CapturedImage DecodePng(ByteView png);
// Whether the bytes start with the PNG signature.
bool IsPng(ByteView bytes);

}  // namespace tv::platform
