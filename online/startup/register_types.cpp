#include "online/startup/register_types.hpp"

#include "online/adverts/register_advert_types.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterAdvertTypes(r);
}

}  // namespace tv::online
