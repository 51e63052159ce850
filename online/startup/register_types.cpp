/*
 * Fills the given type registry by running the registration of the SDK layer first, then those of
 * the REST, social, advert and analytics parts.
 */
#include "online/startup/register_types.hpp"

#include "online/rest/register_rest_types.hpp"
#include "online/social/register_social_types.hpp"
#include "online/adverts/register_advert_types.hpp"
#include "online/analytics/register_analytics_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/sdk/register_types.hpp"

namespace tv::online {

void RegisterTypes(platform::TypeRegistry& r) {
  platform::sdk::RegisterTypes(r);  // the SDK stand-ins' components
  RegisterRestTypes(r);
  RegisterSocialTypes(r);
  RegisterAdvertTypes(r);
  RegisterAnalyticsTypes(r);
}

}  // namespace tv::online
