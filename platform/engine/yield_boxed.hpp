// The boxed value a routine may yield (waits one frame).
#pragma once

#include "platform/core/reflect/boxed.hpp"
