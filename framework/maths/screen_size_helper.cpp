/*
 * Converts between pixels and inches and classifies the screen's shape, reading the current
 * engine's screen afresh at each call. ScreenDpi is the base of the conversions, and supplies an
 * estimate when the device reports no usable density.
 */
#include "framework/maths/screen_size_helper.hpp"

#include "framework/device/device_helper.hpp"
#include "platform/engine/engine.hpp"

namespace tv::framework {

TV_TYPE(ScreenSizeHelper, void, "Tarvolin")
TV_TYPE_END

namespace {

platform::Screen& CurrentScreen() { return platform::Engine::Current().Device().Screen(); }

float DiagonalPixels(platform::Vector2 resolution) {
  return DeviceHelper::ScreenDiagonalPixels(resolution.x, resolution.y);
}

}  // namespace

platform::Vector2 ScreenSizeHelper::ScreenResolution() {
  const platform::Screen& screen = CurrentScreen();
  return {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

float ScreenSizeHelper::ScreenDpi() {
  const float dpi = CurrentScreen().Dpi();
  // A density below 1, zero included, counts as unknown. The fallback takes the diagonal to be
  // DefaultScreenSize inches, so PhysicalScreenSizeInInches then comes back to that same size.
  if (dpi >= 1.0f) return dpi;
  return DiagonalPixels(ScreenResolution()) / DefaultScreenSize;
}

float ScreenSizeHelper::PhysicalScreenSizeInInches() { return DiagonalPixels(ScreenResolution()) / ScreenDpi(); }

float ScreenSizeHelper::ConvertPixelsToInches(float pixels) {
  // The diagonal cancels out, leaving pixels divided by the density: 320 pixels at 160 dpi are 2
  // inches.
  return pixels / DiagonalPixels(ScreenResolution()) * PhysicalScreenSizeInInches();
}

platform::Vector2 ScreenSizeHelper::ConvertPixelsToInches(platform::Vector2 pixels) {
  return {ConvertPixelsToInches(pixels.x), ConvertPixelsToInches(pixels.y)};
}

float ScreenSizeHelper::ConvertInchesToPixels(float inches) { return ScreenDpi() * inches; }

platform::Vector2 ScreenSizeHelper::ConvertInchesToPixels(platform::Vector2 inches) {
  const float dpi = ScreenDpi();
  return {inches.x * dpi, inches.y * dpi};
}

ScreenSizeHelper::AspectRatio ScreenSizeHelper::CurrentAspectRatio() {
  const platform::Screen& screen = CurrentScreen();
  // Height over width, so 1024 by 768 gives 0.75, 1920 by 1080 gives 0.5625 and 1280 by 800 gives
  // 0.625. The bands do not overlap, so their order is free. A portrait screen has a ratio above 1
  // and ends as Unlisted.
  const float ratio = static_cast<float>(screen.Height()) / static_cast<float>(screen.Width());
  if (ratio > 0.74f && ratio < 0.76f) return AspectRatio::FourByThree;
  if (ratio > 0.5525f && ratio < 0.5725f) return AspectRatio::SixteenByNine;
  if (ratio > 0.615f && ratio < 0.635f) return AspectRatio::SixteenByTen;
  return AspectRatio::Unlisted;
}

}  // namespace tv::framework
