// The road camera: its authored orthographic size and the zoom the road's
// controller asks for at crossroads.
#pragma once

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {
class Camera;
}

namespace tv::game {

class CameraController : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(CameraController);

 public:
  // How long a zoom takes, in game seconds.
  static constexpr float kZoomSeconds = 0.75f;

  CameraController();
  ~CameraController() override;

  // Authored: an orthographic camera.
  platform::Ref<platform::Camera> thisCamera;
  // The camera's authored size, read at start.
  float startSize = 0;

  // Blends the size from the current one to `endSize` over kZoomSeconds. A
  // zoom started while another runs runs alongside it; the later writes last.
  void Zoom(float endSize);

 protected:
  void OnStart() override;

 private:
  platform::StepRoutine ZoomRoutine(float endSize);
};

}  // namespace tv::game
