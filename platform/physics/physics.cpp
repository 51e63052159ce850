/*
 * Answers ray queries by testing the enabled colliders of the current engine one by one. Colliders
 * join and leave the PhysicsWorld list through their enable and disable hooks; a query filters
 * that list by state, trigger choice and layer, then asks each remaining shape for its entry
 * point. There is no spatial index, so the cost grows with the number of registered colliders.
 * Without a current engine, ray queries find nothing.
 */
#include "platform/physics/physics.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/project_settings.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/collider.hpp"

namespace tv::platform {

int Layers::IndexOf(std::string_view name) {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->Project().LayerIndex(name) : -1;
}

std::string_view Layers::NameOf(int index) {
  Engine* engine = Engine::TryCurrent();
  if (!engine || index < 0 || index >= ProjectSettings::kLayerCount) return {};
  return engine->Project().LayerName(index);
}

// Unknown names are skipped, so a mask of unknown names alone is 0. Layers 0 and 5 give 1 | 32 =
// 33. The unsigned shift keeps bit 31 well defined.
std::int32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (std::string_view name : names) {
    const int index = IndexOf(name);
    if (index >= 0) mask |= 1u << index;
  }
  return static_cast<std::int32_t>(mask);
}

// Created on first use, by a collider or a query.
PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  if (auto* world = engine.FindService<PhysicsWorld>()) return *world;
  return engine.AddService(std::make_unique<PhysicsWorld>());
}

void PhysicsWorld::Add(Collider* collider) {
  // A repeated add is ignored; otherwise one collider could be reported twice by CastRayAll.
  if (std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end()) colliders_.push_back(collider);
}

void PhysicsWorld::Remove(Collider* collider) {
  auto it = std::find(colliders_.begin(), colliders_.end(), collider);
  // Erasing keeps the others in order, which settles ties between equal distances.
  if (it != colliders_.end()) colliders_.erase(it);
}

namespace {

bool Eligible(const Collider& collider, std::int32_t mask, TriggerQuery triggers) {
  if (!collider.isActiveAndEnabled()) return false;
  if (triggers == TriggerQuery::Ignore && collider.isTrigger()) return false;
  return Layers::Contains(mask, collider.sceneObject().layer());
}

bool Test(Collider& collider, const Ray& ray, float maxDistance, RayHit& hit) {
  float distance = 0;
  Vector3 normal;
  // Written as a negated comparison so that a NaN distance is rejected too.
  if (!collider.IntersectRay(ray, distance, normal) || !(distance <= maxDistance)) return false;
  hit = RayHit{};
  hit.point = ray.GetPoint(distance);
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = &collider;
  hit.transform = &collider.transform();
  return true;
}

}  // namespace

bool Physics::CastRay(const Ray& ray, RayHit& hit, float maxDistance, std::int32_t mask, TriggerQuery triggers) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return false;
  bool found = false;
  RayHit candidate;
  for (Collider* collider : PhysicsWorld::Of(*engine).Colliders()) {
    if (!Eligible(*collider, mask, triggers) || !Test(*collider, ray, maxDistance, candidate)) continue;
    // Strictly nearer replaces the hit, so at equal distance the collider registered first wins.
    if (!found || candidate.distance < hit.distance) hit = candidate;
    found = true;
  }
  return found;
}

void Physics::CastRayAll(const Ray& ray, std::vector<RayHit>& hits, float maxDistance, std::int32_t mask,
                         TriggerQuery triggers) {
  // Cleared before the engine check, so the caller is not left with hits from an earlier query.
  hits.clear();
  Engine* engine = Engine::TryCurrent();
  if (!engine) return;
  RayHit candidate;
  for (Collider* collider : PhysicsWorld::Of(*engine).Colliders())
    if (Eligible(*collider, mask, triggers) && Test(*collider, ray, maxDistance, candidate)) hits.push_back(candidate);
  // A stable sort keeps equal distances in registration order, so the first entry agrees with
  // CastRay.
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
}

// Searches the object's hierarchy instead of the PhysicsWorld list, so registration plays no part.
void Physics::CollidersBelow(const SceneObject& object, std::vector<Collider*>& out) {
  object.GetComponentsInChildren<Collider>(out, true);
}

}  // namespace tv::platform
