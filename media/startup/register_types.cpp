#include "media/startup/register_types.hpp"

#include "media/startup/media_startup_initialiser.hpp"
#include "media/touch/register_touch_types.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterTouchTypes(r);
  // Start-up
  r.Add<MediaStartupInitialiser>();
}

}  // namespace tv::media
