// Facts about the device for analytics and screen-size decisions, read from
// the running engine's device. Main thread only.
#pragma once

#include <string>

#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/boxed.hpp"

namespace tv::framework {

class DeviceHelper {
 public:
  DeviceHelper() = delete;

  // Diagonal in inches from which a screen counts as a tablet.
  static constexpr float MaximumPhoneScreenSize = 6.5f;

  static std::string Platform() { return "Android"; }
  // The diagonal in inches: the pixel diagonal over the density; 0 when the
  // device reports no density.
  static float PhysicalScreenSize();
  static bool IsTablet();
  static float ScreenDpi();
  static float PointDpi() { return 160.0f; }
  static bool IsIPhoneX() { return false; }

  // The device facts sent with the first-launch event, in this order:
  // "Platform", "Model", "BatteryStatus" (the status name), "BatteryLevel"
  // (float), "ScreenSize" (float), "Tablet" (bool), "ScreenWidth",
  // "ScreenHeight" (int), "ScreenSafeWidth", "ScreenSafeHeight" (float).
  static platform::OrderedMap<std::string, platform::Boxed> Data();

  // The diagonal of a screen of that size and density (0 without a density).
  static float ScreenDiagonalInches(int width, int height, float dpi);
  // The diagonal in pixels: the length of the vector (width, height). Every
  // screen-size figure of the framework starts from this one computation.
  static float ScreenDiagonalPixels(float width, float height);
};

}  // namespace tv::framework
