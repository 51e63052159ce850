// The camera's conversions between world, viewport and screen points, for
// perspective and orthographic views, and its rendering switches.
#include <gtest/gtest.h>

#include "platform/engine/scene_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform {
namespace {

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  if (Vector3::Distance(actual, expected) < tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

class CameraConversionsTest : public testing::EngineFixture {
 protected:
  Camera& Eye() {
    engine();
    Device().Screen().SetResolution(1000, 500);
    return *SceneObject::Create("Eye")->AddComponent<Camera>();
  }
};

TEST_F(CameraConversionsTest, APerspectiveViewMapsItsFrustumOntoTheUnitSquare) {
  Camera& c = Eye();
  c.set_fieldOfView(90);  // half-height = depth, half-width = twice the depth at 2:1
  c.transform().set_position({1, 2, 3});
  EXPECT_TRUE(Near(c.WorldToViewportPoint({1, 2, 13}), {0.5f, 0.5f, 10}));
  EXPECT_TRUE(Near(c.WorldToViewportPoint({21, 12, 13}), {1, 1, 10}));
  EXPECT_TRUE(Near(c.WorldToViewportPoint({-19, -8, 13}), {0, 0, 10}));
  EXPECT_TRUE(Near(c.WorldToScreenPoint({21, 12, 13}), {1000, 500, 10}));
  EXPECT_TRUE(Near(c.ScreenToWorldPoint({750, 125, 4}), {5, 0, 7}));
  // Turned to look along +x: depth runs along x.
  c.transform().set_eulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(c.WorldToViewportPoint({6, 2, 3}), {0.5f, 0.5f, 5}));
  // The ray through a screen point passes through the world point of that screen point.
  const Vector3 world = c.ScreenToWorldPoint({300, 400, 8});
  const Ray ray = c.ScreenPointToRay(Vector2(300, 400));
  const Vector3 along = ray.origin() + ray.direction() * Vector3::Distance(ray.origin(), world);
  EXPECT_TRUE(Near(along, world, 1e-2f));
}

TEST_F(CameraConversionsTest, AnOrthographicViewIgnoresDepthAndRoundTrips) {
  Camera& c = Eye();
  c.set_orthographic(true);
  c.set_orthographicSize(5);
  EXPECT_TRUE(Near(c.WorldToViewportPoint({10, 5, 1}), {1, 1, 1}));
  EXPECT_TRUE(Near(c.WorldToViewportPoint({10, 5, 50}), {1, 1, 50}));
  const Vector3 points[] = {{0, 0, 3}, {-4, 2.5f, 9}, {7, -1, 0.5f}};
  for (Vector3 p : points) {
    EXPECT_TRUE(Near(c.ViewportToWorldPoint(c.WorldToViewportPoint(p)), p));
    EXPECT_TRUE(Near(c.ScreenToWorldPoint(c.WorldToScreenPoint(p)), p));
  }
}

TEST_F(CameraConversionsTest, RenderingSwitchesStartOnAndDepthModesCombine) {
  Camera& c = Eye();
  EXPECT_TRUE(c.allowHDR());
  EXPECT_TRUE(c.allowMSAA());
  EXPECT_TRUE(c.useOcclusionCulling());
  EXPECT_EQ(c.depthTextureMode(), DepthTextureMode::None);
  c.set_depthTextureMode(DepthTextureMode::Depth | DepthTextureMode::MotionVectors);
  EXPECT_EQ(int(c.depthTextureMode()), 5);
}

}  // namespace
}  // namespace tv::platform
