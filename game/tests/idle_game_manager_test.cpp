// The workout game's manager over the game's own start-up: the scene it loads
// for a zone, the controller it finds there, boost mode and the hold-back of
// offers on the stepped game clock, the routing of offers and economy events,
// skins and their videos.
//
// The content scenes are small stand-ins authored here: the road scene holds
// the road controller, the offer button and the transition; the workout
// scene holds a workout controller that records what it is asked.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/logging/debug_logging.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "game/avatar/burden.hpp"
#include "game/avatar/burden_controller.hpp"
#include "game/avatar/companion_controller.hpp"
#include "game/avatar/player_avatar_controller.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/hud/advert_ui_controller.hpp"
#include "game/hud/transition_controller.hpp"
#include "game/road/gameplay_manager.hpp"
#include "game/skins/skin_controller.hpp"
#include "game/tests/game_fixture.hpp"
#include "game/workout/gameplay_manager_workout.hpp"
#include "game/world/tile_controller.hpp"
#include "game/world/world_data.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/testing/expect_throw.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::game::testing {

// A workout controller that writes down every call, in order.
class RecordingWorkout final : public GameplayManagerWorkOut {
  // Reflection lets the workout scene's JSON create this class by its type name.
  TV_REFLECTABLE(RecordingWorkout);

 public:
  RecordingWorkout() = default;

  // Runs the real set-up besides recording the call, unlike the overrides below, which write down
  // the call and leave the base class's work undone.
  void Init(IdleGameManager& gm, std::vector<std::int32_t> unlockedZones, std::int32_t zone) override {
    calls.push_back("Init(" + Zones(unlockedZones) + ", " + std::to_string(zone) + ")");
    // The text was built first because the list is moved away here. The zone check that follows is
    // needed too: SetZone throws for a locked zone.
    GameplayManagerWorkOut::Init(gm, std::move(unlockedZones), zone);
    // As the scene's camera does on arrival at a station it shows.
    if (gm.GetZoneUnlocked(zone)) gm.SetZone(zone);
  }
  void ChangeWorldFans(std::int32_t world, std::vector<std::int32_t> unlockedZones) override {
    calls.push_back("ChangeWorldFans(" + std::to_string(world) + ", " + Zones(unlockedZones) + ")");
  }
  void ZoneSelected(std::int32_t zone) override { calls.push_back("ZoneSelected(" + std::to_string(zone) + ")"); }
  void ApplySkin(const SkinData& skinData) override { calls.push_back("ApplySkin(" + skinData.skinId + ")"); }
  void ZoneUnlocked(std::int32_t station) override {
    calls.push_back("ZoneUnlocked(" + std::to_string(station) + ")");
  }
  // The suffix records the state of the start flag at the moment of the call, which is how a test
  // can tell whether the flag was cleared before or after the burden changed.
  void LoadBurden(std::int32_t station, std::int32_t level) override {
    calls.push_back("LoadBurden(" + std::to_string(station) + ", " + std::to_string(level) +
                    (start ? ", start" : "") + ")");
  }
  void SetSpeed() override { calls.push_back("SetSpeed()"); }
  void IncrementFans(std::int32_t station) override {
    calls.push_back("IncrementFans(" + std::to_string(station) + ")");
  }
  void LevelledUp() override { calls.push_back("LevelledUp()"); }
  void RefreshZoneUnlock() override { calls.push_back("RefreshZoneUnlock()"); }
  void ShowAdvertReward(RewardType rewardType) override {
    calls.push_back("ShowAdvertReward(" + platform::EnumToString(rewardType) + ")");
  }
  void SteroidModeController_SteroidModeOver() override { calls.push_back("SteroidModeOver()"); }

  std::vector<std::string> calls;

 private:
  static std::string Zones(const std::vector<std::int32_t>& zones) {
    std::string text = "[";
    // A size above 1 means that something follows the opening bracket, so the comma is put between
    // zones and not before the first: 0, 1, 2 give "[0,1,2]", and an empty list gives "[]".
    for (std::int32_t zone : zones) text += (text.size() > 1 ? "," : "") + std::to_string(zone);
    return text + "]";
  }
};

TV_TYPE(RecordingWorkout, GameplayManagerWorkOut, "Tarvolin.Game.Tests")
TV_TYPE_END

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using RewardType = IdleGameManager::RewardType;
using RewardRow = tmpl::MetaDataStorageIdleRewardOpportunity;

// Prepares the files in the constructor but does not boot, so a test can still change files or
// stored values before it calls Start.
class IdleGameManagerTest : public GameFixture {
 protected:
  IdleGameManagerTest() {
    // The type is registered before any scene that names it is loaded.
    platform::TypeRegistry::Instance().Add<RecordingWorkout>();
    AddContentScene(IdleGameManager::GameSceneName, R"(
      { "id": 1, "name": "Road", "components": [{ "id": 2, "type": "GameplayManager" }] },
      { "id": 10, "name": "OfferButton", "components": [{ "id": 11, "type": "AdvertUiController" }] },
      { "id": 20, "name": "Transition", "components": [{ "id": 21, "type": "TransitionController" }] })");
    AddContentScene(IdleGameManager::WorkoutSceneName, R"(
      { "id": 1, "name": "Workout", "components": [{ "id": 2, "type": "RecordingWorkout" }] })");
  }

  // The game started: splash gone, the scene set up.
  IdleGameManager& Start() {
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. After a failure
    // the test therefore goes on with whatever manager there is, and GameManager throws if there
    // is none.
    EXPECT_TRUE(BootUntilStarted()) << "the start-of-game routine did not finish";
    return GameManager();
  }

  // Frames until `done` holds (at most `frames`).
  template <class Done>
  bool StepUntil(Done done, int frames = 300) {
    // The condition is asked before each frame and once more after the last, so a change made by
    // the final frame still counts. It may be called many times and should have no side effects.
    for (int frame = 0; frame < frames && !done(); ++frame) Frame();
    return done();
  }

  // Unlocks the zones (stored flags, as a purchase leaves them) in the current world.
  void UnlockZones(std::initializer_list<std::int32_t> zones) {
    IdleGameManager& gm = GameManager();
    // Writes the flag directly: no cost is paid, no level is checked and no unlock event is
    // raised. The key holds the world as well, so zones unlocked in world 0 stay locked in world
    // 1.
    for (std::int32_t zone : zones) engine().Prefs().SetInt(gm.GetZoneUnlockedKey(zone, gm.World()), 1);
  }

  // Loads the workout scene for the (unlocked) zone and answers its controller.
  RecordingWorkout& EnterWorkout(std::int32_t zone) {
    IdleGameManager& gm = GameManager();
    // Remembered so that going from one workout scene to another does not take the old controller
    // for the new one: it is still there, and not null, right after the load is asked for.
    GameplayManagerWorkOut* previous = gm.WorkoutController();
    // Without the transition, so the load does not wait half a second for the screen to be
    // covered.
    gm.LoadCorrectSceneForZone(zone, nullptr, false);
    EXPECT_TRUE(StepUntil([&] { return gm.WorkoutController() != nullptr && gm.WorkoutController() != previous; }))
        << "no new workout controller";
    auto* workout = dynamic_cast<RecordingWorkout*>(gm.WorkoutController());
    if (workout == nullptr) throw InvalidOperationException("the workout scene did not load");
    return *workout;
  }

  // A reward row of the game's own economy table.
  const RewardRow& Reward(RewardType type) {
    // Answers the first row of the type. The row belongs to the game's storage and must not
    // outlive it in a test.
    for (const auto& row : GameManager().MetaDataStorage()->GetDataStorage<RewardRow>())
      if (row->type == type) return *row;
    throw InvalidOperationException("no reward row of type " + platform::EnumToString(type));
  }

  // The manager's plain messages pass the category filter from now on.
  void ShowManagerMessages() {
    framework::DebugLogging::EnableCategory(framework::DebugLogging::GetLogCategory(GameManager()),
                                            platform::LogType::Log, true);
  }

  // Log lines (of any kind) holding the text.
  std::size_t Logged(const std::string& text) {
    std::size_t count = 0;
    // The comparison adds 0 or 1, so an entry that holds the text twice still counts once.
    for (const platform::LogEntry& entry : Log().Entries()) count += entry.text.find(text) != std::string::npos;
    return count;
  }

  // A reward row of its own, of any type (the authored table has no Vip row).
  const RewardRow& Row(RewardType type) {
    // The row is allocated on its own and kept in rows_ by pointer. When the vector grows, the
    // pointers move and the rows do not, so references handed out earlier stay valid until the
    // test ends.
    auto row = std::make_unique<RewardRow>();
    row->type = type;
    rows_.push_back(std::move(row));
    return *rows_.back();
  }

  tmpl::IdleTemplateOpportunityManager& Opportunities() {
    tmpl::IdleTemplateOpportunityManager* opportunities = GameManager().OpportunityManager();
    if (opportunities == nullptr) throw InvalidOperationException("no opportunity manager");
    return *opportunities;
  }

  // The game is in world 1 (its level reached).
  void EnterWorldOne() {
    IdleGameManager& gm = GameManager();
    // The level is stored before the world is set, since the world is entered on the strength of
    // it.
    engine().Prefs().SetInt(IdleGameManager::LevelKey, 16);
    gm.SetWorld(1);
    // A failed ASSERT leaves this helper but not the test that called it; the caller carries on.
    ASSERT_EQ(gm.World(), 1);
  }

 private:
  std::vector<std::unique_ptr<RewardRow>> rows_;
};

// ---- start-up ----------------------------------------------------------------------------------

TEST_F(IdleGameManagerTest, AtStartZoneZeroAndTheRoadSceneAreLoadedAndTheRoadControllerFound) {
  IdleGameManager& gm = Start();
  EXPECT_EQ(gm.Zone(), 0);
  ASSERT_NE(gm.currentScene, nullptr);
  EXPECT_EQ(gm.currentScene->Name(), IdleGameManager::GameSceneName);
  EXPECT_EQ(engine().GetScenes().ActiveScene().name(), IdleGameManager::GameSceneName)
      << "the content scene becomes the active scene";
  GameplayManager* road = gm.RoadController();
  ASSERT_NE(road, nullptr);
  // Road and workout controllers exclude each other: with the road loaded, the workout lookup
  // answers null.
  EXPECT_EQ(gm.WorkoutController(), nullptr);
  EXPECT_NE(gm.advertUiController.get(), nullptr) << "the offer button is found at scene set-up";
  EXPECT_NE(gm.transitionController.get(), nullptr) << "the transition is found at scene set-up";
  EXPECT_FALSE(gm.UiManager()->InputBlocked()) << "input is given back once the scene has loaded";
  EXPECT_FALSE(gm.steroidModeActive);
  EXPECT_FALSE(gm.offerShown);
  EXPECT_TRUE(gm.canSwipe);
}

TEST_F(IdleGameManagerTest, TheHooksAnswerAsTheGameHasThem) {
  IdleGameManager& gm = Start();
  EXPECT_EQ(gm.PreferencePatchMode(), tmpl::IdleTemplateGameManager::PatchMode::World);
  EXPECT_FALSE(gm.SupportsBank());
  EXPECT_FALSE(gm.SupportsEarnEffect());
  EXPECT_FALSE(gm.UseZonesMenu());
  EXPECT_FALSE(gm.SupportsGenericMenu2());
  EXPECT_TRUE(gm.SupportsCrossPromotion());
  EXPECT_TRUE(gm.SupportsUnlocks());
  EXPECT_TRUE(gm.SupportsGenericMenu1());
  for (RewardType type : {RewardType::Random, RewardType::Vip, RewardType::Offer1, RewardType::Offer10}) {
    // Set on every round because the round before left the flag true. With nothing else changed
    // between the two questions, the flag alone must turn the answer.
    gm.offerShown = false;
    EXPECT_TRUE(gm.CanShowRewardOpportunity(type));
    gm.offerShown = true;
    EXPECT_FALSE(gm.CanShowRewardOpportunity(type)) << "an offer on screen holds back every type";
  }
}

struct SceneCase {
  std::int32_t zone;
  std::int32_t currentZone;
  const char* scene;
};

// Needs no engine: the scene name follows from the two zone numbers through a static function.
class SceneForZoneTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneForZoneTest, TheZoneAndTheCurrentZoneChooseTheScene) {
  const SceneCase& c = GetParam();
  // Compares the text of the names; comparing the pointers would depend on where the literals are
  // stored.
  EXPECT_STREQ(IdleGameManager::SceneNameForZone(c.zone, c.currentZone), c.scene);
}

// Zone 0 gives the road and zones 1 and 2 the workout, whatever the current zone. For zone 3 the
// current zone decides: from 0 it is the workout, from 1, 2 or 3 the road.
INSTANTIATE_TEST_SUITE_P(Zones, SceneForZoneTest,
                         ::testing::Values(SceneCase{0, 0, "GameScene"}, SceneCase{0, 2, "GameScene"},
                                           SceneCase{1, 0, "WorkoutScene"}, SceneCase{1, 3, "WorkoutScene"},
                                           SceneCase{2, 0, "WorkoutScene"}, SceneCase{2, 1, "WorkoutScene"},
                                           // Zone 3 shows the workout only when the player comes from the road.
                                           SceneCase{3, 0, "WorkoutScene"}, SceneCase{3, 1, "GameScene"},
                                           SceneCase{3, 2, "GameScene"}, SceneCase{3, 3, "GameScene"}));

// ---- content scenes ----------------------------------------------------------------------------

TEST_F(IdleGameManagerTest, TheWorkoutSceneReplacesTheRoadAndItsControllerGetsTheUnlockedZones) {
  IdleGameManager& gm = Start();
  UnlockZones({1, 2});
  // Kept as an engine reference and not as a plain pointer, because it turns false once the
  // component is destroyed, which is what the test asks further down.
  platform::Ref<GameplayManager> road = gm.gameplayManager;
  RecordingWorkout& workout = EnterWorkout(2);
  // Zone 0 is in the list although no flag was stored for it: it counts as unlocked from the
  // start. The single entry also shows that set-up ran once.
  EXPECT_THAT(workout.calls, ElementsAre("Init([0,1,2], 2)"));
  EXPECT_EQ(workout.idleGameManager.get(), &gm);
  EXPECT_TRUE(workout.start);
  EXPECT_EQ(gm.currentScene->Name(), IdleGameManager::WorkoutSceneName);
  EXPECT_FALSE(road) << "the road scene was unloaded, its controller with it";
  EXPECT_EQ(gm.RoadController(), nullptr);
  EXPECT_FALSE(gm.UiManager()->InputBlocked());
  // Two more frames pass before the old scene is asked for, so its unload may finish a little
  // after the new controller has appeared.
  Step(2);
  EXPECT_EQ(engine().GetScenes().Find(IdleGameManager::GameSceneName), nullptr);
}

TEST_F(IdleGameManagerTest, BackToBackLoadsEndWithTheLastSceneSetUpOnce) {
  IdleGameManager& gm = Start();
  UnlockZones({1, 2});
  gm.LoadCorrectSceneForZone(1, nullptr, false);
  // Asked for before a single frame has run, so the first load is still under way when the second
  // begins.
  gm.LoadCorrectSceneForZone(2, nullptr, false);
  ASSERT_TRUE(StepUntil([&] {
    // Waits for zone 2's own Init and not for just any workout controller, since the first load
    // may produce one for zone 1 on the way. The cast answers null while no controller is there.
    auto* workout = dynamic_cast<RecordingWorkout*>(gm.WorkoutController());
    return workout != nullptr && !workout->calls.empty() && workout->calls.back() == "Init([0,1,2], 2)";
  }));
  // Ten further frames give a repeated set-up the chance to show itself as a second Init in the
  // list.
  Step(10);
  auto& workout = dynamic_cast<RecordingWorkout&>(*gm.WorkoutController());
  EXPECT_THAT(workout.calls, ElementsAre("Init([0,1,2], 2)"));
  std::vector<GameplayManagerWorkOut*> all;
  platform::SceneObject::FindAllOfType(all);
  EXPECT_EQ(all.size(), 1u) << "the first of the two scenes is gone";
  EXPECT_FALSE(gm.UiManager()->InputBlocked()) << "both loads gave input back";
}

TEST_F(IdleGameManagerTest, InputStaysBlockedWhileAContentSceneLoads) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  gm.LoadCorrectSceneForZone(1, nullptr, false);
  // Asked before any frame has run: the block must be in place when the load call returns, or a
  // tap in the same frame could start something else.
  EXPECT_TRUE(gm.UiManager()->InputBlocked());
  ASSERT_TRUE(StepUntil([&] { return gm.WorkoutController() != nullptr; }));
  EXPECT_FALSE(gm.UiManager()->InputBlocked());
}

TEST_F(IdleGameManagerTest, AMissingSceneLeavesTheCurrentOneWithInputGivenBack) {
  // The file goes before the boot; the start itself needs just the road scene and still succeeds.
  Files().Remove("scenes/WorkoutScene.scene.json");
  IdleGameManager& gm = Start();
  UnlockZones({1});
  ExpectError("WorkoutScene");
  gm.LoadCorrectSceneForZone(1, nullptr, false);
  // A fixed number of frames, because there is no change to wait for: the test is that nothing was
  // replaced.
  Step(30);
  EXPECT_FALSE(gm.UiManager()->InputBlocked());
  EXPECT_EQ(gm.currentScene->Name(), IdleGameManager::GameSceneName);
  EXPECT_NE(gm.RoadController(), nullptr) << "the road scene stays, with its controller";
  EXPECT_EQ(gm.WorkoutController(), nullptr);
}

TEST_F(IdleGameManagerTest, ATransitionBlocksSwipesFromItsStartUntilItHasHidden) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  // With the transition, whose covering half takes half a second. The load starts after that, so
  // at 0.45 s the workout scene must not exist yet.
  gm.LoadCorrectSceneForZone(1, nullptr, true);
  EXPECT_FALSE(gm.canSwipe);
  RunFor(0.45);
  EXPECT_EQ(engine().GetScenes().Find(IdleGameManager::WorkoutSceneName), nullptr)
      << "the load waits for the transition to cover the screen";
  ASSERT_TRUE(StepUntil([&] { return gm.WorkoutController() != nullptr; }));
  // The road scene's transition went with it: swiping comes back with the new scene.
  StepUntil([&] { return gm.canSwipe; }, 60);
  EXPECT_TRUE(gm.canSwipe);
}

TEST_F(IdleGameManagerTest, TheZoneTabsMoveTheWorkoutCameraOrLoadTheZonesSceneWithTheTransition) {
  IdleGameManager& gm = Start();
  UnlockZones({1, 2});
  // The scene's address is kept, so that the check after the tab press tells an untouched road
  // from one that was unloaded and loaded again under the same name.
  const platform::Scene* road = engine().GetScenes().Find(IdleGameManager::GameSceneName);
  gm.TabZonePlaceHolder_ZoneSelected(0);
  Step(5);
  EXPECT_EQ(engine().GetScenes().Find(IdleGameManager::GameSceneName), road) << "the road is already there";

  gm.TabZonePlaceHolder_ZoneSelected(1);
  EXPECT_FALSE(gm.canSwipe) << "the scene comes in behind the transition";
  EXPECT_EQ(gm.selectedTabZone, 1);
  ASSERT_TRUE(StepUntil([&] { return gm.WorkoutController() != nullptr; }));
  auto& workout = dynamic_cast<RecordingWorkout&>(*gm.WorkoutController());
  // Drops the Init entry, so that what follows is the tab's doing alone.
  workout.calls.clear();

  // No frame is stepped before the check: from workout zone to workout zone the call reaches the
  // loaded controller directly, without a scene load.
  gm.TabZonePlaceHolder_ZoneSelected(2);
  EXPECT_THAT(workout.calls, ElementsAre("ZoneSelected(2)")) << "the loaded workout scene moves its camera";
  EXPECT_EQ(gm.selectedTabZone, 2);

  gm.TabZonePlaceHolder_ZoneSelected(0);
  ASSERT_TRUE(StepUntil([&] { return gm.RoadController() != nullptr; }));
  // Zone 0 is current again once the road has loaded; selecting the tab by itself set
  // selectedTabZone.
  EXPECT_EQ(gm.Zone(), 0);
  EXPECT_EQ(gm.selectedTabZone, 0);
}

// ---- boost mode and the hold-back ----------------------------------------------------------------

TEST_F(IdleGameManagerTest, BoostModeLastsFifteenSecondsThenOffersAreHeldBackForSixty) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  RecordingWorkout& workout = EnterWorkout(1);
  // Forgets the entries from entering the scene, so the lists below hold nothing but what the
  // boost causes.
  workout.calls.clear();

  gm.RewardHasTriggered(RewardType::Offer3, nullptr);
  EXPECT_TRUE(gm.steroidModeActive);
  EXPECT_EQ(gm.previousAcceptedType, RewardType::Offer3);
  EXPECT_THAT(workout.calls, ElementsAre("ShowAdvertReward(Offer3)"));
  EXPECT_TRUE(gm.CanShowRewardOpportunity(RewardType::Random)) << "offers are not held back during the boost";

  // 14.9 s is just short of the fifteen, and the next 0.2 s brings it to 15.1 s, so the end must
  // fall in between.
  RunFor(14.9);
  EXPECT_TRUE(gm.steroidModeActive);
  RunFor(0.2);
  EXPECT_FALSE(gm.steroidModeActive);
  EXPECT_THAT(workout.calls, ElementsAre("ShowAdvertReward(Offer3)", "SteroidModeOver()"));
  EXPECT_TRUE(gm.offerShown);
  EXPECT_TRUE(gm.HoldingBackOffers());
  EXPECT_FALSE(gm.CanShowRewardOpportunity(RewardType::Offer1));

  // The hold-back began when the boost ended, about 0.1 s before this line. 59.8 s more makes
  // roughly 59.9 s, still held back; a further 0.4 s passes the sixty.
  RunFor(59.8);
  EXPECT_TRUE(gm.offerShown) << "held back for 60 s of game time";
  RunFor(0.4);
  EXPECT_FALSE(gm.offerShown);
  EXPECT_FALSE(gm.HoldingBackOffers());
  EXPECT_TRUE(gm.CanShowRewardOpportunity(RewardType::Offer1));
}

TEST_F(IdleGameManagerTest, TheBoostRunsOnGameTime) {
  IdleGameManager& gm = Start();
  gm.RewardHasTriggered(RewardType::Offer1, nullptr);
  // RunFor counts real seconds, so at half speed 20 s give 10 s of game time and the next 10.2 s
  // give 5.1 s: 15.1 s in all, just past the end of the boost.
  platform::Time::SetTimeScale(0.5f);
  RunFor(20);
  EXPECT_TRUE(gm.steroidModeActive) << "20 real seconds at half speed are 10 game seconds";
  RunFor(10.2);
  EXPECT_FALSE(gm.steroidModeActive);
  // The scale is set through a static call and not on this test's own objects, so it is put back
  // before the test ends.
  platform::Time::SetTimeScale(1);
}

TEST_F(IdleGameManagerTest, ASecondRewardRestartsTheFifteenSecondsWithItsOwnVisuals) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  RecordingWorkout& workout = EnterWorkout(1);
  workout.calls.clear();

  gm.RewardHasTriggered(RewardType::Offer2, nullptr);
  // Ten seconds in, five would be left. After the second reward 14.8 s pass, 24.8 s from the
  // first, and the boost must still run; at 15.2 s from the second it is over.
  RunFor(10);
  gm.RewardHasTriggered(RewardType::Vip, nullptr);
  EXPECT_FLOAT_EQ(gm.steroidModeTimer, IdleGameManager::SteroidModeDuration);
  EXPECT_EQ(gm.previousAcceptedType, RewardType::Vip);
  RunFor(14.8);
  EXPECT_TRUE(gm.steroidModeActive) << "the second reward's 15 s count from its own start";
  RunFor(0.4);
  EXPECT_FALSE(gm.steroidModeActive);
  // One SteroidModeOver for two rewards: the first boost is replaced, not ended, so its visuals
  // are not closed in between.
  EXPECT_THAT(workout.calls,
              ElementsAre("ShowAdvertReward(Offer2)", "ShowAdvertReward(Vip)", "SteroidModeOver()"));
}

TEST_F(IdleGameManagerTest, AWorldChangeEndsTheBoostAfterTheNewWorldIsSetUp) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  RecordingWorkout& workout = EnterWorkout(1);
  // World 1 needs its level reached, so the level is stored before SelectWorld is called.
  engine().Prefs().SetInt(IdleGameManager::LevelKey, 16);
  gm.RewardHasTriggered(RewardType::Offer4, nullptr);
  workout.calls.clear();

  // Twelve of the fifteen seconds are still to run, so the end seen below comes from the world
  // change and not from the timer.
  RunFor(3);
  gm.SelectWorld(1);
  EXPECT_FALSE(gm.steroidModeActive);
  // World 1 has none of world 0's zone unlocks.
  EXPECT_THAT(workout.calls, ElementsAre("ChangeWorldFans(1, [0])", "SteroidModeOver()"));
  EXPECT_TRUE(gm.offerShown) << "the hold-back starts at once";
  // Counted from the world change: 59.9 s and then 60.1 s. A hold-back counted from the boost's
  // regular end would last twelve seconds longer and fail the last check.
  RunFor(59.9);
  EXPECT_TRUE(gm.offerShown);
  RunFor(0.2);
  EXPECT_FALSE(gm.offerShown);
}

TEST_F(IdleGameManagerTest, AWorldChangeWithoutBoostStartsNoHoldBack) {
  IdleGameManager& gm = Start();
  engine().Prefs().SetInt(IdleGameManager::LevelKey, 16);
  // The counterpart of the test above: with no boost to end, the world change alone must not set
  // the flag that blocks offers.
  gm.SelectWorld(1);
  EXPECT_FALSE(gm.offerShown);
  EXPECT_FALSE(gm.HoldingBackOffers());
}

TEST_F(IdleGameManagerTest, ALoadDuringTheBoostShowsItsVisualsAgainInTheNewScene) {
  IdleGameManager& gm = Start();
  UnlockZones({1, 2});
  RecordingWorkout& first = EnterWorkout(1);
  gm.RewardHasTriggered(RewardType::Offer5, nullptr);
  // Checked before the next scene is loaded, because this controller is destroyed with its scene
  // and the reference must not be used afterwards.
  EXPECT_THAT(first.calls, ElementsAre("Init([0,1,2], 1)", "ShowAdvertReward(Offer5)"));

  RunFor(2);
  RecordingWorkout& second = EnterWorkout(2);
  EXPECT_THAT(second.calls, ElementsAre("Init([0,1,2], 2)", "ShowAdvertReward(Offer5)"));
  EXPECT_TRUE(gm.steroidModeActive) << "a load does not restart or end the boost";
  // 2 s before the load and 13.5 s after it make more than fifteen. Had the load restarted the
  // timer, 13.5 s would not be enough and the boost would still be on.
  RunFor(13.5);
  EXPECT_FALSE(gm.steroidModeActive);
}

TEST_F(IdleGameManagerTest, AZoneUnlockDuringTheBoostShowsItsVisualsAgain) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  RecordingWorkout& workout = EnterWorkout(1);
  engine().Prefs().SetInt(IdleGameManager::LevelKey, 12);
  gm.RewardHasTriggered(RewardType::Offer1, nullptr);
  workout.calls.clear();
  // Zones and stations are numbered one apart: station 0 is zone 1, so unlocking zone 2 reaches
  // the controller as station 1. The new station lacks the boost's look, hence the repeated
  // ShowAdvertReward after it.
  gm.ZoneHasUnlocked(2);
  EXPECT_THAT(workout.calls, ElementsAre("ZoneUnlocked(1)", "ShowAdvertReward(Offer1)"));
}

// ---- offers --------------------------------------------------------------------------------------

struct WorldRuleCase {
  RewardType type;
  std::int32_t world;
  bool shows;
};

// Like the scene table, a plain function of two values, tested without an engine.
class OfferButtonRuleTest : public ::testing::TestWithParam<WorldRuleCase> {};

TEST_P(OfferButtonRuleTest, EachWorldShowsItsOwnFiveOffers) {
  const WorldRuleCase& c = GetParam();
  EXPECT_EQ(IdleGameManager::OfferButtonShows(c.type, c.world), c.shows);
}

// The rows test the edges of the rule: Offer1 to Offer5 belong to world 0, Offer6 to Offer10 to
// world 1. Random and Vip have no button in the worlds tried, and the rows for worlds 2 and 3 show
// none either.
INSTANTIATE_TEST_SUITE_P(
    TypesAndWorlds, OfferButtonRuleTest,
    ::testing::Values(WorldRuleCase{RewardType::Random, 0, false}, WorldRuleCase{RewardType::Vip, 0, false},
                      WorldRuleCase{RewardType::Offer1, 0, true}, WorldRuleCase{RewardType::Offer5, 0, true},
                      WorldRuleCase{RewardType::Offer6, 0, false}, WorldRuleCase{RewardType::Offer10, 0, false},
                      WorldRuleCase{RewardType::Random, 1, false}, WorldRuleCase{RewardType::Offer5, 1, false},
                      WorldRuleCase{RewardType::Offer6, 1, true}, WorldRuleCase{RewardType::Offer10, 1, true},
                      WorldRuleCase{RewardType::Offer1, 2, false}, WorldRuleCase{RewardType::Offer6, 2, false},
                      WorldRuleCase{RewardType::Offer8, 3, false}));

TEST_F(IdleGameManagerTest, OffersReachTheButtonByWorld) {
  IdleGameManager& gm = Start();
  // Plain messages are filtered by category, so without this the log count at the end would find
  // nothing.
  ShowManagerMessages();
  AdvertUiController& button = *gm.advertUiController;
  // Two separate results, because they can differ: a Random offer does not show on the button and
  // still sets the flag that holds back others.
  struct Case {
    std::int32_t world;
    RewardType type;
    bool shown;
    bool heldBack;
  };
  const Case cases[] = {
      {0, RewardType::Offer1, true, true},   {0, RewardType::Offer5, true, true},
      {0, RewardType::Offer6, false, false}, {0, RewardType::Vip, false, false},
      {0, RewardType::Random, false, true},  {1, RewardType::Offer6, true, true},
      {1, RewardType::Offer10, true, true},  {1, RewardType::Offer3, false, false},
      {1, RewardType::Random, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("world " + std::to_string(c.world) + " " + platform::EnumToString(c.type));
    // Nothing here leads back to world 0, so the rows for world 0 have to stand before those for
    // world 1.
    if (c.world == 1) EnterWorldOne();
    // Both are reset for each row, or the button and flag left by the row before would pass for
    // this row's result.
    button.HideOffer();
    gm.offerShown = false;
    // Handed straight to the event, so neither lockout times nor the manager's own choice of offer
    // play a part. The row is a made-up one, which also allows Vip.
    Opportunities().OnOffer(&Row(c.type));
    EXPECT_EQ(button.Showing(), c.shown);
    EXPECT_EQ(gm.offerShown, c.heldBack);
    if (c.shown) {
      EXPECT_EQ(button.currentRewardType, c.type);
      EXPECT_EQ(button.currentWorld, c.world);
      EXPECT_EQ(button.currentZone, 0);
      EXPECT_TRUE(button.Interactable());
    }
  }
  EXPECT_EQ(Logged("Offered offer1_placement"), 1u);
}

TEST_F(IdleGameManagerTest, OffersOtherThanRewardsAndOffersDuringTheBoostAreIgnored) {
  IdleGameManager& gm = Start();
  AdvertUiController& button = *gm.advertUiController;
  // A different kind of opportunity, sent through the same two events; the manager has to tell the
  // kinds apart before it touches button or flag.
  tmpl::MetaDataStorageIdleBoostOpportunity boost;
  Opportunities().OnOffer(&boost);
  Opportunities().OnOfferRevoked(&boost);
  EXPECT_FALSE(gm.offerShown);
  EXPECT_FALSE(gm.HoldingBackOffers()) << "a revoked boost starts no hold-back";

  gm.RewardHasTriggered(RewardType::Offer2, nullptr);
  Opportunities().OnOffer(&Reward(RewardType::Offer1));
  Opportunities().OnOffer(&Reward(RewardType::Random));
  EXPECT_FALSE(button.Showing());
  EXPECT_FALSE(gm.offerShown) << "not even a random offer counts during the boost";

  // Passes the fifteen seconds by 0.1 s, so the refusal that follows comes from the hold-back and
  // no longer from the boost.
  RunFor(15.1);
  ASSERT_FALSE(gm.steroidModeActive);
  EXPECT_FALSE(gm.CanShowRewardOpportunity(RewardType::Offer1)) << "and none for 60 s after it";
}

TEST_F(IdleGameManagerTest, ARandomOfferBlocksOffersUntilARevokeAndItsHoldBackHavePassed) {
  IdleGameManager& gm = Start();
  Opportunities().OnOffer(&Reward(RewardType::Random));
  EXPECT_FALSE(gm.advertUiController->Showing());
  // Five times the length of a hold-back, which rules out that a timer was started by the offer
  // itself.
  RunFor(300);
  EXPECT_FALSE(gm.CanShowRewardOpportunity(RewardType::Offer1)) << "nothing but a revoke lifts it";

  Opportunities().OnOfferRevoked(&Reward(RewardType::Random));
  // 59.9 s and then 60.1 s after the revoke, on either side of the sixty.
  RunFor(59.9);
  EXPECT_TRUE(gm.offerShown);
  RunFor(0.2);
  EXPECT_FALSE(gm.offerShown);
}

TEST_F(IdleGameManagerTest, ARevokeHidesTheButtonAndRestartsTheHoldBack) {
  IdleGameManager& gm = Start();
  ShowManagerMessages();
  AdvertUiController& button = *gm.advertUiController;
  Opportunities().OnOffer(&Reward(RewardType::Offer2));
  ASSERT_TRUE(button.Showing());
  Opportunities().OnOfferRevoked(&Reward(RewardType::Offer2));
  EXPECT_FALSE(button.Showing());
  EXPECT_TRUE(gm.offerShown);
  // Twenty seconds of the first hold-back are left. If the first routine went on beside the
  // second, it would clear the flag 20 s into the next wait, and the check after 59.8 s would
  // fail.
  RunFor(40);
  // A second revoke starts the 60 s afresh: one routine at a time.
  Opportunities().OnOfferRevoked(&Reward(RewardType::Offer2));
  RunFor(59.8);
  EXPECT_TRUE(gm.offerShown);
  RunFor(0.4);
  EXPECT_FALSE(gm.offerShown);
  EXPECT_EQ(Logged("Revoked offer2_placement"), 2u);
}

TEST_F(IdleGameManagerTest, OnePressOfTheButtonAcceptsTheRewardOnce) {
  IdleGameManager& gm = Start();
  // A second set-up must not subscribe the press again.
  gm.SetupScene(gm.currentScene);
  AdvertUiController& button = *gm.advertUiController;
  // A second subscription would turn one press into two accepted rewards, which is why the set-up
  // is run twice and the listeners are counted.
  EXPECT_EQ(button.rewardPressed.Count(), 1u);

  // Offer1 is the only reward whose lockout has passed: the opportunity manager offers it.
  const std::int32_t now = gm.EpochSeconds();
  for (const auto& row : gm.MetaDataStorage()->GetDataStorage<RewardRow>()) {
    engine().Prefs().SetInt(std::string(tmpl::IdleTemplateOpportunityManager::OpportunityManagerOfferedKey) + "_" +
                                row->Placement(),
                            row->type == RewardType::Offer1 ? now - 100000 : now);
  }
  ASSERT_TRUE(StepUntil([&] { return button.Showing(); }, 3600)) << "the opportunity manager offered no reward";
  ASSERT_EQ(button.currentRewardType, RewardType::Offer1);

  int activated = 0;
  Opportunities().OnOfferActivated += [&](const tmpl::MetaDataStorageIdleOpportunity*) { ++activated; };
  button.RewardPressed();
  // The second press falls on a button that is already hidden, and must lead neither to a second
  // video nor to a second activation.
  button.RewardPressed();
  EXPECT_FALSE(button.Showing()) << "the button flies off at the press";
  // Accepting takes time: the press opens the attempt, and the boost begins some frames later,
  // once the rewarded video is through.
  EXPECT_TRUE(Opportunities().AttemptingAccept());
  ASSERT_TRUE(StepUntil([&] { return gm.steroidModeActive; }, 600)) << "the accepted reward never triggered";
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(platform::AdsSdk::Of(engine()).ShowsOf(platform::AdsKind::Rewarded).size(), 1u);
  EXPECT_EQ(gm.previousAcceptedType, RewardType::Offer1);
}

// ---- economy events into the workout scene --------------------------------------------------------

TEST_F(IdleGameManagerTest, UpgradesReachTheStationOfTheCurrentZone) {
  IdleGameManager& gm = Start();
  UnlockZones({1, 2});
  RecordingWorkout& workout = EnterWorkout(2);
  // The zone was selected by the recording controller's own Init, which calls SetZone for an
  // unlocked zone. The upgrades below are bought for this zone.
  ASSERT_EQ(gm.Zone(), 2);
  // Plenty of money, so that no purchase is refused for its cost.
  gm.SetCurrency(1e15);
  struct Case {
    tmpl::IdleUpgrade upgrade;
    std::vector<std::string> calls;
    bool startAfter;
  };
  // The burden change after a Product upgrade clears the start flag first (no ", start").
  const Case cases[] = {
      {tmpl::IdleUpgrade::Product, {"LoadBurden(1, 1)"}, false},
      {tmpl::IdleUpgrade::ProcessingCapacity1, {"IncrementFans(1)"}, true},
      {tmpl::IdleUpgrade::ProcessingRate, {"SetSpeed()"}, true},
      {tmpl::IdleUpgrade::InputRate, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::EnumToString(c.upgrade));
    workout.calls.clear();
    // Raised again for every row, because the Product row clears it and the later rows must show
    // that they leave it alone.
    workout.start = true;
    // The authored table has a single InputRate level: its change is raised as the economy would.
    if (c.upgrade == tmpl::IdleUpgrade::InputRate)
      gm.UpgradeHasChangedLevel(c.upgrade, 1);
    else
      gm.Upgrade(c.upgrade, gm.World(), gm.Zone());
    EXPECT_EQ(workout.calls, c.calls);
    EXPECT_EQ(workout.start, c.startAfter);
  }
}

TEST_F(IdleGameManagerTest, LevelsAndUnlocksReachTheWorkoutScene) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  RecordingWorkout& workout = EnterWorkout(1);
  workout.calls.clear();
  gm.PlayerHasLevelledUp(9);
  // Zone 3 arrives as station 2, one less than the zone.
  gm.ZoneHasUnlocked(3);
  EXPECT_THAT(workout.calls, ElementsAre("LevelledUp()", "ZoneUnlocked(2)"));
}

TEST_F(IdleGameManagerTest, AControllerThatIsGoneIsSkipped) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  RecordingWorkout& workout = EnterWorkout(1);
  // The reference outlives the object on purpose: once the scene object is destroyed, it must read
  // as empty instead of pointing at freed memory.
  platform::Ref<GameplayManagerWorkOut> held = gm.gameplayManagerWork;
  platform::Destroy(&workout.sceneObject());
  // A frame passes before the reference is asked, so a destruction put off to the end of the frame
  // has happened.
  Frame();
  ASSERT_FALSE(held);
  EXPECT_EQ(gm.WorkoutController(), nullptr);
  EXPECT_EQ(gm.RoadController(), nullptr) << "the road controller went with its scene";

  // Money and level are given so that the calls below get through the economy's own checks and
  // really reach the place where the controller would be told.
  gm.SetCurrency(1e15);
  engine().Prefs().SetInt(IdleGameManager::LevelKey, 16);
  // From here each call runs with neither a road nor a workout controller present; getting to the
  // last two checks without a crash or an exception is most of the test.
  gm.Upgrade(tmpl::IdleUpgrade::Product, gm.World(), gm.Zone());
  gm.RewardHasTriggered(RewardType::Offer1, nullptr);
  gm.PlayerHasLevelledUp(10);
  gm.ZoneHasUnlocked(2);
  gm.MultiplierHasStarted();
  gm.SpeedBoostHasStarted(2);
  gm.SelectWorld(1);
  EXPECT_FALSE(gm.steroidModeActive) << "the world change still ends the boost";
  EXPECT_TRUE(gm.offerShown);
}

// ---- zones ---------------------------------------------------------------------------------------

TEST_F(IdleGameManagerTest, SetZoneRefusesALockedZoneAsTheEconomyDoes) {
  IdleGameManager& gm = Start();
  // Checks the kind of the exception and its message; the zone has to be unchanged afterwards.
  EXPECT_THROW_KIND_MSG(gm.SetZone(2), InvalidOperationException, "Zone 2 is not unlocked");
  EXPECT_EQ(gm.Zone(), 0);
  UnlockZones({1});
  int changes = 0;
  // Attached after the refused call, so the count of one belongs to the accepted change.
  gm.ZoneHasChanged += [&](std::int32_t, std::int32_t) { ++changes; };
  gm.SetZone(1);
  EXPECT_EQ(gm.Zone(), 1);
  EXPECT_EQ(changes, 1);
}

TEST_F(IdleGameManagerTest, UnlockZoneNowBuysOnlyAZoneThatCanBeBoughtNow) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  RecordingWorkout& workout = EnterWorkout(1);
  workout.calls.clear();
  // Read from the economy, as are the levels below, so that tuning the tables does not break the
  // test.
  const double cost = gm.GetZoneUnlockCost(2);

  engine().Prefs().SetInt(IdleGameManager::LevelKey, gm.GetZoneUnlockLevel(2));
  // First refusal: the level is reached and the money is one short. The balance must stay as it
  // was, with nothing taken for a purchase that did not happen.
  gm.SetCurrency(cost - 1);
  gm.UnlockZoneNow(2);
  EXPECT_FALSE(gm.GetZoneUnlocked(2)) << "short of the cost";
  EXPECT_DOUBLE_EQ(gm.Currency(), cost - 1);

  // Second refusal, the other way round: the exact cost is there and the level is one too low.
  engine().Prefs().SetInt(IdleGameManager::LevelKey, gm.GetZoneUnlockLevel(2) - 1);
  gm.SetCurrency(cost);
  gm.UnlockZoneNow(2);
  EXPECT_FALSE(gm.GetZoneUnlocked(2)) << "below the zone's level";
  EXPECT_THAT(workout.calls, IsEmpty());

  // Now both conditions hold. The refused attempts took nothing, so the balance is still exactly
  // the cost and drops to 0.
  engine().Prefs().SetInt(IdleGameManager::LevelKey, gm.GetZoneUnlockLevel(2));
  gm.UnlockZoneNow(2);
  EXPECT_TRUE(gm.GetZoneUnlocked(2));
  EXPECT_EQ(gm.Zone(), 2);
  EXPECT_DOUBLE_EQ(gm.Currency(), 0);
  // The controller first hears of the new station, 1 for zone 2, and is then asked to refresh what
  // can be unlocked.
  EXPECT_THAT(workout.calls, ElementsAre("ZoneUnlocked(1)", "RefreshZoneUnlock()"));
}

// ---- skins ---------------------------------------------------------------------------------------

TEST_F(IdleGameManagerTest, ApplyingASkinInTheWorkoutSceneDressesItsCharactersAndIsRemembered) {
  IdleGameManager& gm = Start();
  UnlockZones({1});
  RecordingWorkout& workout = EnterWorkout(1);
  workout.calls.clear();
  int applied = 0;
  gm.skinApplied += [&] { ++applied; };
  SkinData skin;
  skin.skinId = "gold";
  gm.ApplySkin(skin);
  EXPECT_THAT(workout.calls, ElementsAre("ApplySkin(gold)"));
  ASSERT_NE(gm.currentSkinData, nullptr);
  EXPECT_EQ(gm.currentSkinData->skinId, "gold");
  EXPECT_EQ(applied, 1);
  bool logged = false;
  for (const auto& event : platform::AnalyticsSdk::Of(engine()).Events()) {
    // Events without arguments are skipped before front() is used, which must not be called on an
    // empty list.
    if (event.name != "Design" || event.args.empty()) continue;
    // Answers null when the first argument is not a string, so events of another shape pass by
    // without an exception.
    if (const auto* id = std::get_if<std::string>(&event.args.front()))
      logged = logged || id->find("skin applied_gold") != std::string::npos;
  }
  EXPECT_TRUE(logged) << "the design event names the skin";
}

TEST_F(IdleGameManagerTest, AWatchedSkinVideoCountsOnceOnTheMainThread) {
  IdleGameManager& gm = Start();
  SkinData skin;
  skin.skinId = "ninja";
  int watched = 0;
  gm.watchedSkinRv += [&] { ++watched; };
  gm.WatchRv(skin);
  // The video has been asked for by the time WatchRv returns, and its placement is "skin_"
  // followed by the skin's id.
  const auto shows = platform::AdsSdk::Of(engine()).ShowsOf(platform::AdsKind::Rewarded);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows.front().placement, "skin_ninja");
  // Starting the video must not count, or breaking it off would earn progress.
  EXPECT_EQ(skin.NumberOfVideosWatched(), 0) << "nothing counts before the video completes";
  ASSERT_TRUE(StepUntil([&] { return watched > 0; }, 600));
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(skin.NumberOfVideosWatched(), 1);
  EXPECT_EQ(engine().Prefs().GetInt("ninjanumberOfRvs"), 1);
  // Sixty more frames leave room for a second, late report of the same video, which must not
  // count.
  Step(60);
  EXPECT_EQ(watched, 1);
}

TEST_F(IdleGameManagerTest, ACancelledSkinVideoCountsNothing) {
  IdleGameManager& gm = Start();
  // Scripts the next rewarded video to end as cancelled. It is set before WatchRv, which starts
  // the show.
  platform::AdsSdk::Of(engine()).Config().rewarded.showScript = {platform::AdsShowOutcome::Cancelled};
  SkinData skin;
  skin.skinId = "ninja";
  int watched = 0;
  gm.watchedSkinRv += [&] { ++watched; };
  gm.WatchRv(skin);
  // The same 600 frames that the completed video is given at most, so the missing count is not
  // just a matter of stopping too early.
  Step(600);
  EXPECT_EQ(watched, 0);
  EXPECT_EQ(skin.NumberOfVideosWatched(), 0);
}

// ---- the road scene as authored ------------------------------------------------------------------

// The repository's own road scene; the workout scene is the recording stand-in.
class RoadSceneTest : public GameFixture {
 protected:
  // Replaces the workout scene alone and leaves the road scene to the repository, so the tests
  // below depend on what is authored there.
  RoadSceneTest() {
    platform::TypeRegistry::Instance().Add<RecordingWorkout>();
    AddContentScene(IdleGameManager::WorkoutSceneName, R"(
      { "id": 1, "name": "Workout", "components": [{ "id": 2, "type": "RecordingWorkout" }] })");
  }

  IdleGameManager& Start() {
    EXPECT_TRUE(BootUntilStarted()) << "the start-of-game routine did not finish";
    IdleGameManager& gm = GameManager();
    // Ends the test with a readable reason; Road below dereferences the controller without asking.
    if (gm.RoadController() == nullptr) throw InvalidOperationException("the road scene has no controller");
    return gm;
  }
  // Looked up on each call, because a road that is loaded again has a new controller. A reference
  // kept across a scene change would be left dangling.
  GameplayManager& Road() { return *GameManager().RoadController(); }
  TileController& Tiles() { return *Road().tileController; }
  // The name of the burden model the road shows.
  std::string BurdenModel() {
    const Burden* burden = Road().burdenController->baseBurden.get();
    const platform::SceneObject* model = burden != nullptr ? burden->currentBurden.get() : nullptr;
    return model != nullptr ? model->name() : "<none>";
  }
  bool BurdenShown() { return Road().burdenController->baseBurden->sceneObject().IsActiveSelf(); }
};

TEST_F(RoadSceneTest, AtStartTheRoadIsSetUpFromTheEconomy) {
  // Levels of a game under way, so that no value is the road's own default.
  engine().Prefs().SetInt("IdleGameManager_Product_0_0", 2);
  // Stored before the boot, because the road takes its values from the economy while it is set up.
  engine().Prefs().SetInt("IdleGameManager_ProcessingCapacity1_0_0", 3);
  engine().Prefs().SetInt("IdleGameManager_ProcessingRate_0_0", 4);
  IdleGameManager& gm = Start();
  ASSERT_EQ(gm.ProductLevel(), 2);
  // Preconditions for the checks below: if fan level or pace were still at 1, a road that had
  // ignored the economy could pass unnoticed.
  ASSERT_GT(gm.ProcessingCapacity1(), 1);
  ASSERT_NE(gm.ProcessingRateMultiplier(), 1.0);
  ASSERT_TRUE(GameFixture::RepositoryHas("scenes/GameScene.scene.json"));
  EXPECT_EQ(gm.Zone(), 0);
  EXPECT_EQ(gm.currentScene->Name(), IdleGameManager::GameSceneName);
  GameplayManager& road = Road();
  EXPECT_EQ(road.gameManager.get(), &gm) << "Init hands the road its game manager";
  EXPECT_EQ(TileController::CurrentFanLevel(), gm.ProcessingCapacity1());
  TileController& tiles = Tiles();
  EXPECT_TRUE(tiles.setupComplete);
  ASSERT_TRUE(tiles.currentWorldData.has_value());
  EXPECT_EQ(tiles.currentWorldData->worldId, Road().worldController->worldDatas.at(0).worldId);
  // The economy works in double and the road in float, hence the cast and the comparison with
  // tolerance.
  EXPECT_FLOAT_EQ(tiles.currentSpeedLevel, static_cast<float>(gm.ProcessingRateMultiplier()));
  EXPECT_EQ(gm.skinController, road.skinController) << "the skin list is the road scene's";
  ASSERT_NE(gm.currentSkinData, nullptr);
  EXPECT_EQ(gm.currentSkinData->skinId, SkinController::DefaultSkinId);
  const std::vector<BurdenData> burdens = gm.GetWorldBurdenDatas();
  // Guards the index used next: with product level 2 the list needs at least three entries.
  ASSERT_GT(burdens.size(), static_cast<std::size_t>(gm.ProductLevel()));
  // The level is the index into the world's burdens, so level 2 shows the third one. The road
  // shows an instantiated copy, whose name carries the "(Clone)" suffix.
  EXPECT_EQ(BurdenModel(), burdens[static_cast<std::size_t>(gm.ProductLevel())].burdenObject->name() + "(Clone)");
}

TEST_F(RoadSceneTest, AFanPassedOnTheRoadCreditsOneProductOfZoneZero) {
  IdleGameManager& gm = Start();
  const double before = gm.Currency();
  // Raises the road's event by hand, in place of running until a fan is passed; what is tested is
  // the manager's answer to it.
  Road().processComplete();
  EXPECT_DOUBLE_EQ(gm.Currency(), before + gm.GetProductValue(0));
}

TEST_F(RoadSceneTest, UpgradesReachTheBurdenTheFansAndThePace) {
  IdleGameManager& gm = Start();
  gm.SetCurrency(1e15);
  int refreshes = 0;
  Road().refreshAchievements += [&] { ++refreshes; };

  gm.Upgrade(tmpl::IdleUpgrade::Product, 0, 0);
  // The product level starts at 0 here, so one purchase leads to entry 1 of the list.
  EXPECT_EQ(BurdenModel(), gm.GetWorldBurdenDatas().at(1).burdenObject->name() + "(Clone)");

  gm.Upgrade(tmpl::IdleUpgrade::ProcessingCapacity1, 0, 0);
  EXPECT_EQ(TileController::CurrentFanLevel(), gm.ProcessingCapacity1());

  gm.Upgrade(tmpl::IdleUpgrade::ProcessingRate, 0, 0);
  EXPECT_FLOAT_EQ(Tiles().currentSpeedLevel, static_cast<float>(gm.ProcessingRateMultiplier()));
  // Three purchases of different kinds were made above, and each must be reported once.
  EXPECT_EQ(refreshes, 3) << "every upgrade counts one purchase on the road";
}

TEST_F(RoadSceneTest, TheBoostSpeedsTheRoadAndHidesTheBurdenUntilItEnds) {
  IdleGameManager& gm = Start();
  gm.RewardHasTriggered(RewardType::Offer2, nullptr);
  EXPECT_TRUE(Tiles().steroidModeActive);
  EXPECT_FALSE(BurdenShown());
  // 14.8 s and then 15.2 s, on either side of the boost's end. Tile speed and burden must come
  // back together with it.
  RunFor(14.8);
  EXPECT_TRUE(Tiles().steroidModeActive);
  RunFor(0.4);
  EXPECT_FALSE(Tiles().steroidModeActive);
  EXPECT_TRUE(BurdenShown());
  EXPECT_TRUE(gm.offerShown);
}

TEST_F(RoadSceneTest, AWorldChangeRebuildsTheRoadForTheNewWorldAndEndsTheBoost) {
  IdleGameManager& gm = Start();
  // Stored first, since world 1 is not open below its level.
  engine().Prefs().SetInt(IdleGameManager::LevelKey, 16);
  gm.RewardHasTriggered(RewardType::Offer1, nullptr);
  gm.SelectWorld(1);
  ASSERT_EQ(gm.World(), 1);
  ASSERT_TRUE(Tiles().currentWorldData.has_value());
  EXPECT_EQ(Tiles().currentWorldData->worldId, Road().worldController->worldDatas.at(1).worldId);
  EXPECT_FALSE(gm.steroidModeActive);
  // Manager and road each hold a flag of their own, so the road's must be asked separately after
  // the rebuild.
  EXPECT_FALSE(Tiles().steroidModeActive) << "the road's boost visuals end with it";
}

TEST_F(RoadSceneTest, MultipliersBringTheCompanionAndSpeedBoostsTheMount) {
  IdleGameManager& gm = Start();
  CompanionController& companion = *Road().companionController;
  gm.MultiplierHasStarted();
  EXPECT_TRUE(companion.currentCompanion);
  gm.MultiplierHasEnded();
  // The companion does not vanish at once: it gets its running time to leave, with half a second
  // to spare.
  RunFor(CompanionController::kRunSeconds + 0.5);
  EXPECT_FALSE(companion.currentCompanion);

  PlayerAvatarController& avatar = *Road().avatarController;
  gm.SpeedBoostHasStarted(2);
  EXPECT_TRUE(avatar.mounted);
  gm.SpeedBoostHasEnded();
  EXPECT_FALSE(avatar.mounted);
  // With the boost over, the pace must be back at the economy's own value, with no trace of the
  // doubled one.
  EXPECT_FLOAT_EQ(Tiles().currentSpeedLevel, static_cast<float>(gm.ProcessingRateMultiplier()));
}

TEST_F(RoadSceneTest, ASkinAppliedOnTheRoadIsStoredAsTheActiveOne) {
  IdleGameManager& gm = Start();
  // A reference into the road's own list, so that the active skin can be compared by address
  // further down.
  const SkinData& skin = Road().skinController->skins.front();
  gm.ApplySkin(skin);
  EXPECT_EQ(engine().Prefs().GetString(SkinController::ActiveSkinKey), skin.skinId);
  EXPECT_EQ(Road().skinController->GetActiveSkin(), &skin);
  EXPECT_EQ(gm.currentSkinData->skinId, skin.skinId);
}

TEST_F(RoadSceneTest, BackOnTheRoadDuringTheBoostItsVisualsShowAgain) {
  IdleGameManager& gm = Start();
  // Zone 1 of world 0, written as a stored flag, without a purchase.
  engine().Prefs().SetInt(gm.GetZoneUnlockedKey(1, 0), 1);
  gm.LoadCorrectSceneForZone(1, nullptr, false);
  // The waiting loop sits in a lambda that is called on the spot, which gives ASSERT_TRUE a single
  // value to test.
  ASSERT_TRUE([&] {
    for (int frame = 0; frame < 300 && gm.WorkoutController() == nullptr; ++frame) Frame();
    return gm.WorkoutController() != nullptr;
  }());
  ASSERT_EQ(gm.Zone(), 1);
  // The boost starts while the workout scene is loaded. The road loaded next is new and cannot
  // have heard of it, so the visuals found there must come from its set-up.
  gm.RewardHasTriggered(RewardType::Offer3, nullptr);

  gm.LoadCorrectSceneForZone(0, nullptr, false);
  // Frames run until the road's controller is back, at most 300; the ASSERT after the loop tells
  // an arrival from a timeout.
  for (int frame = 0; frame < 300 && gm.RoadController() == nullptr; ++frame) Frame();
  ASSERT_NE(gm.RoadController(), nullptr);
  EXPECT_EQ(gm.Zone(), 0) << "the road scene selects zone 0";
  EXPECT_TRUE(Tiles().steroidModeActive);
  EXPECT_FALSE(BurdenShown());
}

}  // namespace
}  // namespace tv::game::testing
