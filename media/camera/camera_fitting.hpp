// Keeping a camera's horizontal extent whatever the screen's aspect: a
// horizontal field of view for a perspective camera, a horizontal half-size
// for an orthographic one. Each needs a camera on its own object (without one
// it disables itself) and refits when enabled and then every frame.
#pragma once

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/camera.hpp"

namespace tv::media {

class HorizontalFov : public platform::Behaviour {
  TV_REFLECTABLE(HorizontalFov);

 public:
  HorizontalFov() = default;

  // The vertical field of view whose horizontal counterpart at the camera's
  // aspect is `fieldOfView`.
  void Refresh();

  platform::Ref<platform::Camera> targetCamera;
  float fieldOfView = 45;  // horizontal, degrees

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void Tick() override;
};

class HorizontalSize : public platform::Behaviour {
  TV_REFLECTABLE(HorizontalSize);

 public:
  HorizontalSize() = default;

  // The orthographic size (vertical half-extent) whose horizontal half-extent is `size`.
  void Refresh();

  platform::Ref<platform::Camera> targetCamera;
  float size = 5;  // horizontal half-extent, world units

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void Tick() override;
};

}  // namespace tv::media
