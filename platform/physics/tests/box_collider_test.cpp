// Box colliders: authored centre, size and enabled flag, and world bounds that
// follow the live transform of the whole hierarchy.
#include <gtest/gtest.h>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class BoxColliderTest : public EngineFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so this registration runs once per test, before
  // the test's body.
  BoxColliderTest() { physics::RegisterTypes(TypeRegistry::Instance()); }

  BoxCollider& MakeBox(const char* name, Transform* parent = nullptr) {
    // The result is dropped on purpose: the engine is asked for before the object is created.
    engine();
    SceneObject* object = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    return *object->AddComponent<BoxCollider>();
  }
};

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
  // The tolerance covers the rounding that rotations leave. A NaN in either vector makes the
  // comparison false, so it fails the check.
  if (Vector3::Distance(actual, expected) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

TEST_F(BoxColliderTest, ANewBoxIsAnEnabledUnitCubeAtItsObject) {
  BoxCollider& box = MakeBox("Crate");
  box.transform().set_position({3, 4, 5});
  EXPECT_EQ(box.center(), Vector3::zero);
  EXPECT_EQ(box.size(), Vector3::one);
  EXPECT_TRUE(box.enabled());
  EXPECT_TRUE(box.isActiveAndEnabled());
  // center() is an offset in the object's own space and stays zero, while bounds() is in world
  // space and so reports the object's position.
  EXPECT_TRUE(Near(box.bounds().center, {3, 4, 5}));
  EXPECT_TRUE(Near(box.bounds().extents, {0.5f, 0.5f, 0.5f}));
}

TEST_F(BoxColliderTest, WorldBoundsFollowTheLiveTransformOfTheHierarchy) {
  engine();
  Transform& parent = SceneObject::Create("Shelf")->transform();
  BoxCollider& box = MakeBox("Crate", &parent);
  box.set_center({1, 0, 0});
  box.set_size({2, 4, 6});
  box.transform().set_localPosition({10, 0, 0});
  // A quarter turn about y takes +x to -z and +z to +x.
  box.transform().set_localEulerAngles({0, 90, 0});
  // The local centre (1, 0, 0) turns to (0, 0, -1) and is added to the position (10, 0, 0).
  EXPECT_TRUE(Near(box.bounds().center, {10, 0, -1}));
  // Half the size is (1, 2, 3); the quarter turn swaps the x and z extents.
  EXPECT_TRUE(Near(box.bounds().extents, {3, 2, 1}));

  // Nothing is cached: moving and scaling the parent moves and grows the box.
  parent.set_position({0, 5, 0});
  parent.set_localScale({2, 2, 2});
  // The parent's scale doubles (10, 0, -1) to (20, 0, -2), and only then is its position added,
  // giving y = 5.
  EXPECT_TRUE(Near(box.bounds().center, {20, 5, -2}));
  EXPECT_TRUE(Near(box.bounds().extents, {6, 4, 2}));

  // Turned 45 degrees about z, a unit cube's box reaches half the diagonal.
  BoxCollider& tilted = MakeBox("Tilted");
  tilted.transform().set_eulerAngles({0, 0, 45});
  // In x and y the reach is 0.5 * cos 45 + 0.5 * sin 45 = 0.7071; z lies along the turning axis
  // and keeps 0.5.
  EXPECT_TRUE(Near(tilted.bounds().extents, {0.70710677f, 0.70710677f, 0.5f}));
}

TEST_F(BoxColliderTest, ANegativeSizeSpansTheSameBox) {
  BoxCollider& box = MakeBox("Crate");
  box.set_size({-2, 2, -4});
  // Halving gives (-1, 1, -2), and the extents are the absolute values of these.
  EXPECT_TRUE(Near(box.bounds().extents, {1, 1, 2}));
}

TEST_F(BoxColliderTest, DisablingKeepsTheShapeAndItsBounds) {
  BoxCollider& box = MakeBox("Crate");
  box.set_enabled(false);
  EXPECT_FALSE(box.isActiveAndEnabled());
  // The bounds come from shape and transform alone, so they stay readable on a collider that is
  // switched off.
  EXPECT_TRUE(Near(box.bounds().extents, {0.5f, 0.5f, 0.5f}));
}

TEST_F(BoxColliderTest, AScenePlacesAuthoredBoxes) {
  Files().Add("scenes/Yard.scene.json", R"({ "kind": "scene", "name": "Yard", "objects": [
    { "name": "Crate", "transform": {"position": [0, 2, 0]},
      "components": [{"type": "BoxCollider", "enabled": false,
                      "fields": {"center": [0, 1, 0], "size": [2, 2, 2]}}] } ] })");
  engine().GetScenes().Load("Yard");
  SceneObject* crate = SceneObject::FindByName("Crate");
  // ASSERT ends the test here, where EXPECT would go on to dereference null.
  ASSERT_NE(crate, nullptr);
  auto* box = crate->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->center(), Vector3(0, 1, 0));
  EXPECT_EQ(box->size(), Vector3(2, 2, 2));
  EXPECT_FALSE(box->enabled());
  // The object's height 2 plus the authored centre's 1 gives 3.
  EXPECT_TRUE(Near(box->bounds().center, {0, 3, 0}));
  // A lookup by the base type finds the derived component.
  EXPECT_EQ(crate->GetComponent<Collider>(), box);
}

}  // namespace
}  // namespace tv::platform::testing
