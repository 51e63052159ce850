#include "app/startup/app_startup_initialiser.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::app {

TV_TYPE(AppStartupInitialiser, media::MediaStartupInitialiser, "Tarvolin")
TV_TYPE_END

void AppStartupInitialiser::OnInitialise() {
  MediaStartupInitialiser::OnInitialise();
  set_initialisationMarker("Online services");
  set_initialisationMarker("Online services acquired");
}

}  // namespace tv::app
