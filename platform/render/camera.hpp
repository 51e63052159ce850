// A camera: a behaviour whose object's pose is the eye. Headless there is no
// drawing; what the game needs is the projection maths, so rays through screen
// points (touches) are exact. The view covers the whole device screen.
#pragma once

#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class Camera : public Behaviour {
  TV_REFLECTABLE(Camera);

 public:
  Camera() = default;

  // Vertical field of view in degrees.
  float fieldOfView() const { return fieldOfView_; }
  void set_fieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return nearClipPlane_; }
  void set_nearClipPlane(float distance) { nearClipPlane_ = distance; }
  float farClipPlane() const { return farClipPlane_; }
  void set_farClipPlane(float distance) { farClipPlane_ = distance; }
  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool value) { orthographic_ = value; }
  // Half the view's height in world units, when orthographic.
  float orthographicSize() const { return orthographicSize_; }
  void set_orthographicSize(float value) { orthographicSize_ = value; }

  // The screen of the running engine, in pixels (0 without an engine).
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height; 1 for an empty screen.
  float aspect() const;

  // The ray from the near plane through a screen point (pixels, origin at the
  // bottom left; z is ignored) in world space.
  Ray ScreenPointToRay(Vector3 position) const;
  Ray ScreenPointToRay(Vector2 position) const { return ScreenPointToRay(Vector3(position.x, position.y, 0)); }

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();

 private:
  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
};

}  // namespace tv::platform
