// The loading stage a scene initialiser runs: the managers' asset hooks and the
// scene-loading notifications in their order, with and without an asset scene.
#include <algorithm>

#include "framework/assets/asset_scene_notifications.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/tests/scenes_test_support.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using State = SceneManager::State;

class SceneInitialiserTest : public SceneLoadingTest {
 protected:
  // Makes the asset scene known before any test starts. A name not added this way, such as
  // NoSuchScene, cannot be loaded.
  SceneInitialiserTest() { AddScene("StartAssets"); }
};

// Pins the full order of a successful start. Taking the journal also empties it, so each list
// holds only what happened since the previous one.
TEST_F(SceneInitialiserTest, AnAssetSceneLoadsWithTheHooksAndNotificationsInOrder) {
  TestSceneInitialiser& initialiser = StartScene("StartAssets");
  // The frame of the cycle: the stage has started, the asset scene is on its way.
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("Probe.OnActivate", "Initialiser.PrepareLoadAssets", "NotificationBeforeLoadSceneAssets",
                          "Probe.OnLoadSceneAssets", "NotificationLoadSceneAssets"));
  EXPECT_EQ(sceneManager().currentState(), State::LoadingAssets);
  // The scene is still loading, so the initialiser has nothing to hand out until the next frame.
  EXPECT_EQ(initialiser.assetScene(), nullptr);

  Step();
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("Probe.OnAssetSceneLoaded(StartAssets)", "NotificationAssetSceneLoaded(StartAssets)",
                          "NotificationLoadSceneAssetsComplete", "NotificationSceneTransitionComplete(none -> Start)",
                          "Probe.OnAssetLoadingComplete(StartAssets)", "Initialiser.OnLoadingComplete",
                          "SceneLoadedNotification(StartAssets)"));
  EXPECT_EQ(sceneManager().currentState(), State::Idle);
  EXPECT_FALSE(sceneManager().Busy());
  ASSERT_NE(initialiser.assetScene(), nullptr);
  EXPECT_EQ(initialiser.assetScene()->Name(), "StartAssets");
  // By default the loaded asset scene becomes the active one, while the first scene's name stays
  // Start.
  EXPECT_EQ(ActiveSceneName(), "StartAssets");
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start", "StartAssets"));
  EXPECT_EQ(sceneManager().FirstSceneName(), "Start");
  EXPECT_THAT(initialiser.exceptions, IsEmpty());
}

// The stage still takes a frame with nothing to load: the empty group completes on the next step,
// so callers see the same asynchronous order either way.
TEST_F(SceneInitialiserTest, WithoutAnAssetSceneAnEmptyGroupEndsTheStageAFrameLater) {
  TestSceneInitialiser& initialiser = StartScene();
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("Probe.OnActivate", "Initialiser.PrepareLoadAssets", "NotificationBeforeLoadSceneAssets",
                          "Probe.OnLoadSceneAssets", "NotificationLoadSceneAssets"));
  Step();
  // No OnAssetSceneLoaded, no OnAssetLoadingComplete.
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("NotificationLoadSceneAssetsComplete", "NotificationSceneTransitionComplete(none -> Start)",
                          "Initialiser.OnLoadingComplete"));
  EXPECT_EQ(initialiser.assetScene(), nullptr);
  EXPECT_EQ(sceneManager().currentState(), State::Idle);
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start"));
}

TEST_F(SceneInitialiserTest, ASlowLoadUnderTheHandleHoldsBackTheCompletion) {
  // The probe attaches a group under the stage's handle that stays open until
  // the test releases it: a child added in each completion keeps it going.
  int framesToHold = 3;
  // Declared outside the hook because the function calls itself from later completions, after the
  // hook has returned. It and the counter are captured by reference, so they must outlive the last
  // step.
  std::function<void(std::shared_ptr<IAssetHandle>)> hold;
  ProbeManager::LoadSceneAssetsHook() = [&](ProbeManager& probe, const std::shared_ptr<IAssetHandle>& parent) {
    // The assets pointer is taken from the probe once and kept in the lambda, because the later
    // calls have no probe parameter to ask.
    hold = [&, assets = &probe.assets()](std::shared_ptr<IAssetHandle> under) {
      assets->CreateAssetLoadGroup(std::make_shared<DefaultAsynchronousOperation<>>([&, under] {
        if (--framesToHold > 0) hold(under);
      }), under);
    };
    // The first group goes under the stage's own handle, which is what ties the stage's end to it.
    hold(parent);
  };
  StartScene("StartAssets");
  TakeSceneJournal();
  // The asset scene arrives on this frame and its scene notifications go out at once. Only the
  // completion messages wait for the held group.
  Step();
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("Probe.OnAssetSceneLoaded(StartAssets)", "NotificationAssetSceneLoaded(StartAssets)",
                          "SceneLoadedNotification(StartAssets)"));
  // The second group finishes here and opens the third, so nothing is reported and the stage stays
  // open.
  Step();
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
  EXPECT_EQ(sceneManager().currentState(), State::LoadingAssets);
  Step();
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("NotificationLoadSceneAssetsComplete", "NotificationSceneTransitionComplete(none -> Start)",
                          "Probe.OnAssetLoadingComplete(StartAssets)", "Initialiser.OnLoadingComplete"));
  EXPECT_EQ(framesToHold, 0);
}

// Refusing is a clean end and not a hang: the manager returns to Idle, and neither the load
// notifications nor the asset scene appear. The three extra frames show that nothing arrives late.
TEST_F(SceneInitialiserTest, APreparationAnsweringFalseStopsTheTransition) {
  TestSceneInitialiser::PrepareHook() = [](std::function<void(bool)> done) { done(false); };
  StartScene("StartAssets");
  Step(3);
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("Probe.OnActivate", "Initialiser.PrepareLoadAssets"));
  EXPECT_EQ(sceneManager().currentState(), State::Idle);
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start"));
}

TEST_F(SceneInitialiserTest, APreparationAnsweringLaterWaitsInPreparingLoad) {
  std::function<void(bool)> answer;
  // The callback is kept beyond the hook's return, so the test decides when the preparation is
  // answered.
  TestSceneInitialiser::PrepareHook() = [&](std::function<void(bool)> done) { answer = std::move(done); };
  StartScene();
  EXPECT_EQ(sceneManager().currentState(), State::PreparingLoad);
  EXPECT_TRUE(sceneManager().Busy());
  Step(2);
  EXPECT_EQ(sceneManager().currentState(), State::PreparingLoad);
  // The answer moves the stage on within this very call, with no frame in between.
  answer(true);
  EXPECT_EQ(sceneManager().currentState(), State::LoadingAssets);
  Step();
  EXPECT_EQ(sceneManager().currentState(), State::Idle);
}

// The second argument turns activation off. The asset scene is loaded all the same; only the
// active scene differs.
TEST_F(SceneInitialiserTest, WithMakeAssetSceneActiveOffTheOwnSceneStaysActive) {
  StartScene("StartAssets", false);
  Step();
  EXPECT_EQ(ActiveSceneName(), "Start");
  EXPECT_THAT(LoadedSceneNames(), ElementsAre("Start", "StartAssets"));
}

// A failed load must not leave the manager stuck in LoadingAssets. OnAssetLoadingComplete still
// runs, with no scene, because a name was given; without any asset scene name it is not called at
// all.
TEST_F(SceneInitialiserTest, AMissingAssetSceneStillEndsTheStageWithoutTheSceneHooks) {
  // The engine reports the unloadable names; the caller hears of them through its handle.
  ExpectError("cannot be loaded");
  ExpectError("Failed to load");
  // The expected errors are announced before the start, since the load is requested during it.
  TestSceneInitialiser& initialiser = StartScene("NoSuchScene");
  TakeSceneJournal();
  Step(2);
  // The load failed (OnFailed, logged by the default operation) but the handle finalised.
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("NotificationLoadSceneAssetsComplete", "NotificationSceneTransitionComplete(none -> Start)",
                          "Probe.OnAssetLoadingComplete(none)", "Initialiser.OnLoadingComplete"));
  EXPECT_EQ(initialiser.assetScene(), nullptr);
  EXPECT_THAT(Log().Texts(), ::testing::Contains(::testing::HasSubstr("Failed to load scene: 'NoSuchScene'.")));
}

// One failing hook and what must survive it. The hook's name both selects the hook that fails and
// forms the expected message, as in "OnLoadSceneAssets failed".
struct FailingHookCase {
  const char* hook;
  bool sceneManagerIdle;   // the transition still ends
  bool loadingCompletes;   // OnLoadingComplete still runs
};

class SceneInitialiserFailureTest : public SceneInitialiserTest,
                                    public ::testing::WithParamInterface<FailingHookCase> {};

TEST_P(SceneInitialiserFailureTest, AFailingHookIsReportedWithTheMarkerAndRaised) {
  // The hook is a C string, so the checks below wrap one side in std::string to compare characters
  // and not addresses.
  const FailingHookCase& failing = GetParam();
  TestSceneInitialiser::FailingHook() = failing.hook;
  ExpectException(std::string(failing.hook) + " failed");
  TestSceneInitialiser& initialiser = StartScene("StartAssets");
  Step(2);
  // The initialiser records the failure with the marker "Assets: " in front of the hook's own
  // message.
  EXPECT_THAT(initialiser.exceptions, ::testing::Contains("Assets: " + std::string(failing.hook) + " failed"));
  EXPECT_EQ(!sceneManager().Busy(), failing.sceneManagerIdle);
  const std::vector<std::string> journal = TakeSceneJournal();
  // A notification follows its hook only when the hook returned.
  if (failing.hook == std::string("OnLoadSceneAssets")) {
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains("NotificationLoadSceneAssets")));
  }
  if (failing.hook == std::string("OnAssetSceneLoaded")) {
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains("NotificationAssetSceneLoaded(StartAssets)")));
  }
  // Counting also catches a completion that runs twice, which a plain search would miss.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Initialiser.OnLoadingComplete"),
            failing.loadingCompletes ? 1 : 0);
}

// The last two hooks run after the transition has ended, so the manager is idle whichever of them
// fails. OnAssetLoadingComplete comes before OnLoadingComplete, so its failure keeps the latter
// from running. The hook names become test name suffixes, so they must stay unique and contain
// only characters valid in an identifier.
INSTANTIATE_TEST_SUITE_P(Hooks, SceneInitialiserFailureTest,
                         // The asset scene's load is already under way when OnLoadSceneAssets fails;
                         // a failing OnAssetSceneLoaded leaves its loader unfinished, so nothing ends.
                         ::testing::Values(FailingHookCase{"OnLoadSceneAssets", true, true},
                                           FailingHookCase{"OnAssetSceneLoaded", false, false},
                                           FailingHookCase{"OnAssetLoadingComplete", true, false},
                                           FailingHookCase{"OnLoadingComplete", true, false}),
                         [](const auto& param) { return std::string(param.param.hook); });

// The initialiser's own scene is offered as an IScene but refuses the operations that would
// unload, keep or switch it. The scene manager rejects it as well, with a cast error, because it
// did not create it.
TEST_F(SceneInitialiserTest, TheInitialiserSceneRefusesUnloadPersistAndActivation) {
  TestSceneInitialiser& initialiser = StartScene();
  const std::shared_ptr<IScene>& scene = initialiser.scene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->Name(), "Start");
  EXPECT_THROW_KIND_MSG(scene->Unload(true), InvalidOperationException, "Cannot manually unload an initialiser scene");
  EXPECT_THROW_KIND_MSG(scene->Unload(false), InvalidOperationException,
                        "Cannot manually unload an initialiser scene");
  EXPECT_THROW_KIND_MSG(scene->Persist(), NotImplementedException, "Persist not implemented on initialiser scene");
  EXPECT_THROW_KIND_MSG(scene->SetActive(false), NotImplementedException,
                        "Enable not implemented on initialiser scene");
  // Not one of the scene manager's own scenes.
  EXPECT_THROW_KIND_MSG(sceneManager().SetActiveScene(scene), InvalidCastException, "Specified cast is not valid.");

  // Creating objects is still allowed, and they land in the initialiser's scene under the default
  // name.
  platform::SceneObject* made = scene->CreateSceneObject();
  EXPECT_EQ(made->name(), "Game Object");
  EXPECT_EQ(made->scene()->name(), "Start");
}

// StartScene has already finished the cycle, so both setters must refuse, whatever action they are
// given.
TEST_F(SceneInitialiserTest, TheStepsAreAcceptedOnlyInsideTheCycleAndOncePerLoad) {
  StartScene();
  EXPECT_THROW_KIND_MSG(sceneManager().SetPrepareLoadAssetsAction([](std::function<void(bool)>) {}),
                        InvalidOperationException,
                        "PrepareLoadAssetsAction can only be assigned from Initialiser.OnInitialise");
  EXPECT_THROW_KIND_MSG(sceneManager().SetLoadAssetsAction([](std::function<void()>) {}), InvalidOperationException,
                        "LoadAssetsAction can only be assigned from Initialiser.OnInitialise");
}

TEST_F(SceneInitialiserTest, AssigningAStepTwiceInOneCycleFails) {
  Boot("Start");
  // Adds its own assignments on top of those the base class makes. It is local to the test because
  // its OnInitialise is the test's real body.
  class Twice final : public SceneInitialiser {
   public:
    std::vector<std::string> errors;
    // Depends on the reference that OnInitialise acquires, so it has nothing to return before
    // that.
    SaveGameManager& saveGameManager() const override { return *save; }
    ManagerRef<StartupSaveGameManager> save;

   protected:
    void OnInitialise() override {
      // The base call assigns both steps, so it must come first: each attempt below is then the
      // second assignment, and even a null action has to be refused.
      SceneInitialiser::OnInitialise();
      save = AcquireManager<StartupSaveGameManager>();
      // Wrapping both lambdas in std::function gives them one type, so a single loop can run them.
      // Each has its own try, so the first refusal does not hide the second.
      for (auto attempt : {std::function<void()>([&] { sceneManager()->SetPrepareLoadAssetsAction(nullptr); }),
                           std::function<void()>([&] { sceneManager()->SetLoadAssetsAction(nullptr); })}) {
        try {
          attempt();
        } catch (const InvalidOperationException& e) {
          errors.push_back(e.what());
        }
      }
    }
  };
  auto* initialiser = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser")
                          ->AddComponent<Twice>();
  // The component's OnInitialise has run by the end of this frame, so its collected errors can be
  // read.
  Step();
  EXPECT_THAT(initialiser->errors, ElementsAre("PrepareLoadAssets action has already been assigned",
                                               "LoadAssets action has already been assigned"));
}

}  // namespace
}  // namespace tv::framework::testing
