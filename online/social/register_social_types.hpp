// The social services' reflected types (online::RegisterTypes calls it).
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::online {

void RegisterSocialTypes(platform::TypeRegistry& registry);

}  // namespace tv::online
