// A texture's data part: its size and RGBA8 pixels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/errors.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform::testing {
namespace {

// Pixels lie row by row, so (2, 1) in a texture 3 wide is at 1 x 3 + 2 = 5.
TEST(TextureTest, HoldsItsSizeAndPixelsAndRefusesWhatDoesNotFit) {
  Texture2D texture(3, 2);
  EXPECT_EQ(texture.GetPixels32().size(), 6u);
  texture.SetPixel(2, 1, Color32(1, 2, 3, 4));
  EXPECT_EQ(texture.GetPixels32()[5], Color32(1, 2, 3, 4));
  EXPECT_EQ(texture.GetPixel(2, 1), Color32(1, 2, 3, 4));
  EXPECT_THROW(texture.GetPixel(3, 0), IndexOutOfRangeException);
  // Five pixels cannot fill 3 x 2 = 6.
  EXPECT_THROW(texture.SetPixels32(std::vector<Color32>(5)), ArgumentException);
  EXPECT_THROW(Texture2D(-1, 2), ArgumentOutOfRangeException);
  // Each side alone is modest, but 2^15 x 2^15 = 2^30 pixels exceeds the limit of 2^28.
  EXPECT_THROW(Texture2D(1 << 15, 1 << 15), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace tv::platform::testing
