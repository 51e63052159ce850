// Cloning hierarchies and data objects.
#include "platform/engine/instantiate.hpp"
#include "platform/engine/tests/engine_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {
namespace {

// Clones scene objects, single components and data objects built in code, and checks names, flags,
// placement, references and hook order. Linker carries one reference and one number, and the
// fixture installs a field copier that Instantiate uses to fill them in on the clone. The copier
// looks up each reference in the clone map, which pairs originals with their copies. Take()
// empties the hook journal, so calling it just before a clone isolates that clone's hooks.
class Linker : public QuietProbe {
 public:
  Ref<SceneObject> target;
  int count = 0;
};

class InstantiateTest : public EngineTest {
 protected:
  InstantiateTest() {
    // A stand-in for the reflection codecs: copies Linker's fields, re-pointing
    // references into the copied tree.
    SetFieldCopier([](const Object& from, Object& to, const CloneMap& map) {
      auto* a = dynamic_cast<const Linker*>(&from);
      auto* b = dynamic_cast<Linker*>(&to);
      // The copier is also handed pairs that are not Linkers, and leaves those alone.
      if (!a || !b) return;
      b->count = a->count;
      Object* inside = map.Find(a->target.get());
      // Find gives null for a target that was not cloned, and the reference then stays on the
      // original object. In the first test the link to Model moves to the new Model, while the one
      // to Outside is kept.
      b->target = inside ? static_cast<SceneObject*>(inside) : a->target.get();
    });
  }
};

TEST_F(InstantiateTest, CloneCopiesTheHierarchyAndRepointsInnerReferences) {
  auto* outside = SceneObject::Create("Outside");
  auto* original = SceneObject::Create("Tile");
  original->set_tag("Mount");
  original->set_layer(9);
  auto* model = SceneObject::Create("Model", original->transform());
  // Switched off before its Linker is added, so that component has not woken in the original
  // either.
  model->SetActive(false);
  auto* link = original->AddComponent<Linker>();
  link->target = model;
  link->count = 7;
  auto* outer = model->AddComponent<Linker>();
  outer->target = outside;
  original->transform().set_position({1, 2, 3});
  Take();

  SceneObject* clone = Instantiate(*original);
  EXPECT_THAT(Take(), ElementsAre("Tile(Clone).OnCreate", "Tile(Clone).OnEnable"));  // the inactive part sleeps
  EXPECT_EQ(clone->name(), "Tile(Clone)");
  EXPECT_EQ(clone->tag(), "Mount");
  EXPECT_EQ(clone->layer(), 9);
  ASSERT_EQ(clone->childCount(), 1u);
  SceneObject* cloneModel = clone->GetChild(0);
  // Only the root of the copy gets the "(Clone)" suffix; children keep their names.
  EXPECT_EQ(cloneModel->name(), "Model");
  EXPECT_FALSE(cloneModel->IsActiveSelf());
  auto* cloneLink = clone->GetComponent<Linker>();
  EXPECT_EQ(cloneLink->count, 7);
  EXPECT_EQ(cloneLink->target.get(), cloneModel);
  EXPECT_EQ(cloneModel->GetComponent<Linker>()->target.get(), outside);
  EXPECT_NE(clone->InstanceId(), original->InstanceId());
  EXPECT_EQ(clone->transform().position(), original->transform().position());
  EXPECT_EQ(clone->scene(), &engine().ActiveScene());
}

TEST_F(InstantiateTest, CloneOfAnInactiveOriginalStaysAsleepAndPlacementFollowsTheParent) {
  auto* original = SceneObject::Create("Template");
  original->AddComponent<QuietProbe>();
  original->SetActive(false);
  original->transform().set_position({1, 0, 0});
  Transform& parent = SceneObject::Create("Parent")->transform();
  parent.set_position({10, 0, 0});
  Take();

  // With only a parent given, the original's (1, 0, 0) is taken as an offset from the parent at
  // (10, 0, 0), which gives x = 11.
  SceneObject* local = Instantiate(*original, &parent);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(local->IsActiveSelf());
  EXPECT_EQ(local->transform().parent(), &parent);
  EXPECT_EQ(local->transform().position(), Vector3(11, 0, 0));
  // The extra true keeps the world position instead, so the clone stays at x = 1 under the same
  // parent.
  SceneObject* world = Instantiate(*original, &parent, true);
  EXPECT_EQ(world->transform().position(), Vector3(1, 0, 0));
  SceneObject* placed = Instantiate(*original, Vector3(0, 5, 0), Quaternion::identity, &parent);
  // An explicit position is a world position even when a parent is passed; the parent's x = 10 is
  // not added.
  EXPECT_EQ(placed->transform().position(), Vector3(0, 5, 0));
  local->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("Template(Clone).OnCreate", "Template(Clone).OnEnable"));
}

TEST_F(InstantiateTest, ComponentCloneReturnsTheMatchingComponent) {
  auto tpl = SceneObject::CreateDetached("Fan");
  tpl->AddComponent<QuietProbe>();
  auto* link = tpl->AddComponent<Linker>();
  link->count = 3;
  // Cloning a component clones the whole object it sits on and returns the counterpart of the one
  // passed in.
  Linker* copy = Instantiate(*link);
  EXPECT_EQ(copy->count, 3);
  EXPECT_EQ(copy->sceneObject().name(), "Fan(Clone)");
  EXPECT_FALSE(copy->sceneObject().IsDetached());
  EXPECT_TRUE(copy->isActiveAndEnabled());
  // Index 0 is the transform and 1 the plain QuietProbe. Linker is a QuietProbe too, so the check
  // by index proves that the right one of the two came back.
  EXPECT_EQ(copy->sceneObject().GetComponentAt(2), copy);
}

// A data object whose enable hook writes to the journal by hand, under a fixed text that does not
// include the object's name.
class Table : public DataObject {
 public:
  int rows = 0;

 protected:
  void OnEnable() override { Journal().push_back("Table.OnEnable"); }
};

TEST_F(InstantiateTest, DataObjectCloneIsEnabledWithFieldsCopied) {
  // Replaces the fixture's copier, which skips anything but Linkers. The original must already be
  // paired with its copy in the map when the copier runs, or a reference to itself could not be
  // re-pointed. The casts hold because this test clones nothing but a Table.
  SetFieldCopier([](const Object& from, Object& to, const CloneMap& map) {
    EXPECT_EQ(map.Find(&from), &to);
    static_cast<Table&>(to).rows = static_cast<const Table&>(from).rows;
  });
  AssetRef<Table> t = DataObject::CreateInstance<Table>();
  t->rows = 4;
  t->set_name("Economy");
  Take();
  AssetRef<Table> copy = Instantiate(*t);
  EXPECT_THAT(Take(), ElementsAre("Table.OnEnable"));
  EXPECT_EQ(copy->rows, 4);
  EXPECT_EQ(copy->name(), "Economy(Clone)");
  EXPECT_NE(copy.get(), t.get());
  // The original and its copy are the two live data objects.
  EXPECT_EQ(engine().HeapCount(), 2u);
}

}  // namespace
}  // namespace tv::platform::testing

namespace tv::platform::testing {
namespace {

TEST_F(InstantiateTest, AnAsleepSceneIsBuiltWithoutHooksAndWakesInOrder) {
  auto tpl = SceneObject::CreateDetached("Avatar");
  tpl->AddComponent<QuietProbe>();
  // The false creates the scene asleep: objects can be built in it, but no hook runs until
  // WakeScene.
  Scene& scene = engine().CreateScene("Loading", false);
  auto* first = SceneObject::CreateIn(scene, "First");
  first->AddComponent<QuietProbe>();
  auto* child = SceneObject::Create("Child", first->transform());
  child->AddComponent<QuietProbe>();
  auto* off = SceneObject::CreateIn(scene, "Off");
  off->SetActive(false);
  off->AddComponent<QuietProbe>();
  SceneObject* avatar = InstantiateIn(*tpl, scene);
  EXPECT_EQ(avatar->scene(), &scene);
  // The object's own flag is on; it is the sleeping scene that keeps it inactive.
  EXPECT_FALSE(first->IsActiveInHierarchy());
  EXPECT_FALSE(scene.IsAwake());
  Frame();
  EXPECT_THAT(Take(), IsEmpty());

  engine().WakeScene(scene);
  // Waking goes root by root in the order they were added, each parent before its child. Off is
  // passed over because its own flag is off.
  EXPECT_THAT(Take(), ElementsAre("First.OnCreate", "First.OnEnable", "Child.OnCreate", "Child.OnEnable",
                                  "Avatar(Clone).OnCreate", "Avatar(Clone).OnEnable"));
  Frame();
  // WakeScene creates and enables at once but leaves OnStart to the next frame.
  EXPECT_THAT(Take(), ElementsAre("First.OnStart", "Child.OnStart", "Avatar(Clone).OnStart"));
}

}  // namespace
}  // namespace tv::platform::testing
