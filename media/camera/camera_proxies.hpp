// What callers see of a camera rig: the camera itself and its space
// conversions, placing it directly, placing it on a sphere round a pivot, and
// driving an animator on it.
#pragma once

#include "framework/controllers/controller.hpp"
#include "framework/maths/angle.hpp"
#include "framework/maths/normal.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::platform {
// Forward declarations are enough here, because the interfaces name these types only through
// pointers and references.
class Camera;
class AnimatorController;
template <class T>
class AssetRef;
}  // namespace tv::platform

namespace tv::media {

using framework::Angle;
using framework::Normal;
using platform::Quaternion;
using platform::Ray;
using platform::Vector3;

// IProxy is a virtual base here and in IAnimatableCameraProxy, so a class implementing both holds
// one IProxy and converts to it without ambiguity.
class ICameraProxy : public virtual framework::IProxy {
  TV_REFLECTABLE(ICameraProxy);

 public:
  virtual platform::Camera* cameraComponent() const = 0;
  virtual Vector3 cameraPosition() const = 0;
  virtual Quaternion cameraRotation() const = 0;
  virtual Angle cameraFieldOfView() const = 0;
  virtual void CopyFromCamera(const platform::Camera& otherCamera) = 0;
  virtual Vector3 WorldToViewportPoint(Vector3 worldSpace) const = 0;
  virtual Vector3 ViewportToWorldPoint(Vector3 viewportSpace) const = 0;
  virtual Vector3 WorldSpaceToLocalSpace(Vector3 worldSpace) const = 0;
  virtual Vector3 LocalSpaceToWorldSpace(Vector3 localSpace) const = 0;
  virtual Vector3 WorldSpaceToScreenSpace(Vector3 worldSpace) const = 0;
  virtual Vector3 ScreenSpaceToWorldSpace(Vector3 screenSpace) const = 0;
  // The argument's type decides the conversion: SphericalCameraControl treats a Vector3 as a
  // point, where the camera's position counts, and a Normal as a direction, where it does not.
  virtual Normal WorldSpaceToLocalSpace(const Normal& worldSpace) const = 0;
  virtual Normal LocalSpaceToWorldSpace(const Normal& localSpace) const = 0;
  virtual Ray ScreenPointToRay(Vector3 screenSpace) const = 0;
};

class ICameraControlProxy : public ICameraProxy {
  TV_REFLECTABLE(ICameraControlProxy);

 public:
  // Leaves the field of view as it was; the overload with an Angle sets it too.
  virtual void UpdateCamera(Vector3 position, Quaternion rotation) = 0;
  virtual void UpdateCamera(Vector3 position, Quaternion rotation, Angle fieldOfView) = 0;
};

// The using declaration keeps the inherited pose overloads visible. Without it the sphere
// overloads declared here would hide them from callers holding this interface.
class ISphericalCameraControlProxy : public ICameraControlProxy {
  TV_REFLECTABLE(ISphericalCameraControlProxy);

 public:
  using ICameraControlProxy::UpdateCamera;
  // The direction runs from the camera to the pivot, not outward from the pivot.
  virtual void UpdateCamera(Vector3 pivotPosition, const Normal& lookAtDirection, float sphereRadius) = 0;
  virtual void UpdateCamera(Vector3 pivotPosition, const Normal& lookAtDirection, float sphereRadius,
                            Angle fieldOfview) = 0;
};

class IAnimatableCameraProxy : public virtual framework::IProxy {
  TV_REFLECTABLE(IAnimatableCameraProxy);

 public:
  virtual void set_runtimeAnimatorController(const platform::AssetRef<platform::AnimatorController>& controller) = 0;
  virtual void SetAnimationTrigger(int id) = 0;
  // The value's type picks the kind of animator parameter: true sets a bool, 1 an integer and 1.0f
  // a float. A plain 1.0 is a double and is ambiguous among the three.
  virtual void SetAnimationValue(int id, bool value) = 0;
  virtual void SetAnimationValue(int id, float value) = 0;
  virtual void SetAnimationValue(int id, int value) = 0;
};

}  // namespace tv::media
