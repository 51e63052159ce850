// The road scene's controller on the game's real start-up and economy: the tap
// curve and the tap area, the credit one game second after a fan came into
// reach, one haptic pulse a frame, the game manager's operations on burden,
// fans, pace, world and boost, crossroads, swipes, the debug views, and calls
// into missing references being skipped.
//
// The road is built by the test in the start-up's scene; the content scene the
// game manager loads is an empty stand-in, so its own road stays out of the way.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/achievements/achievement_controller.hpp"
#include "game/avatar/burden.hpp"
#include "game/avatar/burden_controller.hpp"
#include "game/avatar/companion_controller.hpp"
#include "game/avatar/player_avatar_controller.hpp"
#include "game/effects/advert_controller.hpp"
#include "game/effects/camera_controller.hpp"
#include "game/effects/steroid_mode_controller.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/hud/ui_controller.hpp"
#include "game/input/input_controller.hpp"
#include "game/road/gameplay_manager.hpp"
#include "game/skins/skin_controller.hpp"
#include "game/tests/game_fixture.hpp"
#include "game/world/fan_level_service.hpp"
#include "game/world/tile.hpp"
#include "game/world/tile_controller.hpp"
#include "game/world/world_data.hpp"
#include "platform/anim/animator.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/device/input.hpp"
#include "platform/device/vibrator.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "framework/device/haptic_feedback.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "template/data/idle_upgrade.hpp"

namespace tv::game::testing {

// Counts the heap allocations of the behaviours whose per-frame hooks run
// between a start probe and an end probe (behaviours of one execution order
// run in the order they were enabled).
class PassProbe : public platform::Behaviour {
  TV_REFLECTABLE(PassProbe);

 public:
  PassProbe* start = nullptr;  // none: this is the start probe
  // Summed by the end probe over its frames until a test sets it back to zero.
  std::size_t allocations = 0;
  int frames = 0;
  // Held by the start probe and replaced each frame; empty until its first tick.
  std::unique_ptr<platform::testing::AllocationScope> scope;

 protected:
  // The start probe opens a scope and the end probe, later in the same frame, reads its count. If
  // the two ran in the other order, the count would cover the wrong stretch of the frame.
  void Tick() override {
    if (start == nullptr) {
      scope = std::make_unique<platform::testing::AllocationScope>();
      // Counting begins after the new scope is stored, which keeps the probe's own work out of the
      // result.
      scope->Restart();
      return;
    }
    if (start->scope) allocations += start->scope->count();
    ++frames;
  }
};
TV_TYPE(PassProbe, platform::Behaviour, "Tarvolin.Tests")
TV_TYPE_END

namespace {

using platform::Animator;
using platform::AnimatorController;
using platform::AnimatorControllerParameterType;
using platform::AssetRef;
using platform::ParticleSystem;
using platform::Ref;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;
using RewardType = GameplayManager::RewardType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every test world has burdens for levels 0 to 5, so a level of 6 or more has none.
constexpr int kBurdenLevels = 6;

// Makes an asset that declares the named parameters with zero or false as their defaults and adds
// nothing else. Tests read these parameters back to see what the road did to an animator.
AssetRef<AnimatorController> Controller(
    std::initializer_list<std::pair<const char*, AnimatorControllerParameterType>> params) {
  auto controller = platform::DataObject::CreateInstance<AnimatorController>();
  for (const auto& [name, type] : params) controller->parameters.push_back({name, type, 0, 0, false});
  return controller;
}

// Each call makes a fresh controller asset, so no two animators share one.
Animator* AnimatorOn(SceneObject& object, std::initializer_list<std::pair<const char*, AnimatorControllerParameterType>> params) {
  auto* animator = object.AddComponent<Animator>();
  animator->set_runtimeAnimatorController(Controller(params));
  return animator;
}

// Runs a hand-built road against the booted game. The constructor does the start-up; a test then
// calls SetUpRoad, which builds the objects, hands the game manager to the controller, applies the
// economy's levels and counts the road's events. From there tests inject touches, call the
// controller or raise a component's event directly, advance frames, and read the components,
// counters and achievements. BuildRoad alone leaves the controller without a manager or a world.
class RoadControllerTest : public GameFixture {
 protected:
  RoadControllerTest() {
    // Added before the boot, because the start-up loads the scene by this name.
    AddContentScene(IdleGameManager::GameSceneName, "");
    started = BootUntilStarted();
    // LightPulses() subtracts this same field, which is still 0 here, so the call returns the raw
    // count of the start-up's pulses.
    pulsesAtStart = LightPulses();
  }

  // ---- the road scene, as the scene file would author it --------------------------------------

  static std::shared_ptr<SceneObject> FanTemplate(const std::string& name) {
    std::shared_ptr<SceneObject> fan = SceneObject::CreateDetached(name);
    // The layer and the box collider together are what let the avatar's ray find a fan.
    fan->set_layer(PlayerAvatarController::kFanLayer);
    fan->AddComponent<platform::BoxCollider>();
    SceneObject* model = SceneObject::Create("Model", fan->transform());
    // The animator sits on the child, not on the fan's root.
    AnimatorOn(*model, {{"Throw", AnimatorControllerParameterType::Trigger}});
    return fan;
  }

  // A detached object with its mesh on a child. One instance serves as both tile and crossroad
  // look in both worlds.
  static std::shared_ptr<SceneObject> LookTemplate(const std::string& name) {
    std::shared_ptr<SceneObject> look = SceneObject::CreateDetached(name);
    SceneObject::Create("Mesh", look->transform())->AddComponent<platform::MeshRenderer>();
    return look;
  }

  // A burden whose first child is where the winch grips it, with one emission.
  static std::shared_ptr<SceneObject> BurdenTemplate(const std::string& name) {
    std::shared_ptr<SceneObject> burden = SceneObject::CreateDetached(name);
    // Created before the body so that it is the first child; swapping the two would make the body
    // the grip point.
    SceneObject::Create("Grip", burden->transform())->transform().set_localPosition(Vector3(0, 0.5f, -1));
    SceneObject* body = SceneObject::Create("Body", burden->transform());
    body->AddComponent<platform::MeshRenderer>();
    SceneObject::Create("Smoke", body->transform())->AddComponent<ParticleSystem>();
    return burden;
  }

  // Declares the parameters the avatar writes and carries a child with the back tag. The skin that
  // BuildRoad puts on the avatar declares the same three, so either look can be driven alike.
  static std::shared_ptr<SceneObject> SkinTemplate(const std::string& name) {
    std::shared_ptr<SceneObject> skin = SceneObject::CreateDetached(name);
    AnimatorOn(*skin, {{"MovementBlend", AnimatorControllerParameterType::Float},
                       {"DanceMode", AnimatorControllerParameterType::Bool},
                       {"StartMounted", AnimatorControllerParameterType::Trigger}});
    SceneObject* back = SceneObject::Create("Back", skin->transform());
    back->set_tag("BackTransform");
    return skin;
  }

  static ParticleSystem* Particles(const char* name, platform::Transform& parent) {
    auto* system = SceneObject::Create(name, parent)->AddComponent<ParticleSystem>();
    // Neither starting by itself nor looping, the system stays quiet until the code under test
    // uses it.
    system->main.playOnAwake = false;
    system->main.loop = false;
    return system;
  }

  // Both worlds share the fans and the tile look, while burdens and lighting carry the world's id
  // in their names. A test can therefore tell from a name such as gym_burden_3 which world and
  // level was loaded. The fan and tile templates must exist before this is called.
  WorldData World(const std::string& id) {
    WorldData world;
    world.worldId = id;
    world.worldFans = {AssetRef<SceneObject>(fanA), AssetRef<SceneObject>(fanB)};
    world.worldTile = tileLook;
    world.worldCrossRoad = tileLook;
    world.worldLighting = AssetRef<SceneObject>(SceneObject::CreateDetached(id + "_lighting"));
    for (int level = 0; level < kBurdenLevels; ++level) {
      AssetRef<SceneObject> burden(BurdenTemplate(id + "_burden_" + std::to_string(level)));
      // The same asset goes into both lists at the same index, so entry i of each means level i.
      world.worldBurdens.push_back(burden);
      BurdenData data;
      data.burdenObject = burden;
      world.worldBurdenDatas.push_back(data);
    }
    return world;
  }

  // Prepares one base tile with 20 fan places, its particle objects and its money line. The tile
  // and its particles are left inactive, as patterns and not as part of the visible road.
  void BuildTiles(SceneObject& root) {
    tiles = root.AddComponent<TileController>();
    SceneObject* tileObject = SceneObject::Create("BaseTile", root.transform());
    Tile* baseTile = tileObject->AddComponent<Tile>();
    for (int i = 0; i < 20; ++i) {
      SceneObject* position = SceneObject::Create("FanPosition" + std::to_string(i), tileObject->transform());
      // Places 0 to 9 stand on the left and 10 to 19 on the right, with z from -5 to 4 on each
      // side. Place 13, for example, is at x 3.75 and z -2.
      position->transform().set_localPosition(Vector3(i < 10 ? -3.75f : 3.75f, 0.f, -5.f + float(i % 10)));
      baseTile->fanPositionTransforms.emplace_back(&position->transform());
    }
    SceneObject* money = SceneObject::Create("MoneyParticles", tileObject->transform());
    money->SetActive(false);
    baseTile->moneyParticles = money;
    SceneObject* landing = SceneObject::Create("LandingParticles", tileObject->transform());
    landing->SetActive(false);
    baseTile->landingParticles = landing;
    baseTile->moneyLine = SceneObject::Create("MoneyLine", tileObject->transform());
    tileObject->SetActive(false);
    tiles->baseTile = baseTile;
  }

  // Every component of the road scene with the controller's references set,
  // woken together as a scene load wakes them. Nothing is set up yet.
  void BuildRoad() {
    // The templates come first because World() puts references to them into the world data below.
    fanA = FanTemplate("fan_a");
    fanB = FanTemplate("fan_b");
    tileLook = LookTemplate("tile_look");

    SceneObject* scene = SceneObject::Create("RoadScene");
    // Kept inactive while it is put together. Children made under an active scene would wake at
    // once, before their references are set.
    scene->SetActive(false);
    auto child = [scene](const char* name) { return SceneObject::Create(name, scene->transform()); };

    SceneObject* roadRoot = child("Road");
    BuildTiles(*roadRoot);

    SceneObject* worldObject = child("Worlds");
    worlds = worldObject->AddComponent<WorldController>();
    // World 0 is gym and world 1 is beach; the tests pass these indexes to the world calls.
    worlds->worldDatas = {World("gym"), World("beach")};
    lighting = worldObject->AddComponent<WorldFxController>();

    SceneObject* avatarObject = child("Avatar");
    avatar = avatarObject->AddComponent<PlayerAvatarController>();
    std::shared_ptr<SceneObject> firstLook = SkinTemplate("first_look");
    SceneObject* skin = SceneObject::Create("Skin", avatarObject->transform());
    AnimatorOn(*skin, {{"MovementBlend", AnimatorControllerParameterType::Float},
                       {"DanceMode", AnimatorControllerParameterType::Bool},
                       {"StartMounted", AnimatorControllerParameterType::Trigger}});
    avatar->currentSkinObject = skin;
    avatar->characterAnimator = skin->GetComponent<Animator>();
    avatar->tapMultiplierParticles = Particles("TapParticles", avatarObject->transform());
    avatar->productProcessedParticles = Particles("ProcessedParticles", avatarObject->transform());

    SceneObject* burdenObject = child("Burden");
    Burden* burden = burdenObject->AddComponent<Burden>();
    burden->winchAttachPoint = &SceneObject::Create("Winch", burdenObject->transform())->transform();
    burden->winchRenderer = burdenObject->AddComponent<platform::LineRenderer>();
    burdens = child("Burdens")->AddComponent<BurdenController>();
    burdens->baseBurden = burden;

    SceneObject* companionObject = child("Companions");
    companion = companionObject->AddComponent<CompanionController>();
    for (const char* name : {"RunnerA", "RunnerB"}) {
      // Each runner gets its own animator with an isRunning flag, as does the mount.
      companion->companions.emplace_back(
          AnimatorOn(*SceneObject::Create(name, companionObject->transform()), {{"isRunning", AnimatorControllerParameterType::Bool}}));
    }
    companion->mount =
        AnimatorOn(*SceneObject::Create("Mount", companionObject->transform()), {{"isRunning", AnimatorControllerParameterType::Bool}});

    hud = child("Hud")->AddComponent<UiController>();
    input = child("Input")->AddComponent<InputController>();
    boostTimer = child("BoostTimer")->AddComponent<SteroidModeController>();

    SceneObject* cameraObject = child("RoadCamera");
    roadCamera = cameraObject->AddComponent<platform::Camera>();
    // The size the crossroad test expects as the start size and expects back after the zoom.
    roadCamera->set_orthographicSize(8);
    camera = cameraObject->AddComponent<CameraController>();
    camera->thisCamera = roadCamera;

    SceneObject* billboardObject = child("Billboards");
    adverts = billboardObject->AddComponent<AdvertController>();
    for (int i = 0; i < 10; ++i) {
      Animator* billboard = AnimatorOn(*SceneObject::Create("Billboard" + std::to_string(i), billboardObject->transform()),
                                       {{"go", AnimatorControllerParameterType::Bool}});
      (i < 5 ? adverts->advertAnimatorsWorld1 : adverts->advertAnimatorsWorld2).emplace_back(billboard);
    }

    achievements = child("Achievements")->AddComponent<AchievementController>();
    // These four ids are the ones Achievement() can find; another id makes it return -1.
    for (const char* id : {AchievementData::Distance, AchievementData::FansPassed, AchievementData::MoneyEarned,
                           AchievementData::UpgradesPurchased}) {
      AchievementData data;
      data.achievementId = id;
      achievements->achievements.push_back(data);
    }

    skins = child("Skins")->AddComponent<SkinController>();
    SkinData standard;
    // Carries the default id, so the skin is found as the active one when no other has been
    // chosen.
    standard.skinId = SkinController::DefaultSkinId;
    standard.skinObject = AssetRef<SceneObject>(SkinTemplate("standard_look"));
    skins->skins.push_back(standard);

    upgradeAnimator = AnimatorOn(*child("UpgradeEffect"), {{"go", AnimatorControllerParameterType::Trigger}});
    boostAnimator = AnimatorOn(*child("BoostEffect"), {{"go", AnimatorControllerParameterType::Bool}});
    // The order matters: the camera test identifies a view by its index in this list.
    for (int i = 0; i < 4; ++i) {
      SceneObject* view = child(("View" + std::to_string(i)).c_str());
      cameras.push_back(view->AddComponent<platform::Camera>());
    }

    road = child("Controller")->AddComponent<GameplayManager>();
    // The skin controller is the one reference not set here; SetUpRoad sets it on request, so most
    // tests run without skins.
    road->tileController = tiles;
    road->avatarController = avatar;
    road->burdenController = burdens;
    road->companionController = companion;
    road->uiController = hud;
    road->steroidModeController = boostTimer;
    road->cameraController = camera;
    road->advertController = adverts;
    road->worldFxController = lighting;
    road->worldController = worlds;
    road->inputController = input;
    road->achievementController = achievements;
    road->objectUpgradeAnimator = upgradeAnimator;
    road->steroidModeAnimator = boostAnimator;
    for (platform::Camera* view : cameras) road->cameras.emplace_back(view);
    roadScene = scene;
    // Waking happens here, when all references are in place.
    scene->SetActive(true);
  }

  // The game manager's part after a load: Init, then the road's set-up.
  // With `withSkins` the road has its skin list (one standard skin).
  void SetUpRoad(bool withSkins = false) {
    BuildRoad();
    // Set before the world is loaded, since loading the world is what dresses the avatar.
    if (withSkins) road->skinController = skins;
    IdleGameManager& manager = GameManager();
    // Hands over the manager first; the calls below then pass on its current levels by hand.
    road->Init(&manager);
    road->SetupFans(manager.ProcessingCapacity1());
    road->LoadCorrectWorld(manager.World());
    road->SetSpeed(static_cast<float>(manager.ProcessingRateMultiplier()), manager.ProcessingRateMultiplierLevel());
    // The credit goes to the economy as the game manager's handler sends it.
    road->processComplete += [this] { ++credits; };
    road->refreshAchievements += [this] { ++refreshes; };
    Step();  // the components start
  }

  // ---- readings -------------------------------------------------------------------------------

  platform::InputSim& In() { return engine().Input(); }
  // Scaled game time. Tests that compare against real time read unscaledTime instead.
  double Now() { return engine().Times().time; }

  // Light pulses (15 ms) felt since the start-up.
  std::size_t LightPulses() {
    std::size_t count = 0;
    for (const platform::Vibration& v : Device().Vibrator().Vibrations())
      if (v.kind == platform::Vibration::Kind::OneShot && v.milliseconds == 15) ++count;
    return count - pulsesAtStart;
  }

  float Achievement(const char* id) const {
    for (const AchievementData& data : achievements->achievements)
      if (data.achievementId == id) return data.AchievementAmount();
    // An amount of zero is a normal reading, so an unknown id gives a value that cannot be
    // mistaken for it.
    return -1;
  }

  // The road's pace with no tap, as the economy gives it.
  float EconomyPace() {
    IdleGameManager& manager = GameManager();
    // The product of the upgrade's multiplier and the speed boost, without the tap factor and
    // without the 0.3 the tiles apply.
    return static_cast<float>(manager.ProcessingRateMultiplier() * manager.SpeedBoostMultiplier());
  }

  // A fan coming into reach, as the avatar's ray reports it.
  void ReportFan(Vector3 at = Vector3(-3.75f, 0, 5)) { avatar->throwMoney(at); }

  // Steps until `done` (checked after each frame); the frames it took, or -1.
  int FramesUntil(const std::function<bool()>& done, int maximum = 600) {
    // A frame always runs before the check, so a condition that already holds gives 1, never 0.
    // That is why callers test for a result greater than 0. The default of 600 frames is ten
    // seconds at 60 frames a second.
    for (int frame = 1; frame <= maximum; ++frame) {
      Frame();
      if (done()) return frame;
    }
    return -1;
  }

  bool started = false;
  std::size_t pulsesAtStart = 0;
  // Counts processComplete events, not money. The balance is checked separately by the test that
  // adds the manager's own handler.
  int credits = 0;
  // Counts refreshAchievements events since the set-up.
  int refreshes = 0;

  // Shared ownership keeps these templates alive for the whole test; they are not children of the
  // road scene.
  std::shared_ptr<SceneObject> fanA, fanB, tileLook;
  // This and the pointers below do not own what they point to. Once a test destroys the object,
  // they must not be followed.
  SceneObject* roadScene = nullptr;
  GameplayManager* road = nullptr;
  TileController* tiles = nullptr;
  WorldController* worlds = nullptr;
  WorldFxController* lighting = nullptr;
  PlayerAvatarController* avatar = nullptr;
  BurdenController* burdens = nullptr;
  CompanionController* companion = nullptr;
  UiController* hud = nullptr;
  InputController* input = nullptr;
  SteroidModeController* boostTimer = nullptr;
  platform::Camera* roadCamera = nullptr;
  CameraController* camera = nullptr;
  AdvertController* adverts = nullptr;
  AchievementController* achievements = nullptr;
  SkinController* skins = nullptr;
  Animator* upgradeAnimator = nullptr;
  Animator* boostAnimator = nullptr;
  std::vector<platform::Camera*> cameras;
};

TEST_F(RoadControllerTest, TheGameStartsAndTheRoadIsSetUpForTheCurrentWorld) {
  // The other tests build on the same start-up without checking it themselves.
  ASSERT_TRUE(started);
  SetUpRoad();
  ASSERT_EQ(tiles->activeTiles.size(), 3u);
  EXPECT_EQ(tiles->currentWorldData->worldId, "gym");
  EXPECT_EQ(TileController::CurrentFanLevel(), GameManager().ProcessingCapacity1());
  ASSERT_TRUE(burdens->currentBurden);
  // The suffix shows that a copy of the level's template was placed, not the template itself.
  EXPECT_EQ(burdens->currentBurden->currentBurden->name(),
            "gym_burden_" + std::to_string(GameManager().ProductLevel()) + "(Clone)");
  ASSERT_TRUE(lighting->currentWorldLighting);
  EXPECT_EQ(road->GetWorldBurdenDatas().size(), std::size_t(kBurdenLevels));
}

TEST_F(RoadControllerTest, LoadingTheWorldDressesTheAvatarInTheActiveSkin) {
  SetUpRoad(true);
  // The skin list's active skin is the game manager's and dresses the avatar.
  ASSERT_NE(GameManager().currentSkinData, nullptr);
  EXPECT_EQ(GameManager().currentSkinData->skinId, SkinController::DefaultSkinId);
  // A substring match, because the name of a placed look need not equal the template's name.
  EXPECT_THAT(avatar->currentSkinObject->name(), HasSubstr("standard_look"));
  ASSERT_NE(skins->GetActiveSkin(), nullptr);
  EXPECT_EQ(skins->GetActiveSkin()->skinId, SkinController::DefaultSkinId);
}

// ---- the tap curve --------------------------------------------------------------------------

TEST_F(RoadControllerTest, ATapDoublesThePaceFromTheNextFrameHoldsItAndLetsItFallToOneInFourSeconds) {
  SetUpRoad();
  // With the input component off, the taps still count: the road reads the touches itself.
  input->set_enabled(false);
  const float pace = EconomyPace();
  Step(2);
  EXPECT_FLOAT_EQ(tiles->speedMultiplier, 0.3f * pace) << "with no tap the road runs at 0.3 x the economy's pace";

  In().TouchDown(0, {540, 960});
  Frame();
  EXPECT_FLOAT_EQ(road->tapSpeedMultiplier, 2);
  EXPECT_FLOAT_EQ(tiles->speedMultiplier, 0.3f * pace) << "the tap frame still used the old factor";
  // Taken after the tap frame, so later samples are measured from that frame's time.
  const double tappedAt = Now();

  struct Sample {
    double after;  // seconds after the tap frame
    float tap;
    float particles;
  };
  std::vector<Sample> samples;
  std::vector<float> emissions;
  // Six seconds cover the whole curve, which is back at 1 at about 4.75 s, and leave more than a
  // second of rest after it.
  while (Now() - tappedAt < 6) {
    Frame();
    samples.push_back({Now() - tappedAt, road->tapSpeedMultiplier, road->particleTapSpeed});
    emissions.push_back(avatar->tapMultiplierParticles->emission.rateOverTime.constant());
    if (samples.size() == 1) {
      EXPECT_FLOAT_EQ(tiles->speedMultiplier, 0.3f * pace * 2) << "doubled from the next frame";
    }
  }
  // Returns the first sample at or after the asked time, or the last one if there is none. The
  // small margin keeps rounding in the summed frame times from skipping a sample that lies exactly
  // on the time.
  auto at = [&](double seconds) {
    for (const Sample& s : samples)
      if (s.after >= seconds - 1e-9) return s;
    return samples.back();
  };
  // T(t) = 2 until 0.75 s after the tap (the frame time counts from the tap frame), then 2 - 0.25 (t - 0.75), at least 1.
  struct Point {
    double after;
    float tap;
    float particles;
  };
  const double frame = 1.0 / 60;
  // While falling, the particle factor drops by 1 a second, four times as fast as the tap factor.
  // At 2.75 s they are 2 - 0.25 x 2 = 1.5 and 2 - 2 = 0. One frame is taken off because the tap
  // frame itself already counts. When the tap factor reaches 1, the particle factor jumps back
  // from about -2 to 1.
  for (const Point& p : {Point{0.5, 2.0f, 2.0f}, Point{0.7, 2.0f, 2.0f}, Point{1.75 - frame, 1.75f, 1.0f},
                         Point{2.75 - frame, 1.5f, 0.0f}, Point{3.75 - frame, 1.25f, -1.0f},
                         Point{4.65 - frame, 1.025f, -1.9f}, Point{4.8, 1.0f, 1.0f}, Point{5.9, 1.0f, 1.0f}}) {
    SCOPED_TRACE("at " + std::to_string(p.after) + " s");
    // One frame changes the tap factor by about 0.004 and the particle factor by about 0.017, so
    // these tolerances are tight enough to notice a curve that is a frame off.
    EXPECT_NEAR(at(p.after).tap, p.tap, 0.002f);
    EXPECT_NEAR(at(p.after).particles, p.particles, 0.01f);
  }
  // The particle factor goes as low as about -2; the emission never below zero.
  for (float rate : emissions) EXPECT_GE(rate, 0.f);
  // In the first sample the particle factor is 2, which gives a rate of 50.
  EXPECT_FLOAT_EQ(emissions.front(), 50.f);
  EXPECT_FLOAT_EQ(tiles->speedMultiplier, 0.3f * pace);
}

TEST_F(RoadControllerTest, EachTapRestartsTheHold) {
  SetUpRoad();
  input->set_enabled(false);
  In().Tap({540, 960});
  RunFor(2);
  // After two seconds the factor has fallen for 1.25 s: 2 - 0.3125 = 1.6875. The tolerance allows
  // for the frame or two around the tap.
  EXPECT_NEAR(road->tapSpeedMultiplier, 2 - 0.25f * (2 - 0.75f), 0.01f);
  In().Tap({200, 1200});
  Step(2);
  EXPECT_FLOAT_EQ(road->tapSpeedMultiplier, 2);
  EXPECT_FLOAT_EQ(road->particleTapSpeed, 2);
  // 0.7 s is still inside the 0.75 s hold. Without the restart the factor would be well below 2 by
  // now.
  RunFor(0.7);
  EXPECT_FLOAT_EQ(road->tapSpeedMultiplier, 2);
  EXPECT_FLOAT_EQ(tiles->speedMultiplier, 0.3f * EconomyPace() * 2);
}

// ---- the tap area and its pulse -------------------------------------------------------------

TEST_F(RoadControllerTest, OnlyTouchesStrictlyInsideTheTapAreaCount) {
  SetUpRoad();
  input->set_enabled(false);
  // Both bounds are exclusive: 281 and 1769.5 count, 280 and 1770 do not. The x value plays no
  // part, so even -50 counts.
  struct Case {
    Vector2 at;
    bool counts;
  };
  // The default screen is 1080 x 1920: the area is 280 < y < 1770.
  for (const Case& c : {Case{{0, 281}, true}, Case{{540, 280}, false}, Case{{540, 1769.5f}, true},
                        Case{{540, 1770}, false}, Case{{1080, 960}, true}, Case{{540, 0}, false},
                        Case{{540, 1920}, false}, Case{{-50, 500}, true}}) {
    SCOPED_TRACE("y = " + std::to_string(c.at.y) + ", x = " + std::to_string(c.at.x));
    // The tap state is put back by hand, so a case does not see the previous one's factor and need
    // not wait for it to run out.
    road->tapSpeedMultiplier = 1;
    road->particleTapSpeed = 1;
    road->canCountDownFromTap = false;
    road->timeSinceLastTap = 0;
    const std::size_t pulses = LightPulses();
    In().TouchDown(0, c.at);
    Frame();
    EXPECT_EQ(road->tapSpeedMultiplier, c.counts ? 2.f : 1.f);
    EXPECT_EQ(road->canCountDownFromTap, c.counts);
    // The input component is off, so a pulse here can come from the road alone.
    EXPECT_EQ(LightPulses() - pulses, c.counts ? 1u : 0u);
    // A held finger is no new tap.
    road->tapSpeedMultiplier = 1;
    // The factor was just set to 1 while the finger stays down; a second count would raise it to 2
    // again.
    Frame();
    EXPECT_EQ(road->tapSpeedMultiplier, 1.f);
    In().TouchUp(0);
    // The finger is gone before the next case, whose touch must be a new first finger.
    Step(2);
  }
  // The same lower bound asked of the HUD directly, without a touch.
  EXPECT_TRUE(hud->IsTouchInTapArea({0, 281}));
  EXPECT_FALSE(hud->IsTouchInTapArea({0, 280}));
}

TEST_F(RoadControllerTest, TwoFingersInOneFrameGiveOnePulseAndAJoiningFingerNone) {
  SetUpRoad();
  input->set_enabled(false);
  // Both touches arrive before the same frame, at index 0 and index 1, and both lie in the tap
  // area.
  In().TouchDown(0, {300, 900});
  In().TouchDown(1, {800, 900});
  Frame();
  EXPECT_EQ(LightPulses(), 1u);
  In().TouchDown(2, {500, 1500});
  Frame();
  EXPECT_EQ(LightPulses(), 1u) << "a finger at index 1 or later gives no pulse of the road's";
  EXPECT_FLOAT_EQ(road->tapSpeedMultiplier, 2);

  // The input component pulses for every first finger as well, wherever it lands.
  input->set_enabled(true);
  // All three fingers go up, so that the next touch is at index 0 again and can pulse.
  In().TouchUp(0);
  In().TouchUp(1);
  In().TouchUp(2);
  Step(2);
  // y = 100 lies below the area's lower bound of 280, so the total rises by one, from 1 to 2; the
  // tap at y = 960 then adds two.
  In().TouchDown(0, {540, 100});
  Frame();
  EXPECT_EQ(LightPulses(), 2u) << "outside the tap area only the input's pulse";
  In().TouchUp(0);
  Step(2);
  In().TouchDown(0, {540, 960});
  Frame();
  EXPECT_EQ(LightPulses(), 4u) << "inside it both";
}

// ---- the credit of a fan --------------------------------------------------------------------

TEST_F(RoadControllerTest, AFanIsCreditedOneGameSecondAfterItCameIntoReach) {
  SetUpRoad();
  // Read before the credit, so the earned total is compared with the value in force when the fan
  // was reported.
  const double value = GameManager().ProductValue();
  Frame();
  ReportFan();
  const double due = Now() + 1.0;
  EXPECT_EQ(road->PendingCredits(), 1u);
  const int frames = FramesUntil([&] { return credits > 0; });
  EXPECT_GE(Now(), due);
  // One frame earlier the second had not passed yet. Together with the check above, this pins the
  // credit to a single frame.
  EXPECT_LT(Now() - 1.0 / 60, due) << "credited in the first frame at or after the second, after " << frames;
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(LightPulses(), 1u);
  EXPECT_FLOAT_EQ(Achievement(AchievementData::FansPassed), 1);
  EXPECT_FLOAT_EQ(Achievement(AchievementData::MoneyEarned), static_cast<float>(value));
  EXPECT_EQ(road->PendingCredits(), 0u);
  // Two more seconds give a repeated credit time to show up.
  Step(120);
  EXPECT_EQ(credits, 1) << "once";
}

TEST_F(RoadControllerTest, TheCreditWaitsGameTime) {
  SetUpRoad();
  platform::Time::SetTimeScale(0.5f);
  const double realStart = engine().Times().unscaledTime;
  ReportFan();
  ASSERT_GT(FramesUntil([&] { return credits > 0; }, 300), 0);
  // At half speed one game second takes two real seconds. The tolerance is two frames, since the
  // credit can fall only on a frame.
  EXPECT_NEAR(engine().Times().unscaledTime - realStart, 2.0, 2.0 / 60);
  // The scale is set through a static call, so it is put back to normal before the test ends.
  platform::Time::SetTimeScale(1);
}

TEST_F(RoadControllerTest, FansCreditedInOneFrameGiveOnePulse) {
  SetUpRoad();
  // Both reports are made between the same two frames, so they come due together.
  ReportFan(Vector3(-3.75f, 0, 5));
  ReportFan(Vector3(-3.75f, 0, 4));
  ASSERT_GT(FramesUntil([&] { return credits == 2; }), 0);
  EXPECT_EQ(LightPulses(), 1u) << "two credits in one frame";
  // The road keeps the number of the frame of its last pulse, which is how a second credit in that
  // frame stays silent.
  EXPECT_EQ(road->previousFrame, platform::Time::FrameCount());

  ReportFan();
  // A frame between the reports moves the second credit one frame later, so each of the two gets
  // its pulse: 1 + 2 = 3.
  Frame();
  ReportFan();
  ASSERT_GT(FramesUntil([&] { return credits == 4; }), 0);
  EXPECT_EQ(LightPulses(), 3u) << "two credits in two frames";
  EXPECT_FLOAT_EQ(Achievement(AchievementData::FansPassed), 4);
  // At least one refresh for each credit; more are allowed.
  EXPECT_EQ(refreshes >= 4, true);
}

TEST_F(RoadControllerTest, AWorldChangeDropsFansReportedLessThanASecondBefore) {
  // Kept as the game has it: the change stops the waiting credits.
  SetUpRoad();
  ReportFan();
  RunFor(0.5);
  // A copy of the references, since the change replaces the entries of the list itself.
  const std::vector<Ref<Tile>> before = tiles->activeTiles;
  // The current world is loaded again, and even so the road is rebuilt and the waiting credits are
  // dropped.
  road->ChangeWorld(GameManager().World());
  EXPECT_EQ(road->PendingCredits(), 0u);
  ASSERT_EQ(tiles->activeTiles.size(), 3u);
  EXPECT_NE(tiles->activeTiles[1], before[1]) << "the world's road was built again";
  // The dropped fan would have been due half a second into this run.
  RunFor(2);
  EXPECT_EQ(credits, 0);
  EXPECT_FLOAT_EQ(Achievement(AchievementData::FansPassed), 0);
  // A fan after the change is credited as usual.
  ReportFan();
  RunFor(1.1);
  EXPECT_EQ(credits, 1);
}

TEST_F(RoadControllerTest, TheRunningRoadCreditsEveryFanItsRayReportsOnce) {
  SetUpRoad();
  road->SetupFans(20);
  // Changing the world rebuilds the tiles, now with the count set just before.
  road->ChangeWorld(GameManager().World());
  std::vector<Vector3> reported;
  // Added next to the road's own listener, not in its place, so both receive each report.
  avatar->throwMoney += [&](Vector3 at) { reported.push_back(at); };
  // Taps keep the pace doubled.
  for (int second = 0; second < 20; ++second) {
    In().Tap({540, 960});
    // Half a second is shorter than the 0.75 s hold, so the factor does not begin to fall between
    // taps.
    RunFor(0.5);
    In().Tap({540, 960});
    RunFor(0.5);
  }
  ASSERT_GE(reported.size(), 3u) << "the road carried fans past the ray";
  // Fans reported during the last second are not due yet, so the pending ones belong in the sum.
  EXPECT_EQ(std::size_t(credits) + road->PendingCredits(), reported.size());
  EXPECT_GT(Achievement(AchievementData::Distance), 0);
}

// ---- the game manager's operations ----------------------------------------------------------

TEST_F(RoadControllerTest, TheAvatarsLevelRisesInHalfStepsRoundedHalfToEven) {
  SetUpRoad();
  struct Case {
    float tap;
    int level;
    float animationLevel;
  };
  // The table fits 1 + 0.5 x round(0.4 x level x tap). Level 5 at tap 1.25 gives 2.5, which rounds
  // to the even 2 and so to 2. Level 7 at tap 1.25 gives 3.5, which rounds to the even 4 and so to
  // 3.
  for (const Case& c : {Case{1, 1, 1}, Case{1, 2, 1.5f}, Case{1, 3, 1.5f}, Case{1, 4, 2}, Case{1, 5, 2}, Case{1, 6, 2},
                        Case{1, 7, 2.5f}, Case{1, 0, 1}, Case{1.25f, 5, 2}, Case{1.25f, 7, 3}, Case{2, 3, 2}}) {
    SCOPED_TRACE("tap " + std::to_string(c.tap) + ", level " + std::to_string(c.level));
    road->tapSpeedMultiplier = c.tap;
    road->SetSpeed(3, c.level);
    EXPECT_FLOAT_EQ(avatar->currentAnimationLevel, c.animationLevel);
    // SetSpeed reaches the tiles at once, without waiting for a frame: at tap 1.25 the value is
    // 0.3 x 3 x 1.25 = 1.125.
    EXPECT_FLOAT_EQ(tiles->speedMultiplier, 0.3f * 3 * c.tap);
  }
}

// Bought through the economy, as the main menu's buttons buy them: the game
// manager passes each kind's new level to the road.
TEST_F(RoadControllerTest, BoughtUpgradesReachTheRoadsBurdenFansAndPace) {
  SetUpRoad();
  IdleGameManager& manager = GameManager();
  // The manager passes upgrades on through this pointer, which the hand-built road has to fill in
  // itself.
  manager.gameplayManager = road;
  using tmpl::IdleUpgrade;
  const int world = manager.World(), zone = manager.Zone();
  // Enough for all three purchases, so none is refused for lack of money.
  manager.SetCurrency(1e12);

  const std::int32_t product = manager.ProductLevel();
  manager.Upgrade(IdleUpgrade::Product, world, zone);
  ASSERT_EQ(manager.ProductLevel(), product + 1);
  EXPECT_EQ(burdens->currentBurden->currentBurden->name(), "gym_burden_" + std::to_string(product + 1) + "(Clone)");
  EXPECT_TRUE(upgradeAnimator->IsTriggerSet("go"));

  Tile* current = tiles->CurrentTile();
  // Counted before the purchase; the upgrade must add its fan to this same tile, without a
  // rebuild.
  const std::size_t fans = current->activeFans.size();
  manager.Upgrade(IdleUpgrade::ProcessingCapacity1, world, zone);
  EXPECT_EQ(current->activeFans.size(), fans + 1) << "one more fan at once";
  EXPECT_EQ(TileController::CurrentFanLevel(), manager.ProcessingCapacity1());

  const float pace = tiles->currentSpeedLevel;
  manager.Upgrade(IdleUpgrade::ProcessingRate, world, zone);
  // Straight after the purchase the level is the tap factor times the rate multiplier, with no
  // speed boost in it. From the next frame on the road uses the pace that includes the boost.
  EXPECT_FLOAT_EQ(tiles->currentSpeedLevel, road->tapSpeedMultiplier * float(manager.ProcessingRateMultiplier()));
  EXPECT_GT(tiles->currentSpeedLevel, pace);
  Step();
  EXPECT_FLOAT_EQ(tiles->speedMultiplier, 0.3f * EconomyPace()) << "and every frame after";

  // One for each of the three purchases above, whatever its kind.
  EXPECT_FLOAT_EQ(Achievement(AchievementData::UpgradesPurchased), 3);
}

TEST_F(RoadControllerTest, ACreditThroughTheGameManagerAddsTheProductsValueToTheBalance) {
  SetUpRoad();
  IdleGameManager& manager = GameManager();
  // Runs beside the counting listener from the set-up, so credits and balance can be checked
  // together.
  road->processComplete += {&manager, &IdleGameManager::GameplayManager_ProcessComplete};
  const double balance = manager.Currency();
  const double value = manager.ProductValue();
  ReportFan();
  ASSERT_GT(FramesUntil([&] { return credits == 1; }), 0);
  EXPECT_DOUBLE_EQ(manager.Currency() - balance, value);
  EXPECT_FLOAT_EQ(Achievement(AchievementData::MoneyEarned), static_cast<float>(value));
}

TEST_F(RoadControllerTest, AFanUpgradePutsOneMoreFanOnTheCurrentTileAndStoresTheLevel) {
  SetUpRoad();
  const std::int32_t level = TileController::CurrentFanLevel();
  Tile* current = tiles->CurrentTile();
  ASSERT_NE(current, nullptr);
  const std::size_t before = current->activeFans.size();
  road->SetFanLevel(level + 1);
  EXPECT_EQ(current->activeFans.size(), before + 1);
  EXPECT_EQ(TileController::CurrentFanLevel(), level + 1);
  // The level is also written to the stored preferences, under this key.
  EXPECT_EQ(engine().Prefs().GetInt("objectLevel"), level + 1);
  EXPECT_FALSE(engine().Prefs().HasUnsavedChanges()) << "saved at once";
}

TEST_F(RoadControllerTest, AProductUpgradeLoadsTheLevelsBurdenWithItsEffect) {
  SetUpRoad();
  // The second argument decides whether the upgrade effect plays; a plain load passes false.
  road->LoadCorrectBurden(3, false);
  EXPECT_EQ(burdens->currentBurden->currentBurden->name(), "gym_burden_3(Clone)");
  EXPECT_FALSE(upgradeAnimator->IsTriggerSet("go"));
  road->LoadCorrectBurden(4, true);
  EXPECT_EQ(burdens->currentBurden->currentBurden->name(), "gym_burden_4(Clone)");
  EXPECT_TRUE(upgradeAnimator->IsTriggerSet("go"));
}

TEST_F(RoadControllerTest, ALevelWithoutABurdenIsAnErrorNamingWorldAndLevelAndTheRoadGoesOn) {
  SetUpRoad();
  // Announced before the call, because the error is expected and must not count against the test.
  ExpectError("Cannot load the burden");
  road->LoadCorrectBurden(kBurdenLevels + 3, true);
  bool named = false;
  // World and level have to stand in one and the same message; two messages naming one each would
  // not do.
  for (const std::string& error : Errors())
    named = named || (error.find("gym") != std::string::npos && error.find(std::to_string(kBurdenLevels + 3)) != std::string::npos);
  EXPECT_TRUE(named) << ::testing::PrintToString(Errors());
  // No burden was loaded, so no effect plays although it was asked for.
  EXPECT_FALSE(upgradeAnimator->IsTriggerSet("go"));
  // A fan credited after the error shows that the controller keeps working.
  ReportFan();
  RunFor(1.1);
  EXPECT_EQ(credits, 1);
}

TEST_F(RoadControllerTest, BoostVisualsFixTheRoadHideTheBurdenForOffersAndPlayTheBillboard) {
  SetUpRoad();
  Step(2);
  // The level before the boost is kept, because the boosted speed is worked out from it: pace x 20
  // x 0.3.
  const float pace = tiles->currentSpeedLevel;
  road->ShowAdvertReward(RewardType::Offer2);
  EXPECT_TRUE(tiles->steroidModeActive);
  EXPECT_FLOAT_EQ(tiles->speedMultiplier, pace * 20 * 0.3f);
  EXPECT_FALSE(burdens->currentBurden->sceneObject().IsActiveSelf());
  EXPECT_TRUE(boostAnimator->GetBool("go"));
  EXPECT_TRUE(avatar->steroidModeActive);
  EXPECT_FLOAT_EQ(avatar->characterAnimator->GetFloat("MovementBlend"), 100);
  // The second offer's billboard, at index 1 of the first list.
  Animator* billboard = adverts->advertAnimatorsWorld1[1].get();
  EXPECT_TRUE(billboard->sceneObject().IsActiveSelf());
  EXPECT_TRUE(billboard->GetBool("go"));

  // A tap changes neither the road's speed nor the blend while the boost shows.
  In().Tap({540, 960});
  Step(3);
  // The tap itself still registers; it just has no effect on the speed while the boost is shown.
  EXPECT_FLOAT_EQ(road->tapSpeedMultiplier, 2);
  EXPECT_FLOAT_EQ(tiles->speedMultiplier, pace * 20 * 0.3f);
  EXPECT_FLOAT_EQ(avatar->characterAnimator->GetFloat("MovementBlend"), 100);

  // Called directly, as the end of the boost timer would call it.
  road->SteroidModeController_SteroidModeOver();
  EXPECT_FALSE(tiles->steroidModeActive);
  // The speed returns to the level held now, not to the one saved before the boost, since the tap
  // has changed it meanwhile.
  EXPECT_FLOAT_EQ(tiles->speedMultiplier, tiles->currentSpeedLevel * 0.3f);
  EXPECT_TRUE(burdens->currentBurden->sceneObject().IsActiveSelf());
  EXPECT_FALSE(boostAnimator->GetBool("go"));
  EXPECT_FALSE(avatar->steroidModeActive);
  // The flag is cleared at once, but the object stays until its stopping time of 1.5 s has passed,
  // hence the run of 1.6 s below.
  EXPECT_FALSE(billboard->GetBool("go"));
  RunFor(1.6);
  EXPECT_FALSE(billboard->sceneObject().IsActiveSelf()) << "hidden 1.5 s after stopping";
}

TEST_F(RoadControllerTest, ARandomBoostKeepsTheBurdenAndPlaysNoBillboard) {
  SetUpRoad();
  road->ShowAdvertReward(RewardType::Random);
  EXPECT_TRUE(burdens->currentBurden->sceneObject().IsActiveSelf());
  EXPECT_TRUE(tiles->steroidModeActive);
  // All ten billboards, in both lists, must stay hidden.
  for (const auto* list : {&adverts->advertAnimatorsWorld1, &adverts->advertAnimatorsWorld2})
    for (const Ref<Animator>& billboard : *list) EXPECT_FALSE(billboard->sceneObject().IsActiveSelf());
}

TEST_F(RoadControllerTest, TheBoostTimersEndEndsTheVisuals) {
  SetUpRoad();
  road->ShowAdvertReward(RewardType::Offer6);
  EXPECT_TRUE(adverts->advertAnimatorsWorld2[0]->GetBool("go"));
  // Set by hand to a tenth of a second, so the run of 0.2 s passes the end of the boost. This goes
  // through the timer's own event, unlike the direct call in the earlier test.
  boostTimer->steroidModeTimer = 0.1f;
  boostTimer->steroidModeActive = true;
  RunFor(0.2);
  EXPECT_FALSE(tiles->steroidModeActive);
  EXPECT_FALSE(avatar->steroidModeActive);
  EXPECT_FALSE(adverts->advertAnimatorsWorld2[0]->GetBool("go"));
}

TEST_F(RoadControllerTest, CompanionAndMountFollowTheMultiplierAndTheSpeedBoost) {
  SetUpRoad();
  road->ToggleCompanion(true);
  ASSERT_TRUE(companion->currentCompanion);
  road->ToggleSpeedBoostMode(true);
  EXPECT_TRUE(avatar->mounted);
  EXPECT_TRUE(companion->mount->sceneObject().IsActiveSelf());
  // Three seconds of running while mounted, before both are turned off again.
  RunFor(3);
  road->ToggleSpeedBoostMode(false);
  EXPECT_FALSE(avatar->mounted);
  road->ToggleCompanion(false);
  EXPECT_FALSE(companion->currentCompanion);
}

TEST_F(RoadControllerTest, UpgradesAndDistanceCountTowardsTheAchievements) {
  SetUpRoad();
  const int before = refreshes;
  road->IncremenetUpgradesPurchased();
  road->IncremenetUpgradesPurchased();
  EXPECT_FLOAT_EQ(Achievement(AchievementData::UpgradesPurchased), 2);
  // Each recorded upgrade asks for one refresh of its own.
  EXPECT_EQ(refreshes - before, 2);
  const float distance = Achievement(AchievementData::Distance);
  RunFor(1);
  // The distance grows by speed x time, so after one second it has grown by about the speed
  // itself.
  EXPECT_NEAR(Achievement(AchievementData::Distance) - distance, tiles->speedMultiplier * 1.0f, 0.05f);
}

// ---- crossroads, swipes, debug views --------------------------------------------------------

TEST_F(RoadControllerTest, ACrossroadZoomsTheCameraOutAndItsCrashCreditsTheCapacity) {
  SetUpRoad();
  IdleGameManager& manager = GameManager();
  EXPECT_FLOAT_EQ(camera->startSize, 8);
  avatar->doCrossRoad();
  // Long enough for the zoom from 8 to 9 to finish, so an exact size can be compared.
  RunFor(0.8);
  EXPECT_FLOAT_EQ(roadCamera->orthographicSize(), 9);

  const double balance = manager.Currency();
  // A crash pays the product's value once for each unit of the capacity. It reaches the balance
  // although this test adds no processComplete handler of the manager.
  const double expected = manager.ProcessingCapacity1() * manager.ProductValue();
  tiles->processCrossroad();
  // The tolerance is relative, because the balance can be large compared with the rounding error.
  EXPECT_NEAR(manager.Currency() - balance, expected, 1e-9 * expected);
  RunFor(0.8);
  EXPECT_FLOAT_EQ(roadCamera->orthographicSize(), 8);
}

TEST_F(RoadControllerTest, ALeftSwipeAsksToMoveToTheWorkoutOnlyWhileSwipingIsAllowed) {
  SetUpRoad();
  int moves = 0;
  road->moveToWorkout += [&] { ++moves; };
  struct Case {
    Vector2 from, to;
    bool canSwipe;
    int moves;
  };
  // The same left swipe appears twice with the permission on and off. A swipe to the right and a
  // vertical one must not ask to move even when swiping is allowed.
  for (const Case& c : {Case{{900, 900}, {100, 900}, true, 1}, Case{{900, 900}, {100, 900}, false, 0},
                        Case{{100, 900}, {900, 900}, true, 0}, Case{{540, 400}, {540, 1600}, true, 0}}) {
    moves = 0;
    GameManager().canSwipe = c.canSwipe;
    In().Swipe(c.from, c.to, 0.2);
    // Thirty frames are half a second, longer than the swipe of 0.2 s, so the finger is up before
    // the next case.
    Step(30);
    EXPECT_EQ(moves, c.moves) << "from x " << c.from.x << " to " << c.to.x << ", swiping " << c.canSwipe;
  }
  GameManager().canSwipe = true;
}

TEST_F(RoadControllerTest, TheCameraSwitchShowsExactlyOneViewAndStopsTheMoneyTexts) {
  SetUpRoad();
  using Angles = GameplayManager::CameraAngles;
  struct Case {
    Angles angle;
    std::size_t shown;
  };
  // The shown view does not follow from the order of the cases: TwoD is view 3, Infront view 1 and
  // InfrontHigh view 2.
  for (const Case& c : {Case{Angles::Default, 0}, Case{Angles::TwoD, 3}, Case{Angles::Infront, 1},
                        Case{Angles::InfrontHigh, 2}}) {
    road->SwitchCamera(c.angle);
    for (std::size_t i = 0; i < cameras.size(); ++i) EXPECT_EQ(cameras[i]->enabled(), i == c.shown) << i;
  }
  road->TurnOnGreenScreen(true);
  EXPECT_TRUE(tiles->changeToGreen);
}

// ---- missing references ---------------------------------------------------------------------

TEST_F(RoadControllerTest, ABareControllerSkipsEveryCall) {
  // Has none of its references set, so each call below has to get past the missing component
  // without failing.
  auto* bare = SceneObject::Create("Bare")->AddComponent<GameplayManager>();
  Step();
  bare->Init(&GameManager());
  bare->SetupFans(3);
  bare->SetFanLevel(4);
  bare->SetSpeed(2, 3);
  bare->LoadCorrectWorld(0);
  bare->ChangeWorld(0);
  bare->LoadCorrectBurden(1, true);
  bare->ToggleCompanion(true);
  bare->ToggleSpeedBoostMode(true);
  bare->ShowAdvertReward(RewardType::Offer1);
  bare->SteroidModeController_SteroidModeOver();
  bare->IncremenetUpgradesPurchased();
  bare->SwitchCamera(GameplayManager::CameraAngles::TwoD);
  bare->TurnOnGreenScreen(true);
  EXPECT_TRUE(bare->GetWorldBurdenDatas().empty());
  In().Tap({540, 960});
  Step(5);
  EXPECT_FLOAT_EQ(bare->tapSpeedMultiplier, 2) << "taps count without a HUD, by its rule";
}

TEST_F(RoadControllerTest, DestroyedComponentsAreSkippedOneByOne) {
  SetUpRoad();
  // One pass over the controller's operations plus a tap; it has to go through whichever parts are
  // gone.
  auto round = [&] {
    road->SetupFans(2);
    road->SetFanLevel(3);
    road->LoadCorrectBurden(1, true);
    road->ShowAdvertReward(RewardType::Offer1);
    road->SteroidModeController_SteroidModeOver();
    road->ToggleCompanion(true);
    road->ToggleSpeedBoostMode(false);
    road->IncremenetUpgradesPurchased();
    road->SwitchCamera(GameplayManager::CameraAngles::Infront);
    In().Tap({540, 960});
    Step(3);
  };
  // These references turn empty when their object is destroyed, so the loop can tell which parts
  // are already gone. The fixture's raw pointers could not.
  const std::vector<Ref<platform::Component>> parts = {avatar, burdens, companion, hud,        adverts,  camera, achievements,
                                                     skins,  boostTimer, input, upgradeAnimator, tiles, worlds};
  for (const Ref<platform::Component>& part : parts) {
    SCOPED_TRACE(part ? part->TypeName() : "gone already");
    // Takes the whole object with all its components and children. The damage adds up: each later
    // round runs with all earlier parts missing as well.
    if (part) platform::Destroy(&part->sceneObject());
    // A frame passes before the round, so the destruction has taken effect.
    Step();
    round();
  }
  // The world controller was the last part to go, so this change has no worlds to choose from.
  road->ChangeWorld(1);
  EXPECT_TRUE(road->GetWorldBurdenDatas().empty());
  // Last of all the controller itself goes, together with what is left of the road.
  platform::Destroy(roadScene);
  Step();
}


// Frames of the full road: tiles moving with the fan pool built and 20 fans a
// tile, the ray, the tap step, credits coming due (the economy credited
// through the game manager) and the achievement totals.
TEST_F(RoadControllerTest, ARoadFrameAllocatesNothingOnceWarm) {
  // Created before the road, as the end probe is created after it, so that the road's components
  // run between the two.
  auto* startProbe = SceneObject::Create("ProbeStart")->AddComponent<PassProbe>();
  SetUpRoad();
  auto* endProbe = SceneObject::Create("ProbeEnd")->AddComponent<PassProbe>();
  endProbe->start = startProbe;
  // Puts the economy's side of a credit into the measured frames too.
  road->processComplete += {&GameManager(), &IdleGameManager::GameplayManager_ProcessComplete};
  // Stand-ins that log as they go: the animator writes a text line for every
  // parameter write, the recorded vibrator one for every pulse.
  avatar->characterAnimator = nullptr;
  framework::HapticFeedback::set_enabled(false);
  road->SetupFans(20);
  road->ChangeWorld(GameManager().World());
  // The pool has to be full before measuring, or filling it would count as allocations.
  ASSERT_EQ(tiles->currentFans.size(), TileController::kFanPoolSize);
  int reports = 0, recycles = 0;
  avatar->throwMoney += [&](Vector3) { ++reports; };
  tiles->recycleTile += [&] { ++recycles; };

  int clean = 0;
  for (int window = 0; window < 8; ++window) {
    // Copies the money particles: reporting a fan is not part of the measured frames.
    ReportFan();
    ReportFan();
    // Half a second passes unmeasured, so the two credits come due about 0.5 s into the measured
    // 0.6 s.
    RunFor(0.5);
    // Noted at the start of the window, to tell afterwards whether a report or a tile replacement
    // fell into it.
    const int reportsBefore = reports, recyclesBefore = recycles, creditsBefore = credits;
    // Drops what the unmeasured half second added.
    endProbe->allocations = 0;
    endProbe->frames = 0;
    // Placed inside the window, so the frame that handles a tap is measured as well.
    In().Tap({540, 960});
    RunFor(0.6);
    ASSERT_EQ(credits - creditsBefore, 2);
    // 0.6 s at 60 frames a second is 36 frames; another number would mean that the probes did not
    // run in each frame.
    ASSERT_EQ(endProbe->frames, 36);
    // The first windows warm the economy's credit and the stores' entries up;
    // a fan the ray reports copies its money particles, a replaced tile its template.
    if (window < 2 || reports != reportsBefore || recycles != recyclesBefore) continue;
    ++clean;
    EXPECT_EQ(endProbe->allocations, 0u) << "window " << window;
  }
  // Skipped windows prove nothing, so at least three of the six that can count must really have
  // been measured.
  EXPECT_GE(clean, 3);
}

}  // namespace
}  // namespace tv::game::testing
