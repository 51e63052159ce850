/*
 * Checks conversion between float colours and byte colours, then blending, named colours,
 * arithmetic and index errors. Conversions run through the constructors and implicit conversions
 * in both directions, and the tests are independent of each other.
 */
#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

TEST(MathsColor, FloatToByteClampsAndRoundsHalfToEven) {
  struct Case {
    float channel;
    int byte;
  };
  // 0.5 * 255 = 127.5 -> 128; 0.3f * 255 = 76.5 -> 76; 0.7f * 255 = 178.5 -> 178.
  const Case cases[] = {{0.0f, 0},   {1.0f, 255},  {0.5f, 128}, {0.3f, 76}, {0.1f, 26}, {0.7f, 178},
                        {0.9f, 230}, {0.002f, 1},  {1.2f, 255}, {-0.1f, 0}, {128.0f / 255.0f, 128}};
  // Values outside 0 to 1 are clamped, so 1.2 gives 255 and -0.1 gives 0. A tiny channel can still
  // round up: 0.002 * 255 = 0.51 becomes 1.
  for (const Case& c : cases) {
    Color32 converted = Color(c.channel, c.channel, c.channel, c.channel);
    EXPECT_EQ(int(converted.r), c.byte) << c.channel;
    EXPECT_EQ(int(converted.a), c.byte) << c.channel;
  }
  // Every byte survives the trip to float and back.
  for (int v = 0; v < 256; ++v) {
    // Red rises while blue falls and the two are never equal, so swapped channels would show at
    // every value.
    Color32 original(std::uint8_t(v), 0, std::uint8_t(255 - v), 255);
    EXPECT_EQ(Color32(Color(original)), original) << v;
  }
  EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
}

TEST(MathsColor, BlendsAndNamedColours) {
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
  // Without clamping, t = 2 runs past the end: red and alpha both go 0 + 2 * (1 - 0) = 2.
  EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color::red, 2.0f), Color(2, 0, 0, 2));
  // Byte blending drops the fraction, 127.5 to 127, where the float conversion above gives 128 for
  // the same half.
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f), Color32(127, 127, 127, 127));
  // A falling channel has a negative difference, 10 + (0 - 10) * 0.5 = 5, which must not wrap
  // round as a byte.
  EXPECT_EQ(Color32::Lerp(Color32(10, 0, 0, 0), Color32(0, 0, 0, 0), 0.5f).r, 5);
  EXPECT_FLOAT_EQ(Color(1, 1, 1).grayscale(), 1.0f);
  EXPECT_FLOAT_EQ(Color::red.grayscale(), 0.299f);
  EXPECT_EQ(Color(0.2f, 0.9f, 0.4f).maxColorComponent(), 0.9f);
  EXPECT_EQ(Color::yellow, Color(1, 0.92156863f, 0.015686275f, 1));
  EXPECT_EQ(Color32(Color::yellow), Color32(255, 235, 4, 255));
  EXPECT_EQ(Color::grey, Color::gray);
  EXPECT_EQ(Color::clear.a, 0.0f);
  EXPECT_EQ(Color(1, 1, 1).a, 1.0f);
  // Scaling a colour scales its alpha too.
  EXPECT_EQ(Color::red * 0.5f, Color(0.5f, 0, 0, 0.5f));
  EXPECT_EQ(Color::white * Color(0.5f, 0.25f, 1, 0), Color(0.5f, 0.25f, 1, 0));
  EXPECT_EQ(Vector4(Color::blue), Vector4(0, 0, 1, 1));
  EXPECT_THROW_KIND_MSG(Color()[4], IndexOutOfRangeException, "Invalid Color index(4)!");
  EXPECT_THROW_KIND_MSG(Color32()[-1], IndexOutOfRangeException, "Invalid Color32 index(-1)!");
}

}  // namespace
}  // namespace tv::platform
