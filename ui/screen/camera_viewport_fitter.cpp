/*
 * Projects the corners of a UI rectangle to the screen and sets a camera's viewport to the box
 * around them. OnStart checks the references once, and Refresh checks them again on each tick.
 */
#include "ui/screen/camera_viewport_fitter.hpp"

#include <algorithm>

#include "framework/maths/screen_size_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/uikit/rect_geometry.hpp"

namespace tv::ui {

TV_TYPE(CameraViewportFitter, platform::Behaviour, "Tarvolin.UI")
  TV_FIELD(rectTransform)
  TV_FIELD(canvas)
  TV_FIELD(targetCamera)
TV_TYPE_END

void CameraViewportFitter::OnStart() {
  if (rectTransform && targetCamera && canvas) {
    Refresh();
  } else {
    set_enabled(false);
  }
}

void CameraViewportFitter::Tick() { Refresh(); }

void CameraViewportFitter::Refresh() {
  platform::RectTransform* rect = rectTransform.get();
  platform::Camera* target = targetCamera.get();
  platform::Canvas* owner = canvas.get();
  // A reference destroyed after start: nothing left to fit.
  if (!rect || !target || !owner) return;
  // The corners are projected with the canvas's camera, not with targetCamera, whose viewport is
  // the result.
  const platform::Camera* canvasCamera = owner->worldCamera();
  platform::RectTransform::Corners corners;
  rect->GetWorldCorners(corners);
  // Reversed start values, so that corners on the screen replace both.
  platform::Vector2 min(1, 1);
  platform::Vector2 max(0, 0);
  target->set_rect(platform::Rect(min, max - min));
  const platform::Vector2 screen = framework::ScreenSizeHelper::ScreenResolution();
  for (const platform::Vector3& corner : corners) {
    platform::Vector2 point = platform::RectGeometry::WorldToScreenPoint(canvasCamera, corner);
    // Pixels become fractions of the screen: on a 1920 wide screen, corners at 480 and 1440 give
    // 0.25 and 0.75, hence a viewport 0.5 wide.
    point.x /= screen.x;
    point.y /= screen.y;
    min = platform::Vector2(std::min(min.x, point.x), std::min(min.y, point.y));
    max = platform::Vector2(std::max(max.x, point.x), std::max(max.y, point.y));
  }
  target->set_rect(platform::Rect(min, max - min));
}

}  // namespace tv::ui
