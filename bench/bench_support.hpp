// What the benchmark programs share. They run one after another in one process,
// and each needs its own set of reflected types: registering a type twice
// aborts, and one benchmark's reset drops another's types. So each names its
// set here, and the registry is rebuilt only when the set changes.
#pragma once

#include <filesystem>
#include <initializer_list>

#include "platform/core/reflect/fwd.hpp"

namespace tv::bench {

using RegisterFunction = void (*)(platform::TypeRegistry&);

// Leaves exactly these registrations (plus core's and the engine's) in the registry.
void UseTypes(std::initializer_list<RegisterFunction> registrations);

// The authored resources: $TV_SOURCE_ROOT/resources, else the source tree's.
std::filesystem::path ResourcesFolder();

}  // namespace tv::bench
