// Ray queries against the colliders of the running engine. Shapes are tested
// exactly against their live transforms on every query (there is no broad
// phase to go stale); only enabled colliders on objects active in hierarchy
// are seen. There are no contacts and no collision response.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

class Collider;
class SceneObject;
class Transform;

// Layers by name and index as the project names them, and masks over them.
class Layers {
 public:
  Layers() = delete;

  static constexpr int kIgnoreRaycast = 2;
  static constexpr std::int32_t kAllLayers = -1;
  // Every layer but the one that rays ignore.
  static constexpr std::int32_t DefaultRayMask = ~(std::int32_t(1) << kIgnoreRaycast);

  // -1 for an unknown name (or without an engine).
  static int IndexOf(std::string_view name);
  // "" for an unnamed layer.
  static std::string_view NameOf(int index);
  // The mask of the named layers; unknown names add nothing.
  static std::int32_t Mask(std::initializer_list<std::string_view> names);
  static bool Contains(std::int32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1; }
};

// Whether a query sees trigger colliders.
enum class TriggerQuery { Collide, Ignore };

struct RayHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  int triangleIndex = -1;
  Vector2 textureCoord;
};

class Physics {
 public:
  Physics() = delete;

  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit within maxDistance on the mask's layers.
  static bool CastRay(const Ray& ray, RayHit& hit, float maxDistance = kInfinity,
                      std::int32_t mask = Layers::DefaultRayMask, TriggerQuery triggers = TriggerQuery::Collide);
  static bool CastRay(Vector3 origin, Vector3 direction, RayHit& hit, float maxDistance = kInfinity,
                      std::int32_t mask = Layers::DefaultRayMask, TriggerQuery triggers = TriggerQuery::Collide) {
    return CastRay(Ray(origin, direction), hit, maxDistance, mask, triggers);
  }
  // Every hit, nearest first; `hits` is cleared first and reused.
  static void CastRayAll(const Ray& ray, std::vector<RayHit>& hits, float maxDistance = kInfinity,
                         std::int32_t mask = Layers::DefaultRayMask, TriggerQuery triggers = TriggerQuery::Collide);

  // Every collider on the object and below it, inactive and disabled ones included.
  static void CollidersBelow(const SceneObject& object, std::vector<Collider*>& out);
};

// The engine's set of colliders that queries see; colliders keep it current
// as they are enabled and disabled.
class PhysicsWorld final : public EngineService {
 public:
  static PhysicsWorld& Of(Engine& engine);

  void Add(Collider* collider);
  void Remove(Collider* collider);
  const std::vector<Collider*>& Colliders() const { return colliders_; }

 private:
  std::vector<Collider*> colliders_;
};

}  // namespace tv::platform
