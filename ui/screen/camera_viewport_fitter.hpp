// Keeps a camera's viewport on the screen area of a UI rectangle, so a 3-D
// view can sit inside a panel. Refreshed every frame while enabled.
#pragma once

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

class CameraViewportFitter : public platform::Behaviour {
  TV_REFLECTABLE(CameraViewportFitter);

 public:
  CameraViewportFitter() = default;

  platform::Ref<platform::RectTransform> rectTransform;
  platform::Ref<platform::Canvas> canvas;
  platform::Ref<platform::Camera> targetCamera;

  void Refresh();

 protected:
  // Disables itself when any of the three references is missing.
  void OnStart() override;
  void Tick() override;
};

}  // namespace tv::ui
