#include "app/startup/app_startup_initialiser.hpp"

#include "online/rest/command_session_manager.hpp"
#include "online/rest/rest_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::app {

TV_TYPE(AppStartupInitialiser, media::MediaStartupInitialiser, "Tarvolin")
TV_TYPE_END

void AppStartupInitialiser::OnInitialise() {
  MediaStartupInitialiser::OnInitialise();
  set_initialisationMarker("Online services");
  AcquireManager<online::RestManager>();
  // The job's own session (app/online) talks through it.
  AcquireManager<online::CommandSessionManager>();
  set_initialisationMarker("Online services acquired");
}

}  // namespace tv::app
