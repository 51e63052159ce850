// One 12-unit piece of the road: fan positions, the world look, money throws and
// the landing of an extra fan. CrossRoadTile adds crash objects that slide across
// the road and explode once the avatar has reached the tile.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {
class Material;
class SceneObject;
class Transform;
}  // namespace tv::platform

namespace tv::game {

struct WorldData;

class Tile : public platform::Behaviour {
  TV_REFLECTABLE(Tile);

 public:
  // Fans stand this far above their position.
  static constexpr float kFanLift = 0.1f;
  static constexpr float kMoneyDelay = 0.4f;

  Tile() = default;

  // Authored.
  std::vector<platform::Ref<platform::Transform>> fanPositionTransforms;
  // Inactive template of the money particles, copied per throw.
  platform::Ref<platform::SceneObject> moneyParticles;
  platform::Ref<platform::SceneObject> landingParticles;
  platform::AssetRef<platform::Material> greenMat;
  platform::Vector3 moneyOffset;
  platform::Ref<platform::SceneObject> moneyLine;

  // Run time.
  platform::Ref<platform::SceneObject> currentTile;
  std::vector<platform::AssetRef<platform::Material>> defaultMaterials;
  std::vector<platform::Ref<platform::Transform>> activeFans;
  bool changeToGreen = false;

  // Places the first `level` of a shuffle of the fan positions: the fan handed in
  // at a chosen position's index stands there, every other one goes back to the
  // pool (inactive). Fewer fans than positions (an exhausted pool) leave the
  // positions without a fan empty.
  void Init(const std::vector<platform::Ref<platform::Transform>>& citizens, std::int32_t level);
  // Replaces the look with a copy of the world's crossroad or tile template and
  // gives its renderer the kept materials, or the green material in green mode.
  void LoadCorrectWorld(const WorldData& worldData, bool crossRoad);
  // Green mode; the materials follow at the next LoadCorrectWorld.
  void ChangeTileColor(bool toggle);
  // The extra fan of a fan upgrade: `fan` (a pool fan under the road's root)
  // lands on this tile and travels with it.
  void SpawnFan(platform::Transform& fan);
  // Money particles at the fan's position, shown after kMoneyDelay.
  void ThrowMoney(platform::Vector3 position);
  // Every fan on the tile goes back to the pool under the road's root, then the
  // tile is destroyed.
  void Finish();

 protected:
  platform::StepRoutine ThrowAftertime(platform::Vector3 position);
  // The road's root: the tile's parent (the tile itself when it has none).
  platform::Transform& RoadRoot() const;
  // Back to the pool: under the road's root, inactive.
  void ReturnFan(platform::Transform& fan) const;
};

class CrossRoadTile : public Tile {
  TV_REFLECTABLE(CrossRoadTile);

 public:
  static constexpr float kMaximumSlide = 1.f;
  static constexpr float kExplosionRadius = 10.f;

  CrossRoadTile() = default;

  // Authored: transforms with a box collider and a rigid body.
  std::vector<platform::Ref<platform::Transform>> crashObjects;
  std::vector<platform::Ref<platform::Transform>> worldTwoCrashObjects;
  platform::Ref<platform::SceneObject> explosionParticles;

  bool hasDoneInteraction = false;
  // The crash object has exploded.
  platform::Event<> processCrossroad;

  // Slides one crash object of the world's list across the road over `duration`
  // seconds (waiting first when that is more than a second, and then taking one)
  // and explodes it. World 1 uses worldTwoCrashObjects. An empty list marks the
  // interaction done and does nothing else.
  void DoInteraction(float duration, std::int32_t world);

 protected:
  void OnCreate() override;

 private:
  platform::StepRoutine Slide(platform::Ref<platform::Transform> crashObject, float duration);
  void Explode(platform::Transform& crashObject);
};

}  // namespace tv::game
