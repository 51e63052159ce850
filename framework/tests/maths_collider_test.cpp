// Box overlap by corners and edges, and the readable path of scene objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>

#include "framework/maths/collider_helper.hpp"
#include "framework/maths/transform_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/physics/collider.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework {
namespace {

using platform::BoxCollider;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
  if (Vector3::Distance(actual, expected) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

class ColliderHelperTest : public platform::testing::EngineFixture {
 protected:
  BoxCollider& Box(Vector3 position, Vector3 size, Vector3 euler = Vector3::zero) {
    engine();
    BoxCollider* box = SceneObject::Create("Box")->AddComponent<BoxCollider>();
    box->set_size(size);
    box->transform().set_position(position);
    box->transform().set_eulerAngles(euler);
    return *box;
  }
  static bool Intersect(const BoxCollider& a, const BoxCollider& b) {
    const bool result = ColliderHelper::BoxCollidersIntersect(a, b);
    EXPECT_EQ(ColliderHelper::BoxCollidersIntersect(b, a), result) << "the test runs both ways round";
    return result;
  }
};

TEST_F(ColliderHelperTest, CornersFollowTheTableInWorldAndRelativeSpace) {
  BoxCollider& box = Box({1, 2, 3}, {2, 4, 6});
  box.set_center({0, 1, 0});
  const ColliderHelper::Corners corners = ColliderHelper::GetBoxColliderWorldCorners(box);
  const Vector3 expected[8] = {{2, 5, 6}, {0, 5, 6}, {0, 1, 6}, {2, 1, 6}, {2, 5, 0}, {0, 5, 0}, {0, 1, 0}, {2, 1, 0}};
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(Near(corners[k], expected[k])) << "corner " << k;

  // Seen from an object a quarter turn about y at (1, 2, 3), +x in world is -z there.
  SceneObject* viewer = SceneObject::Create("Viewer");
  viewer->transform().set_position({1, 2, 3});
  viewer->transform().set_eulerAngles({0, 90, 0});
  const ColliderHelper::Corners relative = ColliderHelper::GetBoxColliderRelativeCorners(box, viewer->transform());
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(Near(relative[k], viewer->transform().InverseTransformPoint(expected[k]))) << "corner " << k;
  }
  EXPECT_TRUE(Near(relative[0], {-3, 3, 1}));

  // A turned, scaled box: the corners move with the transform.
  box.transform().set_localScale({2, 1, 1});
  box.transform().set_eulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(ColliderHelper::GetBoxColliderWorldCorners(box)[0], {1 + 3, 2 + 3, 3 - 2}));
}

TEST_F(ColliderHelperTest, SixEdgeRaysMeetAtCornersZeroAndSix) {
  BoxCollider& box = Box({0, 0, 0}, {2, 4, 6});
  const ColliderHelper::Corners corners = ColliderHelper::GetBoxColliderWorldCorners(box);
  const ColliderHelper::EdgeRays rays = ColliderHelper::GetBoxColliderRays(corners);
  struct Edge {
    int start;
    Vector3 direction;
    float length;
  };
  const Edge edges[6] = {{0, Vector3::left, 2}, {0, Vector3::back, 6},   {0, Vector3::down, 4},
                         {6, Vector3::forward, 6}, {6, Vector3::right, 2}, {6, Vector3::up, 4}};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(Near(rays[k].Ray.origin(), corners[edges[k].start]));
    EXPECT_TRUE(Near(rays[k].Ray.direction(), edges[k].direction));
    EXPECT_FLOAT_EQ(rays[k].Distance, edges[k].length);
  }
  const ColliderHelper::EdgeRay given(platform::Ray({1, 1, 1}, {0, 3, 0}), 7.5f);
  EXPECT_TRUE(Near(given.Ray.direction(), Vector3::up));
  EXPECT_EQ(given.Distance, 7.5f);
  const ColliderHelper::EdgeRay between(corners, 2, 3);
  EXPECT_TRUE(Near(between.Ray.direction(), Vector3::right));
  EXPECT_FLOAT_EQ(between.Distance, 2.0f);
  EXPECT_THROW(ColliderHelper::EdgeRay(std::span(corners).first(4), 0, 4), ArgumentOutOfRangeException);
  EXPECT_THROW(ColliderHelper::EdgeRay(corners, -1, 2), ArgumentOutOfRangeException);
}

TEST_F(ColliderHelperTest, BoundsMeetACornerBoxByCornerOrByEdge) {
  const platform::Bounds bounds(Vector3::zero, {2, 2, 2});
  // A corner inside.
  EXPECT_TRUE(ColliderHelper::CheckBoundsIntersection(
      bounds, ColliderHelper::GetBoxColliderWorldCorners(Box({1.4f, 1.4f, 1.4f}, {1, 1, 1}))));
  // No corner inside, but the edge from corner 6 along +x crosses the box.
  EXPECT_TRUE(ColliderHelper::CheckBoundsIntersection(
      bounds, ColliderHelper::GetBoxColliderWorldCorners(Box({0, 1.2f, 1.2f}, {6, 0.5f, 0.5f}))));
  // The same edge, shorter: its ray would enter the box only past the edge's end.
  EXPECT_FALSE(ColliderHelper::CheckBoundsIntersection(
      bounds, ColliderHelper::GetBoxColliderWorldCorners(Box({-3, 1.2f, 1.2f}, {2, 0.5f, 0.5f}))));
}

TEST_F(ColliderHelperTest, BoxesOverlapByCornersEitherWayRound) {
  BoxCollider& a = Box({0, 0, 0}, {1, 1, 1});
  // Half a unit apart, four corners of each lie inside the other.
  EXPECT_TRUE(Intersect(a, Box({0.5f, 0, 0}, {1, 1, 1})));
  // One and a half units apart, the world bounds already miss.
  EXPECT_FALSE(Intersect(a, Box({1.5f, 0, 0}, {1, 1, 1})));
  // A small box wholly inside a large one, and a turned box reaching in with a corner.
  EXPECT_TRUE(Intersect(Box({0, 0, 0}, {10, 10, 10}), Box({1, 1, 1}, {1, 1, 1})));
  EXPECT_TRUE(Intersect(a, Box({1.15f, 0, 0}, {1, 0.8f, 1}, {0, 45, 0})));
  // Bounds that overlap around a turned box whose corners stay clear.
  EXPECT_FALSE(Intersect(a, Box({1.2f, 1.2f, 0}, {1, 1, 1}, {0, 0, 45})));
}

TEST_F(ColliderHelperTest, BoxesCrossingOnlyAlongUncheckedEdgesAreReportedApart) {
  // Two long bars turned 45 degrees about their own axes lie edge on edge: the
  // highest edge of the lower bar digs into the lowest edge of the upper one.
  BoxCollider& lower = Box({0, 0, 0}, {10, 1, 1}, {45, 0, 0});
  BoxCollider& upper = Box({0, 1.2f, 0}, {1, 1, 10}, {0, 0, -45});
  const ColliderHelper::Corners low = ColliderHelper::GetBoxColliderWorldCorners(lower);
  const ColliderHelper::Corners high = ColliderHelper::GetBoxColliderWorldCorners(upper);
  auto y = [](const Vector3& a, const Vector3& b) { return a.y < b.y; };
  // The edges that meet are 4-5 of the lower bar and 3-7 of the upper one;
  // neither is among the six edges that the test casts.
  EXPECT_FLOAT_EQ(std::max_element(low.begin(), low.end(), y)->y, low[4].y);
  EXPECT_FLOAT_EQ(low[4].y, low[5].y);
  EXPECT_FLOAT_EQ(std::min_element(high.begin(), high.end(), y)->y, high[3].y);
  EXPECT_FLOAT_EQ(high[3].y, high[7].y);
  ASSERT_LT(high[3].y, low[4].y);  // they do overlap
  EXPECT_FALSE(Intersect(lower, upper));

  // Turned the other way, the lower bar's highest edge is 0-1, which is cast.
  lower.transform().set_eulerAngles({-45, 0, 0});
  EXPECT_TRUE(Intersect(lower, upper));
}

TEST_F(ColliderHelperTest, PathsNameTheSceneThenEachObjectFromTheRoot) {
  engine();
  SceneObject* root = SceneObject::Create("Road");
  SceneObject* child = SceneObject::Create("Tile", root->transform());
  SceneObject* grandchild = SceneObject::Create("Fan", child->transform());
  const std::string scene = root->scene()->name();
  EXPECT_EQ(TransformHelper::GetPathOfNames(root->transform()), scene + ":Road");
  EXPECT_EQ(TransformHelper::GetPathOfNames(grandchild->transform()), scene + ":Road/Tile/Fan");

  platform::Scene& other = engine().GetScenes().CreateScene("Workout");
  SceneObject* station = SceneObject::CreateIn(other, "Station");
  EXPECT_EQ(TransformHelper::GetPathOfNames(station->transform()), "Workout:Station");

  // A template belongs to no scene.
  std::shared_ptr<SceneObject> prefab = SceneObject::CreateDetached("Prefab");
  SceneObject* part = SceneObject::Create("Part", prefab->transform());
  EXPECT_EQ(TransformHelper::GetPathOfNames(part->transform()), ":Prefab/Part");
}

}  // namespace
}  // namespace tv::framework
