/*
 * Remembers the camera's size at start and blends the orthographic size linearly, one step per
 * frame. Zoom does nothing without a camera; otherwise it starts a routine that takes the size at
 * that moment as its origin.
 */
#include "game/effects/camera_controller.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/render/camera.hpp"

namespace tv::game {

TV_TYPE(CameraController, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(thisCamera)
TV_TYPE_END

CameraController::CameraController() = default;
CameraController::~CameraController() = default;

void CameraController::OnStart() {
  if (platform::Camera* camera = thisCamera.get()) startSize = camera->orthographicSize();
}

void CameraController::Zoom(float endSize) {
  if (!thisCamera) return;
  StartRoutine(ZoomRoutine(endSize));
}

platform::StepRoutine CameraController::ZoomRoutine(float endSize) {
  const float initialSize = thisCamera ? thisCamera->orthographicSize() : endSize;
  float elapsed = 0;
  while (elapsed < kZoomSeconds) {
    elapsed += platform::Time::DeltaTime();
    // Capped because the last frame usually overshoots: 0.80 s of 0.75 s would give about 1.07 and
    // carry the size past endSize.
    const float blend = std::min(elapsed / kZoomSeconds, 1.0f);
    // The handle is read again each frame, as the camera may be destroyed between two yields.
    if (platform::Camera* camera = thisCamera.get()) camera->set_orthographicSize(initialSize + (endSize - initialSize) * blend);
    co_yield platform::NextFrame{};
  }
  if (endSize > startSize) {
    if (platform::Camera* camera = thisCamera.get()) camera->set_orthographicSize(endSize);
  }
}

}  // namespace tv::game
