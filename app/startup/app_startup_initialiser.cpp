/*
 * Extends the media layer's start-up with the UI manager, the online services and the job's own
 * managers, acquired one after another in a single OnInitialise, with markers naming the stage
 * reached.
 */
#include "app/startup/app_startup_initialiser.hpp"

#include "app/online/workout_advert_manager.hpp"
#include "app/online/workout_analytics.hpp"
#include "app/social/social_sign_in_manager.hpp"
#include "app/ui/app_ui_manager.hpp"
#include "online/rest/command_session_manager.hpp"
#include "online/rest/rest_manager.hpp"
#include "online/social/local_notification_manager.hpp"
#include "online/social/social_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::app {

TV_TYPE(AppStartupInitialiser, media::MediaStartupInitialiser, "Tarvolin")
TV_TYPE_END

void AppStartupInitialiser::OnInitialise() {
  MediaStartupInitialiser::OnInitialise();
  AcquireManager<AppUiManager>();
  set_initialisationMarker("Online services");
  AcquireManager<online::RestManager>();
  // The job's own session (app/online) talks through it.
  AcquireManager<online::CommandSessionManager>();
  AcquireManager<WorkoutAdvertManager>();
  AcquireManager<WorkoutAnalyticsManager>();
  AcquireManager<WorkoutExperimentManager>();
  AcquireManager<online::SocialManager>();
  AcquireManager<online::LocalNotificationManager>();
  set_initialisationMarker("Online services acquired");
  set_initialisationMarker("Social sign-in");
  // Comes last because its OnInitialise acquires the social and local-notification managers, both
  // of which have been requested by this point.
  AcquireManager<SocialSignInManager>();
}

}  // namespace tv::app
