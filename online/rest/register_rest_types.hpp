// Registration of the REST layer's and the command sessions' types.
#pragma once

namespace tv::platform {
class TypeRegistry;
}  // namespace tv::platform

namespace tv::online {
void RegisterRestTypes(platform::TypeRegistry& registry);
}  // namespace tv::online
