#include "app/startup/register_types.hpp"

#include "app/social/social_sign_in_manager.hpp"
#include "app/online/workout_advert_manager.hpp"
#include "app/online/workout_analytics.hpp"
#include "app/startup/app_startup_initialiser.hpp"
#include "app/ui/app_ui_manager.hpp"
#include "app/ui/register_demo_types.hpp"
#include "framework/startup/register_types.hpp"
#include "game/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "online/startup/register_types.hpp"
#include "template/startup/register_types.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/startup/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::app {

void RegisterTypes(platform::TypeRegistry& r) {
  framework::RegisterTypes(r);
  media::RegisterTypes(r);
  ui::RegisterTypes(r);
  ui::populators::RegisterTypes(r);
  online::RegisterTypes(r);
  tmpl::RegisterTypes(r);
  game::RegisterTypes(r);
  RegisterAppTypes(r);
}

void RegisterAppTypes(platform::TypeRegistry& r) {
  r.Add<AppStartupInitialiser>();
  r.Add<AppUiManager>();
  r.Add<SocialSignInManager>();
  r.Add<WorkoutAdvertManager>();
  r.Add<WorkoutAnalyticsManager>();
  r.Add<WorkoutExperimentManager>();
  RegisterDemoTypes(r);
}

}  // namespace tv::app
