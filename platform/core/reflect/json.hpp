// The JSON library itself, for code that reads or builds JSON values (loaders, the
// framework's serialiser, tests). Describing types needs only codec.hpp.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/reflect/codec.hpp"
