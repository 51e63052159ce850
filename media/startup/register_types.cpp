/*
 * Fills one registry with what the media layer needs: the platform's av, uikit and anim types
 * first, then each media area through its own register function, and last the start-up
 * initialiser, added here directly. The same reference goes through every call, so all the types
 * land in the registry the caller passed.
 */
#include "media/startup/register_types.hpp"

#include "media/audio/register_audio_types.hpp"
#include "media/camera/register_camera_types.hpp"
#include "media/capture/register_capture_types.hpp"
#include "media/keyboard/register_keyboard_types.hpp"
#include "media/meshes/register_mesh_types.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "media/timeline/register_timeline_types.hpp"
#include "media/touch/register_touch_types.hpp"
#include "platform/anim/register_types.hpp"
#include "platform/av/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/uikit/register_types.hpp"

namespace tv::media {

void RegisterTypes(platform::TypeRegistry& r) {
  // The platform libraries this layer is the first to link.
  platform::av::RegisterTypes(r);
  platform::uikit::RegisterTypes(r);
  platform::anim::RegisterTypes(r);
  RegisterTouchTypes(r);
  RegisterAudioTypes(r);
  RegisterKeyboardTypes(r);
  RegisterCaptureTypes(r);
  RegisterTimelineTypes(r);
  RegisterCameraTypes(r);
  RegisterMeshTypes(r);
  // Start-up
  r.Add<MediaStartupInitialiser>();
}

}  // namespace tv::media
