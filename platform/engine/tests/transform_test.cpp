// Hierarchy and pose of transforms.
#include "platform/engine/tests/engine_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {
namespace {

using TransformTest = EngineTest;

::testing::AssertionResult Near(Vector3 a, Vector3 b) {
  // An absolute tolerance: results of rotations are rarely exact in float, so equality would be
  // too strict.
  if (Vector3::Distance(a, b) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString() << " vs " << b.ToString();
}

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  Transform& parent = SceneObject::Create("P")->transform();
  Transform& child = SceneObject::Create("C", parent)->transform();
  parent.set_localPosition({10, 0, 0});
  parent.set_localEulerAngles({0, 90, 0});
  parent.set_localScale({2, 2, 2});
  // Scale is applied first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns to
  // (0, 0, -2) and moves by (10, 0, 0) to (10, 0, -2).
  child.set_localPosition({1, 0, 0});

  // Left-handed, y up: a quarter turn about y takes +x to -z.
  EXPECT_TRUE(Near(child.position(), {10, 0, -2}));
  EXPECT_TRUE(Near(child.lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(parent.TransformPoint({1, 0, 0}), {10, 0, -2}));
  EXPECT_TRUE(Near(parent.InverseTransformPoint({10, 0, -2}), {1, 0, 0}));
  // A direction is only rotated and keeps its length of 1. TransformVector below also applies the
  // scale and gives length 2; neither adds the position.
  EXPECT_TRUE(Near(parent.TransformDirection({1, 0, 0}), {0, 0, -1}));
  EXPECT_TRUE(Near(parent.InverseTransformDirection({0, 0, -1}), {1, 0, 0}));
  EXPECT_TRUE(Near(parent.TransformVector({1, 0, 0}), {0, 0, -2}));
  EXPECT_TRUE(Near(child.localToWorldMatrix().MultiplyPoint3x4(Vector3::zero), child.position()));

  // The offset from the parent is (0, 5, 0). A turn about y leaves it as it is, and dividing by
  // the scale of 2 gives a local y of 2.5.
  child.set_position({10, 5, 0});
  EXPECT_TRUE(Near(child.localPosition(), {0, 2.5f, 0}));
  child.set_rotation(Quaternion::identity);
  // To cancel the parent's 90 degrees the local turn is -90, which is read back as 270.
  EXPECT_TRUE(Near(child.localEulerAngles(), {0, 270, 0}));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPose) {
  Transform& a = SceneObject::Create("A")->transform();
  Transform& b = SceneObject::Create("B")->transform();
  a.set_position({5, 0, 0});
  b.set_position({1, 2, 3});
  b.set_localScale({3, 3, 3});

  b.SetParent(&a);  // world pose stays
  EXPECT_TRUE(Near(b.position(), {1, 2, 3}));
  // Keeping the world pose means the local one is recomputed: x becomes 1 - 5 = -4.
  EXPECT_TRUE(Near(b.localPosition(), {-4, 2, 3}));
  EXPECT_TRUE(Near(b.lossyScale(), {3, 3, 3}));
  b.SetParent(nullptr, false);  // local pose stays
  // The local position (-4, 2, 3) is kept and, without a parent, is now the world position, so b
  // has moved.
  EXPECT_TRUE(Near(b.position(), {-4, 2, 3}));
  EXPECT_EQ(b.parent(), nullptr);
  // Losing its parent makes b a root of a scene again, here the active one.
  EXPECT_EQ(b.sceneObject().scene(), &engine().ActiveScene());
}

TEST_F(TransformTest, ChildrenKeepSiblingOrderAndCanBeFoundByPath) {
  Transform& root = SceneObject::Create("Root")->transform();
  Transform& a = SceneObject::Create("A", root)->transform();
  Transform& b = SceneObject::Create("B", root)->transform();
  Transform& c = SceneObject::Create("C", root)->transform();
  SceneObject::Create("Deep", b)->SetActive(false);

  EXPECT_EQ(root.childCount(), 3u);
  EXPECT_EQ(root.GetChild(1), &b);
  EXPECT_EQ(c.GetSiblingIndex(), 2u);
  // Starting from A, B, C the order goes to C, A, B here, then to C, B, A when A moves last, and
  // to B, C, A when B takes index 0. The other children shift to make room.
  c.SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0), &c);
  EXPECT_EQ(a.GetSiblingIndex(), 1u);
  a.SetAsLastSibling();
  EXPECT_EQ(root.GetChild(2), &a);
  EXPECT_EQ(root.sceneObject().GetChild(2), &a.sceneObject());
  b.SetSiblingIndex(0);
  EXPECT_EQ(root.GetChild(0), &b);

  EXPECT_EQ(root.Find("B/Deep"), b.GetChild(0));  // inactive objects are found too
  EXPECT_EQ(root.Find("B/Missing"), nullptr);
  // An empty path names the transform it is searched from.
  EXPECT_EQ(root.Find(""), &root);
  EXPECT_EQ(&b.GetChild(0)->root(), &root);
  EXPECT_TRUE(b.GetChild(0)->IsChildOf(root));
  EXPECT_FALSE(root.IsChildOf(b));
  EXPECT_THROW_KIND_MSG(root.GetChild(3), ArgumentOutOfRangeException, "Transform child out of bounds");
  // a is a child of root, so this would close a loop in the hierarchy; the call throws instead.
  EXPECT_THROW_KIND_MSG(root.SetParent(&a), InvalidOperationException,
                        "A transform cannot become a child of itself or of its own children.");
  EXPECT_EQ(engine().ActiveScene().GetRoot(0), &root.sceneObject());
}

TEST_F(TransformTest, ReparentingFollowsTheNewParentsActivityAndTellsTheSubtree) {
  auto* inactive = SceneObject::Create("Off");
  inactive->SetActive(false);
  auto* o = SceneObject::Create("O");
  o->AddComponent<Probe>()->noteTicks = false;
  auto* child = SceneObject::Create("Child", o->transform());
  child->AddComponent<Probe>()->noteTicks = false;
  // Drops the creation and enable entries, so the next Take shows only what reparenting causes.
  Take();

  o->transform().SetParent(&inactive->transform());
  // Only O is moved, but Child is told as well. No parent-changed message appears while both end
  // up inactive.
  EXPECT_THAT(Take(), ElementsAre("O.OnDisable", "Child.OnDisable"));
  EXPECT_FALSE(o->IsActiveInHierarchy());
  o->transform().SetParent(nullptr);
  // Back under an active hierarchy, the whole subtree is enabled first and only then told of the
  // new parent.
  EXPECT_THAT(Take(), ElementsAre("O.OnEnable", "Child.OnEnable", "O.OnTransformParentChanged",
                                  "Child.OnTransformParentChanged"));
}

TEST_F(TransformTest, MovingBetweenScenesAndKeepingAcrossLoads) {
  Scene& main = engine().ActiveScene();
  Scene& other = engine().CreateScene("Other");
  auto* root = SceneObject::Create("Root");
  EXPECT_EQ(root->scene(), &main);
  Ref<SceneObject> rootRef(root);
  auto* child = SceneObject::Create("Child", root->transform());
  Transform& target = SceneObject::CreateIn(other, "Target")->transform();
  // The new parent lives in Other, so the child changes scene with it and is no longer below Root.
  child->transform().SetParent(&target);
  EXPECT_EQ(child->scene(), &other);
  other.MoveRootHere(*root);
  EXPECT_EQ(root->scene(), &other);
  EXPECT_EQ(main.rootCount(), 0u);

  // The child's root is now Target, so Target moves to the kept scene. Root stays behind in Other
  // and is destroyed when that scene closes.
  child->KeepAcrossLoads();  // moves its root
  EXPECT_TRUE(child->IsKeptAcrossLoads());
  EXPECT_TRUE(target.sceneObject().IsKeptAcrossLoads());
  EXPECT_FALSE(root->IsKeptAcrossLoads());
  engine().CloseScene(other);
  EXPECT_FALSE(rootRef);
  EXPECT_TRUE(Ref<SceneObject>(child));
  EXPECT_EQ(engine().FindScene("Other"), nullptr);
  EXPECT_EQ(SceneObject::FindByName("Child"), child);
  // The child has a parent, and only roots can be moved between scenes.
  EXPECT_THROW_KIND_MSG(engine().ActiveScene().MoveRootHere(*child), ArgumentException,
                        "Only a root object of a scene can be moved to another scene.");
}

TEST_F(TransformTest, TemplateRootsStayOutOfScenes) {
  auto tpl = SceneObject::CreateDetached("T");
  auto* part = SceneObject::Create("Part", tpl->transform());
  // Despite its name this is the transform of an ordinary object in a scene, used as a parent
  // outside the template.
  Transform& scene = SceneObject::Create("S")->transform();
  EXPECT_THROW_KIND_MSG(tpl->transform().SetParent(&scene), InvalidOperationException,
                        "The root of a template cannot be given a parent.");
  EXPECT_THROW_KIND_MSG(part->transform().SetParent(nullptr), InvalidOperationException,
                        "An object of a template cannot become a root.");
  part->transform().SetParent(&scene);  // a template's part may move out into a scene
  // Once it hangs below a scene object, the part stops being detached and takes on the activity of
  // its new hierarchy.
  EXPECT_FALSE(part->IsDetached());
  EXPECT_TRUE(part->IsActiveInHierarchy());
}

}  // namespace
}  // namespace tv::platform::testing
