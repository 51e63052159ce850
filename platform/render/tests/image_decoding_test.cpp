// Textures from image bytes: PNG and JPEG decode with the rows bottom first,
// bilinear reads follow the wrap mode, and damaged bytes of either kind are a
// FormatException, never a crash (a seeded fuzz run under the sanitizers).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/random.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/render/image_codec.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform::testing {
namespace {

// A w x h image whose top row is red and the rest blue, alpha falling to the right.
CapturedImage Pattern(int w, int h) {
  CapturedImage image;
  image.width = w;
  image.height = h;
  image.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
      p[0] = y == 0 ? 255 : 0;
      p[2] = y == 0 ? 0 : 255;
      p[3] = static_cast<std::uint8_t>(255 - x * 255 / (w > 1 ? w - 1 : 1));
    }
  }
  return image;
}

TEST(ImageDecodingTest, PngKeepsPixelsExactlyWithTheTopRowLast) {
  const Bytes png = EncodePng(Pattern(4, 3));
  auto texture = Texture2D::Decode(png, "pattern");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->name(), "pattern");
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->height(), 3);
  EXPECT_TRUE(texture->isReadable());
  EXPECT_EQ(texture->GetPixel(0, 2), Color32(255, 0, 0, 255));  // the file's top row
  EXPECT_EQ(texture->GetPixel(3, 0), Color32(0, 0, 255, 0));
  EXPECT_EQ(texture->GetPixel(1, 0).a, 170);
}

TEST(ImageDecodingTest, JpegDecodesOpaqueAndNearTheSource) {
  CapturedImage source = Pattern(16, 16);
  const Bytes jpeg = EncodeJpeg(source.width, source.height, source.rgba, 95);
  EXPECT_EQ(DetectImageFormat(jpeg), ImageFormat::Jpeg);
  auto texture = Texture2D::Decode(jpeg);
  ASSERT_EQ(texture->width(), 16);
  const Color32 bottom = texture->GetPixel(8, 0);
  EXPECT_LT(bottom.r, 40);
  EXPECT_GT(bottom.b, 200);
  EXPECT_EQ(bottom.a, 255);  // JPEG has no alpha
}

TEST(ImageDecodingTest, LoadImageReplacesTheContentOnlyWhenTheBytesAreWhole) {
  Texture2D texture(1, 1);
  texture.SetPixel(0, 0, Color32(9, 9, 9, 9));
  const std::string text = "not an image";
  EXPECT_FALSE(texture.LoadImage(AsBytes(text)));
  EXPECT_EQ(texture.width(), 1);
  EXPECT_EQ(texture.GetPixel(0, 0), Color32(9, 9, 9, 9));
  EXPECT_TRUE(texture.LoadImage(EncodePng(Pattern(2, 5))));
  EXPECT_EQ(texture.height(), 5);
  try {
    Texture2D::Decode(AsBytes(text));
    FAIL();
  } catch (const FormatException& e) {
    EXPECT_EQ(e.Message(), "The data is not a PNG or JPEG image.");
  }
}

TEST(ImageDecodingTest, BilinearReadsBlendNeighboursAndWrapByMode) {
  Texture2D texture(2, 1);
  texture.SetPixels32({Color32(0, 0, 0, 0), Color32(0, 0, 0, 255)});
  struct Case {
    TextureWrapMode mode;
    float u;
    float alpha;
  };
  const Case cases[] = {
      {TextureWrapMode::Clamp, 0.25f, 0.0f},   // the first texel's centre
      {TextureWrapMode::Clamp, 0.5f, 0.5f},    // half way between the two centres
      {TextureWrapMode::Clamp, 0.75f, 1.0f},
      {TextureWrapMode::Clamp, 1.5f, 1.0f},    // clamped to the edge
      {TextureWrapMode::Clamp, -3.0f, 0.0f},
      {TextureWrapMode::Repeat, 1.25f, 0.0f},  // one whole period on
      {TextureWrapMode::Repeat, 0.0f, 0.5f},   // between the last texel and the first again
      {TextureWrapMode::Mirror, 1.25f, 1.0f},  // the mirrored copy starts with the last texel
      {TextureWrapMode::MirrorOnce, -0.25f, 0.0f},
      {TextureWrapMode::MirrorOnce, 5.0f, 1.0f},
  };
  for (const Case& c : cases) {
    texture.wrapMode = c.mode;
    EXPECT_NEAR(texture.GetPixelBilinear(c.u, 0.5f).a, c.alpha, 1e-5f)
        << EnumToString(c.mode) << " at " << c.u;
  }
  EXPECT_EQ(texture.GetPixelBilinear(1e30f, 0.5f).a, texture.GetPixelBilinear(1e30f, 0.5f).a);  // no overflow
  texture.set_isReadable(false);
  EXPECT_THROW(texture.GetPixelBilinear(0.5f, 0.5f), InvalidOperationException);
}

TEST(ImageDecodingTest, HeadersClaimingHugeImagesAreRefusedBeforeAllocating) {
  Bytes png = EncodePng(Pattern(2, 2));
  // IHDR's width sits at bytes 16..19; 100000 wide passes libpng's own limit.
  png[16] = 0x00, png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0;
  EXPECT_THROW(DecodeImage(png), FormatException);
  CapturedImage source = Pattern(8, 8);
  Bytes jpeg = EncodeJpeg(8, 8, source.rgba);
  // The SOF0 marker's height and width follow its length and precision.
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 0x40, jpeg[i + 6] = 0x00, jpeg[i + 7] = 0x40, jpeg[i + 8] = 0x00;  // 16384 square
      break;
    }
  }
  try {
    DecodeImage(jpeg);
    FAIL();
  } catch (const FormatException& e) {
    EXPECT_NE(e.Message().find("too large"), std::string::npos) << e.Message();
  }
}

// Every mutated or cut copy either decodes to an image within the limits or
// is a FormatException; the sanitizers catch anything worse.
void Fuzz(const Bytes& original, std::uint32_t seed, int rounds) {
  Random random(static_cast<std::int32_t>(seed));
  int decoded = 0;
  int refused = 0;
  for (int round = 0; round < rounds; ++round) {
    Bytes bytes = original;
    switch (round % 4) {
      case 0:  // cut short
        bytes.resize(static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(bytes.size()))));
        break;
      case 1: {  // a few bytes changed anywhere
        const int changes = random.Range(1, 8);
        for (int i = 0; i < changes; ++i) {
          bytes[static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(bytes.size())))] =
              static_cast<std::uint8_t>(random.NextUInt());
        }
        break;
      }
      case 2: {  // bits flipped past the signature
        const int flips = random.Range(1, 4);
        for (int i = 0; i < flips; ++i) {
          const auto at = static_cast<std::size_t>(random.Range(8, static_cast<std::int32_t>(bytes.size())));
          bytes[at] ^= static_cast<std::uint8_t>(1u << random.Range(0, 8));
        }
        break;
      }
      default: {  // a run of bytes repeated or dropped
        const auto from = static_cast<std::size_t>(random.Range(2, static_cast<std::int32_t>(bytes.size())));
        const auto length = static_cast<std::size_t>(random.Range(1, 64));
        if (round % 8 == 3) {
          bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                      bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), from + length)));
        } else {
          Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), from + length)));
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(from), run.begin(), run.end());
        }
        break;
      }
    }
    try {
      DecodedImage image = DecodeImage(bytes);
      ASSERT_GT(image.width, 0);
      ASSERT_LE(static_cast<long long>(image.width) * image.height, kMaximumImagePixels);
      ASSERT_EQ(image.rgba.size(), std::size_t(image.width) * std::size_t(image.height) * 4);
      ++decoded;
    } catch (const FormatException&) {
      ++refused;
    }
  }
  EXPECT_EQ(decoded + refused, rounds);
  EXPECT_GT(refused, rounds / 4);  // the mutations do reach the decoder's checks
}

TEST(ImageDecodingTest, FuzzedPngBytesNeverCrash) { Fuzz(EncodePng(Pattern(24, 20)), 20240611u, 4000); }

TEST(ImageDecodingTest, FuzzedJpegBytesNeverCrash) {
  CapturedImage source = Pattern(24, 20);
  Fuzz(EncodeJpeg(source.width, source.height, source.rgba, 80), 7u, 4000);
}

}  // namespace
}  // namespace tv::platform::testing
