/*
 * Adds CacheManager to the given registry; its nested request types are not registered here.
 */
#include "framework/cache/register_cache_types.hpp"

#include "framework/cache/cache_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterCacheTypes(platform::TypeRegistry& r) { r.Add<CacheManager>(); }

}  // namespace tv::framework
