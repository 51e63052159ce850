#include "platform/physics/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace tv::platform::physics {

// After the engine's types, in declaration order.
void RegisterTypes(TypeRegistry& r) {
  r.Add<Collider>();
  r.Add<BoxCollider>();
  r.Add<SphereCollider>();
  r.Add<CapsuleCollider>();
  r.Add<Rigidbody>();
}

}  // namespace tv::platform::physics
