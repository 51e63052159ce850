// Cameras: rays through screen points follow the screen size, the field of view
// and the live pose; the main camera is found by its tag.
#include <gtest/gtest.h>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class CameraTest : public EngineFixture {
 protected:
  // The registry must know the render types before a scene can name one, as the authored "Camera"
  // component below does. The 1000 by 500 screen gives an aspect of 2 and a centre at (500, 250),
  // and the expected rays are worked out from those numbers.
  CameraTest() {
    render::RegisterTypes(TypeRegistry::Instance());
    DeviceConfig device;
    device.screen_width = 1000;
    device.screen_height = 500;
    Restart(device);
  }

  // With the default tag Camera::main passes the camera over, so only tests that give "MainCamera"
  // create a candidate.
  Camera& MakeCamera(const char* name, const char* tag = "Untagged") {
    SceneObject* object = SceneObject::Create(name);
    object->set_tag(tag);
    return *object->AddComponent<Camera>();
  }
};

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
  // An absolute distance, so it suits the unit directions and small positions compared here. A NaN
  // in either vector fails, since the comparison is then false.
  if (Vector3::Distance(actual, expected) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

TEST_F(CameraTest, RaysLeaveTheNearPlaneThroughTheScreenPoint) {
  Camera& camera = MakeCamera("Eye");
  camera.set_fieldOfView(90);  // tan(45) = 1: the screen's edges are one unit out per unit ahead
  EXPECT_EQ(camera.pixelWidth(), 1000);
  EXPECT_EQ(camera.pixelHeight(), 500);
  EXPECT_FLOAT_EQ(camera.aspect(), 2.f);

  // For (750, 250), x is 750 / 1000 * 2 - 1 = 0.5 of the half-width, and the half-width at depth 1
  // is the aspect, 2, which gives 1. y is at the middle and gives 0.
  struct Case {
    Vector2 screen;
    Vector3 local;  // direction before normalising, camera looking down +z
  } cases[] = {
      {{500, 250}, {0, 0, 1}},    // centre
      {{1000, 500}, {2, 1, 1}},   // top right: aspect widens x
      {{0, 0}, {-2, -1, 1}},      // bottom left is the origin
      {{750, 250}, {1, 0, 1}},    // halfway to the right edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.ToString());
    const Ray ray = camera.ScreenPointToRay(c.screen);
    EXPECT_TRUE(Near(ray.direction(), c.local.normalized()));
    // The local direction has z = 1, so scaling it by the near distance lands exactly on the near
    // plane. At 0.3 the top right corner starts from (0.6, 0.3, 0.3), not from the eye.
    EXPECT_TRUE(Near(ray.origin(), c.local * camera.nearClipPlane()));
  }
}

TEST_F(CameraTest, RaysFollowTheLivePoseButNotItsScale) {
  Camera& camera = MakeCamera("Eye");
  camera.transform().set_position({0, 10, 0});
  camera.transform().set_localScale({3, 3, 3});
  // Looking straight down.
  camera.transform().set_eulerAngles({90, 0, 0});
  const Ray down = camera.ScreenPointToRay(Vector2(500, 250));
  EXPECT_TRUE(Near(down.direction(), {0, -1, 0}));
  // The near plane lies 0.3 below the eye, at y = 9.7. If the object's scale of 3 leaked into the
  // ray, the origin would be 9.1.
  EXPECT_TRUE(Near(down.origin(), {0, 10 - 0.3f, 0}));

  // A quarter turn about y looks along +x.
  camera.transform().set_eulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(camera.ScreenPointToRay(Vector2(500, 250)).direction(), {1, 0, 0}));
}

TEST_F(CameraTest, AnOrthographicCameraCastsParallelRays) {
  Camera& camera = MakeCamera("Eye");
  camera.set_orthographic(true);
  camera.set_orthographicSize(5);
  // The orthographic size is half the view's height: 5 up, and 5 * 2 = 10 across at this aspect.
  // The corner therefore moves the ray's origin and leaves its direction along +z.
  const Ray corner = camera.ScreenPointToRay(Vector2(1000, 500));
  EXPECT_TRUE(Near(corner.direction(), {0, 0, 1}));
  EXPECT_TRUE(Near(corner.origin(), {10, 5, 0.3f}));
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledCameraOnAnActiveTaggedObject) {
  engine();
  EXPECT_EQ(Camera::main(), nullptr);
  MakeCamera("Side");  // untagged
  // The tag alone is not enough; the search has to skip a tagged object that has no camera.
  SceneObject::Create("Tagged but no camera")->set_tag("MainCamera");
  EXPECT_EQ(Camera::main(), nullptr);

  // Two tagged cameras that do not qualify for different reasons: one component is disabled, the
  // other sits on an inactive object.
  Camera& off = MakeCamera("Off", "MainCamera");
  off.set_enabled(false);
  Camera& hidden = MakeCamera("Hidden", "MainCamera");
  hidden.sceneObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  Camera& eye = MakeCamera("Eye", "MainCamera");
  EXPECT_EQ(Camera::main(), &eye);
  // Off was created before Eye, so once enabled it comes first and takes over. The result follows
  // the current state and is not kept from the earlier call.
  off.set_enabled(true);
  EXPECT_EQ(Camera::main(), &off);
}

TEST_F(CameraTest, AScenePlacesAuthoredCameras) {
  Files().Add("scenes/View.scene.json", R"({ "kind": "scene", "name": "View", "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]},
      "components": [{"type": "Camera", "fields": {"field of view": 40, "near clip plane": 1}}] } ] })");
  // The camera is looked up straight after the load, with no frame stepped in between.
  engine().GetScenes().Load("View");
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.f);
  // The authored near distance of 1 shows in the ray: from z = -10 looking along +z it starts at
  // -9.
  EXPECT_TRUE(Near(camera->ScreenPointToRay(Vector2(500, 250)).origin(), {0, 1, -9}));
}

}  // namespace
}  // namespace tv::platform::testing
