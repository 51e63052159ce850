// Scene objects made by the hierarchy helper: where they go, in what order
// their component wakes and their pose is applied, and destruction.
#include "framework/root/hierarchy_helper.hpp"
#include "framework/tests/initialiser_test_support.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::framework::testing {
namespace {

// Notes its parent and world position as its creation hook saw them.
class PoseProbe : public platform::Behaviour {
 public:
  // Written by OnCreate, so a test can compare what the component saw on waking with what holds
  // once the helper has returned.
  std::string parentAtCreation;
  platform::Vector3 positionAtCreation;

 protected:
  void OnCreate() override {
    platform::Transform* parent = transform().parent();
    // A dash stands for no parent; an empty string would mean the hook never ran.
    parentAtCreation = parent != nullptr ? parent->name() : "-";
    positionAtCreation = transform().position();
  }
};

using HierarchyHelperTest = InitialiserTest;
using platform::Quaternion;
using platform::Vector3;

// Each axis may differ by 1e-4 to absorb rounding. Euler angles go through here too and are not
// wrapped, so 360 does not match 0.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(HierarchyHelperTest, SceneObjectsGoUnderTheActiveScenesGameObjects) {
  platform::Scene& first = engine().ActiveScene();
  // An authored "Game Objects" elsewhere is reused, and the world pose kept.
  platform::SceneObject::Create("Other");
  // Other is already a root, so the container has to be found by name and not taken as the first
  // root.
  platform::SceneObject& authored = *platform::SceneObject::Create("Game Objects");
  // The offset makes a kept world pose visible: A stays at x 0 by taking local x -10, whereas a
  // kept local pose would put it at x 10.
  authored.transform().set_position(Vector3(10, 0, 0));
  platform::SceneObject& a = HierarchyHelper::CreateSceneObject("A");
  platform::SceneObject& b = HierarchyHelper::CreateSceneObject("B");
  EXPECT_EQ(a.transform().parent(), &authored.transform());
  EXPECT_EQ(b.transform().parent(), &authored.transform());
  ExpectNear(a.transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(first.rootCount(), 2u);

  // Another active scene gets its own, made on first need.
  platform::Scene& second = engine().CreateScene("Second");
  engine().SetActiveScene(second);
  platform::SceneObject& c = HierarchyHelper::CreateSceneObject("C");
  ASSERT_EQ(second.rootCount(), 1u);
  EXPECT_EQ(second.GetRoot(0)->name(), "Game Objects");
  EXPECT_EQ(c.transform().parent(), &second.GetRoot(0)->transform());
  EXPECT_EQ(c.name(), "C");
}

TEST_F(HierarchyHelperTest, PoseAndParentKeepTheWorldPose) {
  platform::SceneObject& parent = *platform::SceneObject::Create("Parent");
  parent.transform().set_position(Vector3(0, 5, 0));
  const Quaternion turned = Quaternion::Euler(Vector3(0, 90, 0));

  platform::SceneObject& child = HierarchyHelper::CreateSceneObject("Child", &parent.transform());
  EXPECT_EQ(child.transform().parent(), &parent.transform());
  ExpectNear(child.transform().position(), Vector3(0, 0, 0));

  // Given a pose but no parent, the object stays at the scene root, unlike the name-only form,
  // which goes under Game Objects.
  platform::SceneObject& placed = HierarchyHelper::CreateSceneObject("Placed", Vector3(1, 2, 3), turned);
  EXPECT_EQ(placed.transform().parent(), nullptr);
  ExpectNear(placed.transform().position(), Vector3(1, 2, 3));
  ExpectNear(placed.transform().eulerAngles(), Vector3(0, 90, 0));

  platform::SceneObject& both = HierarchyHelper::CreateSceneObject("Both", Vector3(1, 2, 3), turned, &parent.transform());
  EXPECT_EQ(both.transform().parent(), &parent.transform());
  ExpectNear(both.transform().position(), Vector3(1, 2, 3));
  // The parent at y 5 is neither turned nor scaled, so local is world minus parent: 2 - 5 = -3.
  ExpectNear(both.transform().localPosition(), Vector3(1, -3, 3));

  // A null parent passed explicitly means the scene root and does not fall back to Game Objects.
  platform::SceneObject& orphan = HierarchyHelper::CreateSceneObject("Orphan", nullptr);
  EXPECT_EQ(orphan.transform().parent(), nullptr);
}

TEST_F(HierarchyHelperTest, OnlyTheNameOnlyFormParentsBeforeTheComponentWakes) {
  platform::SceneObject& parent = *platform::SceneObject::Create("Parent");
  PoseProbe& named = HierarchyHelper::CreateSceneObjectWithComponent<PoseProbe>("Named");
  EXPECT_EQ(named.parentAtCreation, "Game Objects");

  PoseProbe& withParent = HierarchyHelper::CreateSceneObjectWithComponent<PoseProbe>("WithParent", &parent.transform());
  // The component wakes before the parent is set, so with this form OnCreate cannot rely on its
  // parent.
  EXPECT_EQ(withParent.parentAtCreation, "-");
  EXPECT_EQ(withParent.transform().parent(), &parent.transform());

  PoseProbe& placed = HierarchyHelper::CreateSceneObjectWithComponent<PoseProbe>(
      "Placed", Vector3(4, 0, 0), Quaternion::identity, &parent.transform());
  EXPECT_EQ(placed.parentAtCreation, "-");
  // The pose, too, is applied after waking: OnCreate saw the origin, and x becomes 4 before the
  // helper returns.
  ExpectNear(placed.positionAtCreation, Vector3(0, 0, 0));
  ExpectNear(placed.transform().position(), Vector3(4, 0, 0));
  EXPECT_EQ(placed.transform().parent(), &parent.transform());
  EXPECT_EQ(placed.sceneObject().name(), "Placed");
}

TEST_F(HierarchyHelperTest, DestroySkipsNoneAndWhatIsAlreadyGone) {
  PoseProbe& probe = HierarchyHelper::CreateSceneObjectWithComponent<PoseProbe>("Probe");
  // The Refs turn false once their target is destroyed, so they can be tested after a frame, when
  // the plain reference probe must no longer be used.
  platform::Ref<PoseProbe> component(&probe);
  platform::Ref<platform::SceneObject> object(&probe.sceneObject());
  HierarchyHelper::Destroy(nullptr);
  // Destroying a component leaves its scene object alive, as the checks after the frame show.
  HierarchyHelper::Destroy(component);
  EXPECT_TRUE(component);  // at the end of the frame
  Frame();
  EXPECT_FALSE(component);
  EXPECT_TRUE(object);
  HierarchyHelper::Destroy(component);  // already destroyed
  HierarchyHelper::Destroy(object.get());
  Frame();
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace tv::framework::testing
