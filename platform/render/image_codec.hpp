// Decoding of PNG (libpng) and JPEG (libjpeg) bytes into RGBA8 pixels, and
// JPEG encoding. Every failure is a FormatException: bytes that are no image,
// truncated or damaged ones, and images larger than a texture may be. A
// damaged JPEG that libjpeg would only warn about (and fill with grey) counts
// as damaged too, so a half-downloaded image is never shown as if whole.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/codec/bytes.hpp"

namespace tv::platform {

enum class ImageFormat { Unknown, Png, Jpeg };

// Tightly packed RGBA rows, top row first (as the files store them).
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The largest side and pixel count a decoded image may have; a header that
// claims more is refused before anything is allocated.
inline constexpr int kMaximumImageSide = 8192;
inline constexpr long long kMaximumImagePixels = 1LL << 24;

// By the leading signature.
ImageFormat DetectImageFormat(ByteView bytes);
bool IsJpeg(ByteView bytes);

// PNG or JPEG by signature. FormatException "The data is not a PNG or JPEG image."
// for anything else.
DecodedImage DecodeImage(ByteView bytes);
// FormatException for bytes that are not a whole, readable JPEG.
DecodedImage DecodeJpeg(ByteView bytes);

// Baseline JPEG of RGBA rows, top first (alpha dropped); quality 1 to 100.
// ArgumentException for an image whose size and pixels disagree.
Bytes EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba, int quality = 90);

}  // namespace tv::platform
