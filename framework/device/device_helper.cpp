/*
 * Turns the screen's pixel size and density into inches, decides from that what counts as a
 * tablet, and gathers the device facts. Nothing is kept between calls: each screen figure is read
 * again from the running engine's device, so it needs a current engine.
 */
#include "framework/device/device_helper.hpp"

#include <limits>

#include "platform/core/maths/vector.hpp"
#include "platform/engine/engine.hpp"

namespace tv::framework {
namespace {

platform::DeviceServices& Device() { return platform::Engine::Current().Device(); }

}  // namespace

float DeviceHelper::ScreenDiagonalInches(int width, int height, float dpi) {
  // Written as a negated comparison so that NaN also returns 0, as zero and negative densities do;
  // none of them reaches the division.
  if (!(dpi > std::numeric_limits<float>::denorm_min())) return 0.0f;
  // For example, 1080 by 1920 pixels give a diagonal of about 2203; at 400 dpi that is about 5.5
  // inches.
  return ScreenDiagonalPixels(static_cast<float>(width), static_cast<float>(height)) / dpi;
}

float DeviceHelper::ScreenDiagonalPixels(float width, float height) {
  return platform::Vector2(width, height).magnitude();
}

float DeviceHelper::PhysicalScreenSize() {
  platform::Screen& screen = Device().Screen();
  return ScreenDiagonalInches(screen.Width(), screen.Height(), screen.Dpi());
}

// The limit itself counts as a tablet. Without a density the size is 0, so the device counts as a
// phone.
bool DeviceHelper::IsTablet() { return PhysicalScreenSize() >= MaximumPhoneScreenSize; }

float DeviceHelper::ScreenDpi() { return Device().Screen().Dpi(); }

platform::OrderedMap<std::string, platform::Boxed> DeviceHelper::Data() {
  platform::DeviceServices& device = Device();
  platform::Screen& screen = device.Screen();
  const float screenSize = PhysicalScreenSize();
  const platform::ScreenRect safeArea = screen.SafeArea();
  platform::OrderedMap<std::string, platform::Boxed> data;
  data.Add("Platform", Platform());
  data.Add("Model", device.Info().Model());
  data.Add("BatteryStatus", std::string(platform::ToString(device.Info().BatteryStatus())));
  data.Add("BatteryLevel", device.Info().BatteryLevel());
  data.Add("ScreenSize", screenSize);
  // The same test as IsTablet, made on the size stored above so that both entries rest on one
  // reading.
  data.Add("Tablet", screenSize >= MaximumPhoneScreenSize);
  data.Add("ScreenWidth", screen.Width());
  data.Add("ScreenHeight", screen.Height());
  data.Add("ScreenSafeWidth", safeArea.width);
  data.Add("ScreenSafeHeight", safeArea.height);
  return data;
}

}  // namespace tv::framework
