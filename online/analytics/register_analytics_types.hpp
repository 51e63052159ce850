#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::online {

// The analytics managers and the back-end kinds the analytics manager creates.
void RegisterAnalyticsTypes(platform::TypeRegistry& registry);

}  // namespace tv::online
