// Managing loaded scenes: creating, moving roots, keeping objects across loads
// and unloading.
#include "platform/engine/tests/loader_test_support.hpp"

namespace tv::platform::testing {
namespace {

class SceneManageTest : public LoaderTest {
 protected:
  // Loads Level before each test and drops its OnCreate and OnEnable entries. No frame has run
  // yet, so the OnStart calls are still pending when a test begins.
  SceneManageTest() {
    Add("scenes/Level.scene.json", R"({"objects": [{"name": "L1", "components": [{"type": "Gadget"}]},
        {"name": "L2", "components": [{"type": "Gadget"}], "children": [{"name": "L2a", "components": [{"type": "Gadget"}]}]}]})");
    level = &SceneList().Load("Level");
    Take();
  }
  // Borrowed from the scene list; not to be used once an unload of Level has completed.
  Scene* level = nullptr;
};

TEST_F(SceneManageTest, RootsMoveBetweenScenesAndKeptObjectsSurviveTheirScenesUnload) {
  ExpectError("The scene 'KeptAcrossLoads' cannot be unloaded: it is the kept-across-loads scene.");
  Scene& extra = SceneList().CreateScene("Extra");
  EXPECT_TRUE(extra.isLoaded());
  EXPECT_EQ(extra.rootCount(), 0u);
  EXPECT_THROW_KIND_MSG(SceneList().CreateScene("Extra"), ArgumentException, "A scene named 'Extra' is already loaded.");

  SceneObject* l1 = level->GetRoot(0);
  SceneObject* l2 = level->GetRoot(1);
  SceneList().MoveRootObject(*l1, extra);
  EXPECT_EQ(l1->scene(), &extra);
  // Moving a root takes it out of the old scene's list at once: Level goes from two roots to one
  // here and to none after the next move.
  EXPECT_EQ(level->rootCount(), 1u);
  SceneList().KeepAcrossLoads(*l2->GetChild(0));  // a child takes its root along
  EXPECT_TRUE(l2->IsKeptAcrossLoads());
  EXPECT_EQ(&SceneList().KeptAcrossLoads(), l2->scene());
  EXPECT_EQ(level->rootCount(), 0u);
  EXPECT_THAT(Take(), IsEmpty());  // moving wakes or sleeps nothing

  // Level has no roots left but is still loaded, so it can be unloaded. The objects moved out of
  // it are not affected.
  auto op = SceneList().UnloadAsync("Level");
  ASSERT_TRUE(op);
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneList().Find("Level"), nullptr);
  EXPECT_TRUE(l2->IsActiveInHierarchy());
  EXPECT_FALSE(l2->IsDestroyed());
  // The kept-across-loads scene is refused: the call logs the error expected above and returns
  // null.
  EXPECT_EQ(SceneList().UnloadAsync(SceneList().KeptAcrossLoads()), nullptr);
}

TEST_F(SceneManageTest, AnUnloadDestroysTheRootsInOrderWhenItCompletes) {
  ExpectError("The scene 'Level' cannot be unloaded: it is already being unloaded.");
  // A Ref turns false when its object is destroyed, so it can be tested afterwards, which a raw
  // pointer cannot.
  Ref<SceneObject> l1 = level->GetRoot(0);
  bool unloaded = false;
  SceneList().sceneUnloaded.Add(Delegate<void(Scene&)>([&](Scene& s) { unloaded = s.name() == "Level"; }));
  auto op = SceneList().UnloadAsync("Level");
  ASSERT_TRUE(op);
  EXPECT_EQ(op->sceneName(), "Level");
  EXPECT_TRUE(l1);  // nothing happens before completion
  EXPECT_EQ(SceneList().UnloadAsync("Level"), nullptr);  // already going
  Frame();
  // The pending OnStart calls come first because the unload completes later in the same frame.
  // Then one root is finished before the next begins: its whole subtree is disabled, and after
  // that destroyed, parent before child.
  EXPECT_THAT(Take(), ElementsAre("L1.OnStart", "L2.OnStart", "L2a.OnStart", "L1.OnDisable", "L1.OnDestroy",
                                  "L2.OnDisable", "L2a.OnDisable", "L2.OnDestroy", "L2a.OnDestroy"));
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(unloaded);
  EXPECT_FALSE(l1);
  EXPECT_EQ(SceneList().Count(), 0u);
  EXPECT_THAT(Errors(), ElementsAre("The scene 'Level' cannot be unloaded: it is already being unloaded."));
}

TEST_F(SceneManageTest, TheAtOnceFormDestroysRootsBeforeReturning) {
  ExpectError("The scene 'Level' cannot be unloaded: it is not loaded.");
  Ref<SceneObject> l2 = level->GetRoot(1);
  auto op = SceneList().UnloadAsync(*level, UnloadMode::DestroyRootsNow);
  ASSERT_TRUE(op);
  // No OnStart appears here, because the objects are destroyed before a frame could start them.
  EXPECT_THAT(Take(), ElementsAre("L1.OnDisable", "L1.OnDestroy", "L2.OnDisable", "L2a.OnDisable", "L2.OnDestroy",
                                  "L2a.OnDestroy"));
  EXPECT_FALSE(l2);
  EXPECT_NE(SceneList().Find("Level"), nullptr);  // the scene itself goes when the operation completes
  Frame();
  EXPECT_EQ(SceneList().Find("Level"), nullptr);
  // The scene has left the list by now, so the error says "not loaded" and not "already being
  // unloaded".
  EXPECT_EQ(SceneList().UnloadAsync("Level"), nullptr);
  EXPECT_THAT(Errors(), ElementsAre("The scene 'Level' cannot be unloaded: it is not loaded."));
}

}  // namespace
}  // namespace tv::platform::testing
