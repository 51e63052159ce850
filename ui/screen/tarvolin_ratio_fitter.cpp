/*
 * Picks an aspect-ratio fitter's ratio by screen orientation when its mode asks for it.
 */
#include "ui/screen/tarvolin_ratio_fitter.hpp"

#include "framework/maths/screen_size_helper.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(TarvolinAspectRatioFitter, platform::AspectRatioFitter, "Tarvolin.UI")
  TV_FIELD(mode)
  TV_FIELD(portraitAspectRatio)
  TV_FIELD(landscapeAspectRatio)
TV_TYPE_END

bool TarvolinAspectRatioFitter::Landscape() {
  const platform::Vector2 resolution = framework::ScreenSizeHelper::ScreenResolution();
  // Equal sides give false, so a square screen uses the portrait ratio.
  return resolution.x > resolution.y;
}

void TarvolinAspectRatioFitter::Setup() {
  if (mode == Mode::Orientation) set_aspectRatio(Landscape() ? landscapeAspectRatio : portraitAspectRatio);
}

void TarvolinAspectRatioFitter::OnEnable() {
  // Set before the base is enabled, so the base never starts with the other orientation's ratio.
  Setup();
  platform::AspectRatioFitter::OnEnable();
}

}  // namespace tv::ui
