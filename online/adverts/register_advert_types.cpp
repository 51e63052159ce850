/*
 * Enters the advert manager and its mediation back end in the type registry that the caller passes
 * in.
 */
#include "online/adverts/register_advert_types.hpp"

#include "online/adverts/advert_manager.hpp"
#include "online/adverts/mediation_advert_platform.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

void RegisterAdvertTypes(platform::TypeRegistry& registry) {
  registry.Add<AdvertManager>();
  registry.Add<MediationAdvertPlatform>();
}

}  // namespace tv::online
