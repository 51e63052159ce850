#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::online {

// The advert manager and its back end.
void RegisterAdvertTypes(platform::TypeRegistry& registry);

}  // namespace tv::online
