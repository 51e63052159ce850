// Screen metrics of the running device: the reported density, the assumed
// 5.5-inch diagonal when there is none, conversions and aspect ratios.
#include <gtest/gtest.h>

#include "framework/device/device_helper.hpp"
#include "framework/maths/screen_size_helper.hpp"
#include "platform/engine/engine.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework {
namespace {

using platform::Vector2;
using AspectRatio = ScreenSizeHelper::AspectRatio;

// Checks conversions between pixels and inches and the classification of aspect ratios against a
// configured screen. Each test first sets a resolution and density through the fixture, which
// restarts the engine, and then calls the static helpers, which take no screen argument and answer
// for that running device. A density below one is replaced by one derived from an assumed
// diagonal, and the conversions build on whichever density results.
class ScreenSizeHelperTest : public platform::testing::EngineFixture {
 protected:
  void UseScreen(int width, int height, float dpi) {
    Config().device.screen_width = width;
    Config().device.screen_height = height;
    Config().device.screen_dpi = dpi;
    // Follows the config writes, so that the new engine starts with these values.
    Restart();
  }
};

TEST_F(ScreenSizeHelperTest, WithoutADensityTheScreenIsTakenToBeFiveAndAHalfInches) {
  UseScreen(1080, 1920, 0);
  EXPECT_EQ(ScreenSizeHelper::ScreenResolution(), Vector2(1080, 1920));
  EXPECT_NEAR(ScreenSizeHelper::ScreenDpi(), 400.53f, 0.01f);  // a 2202.9-pixel diagonal over 5.5
  // Dividing the pixel diagonal by a density that was itself derived from 5.5 inches gives 5.5
  // back.
  EXPECT_NEAR(ScreenSizeHelper::PhysicalScreenSizeInInches(), 5.5f, 1e-5f);
  EXPECT_NEAR(ScreenSizeHelper::ConvertPixelsToInches(400.5f), 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(ScreenSizeHelper::ConvertInchesToPixels(2.0f), 2.0f * ScreenSizeHelper::ScreenDpi());
  // The device helper reports no size at all for the same screen.
  EXPECT_EQ(DeviceHelper::PhysicalScreenSize(), 0.0f);
}

TEST_F(ScreenSizeHelperTest, AReportedDensityOfOneOrMoreIsUsedAsItIs) {
  UseScreen(1080, 1920, 420);
  EXPECT_EQ(ScreenSizeHelper::ScreenDpi(), 420.0f);
  // The diagonal of 2202.9 pixels over 420 is about 5.245 inches.
  EXPECT_NEAR(ScreenSizeHelper::PhysicalScreenSizeInInches(), 5.245f, 1e-3f);
  // Both helpers measure the diagonal the same way.
  EXPECT_EQ(ScreenSizeHelper::PhysicalScreenSizeInInches(), DeviceHelper::PhysicalScreenSize());
  EXPECT_FLOAT_EQ(ScreenSizeHelper::ConvertPixelsToInches(840.0f), 2.0f);
  // Vectors are converted component by component: 420 / 420 = 1 and 840 / 420 = 2.
  EXPECT_EQ(ScreenSizeHelper::ConvertPixelsToInches(Vector2(420, 840)), Vector2(1, 2));
  EXPECT_EQ(ScreenSizeHelper::ConvertInchesToPixels(Vector2(0.5f, 2)), Vector2(210, 840));
  EXPECT_EQ(ScreenSizeHelper::ConvertInchesToPixels(1.5f), 630.0f);
}

TEST_F(ScreenSizeHelperTest, ADensityBelowOneCountsAsNone) {
  // Taken at face value, 0.5 would make this screen about 4406 inches across.
  UseScreen(1080, 1920, 0.5f);
  EXPECT_NEAR(ScreenSizeHelper::ScreenDpi(), 400.53f, 0.01f);
  EXPECT_NEAR(ScreenSizeHelper::PhysicalScreenSizeInInches(), ScreenSizeHelper::DefaultScreenSize, 1e-5f);
}

TEST_F(ScreenSizeHelperTest, AspectRatiosAreHeightOverWidth) {
  UseScreen(1080, 1920, 420);
  struct Case {
    int width, height;
    AspectRatio expected;
  };
  // The listed ratios belong to landscape sizes: 1536 / 2048 = 0.75, 1080 / 1920 = 0.5625 and 1200
  // / 1920 = 0.625. The same 16 by 9 screen held upright gives 1.78 and is unlisted, as are the
  // square and the ultra-wide screen.
  for (const Case& c : {Case{2048, 1536, AspectRatio::FourByThree}, Case{1920, 1080, AspectRatio::SixteenByNine},
                        Case{1920, 1200, AspectRatio::SixteenByTen}, Case{1080, 1920, AspectRatio::Unlisted},
                        Case{1000, 1000, AspectRatio::Unlisted}, Case{2560, 1080, AspectRatio::Unlisted}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    // Changed without a restart, so the ratio has to come from the current resolution.
    engine().Device().Screen().SetResolution(c.width, c.height);
    EXPECT_EQ(ScreenSizeHelper::CurrentAspectRatio(), c.expected);
  }
  // Pins the numeric value, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(AspectRatio::SixteenByTen), 3);
}

}  // namespace
}  // namespace tv::framework
