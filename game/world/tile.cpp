/*
 * Runs a single road tile from the placing of its fans to its removal. Fans are borrowed: Init and
 * SpawnFan record them in activeFans, and Finish hands them back before the tile is destroyed.
 * Money throws and crash slides run as step routines across several frames, so they check again
 * after waiting that their objects still exist. On a crossroad, DoInteraction starts a slide, the
 * slide ends in an explosion, and the explosion raises processCrossroad for whoever subscribed.
 */
#include "game/world/tile.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "framework/extensions/extensions.hpp"
#include "game/world/world_data.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace tv::game {

// The fields listed are the authored ones; run-time state such as activeFans and currentTile is
// left out.
TV_TYPE(Tile, platform::Behaviour, "Tarvolin")
  TV_FIELD(fanPositionTransforms)
  TV_FIELD(moneyParticles)
  TV_FIELD(landingParticles)
  TV_FIELD(greenMat)
  TV_FIELD(moneyOffset)
  TV_FIELD(moneyLine)
TV_TYPE_END

TV_TYPE(CrossRoadTile, Tile, "Tarvolin")
  TV_FIELD(crashObjects)
  TV_FIELD(worldTwoCrashObjects)
  TV_FIELD(explosionParticles)
TV_TYPE_END

namespace {

// Fans face across the road.
platform::Quaternion FanRotation() { return platform::Quaternion::Euler(0.f, 90.f, 0.f); }

float FrameTime() { return static_cast<float>(platform::Engine::Current().Times().deltaTime); }

}  // namespace

// ---- Tile -----------------------------------------------------------------------------------

platform::Transform& Tile::RoadRoot() const {
  platform::Transform* parent = transform().parent();
  return parent ? *parent : transform();
}

void Tile::ReturnFan(platform::Transform& fan) const {
  // The fan must leave the tile before Finish destroys it, or it would go down with its parent.
  // Being inactive is what marks it as free for TileController::TakeFan.
  fan.SetParent(&RoadRoot(), true);
  fan.sceneObject().SetActive(false);
}

// With four positions, level 2 and a shuffled order of 2, 0, 3, 1, positions 2 and 0 are chosen.
// Fans 0 and 2 then stand on the positions of the same index, and fans 1 and 3 go back.
void Tile::Init(const std::vector<platform::Ref<platform::Transform>>& citizens, std::int32_t level) {
  const std::size_t positions = fanPositionTransforms.size();
  std::vector<std::size_t> order(positions);
  std::iota(order.begin(), order.end(), std::size_t{0});
  framework::IListExtensions::Shuffle(order);
  // The sign is tested before the cast, because a negative level would turn into a huge unsigned
  // number and fill every position. A level above the number of positions is capped to it.
  const std::size_t keep = level <= 0 ? 0 : std::min(static_cast<std::size_t>(level), positions);
  std::vector<bool> chosen(positions, false);
  for (std::size_t i = 0; i < keep; ++i) chosen[order[i]] = true;

  for (std::size_t p = 0; p < citizens.size(); ++p) {
    platform::Transform* fan = citizens[p].get();
    if (!fan) continue;
    platform::Transform* position = p < positions ? fanPositionTransforms[p].get() : nullptr;
    // A fan without a chosen position (or handed in beyond the tile's positions) goes
    // back to the pool rather than standing active outside every tile.
    if (!position || !chosen[p]) {
      ReturnFan(*fan);
      continue;
    }
    fan->SetPositionAndRotation(position->position(), FanRotation());
    fan->Translate(platform::Vector3(0.f, kFanLift, 0.f));
    fan->SetParent(position, true);
    // Recording the fan here is what lets Finish return it later.
    activeFans.push_back(citizens[p]);
    if (auto* animator = fan->sceneObject().GetComponentInChildren<platform::Animator>(true))
      animator->set_enabled(true);
  }
}

void Tile::LoadCorrectWorld(const WorldData& worldData, bool crossRoad) {
  platform::Destroy(currentTile);
  // Cleared at once, so that a world without a template leaves the tile with no look instead of a
  // reference to the destroyed one.
  currentTile.reset();
  const platform::SceneObject* look = (crossRoad ? worldData.worldCrossRoad : worldData.worldTile).get();
  if (!look) return;
  platform::SceneObject* copy = platform::Instantiate(*look, &transform(), false);
  currentTile = copy;
  platform::MeshRenderer* renderer =
      copy->childCount() > 0 ? copy->GetChild(0)->GetComponent<platform::MeshRenderer>() : nullptr;
  if (!renderer) return;
  (void)renderer;
}

void Tile::ChangeTileColor(bool toggle) {
  changeToGreen = toggle;
  // The money line shows only while green mode is off.
  if (platform::SceneObject* line = moneyLine.get()) line->SetActive(!toggle);
}

void Tile::SpawnFan(platform::Transform& fan) {
  platform::SceneObject* landing = landingParticles.get();
  // Switched off first, so that switching it on below restarts the effect even if an earlier
  // landing left it active.
  if (landing) landing->SetActive(false);
  // Set while the fan still hangs under the road's root, so the offset is measured from there and
  // not from this tile. Parenting it to the tile has to come afterwards.
  fan.set_localPosition(platform::Vector3(-2.75f, 0.1f, 4.f));
  fan.set_rotation(FanRotation());
  fan.SetParent(&transform(), true);
  activeFans.push_back(&fan);
  if (landing) {
    landing->transform().set_position(fan.position());
    landing->SetActive(true);
  }
}

void Tile::ThrowMoney(platform::Vector3 position) { StartRoutine(ThrowAftertime(position)); }

platform::StepRoutine Tile::ThrowAftertime(platform::Vector3 position) {
  const platform::SceneObject* original = moneyParticles.get();
  if (!original) co_return;
  // Built inactive, as the template is; it shows once the throw's delay is over.
  platform::Ref<platform::SceneObject> money = platform::Instantiate(*original, &transform(), false);
  money->SetActive(false);
  // The spot is fixed when the throw begins. As a child of the tile, the money then moves along
  // with the road during the delay.
  money->transform().set_position(position + moneyOffset);
  co_yield platform::WaitSeconds{kMoneyDelay};
  // The tile may have been finished during the wait and taken the money with it.
  if (money) money->SetActive(true);
}

void Tile::Finish() {
  for (const platform::Ref<platform::Transform>& fan : activeFans) {
    // Fans can be gone already, since TileController::SetupGame destroys the old pool before it
    // finishes the old tiles.
    if (platform::Transform* alive = fan.get()) ReturnFan(*alive);
  }
  activeFans.clear();
  platform::Destroy(&sceneObject());
}

// ---- CrossRoadTile --------------------------------------------------------------------------

void CrossRoadTile::OnCreate() {
  if (platform::SceneObject* particles = explosionParticles.get()) particles->SetActive(false);
}

void CrossRoadTile::DoInteraction(float duration, std::int32_t world) {
  const std::vector<platform::Ref<platform::Transform>>& list = world == 1 ? worldTwoCrashObjects : crashObjects;
  // Set before the empty check, so TileController::DoCrossRoad passes over this tile from now on.
  // With an empty list nothing slides and processCrossroad is not raised.
  hasDoneInteraction = true;
  if (list.empty()) return;
  const std::int32_t index =
      platform::Engine::Current().Random().Range(0, static_cast<std::int32_t>(list.size()));
  StartRoutine(Slide(list[static_cast<std::size_t>(index)], duration));
}

platform::StepRoutine CrossRoadTile::Slide(platform::Ref<platform::Transform> crashObject, float duration) {
  if (duration > kMaximumSlide) {
    // A duration of 2.5 waits 1.5 seconds and then slides for 1; a duration of 0.5 slides at once
    // for 0.5.
    co_yield platform::WaitSeconds{duration - kMaximumSlide};
    duration = kMaximumSlide;
  }
  if (!crashObject) co_return;
  const platform::Vector3 start = crashObject->position();
  const auto* box = crashObject->sceneObject().GetComponent<platform::BoxCollider>();
  // The slide ends half the box's width to the negative side of x = 0, so a half width of 1.5
  // gives x = -1.5. Without a box collider it ends at the origin.
  const platform::Vector3 end(box ? -box->bounds().extents.x : 0.f, 0.f, 0.f);
  float elapsed = 0;
  while (elapsed < duration) {
    crashObject->set_position(platform::Vector3::Lerp(start, end, elapsed / duration));
    elapsed += FrameTime();
    co_yield platform::NextFrame{};
    // The object can be destroyed between two frames, so it is checked before each further use.
    if (!crashObject) co_return;
  }
  // The loop stops before the fraction reaches 1, so the exact end position is set here. A
  // duration of zero or less skips the loop and lands here directly.
  crashObject->set_position(end);
  Explode(*crashObject);
}

void CrossRoadTile::Explode(platform::Transform& crashObject) {
  platform::Random& random = platform::Engine::Current().Random();
  if (auto* body = crashObject.sceneObject().GetComponent<platform::Rigidbody>()) {
    // The body has to leave kinematic mode before the force is added, because a kinematic body
    // does not respond to forces.
    body->isKinematic = false;
    body->useGravity = true;
    // Drawn in this order: strength, then the offsets along x and z.
    const float strength = static_cast<float>(random.Range(500, 600));
    const float u = random.Range(-2.f, -1.f);
    const float v = random.Range(-1.f, 1.f);
    // Subtracting the negative u puts the blast centre 1 to 2 units towards positive x and 0.1
    // below the object, which throws it towards negative x and slightly up.
    body->AddExplosionForce(strength, crashObject.position() - platform::Vector3(u, 0.1f, v), kExplosionRadius);
  }
  if (platform::SceneObject* particles = explosionParticles.get()) {
    particles->transform().set_position(platform::Vector3::zero);
    particles->SetActive(true);
  }
  // Raised even when the rigid body or the particles are absent, so subscribers hear of every
  // finished slide.
  processCrossroad.Invoke();
}

}  // namespace tv::game
