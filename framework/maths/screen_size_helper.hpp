// Screen metrics of the running engine's device in pixels and inches. When the
// device reports no usable density (below 1 dpi) the screen is taken to be
// DefaultScreenSize inches across the diagonal. Main thread only.
#pragma once

#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

class ScreenSizeHelper {
  TV_REFLECTABLE(ScreenSizeHelper);

 public:
  // The height over the width, so every screen taller than wide is Unlisted.
  enum class AspectRatio { Unlisted = 0, FourByThree = 1, SixteenByNine = 2, SixteenByTen = 3 };
  TV_NESTED_ENUM(AspectRatio, Unlisted, FourByThree, SixteenByNine, SixteenByTen)

  static constexpr float DefaultScreenSize = 5.5f;

  ScreenSizeHelper() = default;

  static platform::Vector2 ScreenResolution();
  static float ScreenDpi();
  static float PhysicalScreenSizeInInches();
  static float ConvertPixelsToInches(float pixels);
  static platform::Vector2 ConvertPixelsToInches(platform::Vector2 pixels);
  static float ConvertInchesToPixels(float inches);
  static platform::Vector2 ConvertInchesToPixels(platform::Vector2 inches);
  static AspectRatio CurrentAspectRatio();
};

}  // namespace tv::framework
