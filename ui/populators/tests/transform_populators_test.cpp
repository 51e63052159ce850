// The transform populators: the weighted blend between the authored and the
// node's pose (UI rects and scene objects through a camera), the distance
// scale and its not-a-number rule, the rectangle mode, the late pass, the
// defaults following an animated node, publishing under an identifier (and
// not without one), the disabled and destroyed records; then the screen
// position, rectangle, rect registry, follower and inset members.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/lifecycle.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/render/camera.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "ui/input/rect_transform_extensions.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"
#include "ui/populators/transform_populators.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::AssetRef;
using platform::Rect;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;

// Wide enough for the float rounding of a trip through a camera and back, yet far below the tens
// or hundreds of pixels by which a wrong pose would miss.
constexpr float kNear = 1e-2f;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& when, float tolerance = kNear) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << when;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << when;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << when;
}
void ExpectNear(const Rect& actual, const Rect& expected, const std::string& when) {
  EXPECT_NEAR(actual.x, expected.x, kNear) << when;
  EXPECT_NEAR(actual.y, expected.y, kNear) << when;
  EXPECT_NEAR(actual.width, expected.width, kNear) << when;
  EXPECT_NEAR(actual.height, expected.height, kNear) << when;
}
// An angle in degrees, compared on the circle.
void ExpectAngle(float actual, float expected, const std::string& when) {
  // fmod keeps the sign of the difference, so d lies between -360 and 360, and the two folds below
  // bring it to the short way round. An angle read back as 300 thus matches an expected -60: the
  // difference 360 becomes 0. Likewise 359.995 against 0 becomes -0.005 and passes.
  float d = std::fmod(actual - expected, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  EXPECT_NEAR(d, 0.0f, 1e-2f) << when << " (" << actual << " against " << expected << ")";
}

// Moves a transform to `to` every frame, after the per-frame pass and before the late one.
platform::StepRoutine Hold(platform::Transform* transform, Vector3 to) {
  for (;;) {
    // The move comes before the yield, so each resumption overwrites what the per-frame pass has
    // just set. The loop has no exit of its own and holds a plain pointer, so the transform has to
    // live as long as the routine runs.
    transform->set_position(to);
    co_yield platform::NextFrame{};
  }
}

class TransformPopulatorsTest : public PopulatorsFixture {
 protected:
  TransformPopulatorsTest() { Start(); }

  // The screen's middle: where a rect centred in the screen canvas stands.
  Vector3 Middle() const { return Vector3(540, 960, 0); }

  // A rect under the canvas, its centre `offset` from the screen's middle, turned `angle` degrees.
  platform::RectTransform& Element(const std::string& name, Vector2 offset = {}, float angle = 0) {
    // The offset counts from the screen's middle only because the anchors are left centred; a test
    // that changes the anchors also changes what anchoredPosition means. The cast below is
    // unchecked and relies on a canvas child having a rect transform.
    platform::SceneObject& o = Child(canvas->sceneObject(), name);
    auto& rect = static_cast<platform::RectTransform&>(o.transform());
    // Several expected rectangles are worked out from this size: with a centred pivot the local
    // rectangle is (-50, -25, 100, 50).
    rect.set_sizeDelta({100, 50});
    rect.set_anchoredPosition(offset);
    rect.set_eulerAngles(Vector3(0, 0, angle));
    return rect;
  }
  // Instances are looked up by identifier, so a test that binds two elements to one node has to
  // give the second a name of its own.
  UiTransformPopulator& Bind(platform::RectTransform& rect, const AssetRef<UiDataStorageNodeTransform>& node,
                             const std::string& identifier = "element") {
    // The fields are filled after the component is added, because setup reads them only in a later
    // Step. A test can therefore go on changing the returned populator until it steps.
    auto* p = rect.sceneObject().AddComponent<UiTransformPopulator>();
    p->transformData = node;
    p->id = identifier;
    return *p;
  }
  static Vector3 ScreenOf(const platform::RectTransform& rect) {
    // With no camera the canvas coordinates are read as screen pixels. The depth is dropped, so
    // expected positions compared with this carry a z of 0.
    const Vector2 p = RectTransformExtensions::GetScreenPosition(rect, nullptr);
    return Vector3(p.x, p.y, 0);
  }
  static Rect ScreenRectOf(const platform::RectTransform& rect) {
    return RectTransformExtensions::GetScreenRectangle(rect, nullptr);
  }
  // A camera at the origin looking along +z.
  platform::Camera& MakeCamera(bool orthographic) {
    auto* camera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
    camera->set_orthographic(orthographic);
    return *camera;
  }
  // Counts the node's registrations.
  void CountRegistrations(UiDataStorageNodeTransform& node) {
    // The handler counts every registration, whether it records an enabled or a disabled instance.
    // It captures the fixture, and all nodes of one test share the one counter.
    node.registerInstanceEvent += [this](const std::string&, UiDataStorageNodeTransform*) { ++registrations; };
  }

  // Tests set this back to 0 after the setup frames, so that only the frames they are about are
  // counted.
  int registrations = 0;
};

// ---- the blend ---------------------------------------------------------------------------

struct WeightCase {
  const char* name;
  float weight;
  // How far the element gets from its authored pose towards the node's.
  float expectedShare;
};

// Both ends, the middle, a value beyond each end and not-a-number. The last needs its own row
// because every comparison with it is false: a clamp built on comparisons can let it through, and
// it would then spread to the position and the angle.
const WeightCase kWeights[] = {
    {"weight 0 stays authored", 0.0f, 0.0f},
    {"weight 0.5 goes half way", 0.5f, 0.5f},
    {"weight 1 lands on the node", 1.0f, 1.0f},
    {"a weight above 1 counts as 1", 3.0f, 1.0f},
    {"a negative weight counts as 0", -2.0f, 0.0f},
    {"a weight that is no number stays authored", std::numeric_limits<float>::quiet_NaN(), 0.0f},
};

TEST_F(TransformPopulatorsTest, UiRectBlendsBetweenItsAuthoredPoseAndTheNodesByTheWeight) {
  for (const WeightCase& c : kWeights) {
    // Each case gets a fresh node and element, so no pose, default or published record carries
    // over from the previous weight.
    auto node = Ready<UiDataStorageNodeTransform>(std::string("target ") + c.name);
    node->screenPositionWeight = c.weight;
    node->screenPosition.SetValue(Middle() + Vector3(200, -400, 0));
    node->rotation.SetValue(80);
    platform::RectTransform& rect = Element(c.name, {-100, 100}, 10);
    UiTransformPopulator& p = Bind(rect, node);
    Step(2);
    ASSERT_TRUE(p.WasSetup()) << c.name;

    const Vector3 authored = Middle() + Vector3(-100, 100, 0);
    const Vector3 target = Middle() + Vector3(200, -400, 0);
    // For weight 0.5 the authored point (440, 1060) and the target (740, 560) give (590, 810), and
    // the angle goes from 10 to 45. For weight 3 the share is 1, so the element stops at the
    // target instead of shooting past it.
    const Vector3 expected = authored + (target - authored) * c.expectedShare;
    ExpectNear(ScreenOf(rect), expected, c.name);
    ExpectAngle(rect.eulerAngles().z, 10 + 70 * c.expectedShare, c.name);
    // The published position is the blended one, not the node's target: at weight 0 the node hears
    // (440, 1060) although it asked for (740, 560).
    ExpectNear(node->GetInstancePosition("element"), ScreenOf(rect), std::string(c.name) + ": published where it is");
    EXPECT_TRUE(node->GetInstanceEnabled("element")) << c.name;
    ExpectNear(rect.localScale(), Vector3(1, 1, 1), std::string(c.name) + ": no scale camera, no scaling");
    platform::DestroyNow(&rect.sceneObject());
  }
}

// The blend is linear in screen space with depth as its third part, and the result is turned back
// into a world position. Under perspective this differs from a blend of world positions whenever
// the two depths differ, as 10 and 20 do here.
TEST_F(TransformPopulatorsTest, SceneObjectBlendsInScreenSpaceThroughItsCamera) {
  platform::Camera& camera = MakeCamera(false);
  for (const WeightCase& c : kWeights) {
    auto node = Ready<UiDataStorageNodeTransform>(std::string("target ") + c.name);
    node->screenPositionWeight = c.weight;
    const Vector3 target(700, 500, 20);
    node->screenPosition.SetValue(target);
    node->rotation.SetValue(-60);
    platform::SceneObject* o = platform::SceneObject::Create(c.name);
    o->transform().set_position(Vector3(1, 2, 10));
    // Taken before the populator exists, since afterwards the object no longer stands where it was
    // authored.
    const Vector3 authored = camera.WorldToScreenPoint(Vector3(1, 2, 10));
    auto* p = o->AddComponent<Ui3dTransformPopulator>();
    p->transformData = node;
    p->ui3dCamera = Ref<platform::Camera>(&camera);
    p->id = "prop";
    Step(2);
    ASSERT_TRUE(p->WasSetup()) << c.name;

    // The world position is projected again through the same camera, so the check covers the way
    // back from screen to world as well. At weight 0.5 the depth should come out as 15, half way
    // between 10 and 20.
    const Vector3 screen = camera.WorldToScreenPoint(o->transform().position());
    ExpectNear(screen, authored + (target - authored) * c.expectedShare, c.name, 1e-2f);
    ExpectAngle(o->transform().eulerAngles().z, -60 * c.expectedShare, c.name);
    ExpectNear(node->GetInstancePosition("prop"), screen, std::string(c.name) + ": published", 1e-2f);
    // Width and height are packed into a vector so that the vector comparison can serve, with zero
    // expected for both.
    ExpectNear(Vector3(node->GetInstanceRectangle("prop").width, node->GetInstanceRectangle("prop").height, 0), {},
               std::string(c.name) + ": a scene object has no rectangle");
    platform::DestroyNow(o);
  }
}

// Two elements share one node and each switches off one half of the movement, so either flag is
// shown to leave the other half working. No weight is set, and the half that follows lands fully
// on the node, so the default weight acts as 1.
TEST_F(TransformPopulatorsTest, IgnoredMovementAndRotationAreLeftAsAuthoredButStillPublished) {
  auto node = Ready<UiDataStorageNodeTransform>("target");
  node->screenPosition.SetValue(Middle() + Vector3(300, 0, 0));
  node->rotation.SetValue(45);
  platform::RectTransform& still = Element("Still", {50, 0}, 5);
  UiTransformPopulator& p = Bind(still, node);
  p.ignoreMovement = true;
  platform::RectTransform& turnless = Element("Turnless", {0, 0}, 5);
  UiTransformPopulator& q = Bind(turnless, node, "turnless");
  q.ignoreRotation = true;
  Step(2);
  ExpectNear(ScreenOf(still), Middle() + Vector3(50, 0, 0), "movement ignored");
  ExpectAngle(still.eulerAngles().z, 45, "its rotation still follows");
  ExpectNear(ScreenOf(turnless), Middle() + Vector3(300, 0, 0), "movement follows");
  ExpectAngle(turnless.eulerAngles().z, 5, "rotation ignored");
  // Ignoring a part of the pose does not stop publishing: both identifiers are on record.
  EXPECT_EQ(node->InstanceCount(), 2u);
}

// ---- the distance scale ------------------------------------------------------------------

// An orthographic camera of size 5 on the 1920-pixel-high screen: 192 pixels are one world unit.
struct ScaleCase {
  const char* name;
  Vector3 offset;
  bool curved;
  float multiplier;
  float expected;
};

// The world length of the pixel offset is inverted, passed through the curve if there is one, and
// then multiplied. For 384 pixels the length is 2 and the inverse 0.5, so a multiplier of 3 gives
// 1.5. With the curve, 0.5 becomes 2 and the result is 6; applying the curve to the length itself
// would give another number.
TEST_F(TransformPopulatorsTest, DistanceScaleIsTheMultiplierOverTheWorldLengthOfTheOffset) {
  platform::Camera& camera = MakeCamera(true);
  // The curve doubles, then adds 1: t -> 2 t + 1.
  const platform::Curve curve = platform::Curve::Linear(0, 1, 1, 3);
  const float inf = std::numeric_limits<float>::infinity();
  // The last two rows divide by a zero length. Infinity times 0 is not a number and is replaced by
  // 1, while infinity times 2 stays infinite and is passed on as it is.
  const ScaleCase cases[] = {
      {"one unit", {0, 192, 0}, false, 3, 3},
      {"two units halve it", {0, 384, 0}, false, 3, 1.5f},
      {"sideways the same", {384, 0, 0}, false, 3, 1.5f},
      {"through the curve", {0, 384, 0}, true, 3, 6},
      {"a zero multiplier", {0, 192, 0}, false, 0, 0},
      {"zero offset times zero is no number: 1", {0, 0, 0}, false, 0, 1},
      {"zero offset times a number stays infinite", {0, 0, 0}, false, 2, inf},
  };
  for (const ScaleCase& c : cases) {
    // An orthographic view has the same pixels per unit everywhere, so the screen point and its
    // depth of 10 can be arbitrary and only the offset decides the length.
    const float s = UiBaseTransformPopulator::DistanceScale(camera, Vector3(300, 700, 10), c.offset,
                                                            c.curved ? &curve : nullptr, c.multiplier);
    // Infinity minus infinity is not a number, so a comparison by distance says nothing here; the
    // kind of value is checked instead.
    if (std::isinf(c.expected)) {
      EXPECT_TRUE(std::isinf(s)) << c.name << ": " << s;
    } else {
      EXPECT_NEAR(s, c.expected, 1e-4f) << c.name;
    }
  }
  // A curve pointer that is not null is not enough for the curve to take part. The expected 3 is
  // what the first case above gives without any curve.
  const platform::Curve keyless;
  EXPECT_NEAR(UiBaseTransformPopulator::DistanceScale(camera, Vector3(300, 700, 10), {0, 192, 0}, &keyless, 3), 3,
              1e-4f)
      << "a curve without keys is not applied";
}

// The depth for the scale comes from the z of the node's screen position. A span of 100 pixels
// covers twice the world length at depth 20 as at depth 10, so the inverse, and with it the scale,
// is halved.
TEST_F(TransformPopulatorsTest, PerspectiveScaleFallsWithDistanceAndReachesTheElement) {
  platform::Camera& camera = MakeCamera(false);
  auto near = Ready<UiDataStorageNodeTransform>("near");
  auto far = Ready<UiDataStorageNodeTransform>("far");
  auto nothing = Ready<UiDataStorageNodeTransform>("nothing");
  // Settings common to the three nodes. The two that make the last node special have to come after
  // this loop, which would otherwise overwrite them.
  for (auto* node : {near.get(), far.get(), nothing.get()}) {
    node->scaleCamera = Ref<platform::Camera>(&camera);
    node->scaleOffset = Vector3(0, 100, 0);
    node->scaleMultiplier = 1;
  }
  near->screenPosition.SetValue(Vector3(540, 960, 10));
  far->screenPosition.SetValue(Vector3(540, 960, 20));
  nothing->screenPosition.SetValue(Vector3(540, 960, 10));
  nothing->scaleMultiplier = 0;
  // A zero offset and a zero multiplier together reach the not-a-number rule through a whole
  // frame, where a missed case would end up in the element's scale.
  nothing->scaleOffset = Vector3();
  platform::RectTransform& a = Element("Near");
  platform::RectTransform& b = Element("Far");
  platform::RectTransform& c = Element("Nothing");
  Bind(a, near);
  Bind(b, far);
  Bind(c, nothing);
  Step(2);
  // Stops before the division below, since two zero scales would give a ratio that is no number.
  ASSERT_GT(a.localScale().x, 0);
  EXPECT_NEAR(a.localScale().x / b.localScale().x, 2, 1e-3f) << "twice as far, half the size";
  // The scale goes to x and y alike, and z keeps 1, so an element is never stretched or given
  // depth by it.
  EXPECT_FLOAT_EQ(a.localScale().y, a.localScale().x);
  EXPECT_FLOAT_EQ(a.localScale().z, 1);
  ExpectNear(c.localScale(), Vector3(1, 1, 1), "no number: scale 1");
}

// ---- rectangle mode, late pass, animation ------------------------------------------------

TEST_F(TransformPopulatorsTest, MoveRectangleFollowsTheNodesRectangleAndLeavesTheRestAlone) {
  platform::Camera& camera = MakeCamera(false);
  auto node = Ready<UiDataStorageNodeTransform>("target");
  node->screenRectangle.SetValue(Rect(100, 200, 300, 150));
  // From here on the node carries a position, an angle and a scale that rectangle mode has to
  // ignore. Each is far from the expected result, so any of them being applied would show.
  node->screenPosition.SetValue(Vector3(900, 1500, 0));
  node->rotation.SetValue(30);
  node->scaleCamera = Ref<platform::Camera>(&camera);
  node->scaleOffset = Vector3(0, 100, 0);
  node->scaleMultiplier = 5;
  CountRegistrations(*node);
  platform::RectTransform& rect = Element("Panel", {0, 0}, 0);
  UiTransformPopulator& p = Bind(rect, node);
  p.moveRectangle = true;
  Step(1);
  // The first frame includes setup, so counting starts after it. Three frames with two passes each
  // then make 6, which also shows that the late pass is on unless a test turns it off.
  registrations = 0;
  Step(3);

  ExpectNear(ScreenRectOf(rect), Rect(100, 200, 300, 150), "the rectangle is the node's");
  // The centre of (100, 200, 300, 150) is 100 + 150 across and 200 + 75 up, far from the node's
  // own (900, 1500).
  ExpectNear(ScreenOf(rect), Vector3(250, 275, 0), "its position is the rectangle's centre, not the node's position");
  ExpectAngle(rect.eulerAngles().z, 0, "rotation left alone");
  ExpectNear(rect.localScale(), Vector3(1, 1, 1), "scale left alone");
  EXPECT_EQ(registrations, 6) << "published in both passes of every frame";
  ExpectNear(node->GetInstanceRectangle("element"), Rect(100, 200, 300, 150), "published rectangle");

  node->screenRectangle.SetValue(Rect(0, 0, 50, 60));
  Step(1);
  ExpectNear(ScreenRectOf(rect), Rect(0, 0, 50, 60), "a new rectangle next frame");
}

TEST_F(TransformPopulatorsTest, DefaultRectangleIsTheLocalRectangleAppliedAsAScreenOne) {
  // Kept as authored: unassigned, the rectangle mode places the element on
  // its own local rectangle read as screen pixels (here round the screen's corner).
  auto node = Ready<UiDataStorageNodeTransform>("target");
  // The authored offset only serves to show that it is lost: the element leaves (740, 1260) and
  // ends up centred on the origin.
  platform::RectTransform& rect = Element("Panel", {200, 300});
  UiTransformPopulator& p = Bind(rect, node);
  p.moveRectangle = true;
  Step(2);
  ExpectNear(ScreenRectOf(rect), Rect(-50, -25, 100, 50), "local (-50, -25, 100, 50) taken as a screen rectangle");
}

// The frame runs in three stages: the per-frame pass puts the element at (640, 1060), the routine
// moves it to (10, 20), and the late pass, if on, brings it back to (640, 1060). Without the late
// pass the routine has the last word.
TEST_F(TransformPopulatorsTest, LatePassBlendsOverWhatMovedTheElementAfterTheFrame) {
  for (const bool late : {true, false}) {
    const std::string when = late ? "late refresh" : "no late refresh";
    auto node = Ready<UiDataStorageNodeTransform>("target " + when);
    node->screenPosition.SetValue(Middle() + Vector3(100, 100, 0));
    CountRegistrations(*node);
    platform::RectTransform& rect = Element(when);
    UiTransformPopulator& p = Bind(rect, node);
    p.lateRefresh = late;
    // The populator is set up before the routine starts, so what it took as the authored pose is
    // not the held one.
    Step(1);
    p.StartRoutine(Hold(&rect, Vector3(10, 20, 0)));
    registrations = 0;
    Step(2);
    ExpectNear(ScreenOf(rect), late ? Middle() + Vector3(100, 100, 0) : Vector3(10, 20, 0), when);
    // Two frames with two passes each make 4 registrations, and with the per-frame pass alone 2.
    EXPECT_EQ(registrations, late ? 4 : 2) << when;
    platform::DestroyNow(&rect.sceneObject());
  }
}

TEST_F(TransformPopulatorsTest, WhileTheNodeIsAnimatedTheDefaultsFollowTheElement) {
  auto node = Ready<UiDataStorageNodeTransform>("target");
  // At half weight both ends of the blend matter. If only one of them followed the animated
  // element, it would settle between the offsets 40 and -300, at -130, instead of staying put.
  node->screenPositionWeight = 0.5f;
  platform::RectTransform& rect = Element("Badge", {40, 0}, 0);
  UiTransformPopulator& p = Bind(rect, node);
  Step(2);
  ExpectNear(ScreenOf(rect), Middle() + Vector3(40, 0, 0), "unassigned: the authored pose");

  // Not animated: whatever moved it, it goes back to where it was authored.
  rect.set_position(Middle() + Vector3(-300, 0, 0));
  // The position and the angle are both disturbed, because each has a default of its own that has
  // to win again.
  rect.set_eulerAngles(Vector3(0, 0, 20));
  Step(1);
  ExpectNear(ScreenOf(rect), Middle() + Vector3(40, 0, 0), "back to the authored pose");
  ExpectAngle(rect.eulerAngles().z, 0, "back to the authored angle");

  // Animated: the new pose becomes the default and stays.
  node->StartAnimator();
  rect.set_position(Middle() + Vector3(-300, 0, 0));
  rect.set_eulerAngles(Vector3(0, 0, 20));
  // Position mode does not use the size, so the change shows only in the rectangle's default: 60
  // by 80 round a centred pivot gives (-30, -40, 60, 80).
  rect.set_sizeDelta({60, 80});
  // The second frame would reveal a creeping pose, as the defaults taken in one frame feed the
  // blend of the next.
  Step(2);
  ExpectNear(ScreenOf(rect), Middle() + Vector3(-300, 0, 0), "the animated pose is kept");
  ExpectAngle(rect.eulerAngles().z, 20, "the animated angle is kept");
  ExpectNear(p.screenRectangle->Default(), Rect(-30, -40, 60, 80), "the rectangle default follows the rect");
  // Pairs with StartAnimator above; the node counts its animators, and the count has to return to
  // 0.
  node->StopAnimator();
  EXPECT_EQ(node->AnimatorReferenceCount, 0);
}

// ---- publishing --------------------------------------------------------------------------

TEST_F(TransformPopulatorsTest, AnEmptyIdentifierMovesTheElementButPublishesNothing) {
  auto node = Ready<UiDataStorageNodeTransform>("target");
  node->screenPosition.SetValue(Middle() + Vector3(0, 250, 0));
  CountRegistrations(*node);
  platform::RectTransform& rect = Element("Anonymous");
  UiTransformPopulator& p = Bind(rect, node, "");
  p.forceUpdateCanvases = true;
  Step(3);
  ExpectNear(ScreenOf(rect), Middle() + Vector3(0, 250, 0), "moved");
  EXPECT_EQ(node->InstanceCount(), 0u);
  EXPECT_EQ(registrations, 0);
  // Disabling and destroying normally touch the instance's record. Without an identifier neither
  // may leave an entry under the empty name.
  p.set_enabled(false);
  platform::DestroyNow(&rect.sceneObject());
  EXPECT_EQ(node->InstanceCount(), 0u);
}

TEST_F(TransformPopulatorsTest, DisabledRecordsOnceAsNotEnabledAndDestroyedForgetsTheInstance) {
  auto node = Ready<UiDataStorageNodeTransform>("target");
  node->screenPosition.SetValue(Middle() + Vector3(100, 0, 0));
  CountRegistrations(*node);
  platform::RectTransform& one = Element("One");
  platform::RectTransform& two = Element("Two");
  UiTransformPopulator& p = Bind(one, node, "one");
  // A second, enabled element keeps the node in use, so the search for an enabled instance further
  // down has something to find and a disabled record to pass over.
  Bind(two, node, "two");
  Step(2);
  ASSERT_EQ(node->InstanceCount(), 2u);
  EXPECT_TRUE(node->GetInstanceEnabled("one"));

  registrations = 0;
  p.set_enabled(false);
  // The record is made inside set_enabled, before any frame runs, and made exactly once.
  EXPECT_EQ(registrations, 1);
  EXPECT_FALSE(node->GetInstanceEnabled("one"));
  ExpectNear(node->GetInstancePosition("one"), ScreenOf(one), "recorded where it is");
  // The other element goes on publishing in these frames, so the counter is of no use now and only
  // the state of the first record is checked.
  Step(2);
  EXPECT_FALSE(node->GetInstanceEnabled("one")) << "nothing more while disabled";
  std::string first;
  ASSERT_TRUE(node->TryGetEnabledInstance(first));
  EXPECT_EQ(first, "two");

  p.set_enabled(true);
  Step(1);
  EXPECT_TRUE(node->GetInstanceEnabled("one"));
  platform::DestroyNow(&one.sceneObject());
  // Disabling keeps the record and marks it, while destroying removes it. From then on asking for
  // the identifier throws instead of returning a default position.
  EXPECT_EQ(node->InstanceCount(), 1u);
  EXPECT_THROW(node->GetInstancePosition("one"), KeyNotFoundException);
}

TEST_F(TransformPopulatorsTest, RegisterMovesTheInstanceToTheNewNodeAndRefusesOtherKinds) {
  auto first = Ready<UiDataStorageNodeTransform>("first");
  auto second = Ready<UiDataStorageNodeTransform>("second");
  first->screenPosition.SetValue(Middle() + Vector3(100, 0, 0));
  second->screenPosition.SetValue(Middle() + Vector3(0, -100, 0));
  platform::RectTransform& rect = Element("Cell");
  UiTransformPopulator& p = Bind(rect, first);
  Step(2);
  ASSERT_EQ(first->InstanceCount(), 1u);

  // The kind is checked before the old binding is given up, so after the exception the populator
  // still belongs to its first node and its instance stays there.
  EXPECT_THROW(p.Register(Node<UiDataStorageNodeScreenPosition>("other").get()), InvalidCastException);
  EXPECT_EQ(p.Node(), first.get()) << "a refused node leaves the binding";
  p.Register(second.get());
  // The old node forgets the instance during Register itself. The new one hears of it with the
  // next pass, hence the step before its count is checked.
  EXPECT_EQ(first->InstanceCount(), 0u);
  Step(1);
  ExpectNear(ScreenOf(rect), Middle() + Vector3(0, -100, 0), "follows the new node");
  EXPECT_EQ(second->InstanceCount(), 1u);
  p.Register(nullptr);
  // A frame without a node has to pass quietly; the populator stays unbound.
  Step(1);
  EXPECT_EQ(p.Node(), nullptr);
}

// One piece is missing in each case: the first has no node, the second sits on an object without a
// rect transform, and the third has no camera. A failed setup also disables the component, so it
// takes no part in later frames.
TEST_F(TransformPopulatorsTest, SetupFailsWithoutItsNodeOrElement) {
  auto node = Ready<UiDataStorageNodeTransform>("target");
  platform::RectTransform& nodeless = Element("Nodeless");
  UiTransformPopulator& a = Bind(nodeless, AssetRef<UiDataStorageNodeTransform>());
  platform::SceneObject* plain = platform::SceneObject::Create("Plain");
  auto* b = plain->AddComponent<UiTransformPopulator>();
  b->transformData = node;
  auto* c = platform::SceneObject::Create("Camera-less")->AddComponent<Ui3dTransformPopulator>();
  c->transformData = node;
  Step(2);
  // The three have different types, so they are gathered as pointers to their common base.
  for (const UiPopulator* p : std::vector<const UiPopulator*>{&a, b, c}) {
    EXPECT_FALSE(p->WasSetup()) << p->sceneObject().name();
    EXPECT_FALSE(p->enabled()) << p->sceneObject().name();
  }
  EXPECT_EQ(node->InstanceCount(), 0u);
}

// ---- screen position, rectangle, registry, follower, inset ---------------------------------

TEST_F(TransformPopulatorsTest, ScreenPositionTakesTheObjectsPositionWhenUnassignedAndPlacesItOnChange) {
  auto node = Ready<UiDataStorageNodeScreenPosition>("spot");
  platform::RectTransform& rect = Element("Spot", {70, -30});
  auto* p = rect.sceneObject().AddComponent<UiScreenPositionPopulator>();
  p->screenPositionData = node;
  Step(1);
  ASSERT_TRUE(p->WasSetup());
  // An unassigned node is filled from the object at setup; an assigned one, as in the last part of
  // this test, overrides where the object was authored.
  ASSERT_TRUE(node->screenPosition.Assigned()) << "the node holds the authored position";
  ExpectNear(node->screenPosition.Value(), Middle() + Vector3(70, -30, 0), "authored position");

  node->screenPosition.SetValue(Vector3(5, 6, 0));
  // No frame is stepped in between: the populator acts on the node's change itself, not in a
  // per-frame pass.
  ExpectNear(rect.position(), Vector3(5, 6, 0), "placed at once, observing");

  // A rect change (its parent resized) reports where the object went.
  rect.set_anchorMin({0, 0});
  rect.set_anchorMax({0, 0});
  // Compared with wherever the rect now stands, not with fixed numbers, since the rule is only
  // that node and object agree again. This too happens without a frame.
  ExpectNear(node->screenPosition.Value(), rect.position(), "reported after the rect changed");

  auto assigned = Ready<UiDataStorageNodeScreenPosition>("assigned");
  assigned->screenPosition.SetValue(Vector3(300, 400, 0));
  platform::RectTransform& other = Element("Assigned");
  auto* q = other.sceneObject().AddComponent<UiScreenPositionPopulator>();
  q->screenPositionData = assigned;
  Step(1);
  ExpectNear(other.position(), Vector3(300, 400, 0), "an assigned node places the object at start");
}

TEST_F(TransformPopulatorsTest, ScreenPositionAndRotationSetBothTogether) {
  auto node = Ready<UiDataStorageNodeScreenPositionAndRotation>("pointer");
  platform::RectTransform& rect = Element("Pointer", {0, 0}, 25);
  auto* p = rect.sceneObject().AddComponent<UiScreenPositionAndRotationPopulator>();
  p->screenPositionAndRotationData = node;
  Step(1);
  ASSERT_TRUE(node->rotation.Assigned());
  ExpectAngle(node->rotation.Value(), 25, "the authored angle becomes the node's");
  node->rotation.SetValue(-90);
  ExpectAngle(rect.eulerAngles().z, -90, "turned at once");
  // The position changes alone here. The turn to -90 has to survive it and must not fall back to
  // the authored 25.
  node->screenPosition.SetValue(Vector3(11, 12, 0));
  ExpectNear(rect.position(), Vector3(11, 12, 0), "moved at once");
  ExpectAngle(rect.eulerAngles().z, -90, "the angle stays");
}

TEST_F(TransformPopulatorsTest, ScreenRectangleIsWrittenAtStartAndOnEnableOnly) {
  auto node = Ready<UiDataStorageNodeScreenRectangle>("frame");
  platform::RectTransform& rect = Element("Frame", {100, 0});
  auto* p = rect.sceneObject().AddComponent<UiScreenRectanglePopulator>();
  p->screenRectangleData = node;
  Step(1);
  // The centre is at (640, 960), so a rect of 100 by 50 begins at 590 and 935. Once widened to 200
  // it would begin at 540, which the node learns only when the populator is enabled again.
  ExpectNear(node->screenRectangle.Value(), Rect(590, 935, 100, 50), "at start");
  rect.set_sizeDelta({200, 50});
  Step(2);
  ExpectNear(node->screenRectangle.Value(), Rect(590, 935, 100, 50), "not polled");
  p->set_enabled(false);
  p->set_enabled(true);
  ExpectNear(node->screenRectangle.Value(), Rect(540, 935, 200, 50), "on enable");
}

TEST_F(TransformPopulatorsTest, RectTransformRegistersUnderItsIdentifierWhichItNeeds) {
  auto node = Ready<UiDataStorageNodeRectTransform>("slots");
  platform::RectTransform& rect = Element("Slot");
  auto* p = rect.sceneObject().AddComponent<UiRectTransformPopulator>();
  p->rectTransformData = node;
  p->id = "slot";
  platform::RectTransform& nameless = Element("Nameless");
  auto* q = nameless.sceneObject().AddComponent<UiRectTransformPopulator>();
  q->rectTransformData = node;
  Step(1);
  platform::RectTransform* found = nullptr;
  ASSERT_TRUE(node->TryGetInstance("slot", found));
  // The node hands out the very rect transform that was registered, so the addresses are compared.
  EXPECT_EQ(found, &rect);
  EXPECT_EQ(node->InstanceCount(), 1u);
  EXPECT_FALSE(q->WasSetup()) << "an empty identifier fails";
}

TEST_F(TransformPopulatorsTest, FollowerRunsOnlyWhileTheFollowedNodeHasARectangle) {
  auto followed = Ready<UiDataStorageNodeTransform>("followed");
  auto node = Ready<UiDataStorageNodeRectTransformFollower>("follower");
  node->followedTransform = Ref<UiDataStorageNodeTransform>(followed.get());
  platform::RectTransform& rect = Element("Glow");
  auto* follower = rect.sceneObject().AddComponent<RectTransformFollower>();
  // The follower gets its own canvas and rect here; the populator's part is to switch it on and
  // off and to give it a rectangle.
  follower->canvas = Ref<platform::Canvas>(canvas);
  follower->rectTransform = Ref<platform::RectTransform>(&rect);
  auto* p = rect.sceneObject().AddComponent<UiRectTransformFollowerPopulator>();
  p->followerData = node;
  p->follower = Ref<RectTransformFollower>(follower);
  Step(1);
  EXPECT_FALSE(follower->enabled()) << "nothing to follow";

  // Registered by hand, in place of a transform populator that would publish on this node.
  // Removing it again leaves nothing to follow, and the follower goes back off.
  followed->RegisterInstance("target", true, Vector3(), Rect(10, 20, 30, 40), 0);
  Step(1);
  EXPECT_TRUE(follower->enabled());
  ExpectNear(follower->rectangle, Rect(10, 20, 30, 40), "aimed at the first rectangle");
  followed->UnregisterInstance("target");
  Step(1);
  EXPECT_FALSE(follower->enabled());

  auto* missing = Element("Missing").sceneObject().AddComponent<UiRectTransformFollowerPopulator>();
  missing->followerData = node;
  Step(2);
  EXPECT_TRUE(missing->WasSetup()) << "a missing follower is skipped, not a failure";
}

TEST_F(TransformPopulatorsTest, InsetStretchesTheRectOverItsParentWithTheNodesOffsets) {
  auto node = Ready<UiDataStorageNodeTransformInset>("safe area");
  platform::RectTransform& rect = Element("Content", {30, 40});
  // Taken before setup changes the anchors. The offsets are (-20, 15) and (80, 65) and are kept as
  // plain numbers, although against stretched anchors they count from the parent's corners and so
  // describe a much larger rect.
  const Vector2 authoredMin = rect.offsetMin(), authoredMax = rect.offsetMax();
  auto* p = rect.sceneObject().AddComponent<UiTransformInsetPopulator>();
  p->transformInsetData = node;
  Step(1);
  ASSERT_TRUE(p->WasSetup());
  EXPECT_EQ(rect.anchorMin(), Vector2(0, 0));
  EXPECT_EQ(rect.anchorMax(), Vector2(1, 1));
  EXPECT_EQ(rect.pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rect.offsetMin(), authoredMin) << "unassigned: the offsets it had";
  EXPECT_EQ(rect.offsetMax(), authoredMax);

  node->inset.SetValue(std::make_shared<RectTransformInset>(10, 20, -30, -40));
  EXPECT_EQ(rect.offsetMin(), authoredMin) << "polled: nothing before the next frame";
  Step(1);
  EXPECT_EQ(rect.offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rect.offsetMax(), Vector2(-30, -40));
  // The left and bottom insets are 10 and 20, and the right and top ones 30 and 40 inwards, so
  // 1080 shrinks by 40 and 1920 by 60.
  ExpectNear(ScreenRectOf(rect), Rect(10, 20, 1080 - 40, 1920 - 60), "stretched over the screen, inset");
  // By now the rect's own offsets have been overwritten, so going back works only because the
  // authored ones were remembered.
  node->inset.Unset();
  Step(1);
  EXPECT_EQ(rect.offsetMin(), authoredMin) << "unset: the authored offsets again";
}

// ---- warm frames -------------------------------------------------------------------------

TEST_F(TransformPopulatorsTest, WarmFramesAllocateNothing) {
  platform::Camera& camera = MakeCamera(false);
  auto target = Ready<UiDataStorageNodeTransform>("target");
  target->screenPositionWeight = 0.5f;
  target->screenPosition.SetValue(Vector3(300, 400, 10));
  target->rotation.SetValue(15);
  target->screenRectangle.SetValue(Rect(10, 10, 80, 40));
  target->scaleCamera = Ref<platform::Camera>(&camera);
  target->scaleOffset = Vector3(0, 50, 0);
  target->scaleMultiplier = 2;
  // The animator makes the defaults follow in every pass, so that path is measured together with
  // the blend, the scale and publishing.
  target->StartAnimator();
  std::vector<UiPopulator*> populators;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "Element " + std::to_string(i);
    // Twelve elements, four of each kind: the remainder 2 makes scene objects with a curve, 1
    // rects in rectangle mode, and 0 rects in position mode.
    if (i % 3 == 2) {
      platform::SceneObject* o = platform::SceneObject::Create(name);
      o->transform().set_position(Vector3(static_cast<float>(i), 0, 12));
      auto* p = o->AddComponent<Ui3dTransformPopulator>();
      p->transformData = target;
      p->ui3dCamera = Ref<platform::Camera>(&camera);
      p->id = name;
      p->scaleCurve = platform::Curve::Linear(0, 0, 1, 2);
      populators.push_back(p);
    } else {
      UiTransformPopulator& p = Bind(Element(name, {static_cast<float>(10 * i), 0}), target, name);
      p.moveRectangle = i % 3 == 1;
      p.forceUpdateCanvases = true;
      populators.push_back(&p);
    }
  }
  // Setup and the first records may allocate; only the frames after these have to be free of it.
  Step(3);
  // A populator that failed setup would be disabled and do no work, which would make the zero
  // below meaningless.
  for (UiPopulator* p : populators) ASSERT_TRUE(p->WasSetup()) << p->sceneObject().name();
  platform::testing::AllocationScope allocations;
  for (int frame = 0; frame < 5; ++frame) {
    // The passes are called directly first, so an allocation found here belongs to the populators.
    // The second measurement below runs whole engine frames and takes in everything around them.
    for (UiPopulator* p : populators) {
      p->OnUpdate();
      static_cast<framework::FrameworkBehaviour*>(p)->OnLateFrame();
    }
  }
  EXPECT_EQ(allocations.count(), 0u) << "per-frame and late passes";
  allocations.Restart();
  Step(3);
  EXPECT_EQ(allocations.count(), 0u) << "whole frames";
  target->StopAnimator();
}

}  // namespace
}  // namespace tv::ui::populators::testing
