#include "media/startup/register_types.hpp"

#include "media/audio/register_audio_types.hpp"
#include "media/capture/register_capture_types.hpp"
#include "media/keyboard/register_keyboard_types.hpp"
#include "media/meshes/register_mesh_types.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "media/touch/register_touch_types.hpp"
#include "platform/av/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterTouchTypes(r);
  // The platform's audio library, which this layer is the lowest to link.
  platform::av::RegisterTypes(r);
  RegisterAudioTypes(r);
  RegisterKeyboardTypes(r);
  RegisterCaptureTypes(r);
  RegisterMeshTypes(r);
  // Start-up
  r.Add<MediaStartupInitialiser>();
}

}  // namespace tv::media
