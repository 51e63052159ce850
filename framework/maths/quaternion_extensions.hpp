// The forward and right directions of a rotation, as normals.
#pragma once

#include "framework/maths/normal.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class QuaternionExtensions {
  TV_REFLECTABLE(QuaternionExtensions);

 public:
  QuaternionExtensions() = delete;

  static Normal GetForward(platform::Quaternion quaternion) { return quaternion * Normal::forward; }
  static Normal GetRight(platform::Quaternion quaternion) { return quaternion * Normal::right; }
};

}  // namespace tv::framework
