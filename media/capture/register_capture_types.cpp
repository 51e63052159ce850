/*
 * Adds the screenshot manager, this folder's one reflected type, to the given registry.
 */
#include "media/capture/register_capture_types.hpp"

#include "media/capture/screen_capture_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterCaptureTypes(platform::TypeRegistry& r) { r.Add<ScreenCaptureManager>(); }

}  // namespace tv::media
