#include "platform/physics/collider.hpp"

#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Collider, tv::platform::Behaviour, "Engine", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(tv::platform::BoxCollider, tv::platform::Collider, "Engine")
  // Authored under the engine's own key names.
  tv_b_.template Field<&BoxCollider::center_>("center", TV_PRIVATE);
  tv_b_.template Field<&BoxCollider::size_>("size", TV_PRIVATE);
TV_TYPE_END

Bounds BoxCollider::bounds() const {
  const Matrix4x4 m = transform().localToWorldMatrix();
  const Vector3 half(std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f);
  // Each world axis reaches as far as the absolute linear part carries the half size.
  Bounds world;
  world.center = m.MultiplyPoint3x4(center_);
  world.extents = Vector3(std::fabs(m.m00) * half.x + std::fabs(m.m01) * half.y + std::fabs(m.m02) * half.z,
                          std::fabs(m.m10) * half.x + std::fabs(m.m11) * half.y + std::fabs(m.m12) * half.z,
                          std::fabs(m.m20) * half.x + std::fabs(m.m21) * half.y + std::fabs(m.m22) * half.z);
  return world;
}

}  // namespace tv::platform
