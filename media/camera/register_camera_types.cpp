/*
 * Adds the camera proxy interfaces, the spherical rig that implements them and the two fitting
 * components to the registry it is given.
 */
#include "media/camera/register_camera_types.hpp"

#include "media/camera/camera_fitting.hpp"
#include "media/camera/camera_proxies.hpp"
#include "media/camera/spherical_camera_control.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterCameraTypes(platform::TypeRegistry& r) {
  r.Add<ICameraProxy>();
  r.Add<ICameraControlProxy>();
  r.Add<ISphericalCameraControlProxy>();
  r.Add<IAnimatableCameraProxy>();
  r.Add<SphericalCameraControl>();
  r.Add<HorizontalFov>();
  r.Add<HorizontalSize>();
}

}  // namespace tv::media
