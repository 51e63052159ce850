/*
 * Gathers the template layer's types into one registry by calling each group's own registration
 * function, then gives the analytics manager the initialiser type it works with. The calls share
 * nothing but the registry passed in.
 */
#include "template/startup/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/adverts/register_advert_types.hpp"
#include "template/analytics/register_analytics_types.hpp"
#include "template/analytics/register_attribution_types.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/configuration/register_configuration_types.hpp"
#include "template/economy/register_economy_types.hpp"
#include "template/experiments/register_experiment_types.hpp"
#include "template/gamemanager/register_game_manager_types.hpp"
#include "template/idle/register_idle_types.hpp"
#include "template/opportunity/register_opportunity_types.hpp"
#include "template/menu/register_menu_types.hpp"
#include "template/save/register_save_types.hpp"
#include "template/startup/base_template_initialiser.hpp"
#include "template/startup/register_startup_types.hpp"
#include "template/store/register_store_types.hpp"
#include "template/ui/register_template_ui_types.hpp"

namespace tv::tmpl {

// Nothing here discovers types by itself: a new group needs its own call in this list, or its
// types stay out of the registry.
void RegisterTypes(platform::TypeRegistry& r) {
  RegisterConfigurationTypes(r);
  RegisterEconomyTypes(r);
  RegisterSaveTypes(r);
  RegisterTemplateUiTypes(r);
  RegisterAnalyticsTypes(r);
  RegisterAttributionTypes(r);
  RegisterExperimentTypes(r);
  RegisterAdvertTypes(r);
  RegisterStoreTypes(r);
  RegisterGameManagerTypes(r);
  RegisterIdleTypes(r);
  RegisterOpportunityTypes(r);
  RegisterMenuTypes(r);
  // This group includes BaseTemplateInitialiser, the type handed to analytics in the last step, so
  // it is already registered by then.
  RegisterStartupTypes(r);
  // Analytics sits below start-up and cannot name the initialiser whose deep-link relay it uses.
  TemplateAnalyticsManager::RegisterInitialiserKind<BaseTemplateInitialiser>();
}

}  // namespace tv::tmpl
