#include "online/startup/register_types.hpp"

#include "online/rest/register_rest_types.hpp"
#include "online/social/register_social_types.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterRestTypes(r);
  RegisterSocialTypes(r);
}

}  // namespace tv::online
