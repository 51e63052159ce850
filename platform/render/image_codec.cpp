/*
 * Recognises PNG and JPEG bytes by signature, unpacks them to RGBA and packs RGBA into JPEG.
 * DecodeImage picks the decoder: PNG goes to DecodePng, JPEG to DecodeJpeg, which owns the state
 * that DecodeJpegInto works on. Fatal libjpeg errors travel by longjmp to the setjmp in
 * DecodeJpegInto or EncodeJpeg and become C++ exceptions only after that jump. The size limits are
 * tested on the JPEG header, before the pixel buffer is allocated.
 */
#include "platform/render/image_codec.hpp"

// clang-format off
#include <cstdio>   // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstring>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/render/frame_capture.hpp"

namespace tv::platform {
namespace {

// Takes long long so that the product cannot overflow for int sides. Both limits matter: 8192x2048
// is exactly 16777216 pixels and passes, while 8192x2049 fails although each side is allowed.
void CheckSize(long long width, long long height, const char* format) {
  if (width <= 0 || height <= 0) {
    throw FormatException(std::string("The ") + format + " image has no pixels.");
  }
  if (width > kMaximumImageSide || height > kMaximumImageSide || width * height > kMaximumImagePixels) {
    throw FormatException(std::string("The ") + format + " image is too large (" + std::to_string(width) + "x" +
                          std::to_string(height) + ").");
  }
}

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the decoder's setjmp. Warnings (corrupt data that libjpeg
// would paper over) are counted and refused afterwards.
struct JpegErrors {
  // Must stay the first member: libjpeg is given only this part's address, and the callbacks cast
  // it back to the whole JpegErrors.
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  int warnings = 0;
};

// The message is formatted before the jump because the code at the setjmp destroys the libjpeg
// object. It replaces the text of any earlier warning.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// libjpeg passes a negative level for warnings and zero or more for trace messages, which are
// dropped here. Only the first warning's text is kept: after three warnings the count is 3 and the
// message is still the first.
void JpegEmitMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && errors->warnings++ == 0) (*info->err->format_message)(info, errors->message);
}

// Decodes into `out`; returns false with the reason in `errors.message`. No
// object with a destructor is created between setjmp and the last libjpeg
// call, so the jump skips nothing.
bool DecodeJpegInto(ByteView bytes, DecodedImage& out, JpegErrors& errors, jpeg_decompress_struct& info,
                    bool& tooLarge) {
  // jpeg_std_error fills in the whole manager, so the two callbacks are replaced after it. Both
  // they and the setjmp must be in place before jpeg_create_decompress, which can itself report an
  // error.
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &JpegErrorExit;
  errors.manager.emit_message = &JpegEmitMessage;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(kMaximumImageSide) ||
      info.image_height > unsigned(kMaximumImageSide) ||
      static_cast<long long>(info.image_width) * info.image_height > kMaximumImagePixels) {
    // The claimed size is handed back through `out` because libjpeg has no message for this
    // refusal; DecodeJpeg puts the numbers into its exception.
    out.width = static_cast<int>(info.image_width);
    out.height = static_cast<int>(info.image_height);
    tooLarge = true;
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Must follow jpeg_read_header, which sets a default colour space, and precede
  // jpeg_start_decompress, which fixes the output layout.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  const std::size_t stride = std::size_t(out.width) * 4;
  out.rgba.resize(stride * std::size_t(out.height));
  // libjpeg advances output_scanline as it delivers rows, which ends the loop. Each row is decoded
  // straight into its place: at width 3 the stride is 12, so row 2 starts at byte 24.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgba.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Tested only after the finish call, so warnings raised there count too.
  return errors.warnings == 0;
}

}  // namespace

// The start-of-image marker and the first byte of the marker after it. Input under three bytes
// gives false without being indexed.
bool IsJpeg(ByteView bytes) { return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

ImageFormat DetectImageFormat(ByteView bytes) {
  if (IsPng(bytes)) return ImageFormat::Png;
  if (IsJpeg(bytes)) return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

DecodedImage DecodeJpeg(ByteView bytes) {
  if (!IsJpeg(bytes)) throw FormatException("The data is not a JPEG image.");
  DecodedImage out;
  JpegErrors errors;
  jpeg_decompress_struct info{};
  bool tooLarge = false;
  if (!DecodeJpegInto(bytes, out, errors, info, tooLarge)) {
    // Applies the same limits to the same numbers as DecodeJpegInto, so it throws here with the
    // size; the line below serves libjpeg's own errors and warnings.
    if (tooLarge) CheckSize(out.width, out.height, "JPEG");
    throw FormatException(std::string("The JPEG image cannot be read: ") + errors.message);
  }
  return out;
}

DecodedImage DecodeImage(ByteView bytes) {
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png: {
      CapturedImage png = DecodePng(bytes);
      CheckSize(png.width, png.height, "PNG");
      return DecodedImage{png.width, png.height, std::move(png.rgba)};
    }
    case ImageFormat::Jpeg: return DecodeJpeg(bytes);
    case ImageFormat::Unknown: break;
  }
  throw FormatException("The data is not a PNG or JPEG image.");
}

// Packs the rows in one pass into a buffer that libjpeg allocates and grows, then copies it into
// the result. That buffer belongs to the caller of libjpeg, hence the free.
Bytes EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba, int quality) {
  if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
    throw ArgumentException("The image's size does not match its pixels.", "rgba");
  }
  jpeg_compress_struct info{};
  JpegErrors errors;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &JpegErrorExit;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw InvalidOperationException(std::string("JPEG encoding failed: ") + errors.message);
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  // The defaults are chosen from in_color_space, so the input description above has to be set
  // first, and the quality afterwards.
  jpeg_set_defaults(&info);
  // Out-of-range quality is clamped, not refused: 0 becomes 1 and 250 becomes 100. TRUE keeps the
  // quantisation tables within baseline limits.
  jpeg_set_quality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = std::size_t(width) * 4;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<std::uint8_t*>(rgba.data()) + stride * info.next_scanline;
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Flushes the last bytes and stores the final buffer address and length in buffer and size, so
  // neither is read before this.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace tv::platform
