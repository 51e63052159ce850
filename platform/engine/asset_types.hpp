#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::platform::engine {
// The types authored files name, in declaration order: the object model, the asset
// kinds and the authored-field helpers. The engine runs it when
// it is constructed and at Boot (after core's); running it again is harmless.
void RegisterAssetTypes(TypeRegistry& registry);
}  // namespace tv::platform::engine
