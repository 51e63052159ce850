/*
 * Derives a camera's vertical extent from a wanted horizontal one and the current pixel size. Both
 * components look their camera up once, in OnCreate. OnEnable and Tick share Refresh, which reads
 * the pixel size anew, so a resized screen is picked up at the next tick.
 */
#include "media/camera/camera_fitting.hpp"

#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::media {

TV_TYPE(tv::media::HorizontalFov, tv::platform::Behaviour, "Tarvolin")
  TV_FIELD(targetCamera)
  TV_FIELD(fieldOfView)
TV_TYPE_END

TV_TYPE(tv::media::HorizontalSize, tv::platform::Behaviour, "Tarvolin")
  TV_FIELD(targetCamera)
  TV_FIELD(size)
TV_TYPE_END

void HorizontalFov::OnCreate() {
  targetCamera = platform::Ref<platform::Camera>(GetComponent<platform::Camera>());
  if (!targetCamera) set_enabled(false);
}

void HorizontalFov::OnEnable() { Refresh(); }
void HorizontalFov::Tick() { Refresh(); }

void HorizontalFov::Refresh() {
  platform::Camera* camera = targetCamera.get();
  if (!camera) return;
  const float w = float(camera->pixelWidth());
  const float h = float(camera->pixelHeight());
  // A screen of no size has no aspect to fit.
  if (!(w > 0 && h > 0)) return;
  // Whole sides serve instead of halves, since the factor cancels. For 90 degrees on 1920 x 1080
  // the ratio is 0.5625, its arctangent about 29.36 degrees, and the result about 58.7.
  const float vertical = 2 * std::atan(h / (w / std::tan(fieldOfView * 0.5f * 0.017453292f))) * 57.29578f;
  camera->set_fieldOfView(vertical);
}

void HorizontalSize::OnCreate() {
  targetCamera = platform::Ref<platform::Camera>(GetComponent<platform::Camera>());
  if (!targetCamera) set_enabled(false);
}

void HorizontalSize::OnEnable() { Refresh(); }
void HorizontalSize::Tick() { Refresh(); }

void HorizontalSize::Refresh() {
  platform::Camera* camera = targetCamera.get();
  if (!camera) return;
  const float w = float(camera->pixelWidth());
  const float h = float(camera->pixelHeight());
  if (!(w > 0 && h > 0)) return;
  // A size of 5 on 1920 x 1080 gives 2.8125.
  camera->set_orthographicSize(size * h / w);
}

}  // namespace tv::media
