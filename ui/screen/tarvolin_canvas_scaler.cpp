/*
 * Chooses a canvas scaler's reference resolution from its mode and the screen's orientation.
 */
#include "ui/screen/tarvolin_canvas_scaler.hpp"

#include "framework/maths/screen_size_helper.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(TarvolinCanvasScaler, platform::CanvasScaler, "Tarvolin.UI")
  TV_FIELD(mode)
TV_TYPE_END

bool TarvolinCanvasScaler::Landscape() {
  const platform::Vector2 resolution = framework::ScreenSizeHelper::ScreenResolution();
  // A square screen counts as portrait.
  return resolution.x > resolution.y;
}

void TarvolinCanvasScaler::OnEnable() {
  // Runs before the base class is enabled, so the base starts with the chosen settings.
  Setup();
  platform::CanvasScaler::OnEnable();
}

void TarvolinCanvasScaler::Setup() {
  switch (mode) {
    case Mode::Auto1080p: SetupAuto(1920, 1080); break;
    case Mode::Auto1440p: SetupAuto(2560, 1440); break;
    // Leaves the authored scaler settings alone.
    case Mode::Default: break;
  }
}

void TarvolinCanvasScaler::SetupAuto(float width, float height) {
  set_screenMatchMode(platform::ScreenMatchMode::Expand);
  set_uiScaleMode(platform::ScaleMode::ScaleWithScreenSize);
  // On a 1080 by 1920 screen, Auto1080p passes 1920 and 1080 and the reference becomes 1080 by
  // 1920.
  set_referenceResolution(Landscape() ? platform::Vector2(width, height) : platform::Vector2(height, width));
}

}  // namespace tv::ui
