// The scene manager: its states, the main transition, the additive queue and
// its managed scene handles.
#include "framework/tests/scenes_test_support.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using State = SceneManager::State;
using ::testing::Contains;
using ::testing::Not;

// A handle and its scene are the same object seen through two interfaces. The cast yields null for
// a handle that is no IScene, and the tests use the result unchecked.
std::shared_ptr<IScene> AsScene(const std::shared_ptr<SceneManager::ISceneLoadHandle>& handle) {
  return std::dynamic_pointer_cast<IScene>(handle);
}

class SceneManagerTest : public SceneLoadingTest {
 protected:
  // The scene files are written here, before any test boots the engine. Only "Next" carries an
  // initialiser of its own, so it can take over as main scene; "A", "B" and "C" hold plain
  // objects.
  SceneManagerTest() {
    for (const char* name : {"A", "B", "C"}) AddScene(name);
    AddScene("Next", true);
  }

  // Started and through its first stage: Idle.
  void StartIdle() {
    // StartScene already runs one frame and the second Step ends the first stage. The start-up
    // lines are then dropped, so a test sees only what it caused. A failing ASSERT here leaves
    // this helper only, not the test that called it.
    StartScene();
    Step();
    TakeSceneJournal();
    ASSERT_EQ(sceneManager().currentState(), State::Idle);
  }

  // A load whose completion and cancellation are noted as "<name> loaded", "<name> failed", "<name> cancelled".
  std::shared_ptr<SceneManager::ISceneLoadHandle> Additive(const std::string& name) {
    // Both lambdas copy the name because they run in later frames, after this call has returned. A
    // null scene is how a completion learns of a failure.
    return sceneManager().LoadSceneAdditive(
        name,
        [name](const std::shared_ptr<IScene>& scene) { SceneJournal().push_back(name + (scene ? " loaded" : " failed")); },
        [name] { SceneJournal().push_back(name + " cancelled"); });
  }
};

TEST_F(SceneManagerTest, AdditiveLoadsRunOneAtATimeInRequestOrder) {
  StartIdle();
  std::vector<std::string> seenAtACompletion;
  sceneManager().LoadSceneAdditive(
      "A",
      [&](const std::shared_ptr<IScene>&) {
        seenAtACompletion = LoadedSceneNames();
        // Noted from inside A's completion: B is still listed as managed then, and the line's
        // place ahead of the notification shows that completions run first.
        SceneJournal().push_back(sceneManager().IsManagedSceneLoad("B") ? "B waiting" : "B gone");
      },
      nullptr);
  auto b = Additive("B");
  auto c = Additive("C");
  // The name is managed from the request on, not from the start of loading: C is third in line
  // here.
  EXPECT_TRUE(sceneManager().IsManagedSceneLoad("C"));
  Step();
  EXPECT_THAT(seenAtACompletion, ElementsAre("Start", "A"));
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("B waiting", "SceneLoadedNotification(A)"));
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("B loaded", "SceneLoadedNotification(B)"));
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("C loaded", "SceneLoadedNotification(C)"));
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start", "A", "B", "C"));
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("C"));
  EXPECT_EQ(AsScene(c)->ToString(), "[Scene: name=C, state=Loaded]");
  // The two roots are "C Root" and "C Light", as AddScene writes them.
  EXPECT_THAT(AsScene(c)->RootSceneObjectList().size(), 2u);
}

TEST_F(SceneManagerTest, ASecondWaitingLoadOfOneNameFailsAndChangesNothing) {
  StartIdle();
  auto a = Additive("A");
  auto b = Additive("B");
  EXPECT_THROW_KIND_MSG(Additive("B"), DuplicateKeyException,
                        "An item with the same key has already been added. Key: B");
  // A and B need one frame each. The third is there to reveal a second load of B, had the refused
  // request left one behind.
  Step(3);
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("A loaded", "SceneLoadedNotification(A)", "B loaded",
                                              "SceneLoadedNotification(B)"));
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("B"));
}

TEST_F(SceneManagerTest, CancellingTheCurrentLoadStartsTheNextAndUnloadsTheLateScene) {
  StartIdle();
  // With three frames per load, A is still under way when it is cancelled below.
  engine().GetScenes().SetLatencyFrames(3);
  auto a = Additive("A");
  auto b = Additive("B");
  EXPECT_TRUE(a->Cancel());
  // Only the first call cancels. The second returns false and must not run the callback again, so
  // the journal holds a single "A cancelled".
  EXPECT_FALSE(a->Cancel());
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("A cancelled"));
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("A"));
  EXPECT_EQ(AsScene(a)->ToString(), "[Scene: name=A, state=Cancelled]");
  Step(3);
  // A arrived and was sent away again; B's load started when A was cancelled.
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("B loaded", "SceneLoadedNotification(B)"));
  // Three further frames leave time for the unloading of A, so the list shows the settled state.
  Step(3);
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start", "B"));
}

// Mended: a waiting load that is cancelled leaves the queue alone.
TEST_F(SceneManagerTest, CancellingAWaitingLoadRemovesOnlyItsOwnEntriesAndStartsNothing) {
  StartIdle();
  // At two frames per load, A lands on step 2 and C on step 4. Had cancelling B started C at once,
  // C's lines would already stand beside A's after step 2.
  engine().GetScenes().SetLatencyFrames(2);
  auto a = Additive("A");
  auto b = Additive("B");
  auto c = Additive("C");
  EXPECT_TRUE(b->Cancel());
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("B cancelled"));
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("B"));
  EXPECT_TRUE(sceneManager().IsManagedSceneLoad("A"));
  EXPECT_TRUE(sceneManager().IsManagedSceneLoad("C"));
  Step();
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start"));  // nothing started early
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("A loaded", "SceneLoadedNotification(A)"));
  Step(2);
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("C loaded", "SceneLoadedNotification(C)"));
  Step(2);
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start", "A", "C"));
  EXPECT_EQ(AsScene(b)->ToString(), "[Scene: name=B, state=Cancelled]");
}

// Mended: the queue step skips a listed name that is not waiting (the main load's).
TEST_F(SceneManagerTest, TheQueueStepTakesTheFirstListedNameThatIsReallyWaiting) {
  StartIdle();
  // The names are listed as A, Next, B. When A is done the first name left is "Next", which
  // belongs to the main load and not to the additive queue, so the step has to pass over it to B.
  auto a = Additive("A");
  sceneManager().LoadScene("Next");
  auto b = Additive("B");
  AsScene(b)->Persist();  // it loads after the next scene's cycle has begun
  EXPECT_TRUE(sceneManager().IsManagedSceneLoad("Next"));
  Step();
  const std::vector<std::string> journal = TakeSceneJournal();
  // Contains rather than ElementsAre: the lines of the main transition fall into the same frames,
  // and their order among the additive ones is not the point here.
  EXPECT_THAT(journal, Contains("A loaded"));
  EXPECT_THAT(journal, Contains("SceneLoadedNotification(Next)"));
  Step();
  EXPECT_THAT(TakeSceneJournal(), Contains("B loaded"));
  EXPECT_EQ(AsScene(b)->ToString(), "[Scene: name=B, state=Loaded]");
}

// Mended: a load that cannot start fails, completes with none and lets the queue go on.
TEST_F(SceneManagerTest, ALoadThatCannotStartFailsAndTheQueueGoesOn) {
  // The engine reports the unloadable names; the caller hears of them through its handle.
  ExpectError("cannot be loaded");
  ExpectError("Failed to load");
  StartIdle();
  // The text breaks off inside an object, so this file exists but cannot be parsed. Together with
  // the empty name and the absent file, that gives three different ways to fail.
  Files().Add("scenes/Broken.scene.json", R"({ "kind": "scene", "name": "Broken", "objects": [ { "id": 1 )");
  ExpectException("Broken.scene.json");
  auto empty = Additive("");
  auto missing = Additive("Missing");
  auto broken = Additive("Broken");
  auto a = Additive("A");
  Step();
  // Each failure uses up one step, so A is loaded on the fourth. The line starts with a space
  // because the name before it is empty.
  EXPECT_THAT(TakeSceneJournal(), ElementsAre(" failed"));
  EXPECT_EQ(AsScene(empty)->ToString(), "[Scene: name=, state=Failed]");
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("Missing failed"));
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("Broken failed"));
  EXPECT_EQ(AsScene(broken)->ToString(), "[Scene: name=Broken, state=Failed]");
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("A loaded", "SceneLoadedNotification(A)"));
  // A failed load gives its name back, just as a finished one does.
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad(""));
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("Missing"));
  // A failed handle cannot be cancelled any more.
  EXPECT_FALSE(missing->Cancel());
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
}

TEST_F(SceneManagerTest, TheMainTransitionRunsThroughItsStatesAndUnloadsTheOldScene) {
  StartIdle();
  auto handle = sceneManager().LoadScene("Next");
  // The state changes within the LoadScene call, before any frame runs, which is why a second call
  // is refused straight away.
  EXPECT_EQ(sceneManager().currentState(), State::LoadingScene);
  EXPECT_THROW_KIND_MSG(sceneManager().LoadScene("A"), InvalidOperationException,
                        "Cannot load a scene when SceneManager is in state LoadingScene");
  EXPECT_TRUE(sceneManager().IsManagedSceneLoad("Next"));
  Step();
  // Loaded, made active; its handle never becomes Loaded.
  EXPECT_EQ(ActiveSceneName(), "Next");
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("Next"));
  EXPECT_EQ(AsScene(handle)->ToString(), "[Scene: name=Next, state=Loading]");
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("SceneLoadedNotification(Next)"));
  Step();
  // The new initialiser's cycle: the old initialiser is deactivated, the
  // transition handle disposed as cancelled, the manager Activated.
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("Initialiser.OnDeactivate", "Probe.OnActivate"));
  EXPECT_EQ(AsScene(handle)->ToString(), "[Scene: name=Next, state=Cancelled]");
  EXPECT_EQ(sceneManager().currentState(), State::Activated);
  // Waits until the manager is no longer busy, with a limit. ASSERT stops the test there, since
  // the exact list below would mean nothing halfway through.
  ASSERT_TRUE(engine().RunUntil([&] { return !sceneManager().Busy(); }, 1.0));
  // The exact order is the contract: preparation, the notice before loading, the managers' hooks,
  // then completion. The old scene is named in the transition line, and the initialiser's
  // OnLoadingComplete comes last.
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("Initialiser.PrepareLoadAssets", "NotificationBeforeLoadSceneAssets",
                          "Probe.OnLoadSceneAssets", "NotificationLoadSceneAssets",
                          "NotificationLoadSceneAssetsComplete", "NotificationSceneTransitionComplete(Start -> Next)",
                          "Initialiser.OnLoadingComplete"));
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Next"));
}

TEST_F(SceneManagerTest, BusyAndSelfLoadErrorsChangeNothing) {
  std::function<void(bool)> answer;
  // Keeps the completion instead of calling it, which holds the manager in PreparingLoad for as
  // long as the test likes. The hook is static but refers to a local of this test; the fixture's
  // destructor clears it.
  TestSceneInitialiser::PrepareHook() = [&](std::function<void(bool)> done) { answer = std::move(done); };
  StartScene();
  EXPECT_THROW_KIND_MSG(sceneManager().LoadScene("A"), InvalidOperationException,
                        "Cannot load a scene when SceneManager is in state PreparingLoad");
  // Answering moves the manager on to LoadingAssets inside this call, with no frame between.
  answer(true);
  EXPECT_THROW_KIND_MSG(sceneManager().LoadScene("A"), InvalidOperationException,
                        "Cannot load a scene when SceneManager is in state LoadingAssets");
  Step();
  ASSERT_EQ(sceneManager().currentState(), State::Idle);
  // Checked in Idle, so the refusal comes from the scene's name and not from the manager's state.
  EXPECT_THROW_KIND_MSG(sceneManager().LoadScene("Start"), ArgumentException,
                        "Cannot load into a scene from within itself (Start)");
  EXPECT_EQ(sceneManager().currentState(), State::Idle);
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("Start"));
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("A"));
}

TEST_F(SceneManagerTest, AMainLoadOfAnUnknownSceneFailsItsHandleAndStaysIdle) {
  // The engine reports the unloadable names; the caller hears of them through its handle.
  ExpectError("cannot be loaded");
  ExpectError("Failed to load");
  StartIdle();
  auto handle = sceneManager().LoadScene("Missing");
  // The failure is known when LoadScene returns, without a Step. This handle prints an empty name,
  // unlike a failed additive one, which keeps the name it was asked for.
  EXPECT_EQ(AsScene(handle)->ToString(), "[Scene: name=, state=Failed]");
  EXPECT_EQ(sceneManager().currentState(), State::Idle);
  EXPECT_FALSE(sceneManager().IsManagedSceneLoad("Missing"));
}

TEST_F(SceneManagerTest, AtTheNextCycleAPersistedSceneStaysAndAnotherIsUnloaded) {
  StartScene("C");  // the start scene's asset scene: not persisted
  Step();
  auto a = Additive("A");
  auto b = Additive("B");
  // Two frames, because A and B load one after the other.
  Step(2);
  AsScene(b)->Persist();
  // Drops the lines from C's own first loading. Otherwise the check below that C is not announced
  // as loaded again could match them.
  TakeSceneJournal();
  sceneManager().LoadScene("Next");
  ASSERT_TRUE(engine().RunUntil([&] { return !sceneManager().Busy(); }, 1.0));
  Step(2);
  // In load order: B was there before Next. Start, its asset scene C and the unpersisted A are
  // gone.
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("B", "Next"));
  EXPECT_EQ(AsScene(a)->ToString(), "[Scene: name=A, state=Unloaded]");
  EXPECT_EQ(AsScene(b)->ToString(), "[Scene: name=B, state=Loaded]");
  // Mended: the old initialiser announces its asset scene as gone, not as loaded again.
  const std::vector<std::string> journal = TakeSceneJournal();
  EXPECT_THAT(journal, Contains("NotificationAssetSceneUnloaded(C)"));
  EXPECT_THAT(journal, Not(Contains("NotificationAssetSceneLoaded(C)")));
  EXPECT_THAT(journal, Contains("NotificationSceneTransitionComplete(Start -> Next)"));
}

TEST_F(SceneManagerTest, ALoadStillRunningAtTheNextCycleIsCancelledUnlessPersisted) {
  StartIdle();
  // A starts under the latency of four frames while B only waits. The latency then drops to one,
  // so that Next arrives first.
  engine().GetScenes().SetLatencyFrames(4);
  auto a = Additive("A");
  auto b = Additive("B");
  AsScene(b)->Persist();
  engine().GetScenes().SetLatencyFrames(1);
  sceneManager().LoadScene("Next");  // its cycle comes while A still loads
  ASSERT_TRUE(engine().RunUntil([&] { return !sceneManager().Busy(); }, 2.0));
  // Ten frames are more than A's four, so a late arrival of A would have come and gone before the
  // list is read. B follows Next in it, because B could start only after A was out of the way.
  Step(10);
  const std::vector<std::string> journal = TakeSceneJournal();
  EXPECT_THAT(journal, Contains("A cancelled"));
  EXPECT_THAT(journal, Contains("B loaded"));
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Next", "B"));
}

TEST_F(SceneManagerTest, SwitchingASceneOffAndOnKeepsWhatWasOffBefore) {
  StartIdle();
  auto a = Additive("A");
  Step();
  std::shared_ptr<IScene> scene = AsScene(a);
  std::vector<platform::SceneObject*> roots = scene->RootSceneObjectList();
  ASSERT_EQ(roots.size(), 2u);
  roots[1]->SetActive(false);
  scene->SetActive(false);
  EXPECT_FALSE(roots[0]->IsActiveSelf());
  // Switching off twice must not record the roots afresh. By now both are off, and a new record
  // would lose the fact that roots[0] was on before.
  scene->SetActive(false);
  scene->SetActive(true);
  EXPECT_TRUE(roots[0]->IsActiveSelf());
  EXPECT_FALSE(roots[1]->IsActiveSelf());
}

TEST_F(SceneManagerTest, ACreatedSceneHoldsTheGivenObjectsAndUnloadsWithThem) {
  StartIdle();
  platform::SceneObject* moved = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Moved");
  // The object starts out in the active scene "Start", and creating the scene moves it over, as
  // its scene() shows next.
  std::shared_ptr<IScene> made = sceneManager().CreateScene("Made", false, {moved});
  EXPECT_EQ(made->ToString(), "[Scene: name=Made, state=Loaded]");
  EXPECT_EQ(moved->scene()->name(), "Made");
  // The new object lands in "Made" although "Start" is still the active engine scene.
  EXPECT_EQ(made->CreateSceneObject("Extra")->scene()->name(), "Made");
  EXPECT_THROW(sceneManager().CreateScene("Made", false, {}), ArgumentException);

  sceneManager().SetActiveScene(made);
  EXPECT_EQ(ActiveSceneName(), "Made");
  // Makes "Start" active again, so that "Made" is not the active scene when it is unloaded.
  engine().GetScenes().SetActiveScene(*engine().GetScenes().Find("Start"));

  // The reference turns false once its object is destroyed. The raw pointer `moved` cannot tell,
  // and must not be used after the unload.
  platform::Ref<platform::SceneObject> watched(moved);
  made->Unload(true);
  EXPECT_FALSE(watched);  // destroyed at once, not at the end of the frame
  EXPECT_EQ(made->ToString(), "[Scene: name=Made, state=Unloaded]");
  made->Unload(true);  // nothing more happens
  Step();
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start"));
}

}  // namespace
}  // namespace tv::framework::testing
