// Frame capture: only at the end of a frame, at the screen's size, noting the
// frame; PNG round trips through libpng and bad bytes are refused.
#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class FrameCaptureTest : public EngineFixture {};

TEST_F(FrameCaptureTest, CaptureIsRefusedOutsideTheEndOfTheFrame) {
  Boot();
  // The engine is booted but no frame is in its end phase, so a capture made directly from the
  // test is out of turn.
  EXPECT_THROW(FrameCapture::CaptureScreenshot(), InvalidOperationException);
}

TEST_F(FrameCaptureTest, AnEndOfFrameCaptureHasTheScreensSizeAndFrame) {
  Boot();
  Device().Screen().SetResolution(64, 32);
  CapturedImage image;
  // The hook runs in both frames and overwrites the image, so what remains after Step(2) is the
  // capture of frame 2.
  engine().AddPhaseHook(Phase::EndOfFrame, [&] { image = FrameCapture::CaptureScreenshot(); });
  Step(2);
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 32);
  EXPECT_EQ(image.frame, 2);
  ASSERT_EQ(image.rgba.size(), 64u * 32u * 4u);
  // Nothing is drawn in this scene, so the first pixel holds the clear colour, with full alpha.
  EXPECT_EQ(image.rgba[0], FrameCapture::kClear[0]);
  EXPECT_EQ(image.rgba[3], 255);
}

TEST_F(FrameCaptureTest, PngRoundTripsAndOnlyPngDecodes) {
  CapturedImage image;
  image.width = 3;
  image.height = 2;
  // 3 * 2 pixels of 4 bytes make 24 values, 0 to 230 in tens. They are all different, so swapped
  // rows or channels would show in the comparison.
  for (int i = 0; i < 24; ++i) image.rgba.push_back(std::uint8_t(i * 10));
  const Bytes png = EncodePng(image);
  EXPECT_TRUE(IsPng(png));
  const CapturedImage back = DecodePng(png);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, image.rgba);

  const Bytes jpegStart = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'};
  EXPECT_FALSE(IsPng(jpegStart));
  EXPECT_THROW(DecodePng(jpegStart), FormatException);
  // Twenty bytes keep the 8-byte signature but end inside the header chunk, so the decoder has to
  // notice the missing data itself.
  Bytes truncated(png.begin(), png.begin() + 20);
  EXPECT_THROW(DecodePng(truncated), FormatException);
  // 23 bytes no longer match 3 * 2 * 4. The encoder must check the size first, or it would read
  // past the end of the buffer.
  image.rgba.pop_back();
  EXPECT_THROW(EncodePng(image), ArgumentException);
}

}  // namespace
}  // namespace tv::platform::testing
