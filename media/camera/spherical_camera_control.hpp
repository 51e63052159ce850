// A camera rig: one camera below the rig's object (made as "main_camera" when
// there is none), placed directly or on a sphere round a pivot, optionally
// animated. Callers work out where it goes; the rig has no input, limits or
// smoothing of its own.
#pragma once

#include "framework/objects/framework_behaviour.hpp"
#include "media/camera/camera_proxies.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/camera.hpp"

namespace tv::media {

class SphericalCameraControl : public framework::FrameworkBehaviour,
                               public ISphericalCameraControlProxy,
                               public IAnimatableCameraProxy {
  TV_REFLECTABLE(SphericalCameraControl);

 public:
  static constexpr const char* kCameraObjectName = "main_camera";

  SphericalCameraControl() = default;

  void OnCreate() override;

  // Tags the camera's object "MainCamera".
  void MarkAsMain();
  // Adds an animator to the camera's object and drives that one.
  void MarkAsAnimatable();
  // These switch the feature off whatever the argument: the rig never renders with them.
  void SetHDREnabled(bool enabled);
  void SetMSAAEnabled(bool enabled);
  void SetOcclusionCullingEnabled(bool enabled);
  platform::DepthTextureMode depthTextureMode() const;
  void set_depthTextureMode(platform::DepthTextureMode mode);
  // The point on the sphere of that radius round the pivot from which one
  // looks along the direction at the pivot.
  static Vector3 CalculatePositionOnSphere(Vector3 pivotPosition, const Normal& lookAtDirection, float sphereRadius);

  platform::Animator* animator() const { return animator_.get(); }

  // ICameraProxy
  platform::Camera* cameraComponent() const override { return mainCamera_.get(); }
  // The rig's own pose, not the camera's.
  Vector3 cameraPosition() const override;
  Quaternion cameraRotation() const override;
  Angle cameraFieldOfView() const override;
  void CopyFromCamera(const platform::Camera& otherCamera) override;
  Vector3 WorldToViewportPoint(Vector3 worldSpace) const override;
  Vector3 ViewportToWorldPoint(Vector3 viewportSpace) const override;
  Vector3 WorldSpaceToLocalSpace(Vector3 worldSpace) const override;
  Vector3 LocalSpaceToWorldSpace(Vector3 localSpace) const override;
  Vector3 WorldSpaceToScreenSpace(Vector3 worldSpace) const override;
  Vector3 ScreenSpaceToWorldSpace(Vector3 screenSpace) const override;
  // Through Normal::FromNormalisedVector: a scaled camera may make these fail.
  Normal WorldSpaceToLocalSpace(const Normal& worldSpace) const override;
  Normal LocalSpaceToWorldSpace(const Normal& localSpace) const override;
  Ray ScreenPointToRay(Vector3 screenSpace) const override;

  // ICameraControlProxy / ISphericalCameraControlProxy
  void UpdateCamera(Vector3 position, Quaternion rotation) override;
  void UpdateCamera(Vector3 position, Quaternion rotation, Angle fieldOfView) override;
  void UpdateCamera(Vector3 pivotPosition, const Normal& lookAtDirection, float sphereRadius) override;
  void UpdateCamera(Vector3 pivotPosition, const Normal& lookAtDirection, float sphereRadius,
                    Angle fieldOfview) override;

  // IAnimatableCameraProxy: straight to the animator.
  void set_runtimeAnimatorController(const platform::AssetRef<platform::AnimatorController>& controller) override;
  void SetAnimationTrigger(int id) override;
  void SetAnimationValue(int id, bool value) override;
  void SetAnimationValue(int id, float value) override;
  void SetAnimationValue(int id, int value) override;

 private:
  platform::Camera& Cam() const;
  platform::Animator& Anim() const;

  platform::Ref<platform::Camera> mainCamera_;
  platform::Ref<platform::Animator> animator_;
};

}  // namespace tv::media
