// A texture's data: its size and its pixels, RGBA8, rows bottom first as the
// engine keeps them. Headless there is nothing to upload, so the data is all
// a texture is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/maths/color.hpp"

namespace tv::platform {

class Texture2D {
 public:
  // ArgumentOutOfRangeException for a negative size or one whose pixel count
  // does not fit in memory's terms (more than 2^28 pixels).
  Texture2D(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // width x height pixels, row by row; transparent black when made.
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // ArgumentException when the count is not width x height.
  void SetPixels32(std::vector<Color32> pixels);
  // IndexOutOfRangeException outside the texture.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 pixel);

 private:
  std::size_t Index(int x, int y) const;

  int width_;
  int height_;
  std::vector<Color32> pixels_;
};

}  // namespace tv::platform
