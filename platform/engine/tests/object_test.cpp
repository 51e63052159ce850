// Handles, instance ids and data objects.
#include "platform/engine/data_object.hpp"
#include "platform/engine/tests/engine_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {
namespace {

using ObjectTest = EngineTest;

// Journals its enable, disable and destroy hooks, so a test can check which ran and in what order.
class Settings : public DataObject {
 public:
  int value = 0;

 protected:
  void OnEnable() override { Journal().push_back("Settings.OnEnable"); }
  void OnDisable() override { Journal().push_back("Settings.OnDisable"); }
  void OnDestroy() override { Journal().push_back("Settings.OnDestroy"); }
};

TEST_F(ObjectTest, AnEmptyRefReadsAsNoneAndThrowsOnUse) {
  Ref<SceneObject> none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none == nullptr);
  EXPECT_FALSE(none.IsAssigned());
  EXPECT_EQ(none.get(), nullptr);
  // Zero is the id of no object: the id test below finds scene objects positive and assets
  // negative.
  EXPECT_EQ(none.InstanceId(), 0);
  EXPECT_THROW_KIND_MSG((void)none->name(), NullReferenceException,
                        "Object reference not set to an instance of an object.");
}

TEST_F(ObjectTest, RefsCompareByIdentityAndCastByRunTimeType) {
  auto* a = SceneObject::Create("A");
  auto* b = SceneObject::Create("B");
  auto* probe = a->AddComponent<QuietProbe>();
  Ref<SceneObject> ra(a), ra2(a), rb(b);
  EXPECT_TRUE(ra == ra2);
  EXPECT_FALSE(ra == rb);
  Ref<Behaviour> asBehaviour = probe;  // derived to base
  Ref<Component> asComponent = asBehaviour;
  EXPECT_TRUE(asComponent == Ref<QuietProbe>(probe));
  EXPECT_EQ(RefCast<QuietProbe>(asComponent).get(), probe);
  // The cast asks for the object's run-time type, so a mismatch gives none rather than a wrongly
  // typed pointer.
  EXPECT_EQ(RefCast<Probe>(asComponent).get(), nullptr);
  // Handles that compare equal across static types must hash alike, or a lookup through a base
  // handle would miss.
  EXPECT_EQ(std::hash<Ref<Component>>()(asComponent), std::hash<Ref<QuietProbe>>()(Ref<QuietProbe>(probe)));

  DestroyNow(a);
  DestroyNow(b);
  // Destroyed handles read as none but keep their identity.
  EXPECT_TRUE(ra == nullptr);
  EXPECT_TRUE(rb == nullptr);
  // Both handles equal nullptr by now, yet not each other: comparing with null asks whether the
  // object lives, comparing two handles asks which object it was.
  EXPECT_FALSE(ra == rb);
  EXPECT_TRUE(ra == ra2);
  EXPECT_EQ(RefCast<QuietProbe>(asComponent).get(), nullptr);
}

TEST_F(ObjectTest, InstanceIdsAreUniqueScenePositiveAssetsNegative) {
  auto* a = SceneObject::Create("A");
  auto* c = a->AddComponent<QuietProbe>();
  auto data = DataObject::CreateInstance<Settings>();
  auto tpl = SceneObject::CreateDetached("T");
  EXPECT_GT(a->InstanceId(), 0);
  EXPECT_GT(c->InstanceId(), a->InstanceId());
  EXPECT_GT(a->transform().InstanceId(), 0);
  EXPECT_LT(data->InstanceId(), 0);
  // A detached object counts as an asset, so its id is negative although it is a SceneObject.
  EXPECT_LT(tpl->InstanceId(), 0);
  EXPECT_NE(data->InstanceId(), tpl->InstanceId());
  EXPECT_EQ(a->ToString(), "A (SceneObject)");
  // A component has no name of its own: it shows its object's, and setting the name through it
  // renames the object.
  EXPECT_EQ(c->ToString(), "A (QuietProbe)");
  EXPECT_EQ(c->name(), "A");
  c->set_name("Renamed");
  EXPECT_EQ(a->name(), "Renamed");
}

TEST_F(ObjectTest, DataObjectsEnableOnCreateAndDisableOnDestroy) {
  AssetRef<Settings> s = DataObject::CreateInstance<Settings>();
  EXPECT_THAT(Take(), ElementsAre("Settings.OnEnable"));
  EXPECT_TRUE(s->IsEnabled());
  EXPECT_EQ(engine().HeapCount(), 1u);
  Ref<Settings> weak = s;
  Destroy(s);
  // Destroy is deferred: the object still reads as alive, and its hooks run only in the next
  // frame.
  EXPECT_TRUE(s);
  Frame();
  EXPECT_THAT(Take(), ElementsAre("Settings.OnDisable", "Settings.OnDestroy"));
  // The strong reference keeps the memory but the object reads as none.
  EXPECT_FALSE(s);
  EXPECT_FALSE(weak);
  // IsAssigned stays true after destruction. It tells a dead reference from one never set, and use
  // then throws DestroyedObjectError, not NullReferenceException.
  EXPECT_TRUE(s.IsAssigned());
  EXPECT_THROW_KIND_MSG(s->value = 1, DestroyedObjectError,
                        "The object of type 'Settings' has been destroyed but you are still trying to access it.");
  EXPECT_EQ(engine().HeapCount(), 0u);
}

TEST_F(ObjectTest, TheSweepTakesOnlyUnheldObjects) {
  AssetRef<Settings> held = DataObject::CreateInstance<Settings>();
  // A Ref does not keep its object, so this one is unheld once the statement ends and is the one
  // the sweep takes.
  Ref<Settings> weakOnly = DataObject::CreateInstance<Settings>();
  Ref<Settings> pinned = DataObject::CreateInstance<Settings>();
  // The flag alone carries this object through the sweep, with no strong reference to it.
  pinned->hideFlags = HideFlags::DontSave;
  Take();
  EXPECT_EQ(engine().SweepHeap(), 1u);
  EXPECT_THAT(Take(), ElementsAre("Settings.OnDisable", "Settings.OnDestroy"));
  EXPECT_TRUE(held);
  EXPECT_FALSE(weakOnly);
  EXPECT_TRUE(pinned);
  EXPECT_EQ(engine().HeapCount(), 2u);
}

TEST_F(ObjectTest, QuitDisablesRunTimeDataObjectsAfterTheScenes) {
  SceneObject::Create("A")->AddComponent<QuietProbe>();
  AssetRef<Settings> s = DataObject::CreateInstance<Settings>();
  Take();
  engine().Quit();
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnDestroy", "Settings.OnDisable", "Settings.OnDestroy"));
}

}  // namespace
}  // namespace tv::platform::testing
