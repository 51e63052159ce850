#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::platform::engine {
// The asset kinds and authored-field helpers of the engine library, in declaration
// order; part of engine::RegisterTypes, after the object model.
void RegisterAssetTypes(TypeRegistry& registry);
}  // namespace tv::platform::engine
