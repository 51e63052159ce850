#include "media/startup/register_types.hpp"

#include "media/camera/register_camera_types.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "media/timeline/register_timeline_types.hpp"
#include "platform/anim/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/uikit/register_types.hpp"

namespace tv::media {

void RegisterTypes(platform::TypeRegistry& r) {
  // The platform libraries this layer is the first to link.
  platform::uikit::RegisterTypes(r);
  platform::anim::RegisterTypes(r);
  // Timeline
  RegisterTimelineTypes(r);
  // Camera
  RegisterCameraTypes(r);
  // Start-up
  r.Add<MediaStartupInitialiser>();
}

}  // namespace tv::media
