// The camera rig and the two fitting components on the headless engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/camera/camera_fitting.hpp"
#include "media/camera/spherical_camera_control.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::media::testing {
namespace {

using platform::Camera;
using platform::SceneObject;

::testing::AssertionResult Near(platform::Vector3 actual, platform::Vector3 expected, float tolerance = 1e-3f) {
  // The distance between the two points must be strictly below the tolerance. On failure both
  // vectors are printed, which a bare boolean check would not do.
  if (platform::Vector3::Distance(actual, expected) < tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

class CameraTest : public platform::testing::EngineFixture {
 protected:
  SphericalCameraControl& Rig() {
    // The result is dropped: the call makes sure an engine exists before a scene object is created
    // in it.
    engine();
    return *SceneObject::Create("Rig")->AddComponent<SphericalCameraControl>();
  }
};

TEST_F(CameraTest, ARigWithoutACameraMakesItsMainCameraChildAndHasNoAnimatorUntilMarked) {
  SphericalCameraControl& rig = Rig();
  Camera* camera = rig.cameraComponent();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->sceneObject().name(), "main_camera");
  EXPECT_EQ(camera->transform().parent(), &rig.transform());
  EXPECT_EQ(rig.animator(), nullptr);
  // With no animator present the call throws instead of being ignored, so a rig must be marked as
  // animatable before any animation call.
  EXPECT_THROW(rig.SetAnimationTrigger(1), tv::NullReferenceException);

  rig.MarkAsAnimatable();
  ASSERT_NE(rig.animator(), nullptr);
  // The animator belongs on the camera's object, not on the rig's own.
  EXPECT_EQ(&rig.animator()->sceneObject(), &camera->sceneObject());
  rig.SetAnimationTrigger(3);
  // The argument type picks the animator call: a bool becomes SetBool, a float SetFloat and an int
  // SetInteger. Writing 2.0f for 2 would change which one is recorded.
  rig.SetAnimationValue(4, true);
  rig.SetAnimationValue(5, 0.5f);
  rig.SetAnimationValue(6, 2);
  EXPECT_EQ(rig.animator()->calls(),
            (std::vector<std::string>{"SetTrigger(3)", "SetBool(4, true)", "SetFloat(5, 0.5)", "SetInteger(6, 2)"}));

  rig.MarkAsMain();
  EXPECT_EQ(Camera::main(), camera);
}

TEST_F(CameraTest, ARigKeepsTheCameraItFindsAndThatCamerasAnimator) {
  engine();
  SceneObject* rigObject = SceneObject::Create("Rig");
  SceneObject* eye = SceneObject::Create("Eye", rigObject->transform());
  // Camera and animator are in place before the rig component is added, so it has something to
  // find and need not build its own.
  auto* camera = eye->AddComponent<Camera>();
  auto* animator = eye->AddComponent<platform::Animator>();
  auto* rig = rigObject->AddComponent<SphericalCameraControl>();
  EXPECT_EQ(rig->cameraComponent(), camera);
  EXPECT_EQ(rig->animator(), animator);
  // Still one child, so no second camera object was made next to the existing one.
  EXPECT_EQ(rigObject->childCount(), 1u);
}

TEST_F(CameraTest, OnTheSphereTheRigSitsRadiusBackFromThePivotLookingAlongTheDirection) {
  SphericalCameraControl& rig = Rig();
  // The position is the pivot minus direction times radius: (0, 0, 0) - 10 * (0, 0, 1) = (0, 0,
  // -10).
  rig.UpdateCamera(platform::Vector3(0, 0, 0), framework::Normal::forward, 10.f);
  EXPECT_TRUE(Near(rig.cameraPosition(), {0, 0, -10}));
  EXPECT_TRUE(Near(rig.cameraRotation() * platform::Vector3::forward, {0, 0, 1}));
  // Looking along +x at a pivot: the pivot is in the middle of the view, 5 ahead.
  rig.UpdateCamera(platform::Vector3(1, 0, 1), framework::Normal::right, 5.f, framework::Angle::FromDegrees(30));
  // Here (1, 0, 1) - 5 * (1, 0, 0) = (-4, 0, 1).
  EXPECT_TRUE(Near(rig.cameraPosition(), {-4, 0, 1}));
  EXPECT_NEAR(rig.cameraComponent()->fieldOfView(), 30, 1e-4f);
  // The same angle is read in two units: the camera component holds 30 degrees, while the rig's
  // own getter gives about 0.5236 radians.
  EXPECT_NEAR(rig.cameraFieldOfView().radians, 30 * 0.017453292f, 1e-6f);
  EXPECT_TRUE(Near(rig.WorldToViewportPoint({1, 0, 1}), {0.5f, 0.5f, 5}));
  // The viewport centre (0.5, 0.5) becomes (540, 960) on a screen of 1080 by 1920. The third
  // component is the distance ahead of the camera and goes through unscaled, which lets the next
  // line recover the world point.
  EXPECT_TRUE(Near(rig.WorldSpaceToScreenSpace({1, 0, 1}), {540, 960, 5}));
  EXPECT_TRUE(Near(rig.ScreenSpaceToWorldSpace({540, 960, 5}), {1, 0, 1}));
  // A ray has no use for depth, so the 99 must not affect its direction.
  EXPECT_TRUE(Near(rig.ScreenPointToRay({540, 960, 99}).direction(), {1, 0, 0}));
}

TEST_F(CameraTest, DirectPlacementCopyingAndSpaceConversions) {
  SphericalCameraControl& rig = Rig();
  engine();
  auto* other = SceneObject::Create("Other")->AddComponent<Camera>();
  other->transform().set_position({3, 4, 5});
  other->transform().set_eulerAngles({0, 90, 0});
  other->set_fieldOfView(50);
  rig.CopyFromCamera(*other);
  EXPECT_TRUE(Near(rig.cameraPosition(), {3, 4, 5}));
  EXPECT_NEAR(rig.cameraComponent()->fieldOfView(), 50, 1e-3f);
  // Camera space: +z ahead of it, which is world +x now.
  EXPECT_TRUE(Near(rig.LocalSpaceToWorldSpace(platform::Vector3(0, 0, 2)), {5, 4, 5}));
  EXPECT_TRUE(Near(rig.WorldSpaceToLocalSpace(platform::Vector3(5, 4, 5)), {0, 0, 2}));
  // A normal is a direction, so the camera's rotation applies but its position must not: the
  // result is (1, 0, 0), without the offset of (3, 4, 5).
  EXPECT_TRUE(Near(rig.LocalSpaceToWorldSpace(framework::Normal::forward).ToVector3(), {1, 0, 0}));
  EXPECT_TRUE(Near(rig.WorldSpaceToLocalSpace(framework::Normal::right).ToVector3(), {0, 0, 1}));
  // A camera scaled unevenly stretches a normal out of the valid range.
  rig.cameraComponent()->transform().set_localScale({1, 1, 3});
  // The forward normal would come out with length 3 along world x, and a normal's components
  // cannot exceed 1.
  EXPECT_THROW(rig.LocalSpaceToWorldSpace(framework::Normal::forward), tv::ArgumentOutOfRangeException);
}

TEST_F(CameraTest, TheFlagSettersAlwaysSwitchOffAndTheDepthModePassesThrough) {
  SphericalCameraControl& rig = Rig();
  rig.SetHDREnabled(true);
  rig.SetMSAAEnabled(true);
  rig.SetOcclusionCullingEnabled(true);
  EXPECT_FALSE(rig.cameraComponent()->allowHDR());
  EXPECT_FALSE(rig.cameraComponent()->allowMSAA());
  EXPECT_FALSE(rig.cameraComponent()->useOcclusionCulling());
  rig.set_depthTextureMode(platform::DepthTextureMode::Depth);
  EXPECT_EQ(rig.depthTextureMode(), platform::DepthTextureMode::Depth);
}

// Expected results for one screen size. The vertical angle is 2 * atan(tan(22.5 degrees) * height
// / width), so 1080 by 1920 gives 2 * atan(0.4142 * 1.778) = 72.73. The orthographic size is 5 *
// height / width, here 8.889. A square screen leaves both numbers as they are.
struct FitCase {
  int width, height;
  float verticalFov;   // for a horizontal 45 degrees
  float orthoSize;     // for a horizontal half-size of 5
};

TEST_F(CameraTest, FittingKeepsTheHorizontalExtentOnPortraitAndLandscapeScreens) {
  const FitCase cases[] = {{1080, 1920, 72.73f, 8.889f}, {1920, 1080, 26.23f, 2.8125f}, {1000, 1000, 45, 5}};
  for (const auto& c : cases) {
    engine();
    // The resolution is set before the components are added, because the checks below run without
    // a frame in between: both components must fit the camera as soon as they are attached.
    Device().Screen().SetResolution(c.width, c.height);
    SceneObject* o = SceneObject::Create("Cam");
    auto* camera = o->AddComponent<Camera>();
    o->AddComponent<HorizontalFov>();
    o->AddComponent<HorizontalSize>();
    EXPECT_NEAR(camera->fieldOfView(), c.verticalFov, 0.01f) << c.width << "x" << c.height;
    EXPECT_NEAR(camera->orthographicSize(), c.orthoSize, 0.001f) << c.width << "x" << c.height;
    // Each case gets a new engine, so no camera or resolution carries over to the next one.
    DestroyEngine();
  }
}

TEST_F(CameraTest, FittingFollowsTheScreenEveryFrameAndDisablesItselfWithoutACamera) {
  engine();
  SceneObject* o = SceneObject::Create("Cam");
  auto* camera = o->AddComponent<Camera>();
  auto* fov = o->AddComponent<HorizontalFov>();
  EXPECT_NEAR(camera->fieldOfView(), 72.73f, 0.01f);
  Device().Screen().SetResolution(1920, 1080);
  Frame();
  EXPECT_NEAR(camera->fieldOfView(), 26.23f, 0.01f);
  // Half of 90 degrees has a tangent of 1, so the expected vertical angle reduces to 2 *
  // atan(height / width), about 58.72 degrees at 1920 by 1080. The factor 57.29578 turns radians
  // into degrees.
  fov->fieldOfView = 90;
  Frame();
  EXPECT_NEAR(camera->fieldOfView(), 2 * std::atan(1080.f / 1920.f) * 57.29578f, 0.01f);

  auto* lonely = SceneObject::Create("NoCamera")->AddComponent<HorizontalSize>();
  // With no camera on its object the component turns itself off and leaves its target empty
  // instead of throwing.
  EXPECT_FALSE(lonely->enabled());
  EXPECT_FALSE(lonely->targetCamera);
}

}  // namespace
}  // namespace tv::media::testing
