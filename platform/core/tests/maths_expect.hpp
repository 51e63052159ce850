// Component-wise closeness for maths tests, with the vector's text on failure.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString() << " vs " << expected.ToString();
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString() << " vs " << expected.ToString();
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString() << " vs " << expected.ToString();
}

}  // namespace tv::platform
