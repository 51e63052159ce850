// Ray queries: nearest first, layer masks, triggers, and only enabled
// colliders on active objects, all against the live transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class RayCastTest : public EngineFixture {
 protected:
  RayCastTest() {
    physics::RegisterTypes(TypeRegistry::Instance());
    // Asked for here so that Make and the tests can create objects straight away.
    engine();
  }

  // Creates an object with one collider of type T in its default shape. The returned reference is
  // valid only until that component is destroyed.
  template <class T>
  T& Make(const char* name, Vector3 position, int layer = 0) {
    SceneObject* object = SceneObject::Create(name);
    object->transform().set_position(position);
    object->set_layer(layer);
    return *object->AddComponent<T>();
  }

  // Names of everything along +z from the origin, nearest first.
  std::string AlongZ(std::int32_t mask = Layers::DefaultRayMask, TriggerQuery triggers = TriggerQuery::Collide) {
    // Fills the shared member rather than a local, so a test can check the details of the same
    // hits after comparing the names.
    Physics::CastRayAll(Ray({0, 0, 0}, {0, 0, 1}), hits, Physics::kInfinity, mask, triggers);
    std::string names;
    // The parentheses are needed: + binds tighter than ?:, and without them the name would be
    // joined to the " " branch alone, leaving out the first one.
    for (const RayHit& hit : hits) names += (names.empty() ? "" : " ") + hit.collider->sceneObject().name();
    return names;
  }

  // Holds the result of the latest AlongZ call; the next call replaces it.
  std::vector<RayHit> hits;
};

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
  if (Vector3::Distance(actual, expected) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

TEST_F(RayCastTest, HitsComeNearestFirstWithPointNormalAndDistance) {
  // The objects are created out of distance order, so the expected string cannot come from
  // creation order.
  Make<SphereCollider>("Far ball", {0, 0, 20});
  Make<BoxCollider>("Near box", {0, 0, 5});
  auto& capsule = Make<CapsuleCollider>("Middle capsule", {0, 0, 10});
  capsule.set_direction(0);  // lying across the ray
  Make<BoxCollider>("Aside", {5, 0, 5});
  EXPECT_EQ(AlongZ(), "Near box Middle capsule Far ball");

  // Guards the indexing below. "Aside" spans x from 4.5 to 5.5, so the ray along x = 0 misses it.
  ASSERT_EQ(hits.size(), 3u);
  // The front face of a unit cube centred at z = 5 lies at 5 - 0.5.
  EXPECT_FLOAT_EQ(hits[0].distance, 4.5f);
  EXPECT_TRUE(Near(hits[0].point, {0, 0, 4.5f}));
  EXPECT_TRUE(Near(hits[0].normal, {0, 0, -1}));
  EXPECT_EQ(hits[0].transform, &hits[0].collider->transform());
  EXPECT_EQ(hits[0].triangleIndex, -1);
  EXPECT_NEAR(hits[1].distance, 9.5f, 1e-4f);
  EXPECT_NEAR(hits[2].distance, 19.5f, 1e-4f);

  RayHit nearest;
  ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, nearest));
  EXPECT_EQ(nearest.collider->sceneObject().name(), "Near box");
  // A limited distance stops short of everything.
  EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, nearest, 4.f));
}

TEST_F(RayCastTest, ShapesFollowTheirLiveTransforms) {
  auto& box = Make<BoxCollider>("Box", {0, 0, 5});
  box.transform().set_localScale({1, 1, 4});
  RayHit hit;
  ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
  // The half depth 0.5 grows by the z scale to 2, so the front face is at 5 - 2 = 3.
  EXPECT_NEAR(hit.distance, 3.f, 1e-4f);

  // Turned 45 degrees about y, the ray meets an edge-on face; its normal
  // points back toward the ray's side.
  box.transform().set_localScale({1, 1, 1});
  box.transform().set_eulerAngles({0, 45, 0});
  ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
  // The near edge is half the diagonal of a unit square from the centre: 5 - 0.7071 = 4.2929.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.5f), 1e-4f);
  // Two faces meet at that edge and either may be reported, so only the sign of z is checked.
  EXPECT_LT(hit.normal.z, 0);

  // Moved out of the way, it is missed at once: nothing is cached.
  box.transform().set_position({0, 10, 5});
  EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));

  // A sphere scaled up grows with its largest axis.
  auto& ball = Make<SphereCollider>("Ball", {0, 0, 10});
  ball.transform().set_localScale({1, 4, 1});
  ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
  // Only y is scaled, yet the radius becomes 0.5 * 4 = 2 in every direction, so the ray along z
  // hits at 10 - 2 = 8.
  EXPECT_NEAR(hit.distance, 8.f, 1e-4f);
}

TEST_F(RayCastTest, MasksLayersAndTheRayIgnoringLayer) {
  Make<BoxCollider>("Ignored", {0, 0, 2}, Layers::kIgnoreRaycast);
  Make<BoxCollider>("Road", {0, 0, 4}, 8);
  Make<BoxCollider>("Plain", {0, 0, 6}, 0);
  EXPECT_EQ(AlongZ(), "Road Plain");
  EXPECT_EQ(AlongZ(Layers::kAllLayers), "Ignored Road Plain");
  EXPECT_EQ(AlongZ(1 << 8), "Road");
  // Naming layer 2 in the mask brings the ignored box back: the layer is left out by the default
  // mask, not by a special case in the query.
  EXPECT_EQ(AlongZ((1 << 0) | (1 << 2)), "Ignored Plain");
  EXPECT_EQ(AlongZ(0), "");
  EXPECT_EQ(Layers::DefaultRayMask, ~(1 << 2));
}

TEST_F(RayCastTest, OnlyEnabledCollidersOnActiveObjectsAndTriggersOnRequest) {
  auto& off = Make<BoxCollider>("Off", {0, 0, 2});
  auto& hidden = Make<BoxCollider>("Hidden", {0, 0, 4});
  auto& trigger = Make<SphereCollider>("Trigger", {0, 0, 6});
  Make<BoxCollider>("Solid", {0, 0, 8});
  // The two boxes leave the queries in different ways: one through its own flag, the other through
  // its object, with its collider still enabled.
  off.set_enabled(false);
  hidden.sceneObject().SetActive(false);
  trigger.set_isTrigger(true);
  EXPECT_EQ(AlongZ(), "Trigger Solid");
  EXPECT_EQ(AlongZ(Layers::DefaultRayMask, TriggerQuery::Ignore), "Solid");

  off.set_enabled(true);
  hidden.sceneObject().SetActive(true);
  // Switching both back on restores them at their places by distance, with no other setup.
  EXPECT_EQ(AlongZ(), "Off Hidden Trigger Solid");

  // A destroyed collider leaves the queries at once.
  DestroyNow(&off);
  // The reference `off` dangles from here on and must not be used again.
  EXPECT_EQ(AlongZ(), "Hidden Trigger Solid");
}

TEST_F(RayCastTest, ARayStartingInsideAShapeDoesNotHitIt) {
  // The origin lies inside three shapes at once. Neither their near sides behind the start nor the
  // far sides the ray leaves through count as hits.
  Make<BoxCollider>("Around", {0, 0, 0});
  Make<SphereCollider>("Ball", {0, 0, 0});
  Make<CapsuleCollider>("Pill", {0, 0, 0});
  Make<BoxCollider>("Ahead", {0, 0, 5});
  EXPECT_EQ(AlongZ(), "Ahead");
}

TEST_F(RayCastTest, CapsulesAreSweptSpheresAlongTheirAxis) {
  auto& pill = Make<CapsuleCollider>("Pill", {0, 0, 10});
  pill.set_direction(2);  // along the ray: its cap is first
  // The height includes both caps: 4 units centred at z = 10 span 8 to 12, so the ray along the
  // axis hits at 8.
  pill.set_height(4);
  RayHit hit;
  ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 8.f, 1e-4f);
  EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));
  // From the side, the body.
  ASSERT_TRUE(Physics::CastRay({5, 0, 11}, {-1, 0, 0}, hit));
  // The straight part runs from z = 8.5 to 11.5, so a ray at z = 11 meets the side, at 5 - 0.5 =
  // 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_TRUE(Near(hit.normal, {1, 0, 0}));
  // Just past the cap: a miss.
  EXPECT_FALSE(Physics::CastRay({5, 0, 12.6f}, {-1, 0, 0}, hit));
}

TEST_F(RayCastTest, CollidersBelowAnObjectIncludeInactiveAndDisabledOnes) {
  SceneObject* root = SceneObject::Create("Root");
  root->AddComponent<BoxCollider>();
  SceneObject* child = SceneObject::Create("Child", root->transform());
  child->AddComponent<SphereCollider>()->set_enabled(false);
  child->SetActive(false);
  std::vector<Collider*> found;
  Physics::CollidersBelow(*root, found);
  // The root's own box counts too. The child's sphere is both disabled and on an inactive object,
  // which would hide it from a ray.
  EXPECT_EQ(found.size(), 2u);
}

TEST_F(RayCastTest, LayersByNameFromTheProject) {
  EXPECT_EQ(Layers::IndexOf("Ignore Raycast"), 2);
  EXPECT_EQ(Layers::NameOf(0), "Default");
  EXPECT_EQ(Layers::IndexOf("No such layer"), -1);
  // Layers 0 and 2 set bits 0 and 2; the unknown name has index -1 and sets no bit.
  EXPECT_EQ(Layers::Mask({"Default", "Ignore Raycast", "No such layer"}), 0b101);
}

}  // namespace
}  // namespace tv::platform::testing
