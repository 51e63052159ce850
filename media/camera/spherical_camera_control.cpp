/*
 * Drives a camera rig through two objects. The rig's own transform carries the pose that
 * UpdateCamera writes and that cameraPosition and cameraRotation read, while lens settings and
 * space conversions go through Cam() to the camera that OnCreate found or made. OnCreate must
 * therefore run before anything that uses Cam(). Animation calls go through Anim(), which throws
 * until an animator was found beside the camera or MarkAsAnimatable has added one.
 */
#include "media/camera/spherical_camera_control.hpp"

#include "framework/root/hierarchy_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::media {

TV_TYPE(tv::media::ICameraProxy, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END
TV_TYPE(tv::media::ICameraControlProxy, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END
TV_TYPE(tv::media::ISphericalCameraControlProxy, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END
TV_TYPE(tv::media::IAnimatableCameraProxy, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(tv::media::SphericalCameraControl, tv::framework::FrameworkBehaviour, "Tarvolin",
        TV_INTERFACES(tv::media::ISphericalCameraControlProxy, tv::media::ICameraControlProxy,
                      tv::media::ICameraProxy, tv::framework::IProxy, tv::media::IAnimatableCameraProxy))
TV_TYPE_END

void SphericalCameraControl::OnCreate() {
  FrameworkBehaviour::OnCreate();
  if (auto* found = GetComponentInChildren<platform::Camera>(true)) {
    mainCamera_ = platform::Ref<platform::Camera>(found);
    // Looked for on the camera's own object, the same place where MarkAsAnimatable adds one. A
    // camera without an animator leaves the rig not animated.
    animator_ = platform::Ref<platform::Animator>(found->GetComponent<platform::Animator>());
    return;
  }
  // The new object hangs below the rig, so the camera follows the pose written to the rig's
  // transform. It starts without an animator.
  platform::SceneObject& child = framework::HierarchyHelper::CreateSceneObject(kCameraObjectName, &transform());
  mainCamera_ = platform::Ref<platform::Camera>(child.AddComponent<platform::Camera>());
}

// Needs the reference that OnCreate fills. Callers who must cope with a rig that has no camera yet
// can test cameraComponent() instead.
platform::Camera& SphericalCameraControl::Cam() const { return *mainCamera_; }

platform::Animator& SphericalCameraControl::Anim() const {
  // Before MarkAsAnimatable there is nothing to pass to.
  if (!animator_) throw tv::NullReferenceException("The camera rig has no animator.");
  return *animator_;
}

void SphericalCameraControl::MarkAsMain() { Cam().sceneObject().set_tag("MainCamera"); }

void SphericalCameraControl::MarkAsAnimatable() {
  animator_ = platform::Ref<platform::Animator>(Cam().sceneObject().AddComponent<platform::Animator>());
}

void SphericalCameraControl::SetHDREnabled(bool) { Cam().set_allowHDR(false); }
void SphericalCameraControl::SetMSAAEnabled(bool) { Cam().set_allowMSAA(false); }
void SphericalCameraControl::SetOcclusionCullingEnabled(bool) { Cam().set_useOcclusionCulling(false); }

platform::DepthTextureMode SphericalCameraControl::depthTextureMode() const { return Cam().depthTextureMode(); }
void SphericalCameraControl::set_depthTextureMode(platform::DepthTextureMode mode) { Cam().set_depthTextureMode(mode); }

Vector3 SphericalCameraControl::CalculatePositionOnSphere(Vector3 pivotPosition, const Normal& lookAtDirection,
                                                          float sphereRadius) {
  // Steps back from the pivot against the view direction. Pivot (0, 1, 0), direction (0, 0, 1) and
  // radius 5 give (0, 1, -5), from where the pivot lies straight ahead.
  return pivotPosition - lookAtDirection * sphereRadius;
}

// A camera found below the rig may have an offset of its own, so this can differ from the origin
// used by WorldSpaceToLocalSpace, which is the camera's transform.
Vector3 SphericalCameraControl::cameraPosition() const { return transform().position(); }
Quaternion SphericalCameraControl::cameraRotation() const { return transform().rotation(); }
// This Angle constructor takes radians while the camera answers in degrees: 60 becomes about
// 1.0472.
Angle SphericalCameraControl::cameraFieldOfView() const { return Angle(Cam().fieldOfView() * 0.017453292f); }

// Takes over position, rotation and field of view, and no other setting. The pose goes to the rig,
// so the two views coincide only when the rig's camera has no offset or rotation relative to the
// rig.
void SphericalCameraControl::CopyFromCamera(const platform::Camera& otherCamera) {
  UpdateCamera(otherCamera.transform().position(), otherCamera.transform().rotation(),
               Angle::FromDegrees(otherCamera.fieldOfView()));
}

Vector3 SphericalCameraControl::WorldToViewportPoint(Vector3 worldSpace) const {
  return Cam().WorldToViewportPoint(worldSpace);
}
Vector3 SphericalCameraControl::ViewportToWorldPoint(Vector3 viewportSpace) const {
  return Cam().ViewportToWorldPoint(viewportSpace);
}
Vector3 SphericalCameraControl::WorldSpaceToLocalSpace(Vector3 worldSpace) const {
  return Cam().transform().InverseTransformPoint(worldSpace);
}
Vector3 SphericalCameraControl::LocalSpaceToWorldSpace(Vector3 localSpace) const {
  return Cam().transform().TransformPoint(localSpace);
}
Vector3 SphericalCameraControl::WorldSpaceToScreenSpace(Vector3 worldSpace) const {
  return Cam().WorldToScreenPoint(worldSpace);
}
Vector3 SphericalCameraControl::ScreenSpaceToWorldSpace(Vector3 screenSpace) const {
  return Cam().ScreenToWorldPoint(screenSpace);
}
Normal SphericalCameraControl::WorldSpaceToLocalSpace(const Normal& worldSpace) const {
  // The vector transform leaves out the camera's position, which a direction must not pick up; the
  // point transform used for the Vector3 overload would shift it.
  return Normal::FromNormalisedVector(Cam().transform().InverseTransformVector(worldSpace.ToVector3()));
}
Normal SphericalCameraControl::LocalSpaceToWorldSpace(const Normal& localSpace) const {
  return Normal::FromNormalisedVector(Cam().transform().TransformVector(localSpace.ToVector3()));
}
Ray SphericalCameraControl::ScreenPointToRay(Vector3 screenSpace) const {
  // Only the pixel position is passed on; a depth in z, such as WorldSpaceToScreenSpace may have
  // filled in, is replaced by 0.
  return Cam().ScreenPointToRay(Vector3(screenSpace.x, screenSpace.y, 0));
}

void SphericalCameraControl::UpdateCamera(Vector3 position, Quaternion rotation) {
  transform().set_position(position);
  transform().set_rotation(rotation);
}

void SphericalCameraControl::UpdateCamera(Vector3 position, Quaternion rotation, Angle fieldOfView) {
  UpdateCamera(position, rotation);
  Cam().set_fieldOfView(fieldOfView.ToDegrees());
}

void SphericalCameraControl::UpdateCamera(Vector3 pivotPosition, const Normal& lookAtDirection, float sphereRadius) {
  // World up fixes the roll and keeps the horizon level. For a direction straight up or down, that
  // reference is parallel to the view and no longer determines the roll.
  transform().set_rotation(Quaternion::LookRotation(lookAtDirection.ToVector3(), Vector3::up));
  transform().set_position(CalculatePositionOnSphere(pivotPosition, lookAtDirection, sphereRadius));
}

void SphericalCameraControl::UpdateCamera(Vector3 pivotPosition, const Normal& lookAtDirection, float sphereRadius,
                                          Angle fieldOfview) {
  // Position and rotation depend on the arguments alone, not on the field of view, so the lens can
  // be set afterwards.
  UpdateCamera(pivotPosition, lookAtDirection, sphereRadius);
  Cam().set_fieldOfView(fieldOfview.ToDegrees());
}

void SphericalCameraControl::set_runtimeAnimatorController(
    const platform::AssetRef<platform::AnimatorController>& controller) {
  Anim().set_runtimeAnimatorController(controller);
}
// The ids go to the animator as they are, so they must be ids of its current controller's
// parameters.
void SphericalCameraControl::SetAnimationTrigger(int id) { Anim().SetTrigger(id); }
void SphericalCameraControl::SetAnimationValue(int id, bool value) { Anim().SetBool(id, value); }
void SphericalCameraControl::SetAnimationValue(int id, float value) { Anim().SetFloat(id, value); }
void SphericalCameraControl::SetAnimationValue(int id, int value) { Anim().SetInteger(id, value); }

}  // namespace tv::media
