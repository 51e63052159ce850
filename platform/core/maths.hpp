// The engine's maths in one include.
#pragma once

#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/core/maths/matrix4x4.hpp"
#include "platform/core/maths/plane.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/maths/vector_int.hpp"
