// The road's figures on the stepped clock: the avatar's ray reports each fan
// and crossroad tile once, its movement blend follows level, taps and boost, it
// flips onto the mount and back, swaps skins; the burden loads the world's model
// and holds the rope from the avatar's back to the winch; the companion and the
// mount run in and out; the pull-up ropes follow the legs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/avatar/burden.hpp"
#include "game/avatar/burden_controller.hpp"
#include "game/avatar/companion_controller.hpp"
#include "game/avatar/player_avatar_controller.hpp"
#include "game/avatar/rope_controller.hpp"
#include "game/road/gameplay_manager.hpp"
#include "game/skins/skin_controller.hpp"
#include "game/world/tile.hpp"
#include "game/world/world_data.hpp"
#include "platform/anim/animator.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::game::testing {
namespace {

using platform::Animator;
using platform::AnimatorController;
using platform::AnimatorControllerParameterType;
using platform::AssetRef;
using platform::ParticleSystem;
using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;
using ::testing::HasSubstr;

// Room for float rounding after a few transform steps, and far below the distances these tests
// tell apart.
constexpr float kEps = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Brings a negative angle into the range up to 360, so that a quarter turn back compares equal
// whether it is given as -90 or as 270.
float Yaw(const Transform& t) {
  float y = t.localEulerAngles().y;
  return y < 0 ? y + 360.f : y;
}

// The animator logs its calls as text, and the comparison is for the whole string:
// "SetTrigger(Throw)" counts, a bare "Throw" would not.
int CountCalls(const Animator& animator, const std::string& call) {
  return int(std::count(animator.calls().begin(), animator.calls().end(), call));
}

// Builds the figures from plain scene objects instead of an authored scene, so a test meets just
// the objects, references and layers it set up itself.
class AvatarTest : public platform::testing::EngineFixture {
 protected:
  AvatarTest() { Boot(); }

  // A controller with parameters but no animation, their defaults 0 and false. The tests read back
  // what the figures set on the animator, not how it looks.
  static AssetRef<AnimatorController> Controller(
      std::initializer_list<std::pair<const char*, AnimatorControllerParameterType>> params) {
    auto c = platform::DataObject::CreateInstance<AnimatorController>();
    for (const auto& [name, type] : params) c->parameters.push_back({name, type, 0, 0, false});
    return c;
  }
  // Inside the fixture this name hides the game's SkinController class, so a test that wants the
  // class has to qualify it.
  static AssetRef<AnimatorController> SkinController() {
    return Controller({{"MovementBlend", AnimatorControllerParameterType::Float},
                       {"DanceMode", AnimatorControllerParameterType::Bool},
                       {"StartMounted", AnimatorControllerParameterType::Trigger}});
  }

  // A skin model: an animator on its root and a back to tie the rope to.
  static void DressSkin(SceneObject& model, Vector3 backOffset) {
    model.AddComponent<Animator>()->set_runtimeAnimatorController(SkinController());
    SceneObject* back = SceneObject::Create("Back", model.transform());
    back->set_tag("BackTransform");
    // Local to the model. With the avatar and its skin at the origin, the offset is also the world
    // point at which the rope has to start.
    back->transform().set_localPosition(backOffset);
  }

  // The avatar at the origin with its first skin model and both particle systems.
  PlayerAvatarController& MakeAvatar() {
    // Sets by hand what ApplySkinModel would otherwise set, the skin object and its animator, so
    // tests can start without a skin swap. The particle systems hang under the avatar's root, not
    // under the skin, and therefore outlive a swap.
    SceneObject* root = SceneObject::Create("Avatar");
    auto* avatar = root->AddComponent<PlayerAvatarController>();
    SceneObject* skin = SceneObject::Create("Skin", root->transform());
    DressSkin(*skin, Vector3(0, 1.5f, -0.3f));
    avatar->currentSkinObject = skin;
    avatar->characterAnimator = skin->GetComponent<Animator>();
    avatar->tapMultiplierParticles = Particles("TapParticles", root->transform());
    avatar->productProcessedParticles = Particles("ProcessedParticles", root->transform());
    return *avatar;
  }

  static ParticleSystem* Particles(const char* name, Transform& parent) {
    SceneObject* object = SceneObject::Create(name, parent);
    // Inactive while it is being configured: playOnAwake is already off when the system wakes.
    // Otherwise it could start by itself, and the check that it is not yet playing would fail.
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.playOnAwake = false;
    system->main.loop = false;
    system->main.duration = 1.f;
    system->main.startLifetime = 0.5f;
    object->SetActive(true);
    return system;
  }

  // The ray from `front`: one unit back, then along (-1, 0, 0.25).
  static Vector3 OnRay(Vector3 front, float distance) {
    // The direction is normalised, so distance is in world units. For front (0, 0, 4) and distance
    // 4 the ray starts at (0, 0, 3) and the point is about (-3.88, 0, 3.97).
    return front - Vector3(0, 0, 1) + Vector3(-1, 0, 0.25f).normalized() * distance;
  }

  // A box on a layer, centred at `at`; with a model, the model carries a "Throw" animator.
  SceneObject& Box(const char* name, int layer, Vector3 at, bool withModel, bool withAnimator = true) {
    SceneObject* object = SceneObject::Create(name);
    object->set_layer(layer);
    object->transform().set_position(at);
    // Two units high and centred on the ray, half a unit wide. Fans set 0.8 apart along the ray
    // are about 0.78 apart in x, so their boxes do not overlap and the ray meets them one after
    // the other.
    object->AddComponent<platform::BoxCollider>()->set_size(Vector3(0.5f, 2.f, 0.5f));
    if (withModel) {
      SceneObject* model = SceneObject::Create("Model", object->transform());
      if (withAnimator) {
        model->AddComponent<Animator>()->set_runtimeAnimatorController(
            Controller({{"Throw", AnimatorControllerParameterType::Trigger}}));
      }
    }
    return *object;
  }
  SceneObject& Fan(const char* name, Vector3 at, bool withModel = true, bool withAnimator = true) {
    return Box(name, PlayerAvatarController::kFanLayer, at, withModel, withAnimator);
  }

  // Every throwMoney position and doCrossRoad call of the avatar.
  struct Reports {
    std::vector<Vector3> fans;
    int crossRoads = 0;
  };
  // The handlers hold a reference to reports, which therefore has to live as long as the avatar
  // may raise its events.
  void Record(PlayerAvatarController& avatar, Reports& reports) {
    avatar.throwMoney += [&reports](Vector3 p) { reports.fans.push_back(p); };
    avatar.doCrossRoad += [&reports] { ++reports.crossRoads; };
  }

  float Blend(const PlayerAvatarController& avatar) { return avatar.characterAnimator->GetFloat("MovementBlend"); }

  // A burden template whose first child is where the winch grips it, with a mesh and emissions.
  static std::shared_ptr<SceneObject> BurdenTemplate(const char* name, Vector3 grip, int emissions) {
    std::shared_ptr<SceneObject> tpl = SceneObject::CreateDetached(name);
    // Created before the body because the first child is taken as the grip. In the other order the
    // winch would hold the body, which sits at the template's origin.
    SceneObject* gripObject = SceneObject::Create("Grip", tpl->transform());
    gripObject->transform().set_localPosition(grip);
    SceneObject* body = SceneObject::Create("Body", tpl->transform());
    body->AddComponent<platform::MeshRenderer>();
    for (int i = 0; i < emissions; ++i) {
      // The emissions sit one level further down, under the body, so they are found only by a
      // search through the whole model and not among its direct children.
      SceneObject* smoke = SceneObject::Create("Smoke", body->transform());
      smoke->AddComponent<ParticleSystem>();
    }
    return tpl;
  }

  // The pointers refer to objects that the running scene owns; world alone belongs to this struct.
  struct BurdenScene {
    Burden* burden;
    BurdenController* controller;
    platform::LineRenderer* rope;
    WorldData world;
  };
  BurdenScene MakeBurden() {
    BurdenScene scene;
    SceneObject* root = SceneObject::Create("Burden");
    scene.burden = root->AddComponent<Burden>();
    SceneObject* winch = SceneObject::Create("Winch", root->transform());
    scene.burden->winchAttachPoint = &winch->transform();
    scene.rope = root->AddComponent<platform::LineRenderer>();
    scene.burden->winchRenderer = scene.rope;
    scene.controller = SceneObject::Create("BurdenController")->AddComponent<BurdenController>();
    scene.controller->baseBurden = scene.burden;
    scene.world.worldId = "gym";
    // Level 0 grips at (0, 0.5, -1) and has one emission, level 1 grips at (0, 1, -2) and has two.
    // With a loaded burden at z 5 the winch points are (0, 0.5, 4) and (0, 1, 3), so a test can
    // tell from the point which model is on.
    scene.world.worldBurdens.push_back(AssetRef<SceneObject>(BurdenTemplate("burden_tyre", Vector3(0, 0.5f, -1), 1)));
    scene.world.worldBurdens.push_back(AssetRef<SceneObject>(BurdenTemplate("burden_car", Vector3(0, 1, -2), 2)));
    return scene;
  }
};

// ---- The fan ray -------------------------------------------------------------------------------

TEST_F(AvatarTest, RayReportsEachFanOnceHoweverLongItRestsOnIt) {
  PlayerAvatarController& avatar = MakeAvatar();
  Reports reports;
  Record(avatar, reports);
  const Vector3 front(0, 0, 4);
  // Both fans stand on the same ray, 4 and 8 units along it, so the nearer one covers the other
  // until it moves away.
  SceneObject& first = Fan("FanA", OnRay(front, 4));
  SceneObject& second = Fan("FanB", OnRay(front, 8));

  // Half a second of frames on a resting fan. A report per ray would give 30 entries instead of
  // one.
  for (int i = 0; i < 30; ++i) {
    avatar.RaycastForFan(front);
    Frame();
  }
  ASSERT_EQ(reports.fans.size(), 1u);
  ExpectNear(reports.fans[0], first.transform().position());
  EXPECT_EQ(avatar.currentFanTransform.get(), &first.transform());
  const Animator& cheer = *first.GetComponentInChildren<Animator>();
  EXPECT_EQ(CountCalls(cheer, "SetTrigger(Throw)"), 1);

  // The first leaves the ray (the road carries it on); the one behind is next.
  first.transform().set_position(first.transform().position() + Vector3(0, 0, 12));
  // There is no Frame after the move, so the ray has to see the collider at its new place at once.
  // The first fan now stands near z 16, while the ray passes its x at about z 3.97, which opens
  // the way to the second.
  for (int i = 0; i < 10; ++i) avatar.RaycastForFan(front);
  ASSERT_EQ(reports.fans.size(), 2u);
  ExpectNear(reports.fans[1], second.transform().position());
  EXPECT_EQ(CountCalls(*second.GetComponentInChildren<Animator>(), "SetTrigger(Throw)"), 1);
  EXPECT_EQ(CountCalls(cheer, "SetTrigger(Throw)"), 1);
}

// What counts is the first thing the ray hits: it must be a fan, and the fan must have a model. An
// object on the ignore-raycast layer is no hit, so the ray goes on through it.
TEST_F(AvatarTest, RayIgnoresBareFansFarFansAndWhatLiesBehindTheFirstHit) {
  struct Case {
    const char* name;
    int blockerLayer;  // -1: none
    bool fanHasModel;
    float fanDistance;
    std::size_t reported;
  };
  // The blocker stands at distance 3, before the fan at 6. The far fan's box begins about 0.26
  // before its centre, at 20.74, so no part of it comes within the 20 units.
  const Case cases[] = {
      {"a fan in reach", -1, true, 6.f, 1},
      {"a fan without a model", -1, false, 6.f, 0},
      {"a fan beyond the ray's 20 units", -1, true, 21.f, 0},
      {"a fan behind another object", 0, true, 6.f, 0},
      {"a fan behind an ignored object", platform::Layers::kIgnoreRaycast, true, 6.f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fans and blockers of the previous case would stand on the same ray, so each case begins with
    // a freshly booted engine.
    Restart();
    Boot();
    PlayerAvatarController& avatar = MakeAvatar();
    Reports reports;
    Record(avatar, reports);
    const Vector3 front(0, 0, 2);
    Fan("Fan", OnRay(front, c.fanDistance), c.fanHasModel);
    if (c.blockerLayer >= 0) Box("Blocker", c.blockerLayer, OnRay(front, 3), false);
    avatar.RaycastForFan(front);
    // The second ray must change nothing, neither for a fan already reported nor for one that was
    // passed over.
    avatar.RaycastForFan(front);
    EXPECT_EQ(reports.fans.size(), c.reported);
  }
}

TEST_F(AvatarTest, RayReportsEachCrossroadTileOnce) {
  PlayerAvatarController& avatar = MakeAvatar();
  Reports reports;
  Record(avatar, reports);
  const Vector3 front(0, 0, 0);
  SceneObject* tileRoot = SceneObject::Create("CrossRoad");
  // The tile component sits on the root while the collider is on a child, so the avatar has to
  // search upwards from the object its ray hit.
  auto* tile = tileRoot->AddComponent<CrossRoadTile>();
  SceneObject& ground = Box("Ground", PlayerAvatarController::kCrossRoadLayer, OnRay(front, 5), false);
  ground.transform().SetParent(&tileRoot->transform(), true);

  for (int i = 0; i < 5; ++i) avatar.RaycastForFan(front);
  EXPECT_EQ(reports.crossRoads, 1);
  EXPECT_EQ(avatar.currentCrossRoadTile.get(), tile);
  EXPECT_TRUE(reports.fans.empty());

  // A second crossroad tile further on is a new one.
  ground.SetActive(false);
  // With the first tile's ground switched off, the ray gets through to distance 9. The new tile
  // shares the layer with the old one, so only its own component marks it as another tile.
  SceneObject* nextRoot = SceneObject::Create("NextCrossRoad");
  nextRoot->AddComponent<CrossRoadTile>();
  Box("Ground2", PlayerAvatarController::kCrossRoadLayer, OnRay(front, 9), false)
      .transform()
      .SetParent(&nextRoot->transform(), true);
  avatar.RaycastForFan(front);
  avatar.RaycastForFan(front);
  EXPECT_EQ(reports.crossRoads, 2);
}

// ---- Movement blend, tap particles ---------------------------------------------------------

TEST_F(AvatarTest, MovementBlendLiftsLowLevelsWhileTapping) {
  struct Case {
    float level;
    float tap;
    float blend;
  };
  // The blends fit a straight move from the level towards 2.5 by tap - 1, held between 0 and 1.
  // Level 2 with tap 1.25 gives 2 + 0.5 x 0.25 = 2.125, and a tap of 0.5 lifts nothing. Levels
  // from 2.5 up stay as they are.
  const Case cases[] = {
      {1.5f, 1.5f, 2.0f}, {1.f, 2.f, 2.5f}, {2.f, 2.f, 2.5f}, {1.f, 1.f, 1.f},  {2.f, 1.25f, 2.125f},
      {2.5f, 2.f, 2.5f},  {3.f, 2.f, 3.f},  {3.f, 1.f, 3.f},  {1.f, 0.5f, 1.f},
  };
  PlayerAvatarController& avatar = MakeAvatar();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " tap " << c.tap);
    avatar.UpdateCharacterAnimation(c.level, true, c.tap);
    EXPECT_FLOAT_EQ(Blend(avatar), c.blend);
    EXPECT_FLOAT_EQ(avatar.currentAnimationLevel, c.level) << "the stored level is the one given, not the lifted one";
  }
  // The flag says whether the level changed. With false, the given 2 still drives the blend, but
  // the stored level remains the 1 of the last case.
  avatar.UpdateCharacterAnimation(2.f, false, 1.f);
  EXPECT_FLOAT_EQ(avatar.currentAnimationLevel, 1.f) << "only a change of level is stored";
  EXPECT_FLOAT_EQ(Blend(avatar), 2.f);
}

TEST_F(AvatarTest, AvatarLevelsFromTheRoadsPaceRiseInHalfStepsAndTapsLiftTheLowOnes) {
  PlayerAvatarController& avatar = MakeAvatar();
  auto* road = SceneObject::Create("Road")->AddComponent<GameplayManager>();
  // The avatar is the only reference set and Init is not called: SetSpeed has to pass over the
  // missing road and companion.
  road->avatarController = &avatar;
  struct Case {
    int level;
    float tap;
    float blend;
  };
  // With a multiplier of 1 the blends fit 1 plus half of 0.4 x level x tap, that product rounded
  // to a whole number first, followed by the tap lift of the test above. Level 7 with tap 2 gives
  // 5.6, rounded 6, so 4, which is beyond the lift. Level 3 with tap 1.25 gives the tie 1.5,
  // rounded 2, so 2, lifted to 2.125.
  const Case cases[] = {
      {1, 1.f, 1.f},   {2, 1.f, 1.5f}, {3, 1.f, 1.5f}, {4, 1.f, 2.f},  {5, 1.f, 2.f}, {6, 1.f, 2.f},
      {7, 1.f, 2.5f},  {8, 1.f, 2.5f}, {10, 1.f, 3.f}, {1, 2.f, 2.5f}, {2, 1.5f, 2.f}, {7, 2.f, 4.f},
      // Half steps that fall on a tie go to the even one: 0.5 -> 0, 1.5 -> 2.
      {1, 1.25f, 1.375f}, {3, 1.25f, 2.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " tap " << c.tap);
    // SetSpeed takes the tap factor from this field, not from an argument, so it has to be set
    // before the call.
    road->tapSpeedMultiplier = c.tap;
    road->SetSpeed(1.f, c.level);
    EXPECT_FLOAT_EQ(Blend(avatar), c.blend);
  }
}

TEST_F(AvatarTest, BoostHoldsTheBlendAtFullRunAndReturnsToTheStoredLevelWithoutTheTapLift) {
  PlayerAvatarController& avatar = MakeAvatar();
  avatar.UpdateCharacterAnimation(1.5f, true, 1.f);
  avatar.FastRun();
  EXPECT_TRUE(avatar.steroidModeActive);
  // The boost's blend is far above what the pace yields, 4 at most in these tests, so a pace value
  // that slipped through would show.
  EXPECT_FLOAT_EQ(Blend(avatar), 100.f);
  EXPECT_FLOAT_EQ(avatar.currentAnimationLevel, 1.5f);

  // The pace goes on arriving during boost: the level is stored, the blend stays.
  avatar.UpdateCharacterAnimation(2.f, true, 2.f);
  // Outside boost, level 2 with tap 2 would set the blend to 2.5.
  EXPECT_FLOAT_EQ(Blend(avatar), 100.f);
  EXPECT_FLOAT_EQ(avatar.currentAnimationLevel, 2.f);

  avatar.StopSteroidMode();
  EXPECT_FALSE(avatar.steroidModeActive);
  // The last tap factor given was 2, so a lift applied here would show as 2.5 instead of the
  // stored 2.
  EXPECT_FLOAT_EQ(Blend(avatar), 2.f) << "no tap lift from the moment boost ends";
}

TEST_F(AvatarTest, TapParticleRateFollowsTheTapFactorAndNeverGoesBelowZero) {
  PlayerAvatarController& avatar = MakeAvatar();
  ParticleSystem& particles = *avatar.tapMultiplierParticles;
  // The rates fit 50 x (tap - 1) with a floor of 0, so 1.5 gives 25. The pace factor needs four
  // seconds from 2 to 1, in which the particle factor falls from 2 to -2; without the floor the
  // rate would then be -150.
  struct Case {
    float tap;
    float rate;
  };
  // The road's tap factor decays by 1 a second while its pace factor decays by a quarter,
  // so it stands near -2 when the pace is back at 1.
  for (const Case& c : {Case{2.f, 50.f}, Case{1.5f, 25.f}, Case{1.f, 0.f}, Case{0.f, 0.f}, Case{-2.f, 0.f},
                        Case{-1.99f, 0.f}}) {
    SCOPED_TRACE(c.tap);
    avatar.UpdateTapParticles(c.tap);
    EXPECT_FLOAT_EQ(particles.emission.rateOverTime.constant(), c.rate);
  }

  // Driven frame by frame along the decay: emitting while the factor is above 1, then none.
  particles.main.loop = true;
  // The system is made as a one-shot of 1 s, just the time the factor needs to fall from 2 to 1.
  // Looping keeps it alive beyond that, so the end of the emission can come only from the rate.
  particles.Play();
  float tap = 2.f;
  std::int64_t emittedAtOne = -1;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    avatar.UpdateTapParticles(tap);
    EXPECT_GE(particles.emission.rateOverTime.constant(), 0.f);
    // Read once, before the first frame that runs at or below 1. Any particle emitted later makes
    // the final count differ from this one.
    if (tap <= 1.f && emittedAtOne < 0) emittedAtOne = particles.emittedCount();
    Frame();
    tap -= float(kFrame);
  }
  // The rate falls from 50 to 0 over one second, 25 on average, so about 25 particles are due; the
  // bound leaves room for frame steps.
  EXPECT_GT(emittedAtOne, 20);
  EXPECT_EQ(particles.emittedCount(), emittedAtOne) << "nothing is emitted once the factor is at or below 1";
}

TEST_F(AvatarTest, ProductProcessedPlaysItsParticlesOncePerCredit) {
  PlayerAvatarController& avatar = MakeAvatar();
  ParticleSystem& particles = *avatar.productProcessedParticles;
  EXPECT_FALSE(particles.isPlaying());
  avatar.ProductProcessed();
  EXPECT_TRUE(particles.isPlaying());
  // One second of emission and at most half a second of life for the last particle end by 1.5 s,
  // well inside these two seconds.
  RunFor(2.0);
  EXPECT_FALSE(particles.IsAlive());
  avatar.productProcessedParticles.reset();
  avatar.ProductProcessed();  // without particles nothing happens
}

// ---- Mount and dismount ------------------------------------------------------------------------

TEST_F(AvatarTest, BackFlipLandsOnTheMountAndTheDismountReturnsToTheOrigin) {
  PlayerAvatarController& avatar = MakeAvatar();
  SceneObject* mount = SceneObject::Create("Mount");
  mount->set_tag("Mount");
  mount->transform().set_position(Vector3(0, 0, 3));
  Transform& model = avatar.currentSkinObject->transform();

  avatar.ToggleSpeedboost(true);
  // The flag and the dance pose are on as soon as the call returns, long before the model reaches
  // the mount. Code that asks for mounted during the flip already gets true.
  EXPECT_TRUE(avatar.mounted);
  EXPECT_TRUE(avatar.characterAnimator->GetBool("DanceMode"));
  Step(30);  // 0.5 s: still waiting
  ExpectNear(model.position(), Vector3(0, 0, 0));
  Step(18);  // 0.8 s: halfway through the flip
  // Half of the climb to 2.6 is 1.3, and the two bounds lie 0.4 to either side of it.
  EXPECT_GT(model.position().y, 0.9f);
  EXPECT_LT(model.position().y, 1.7f);
  Step(18);  // 1.1 s: at the top
  ExpectNear(model.position(), Vector3(0, 2.6f, 0));
  EXPECT_EQ(model.parent(), &avatar.transform());
  Step(30);  // 1.6 s: on the mount
  EXPECT_EQ(model.parent(), &mount->transform());
  EXPECT_EQ(avatar.mountTransform.get(), &mount->transform());
  EXPECT_NEAR(Yaw(model), 270.f, 0.01f);
  // The mount stands 3 units away in z. That the model is still at (0, 2.6, 0) shows that the
  // change of parent kept its world placement.
  ExpectNear(model.position(), Vector3(0, 2.6f, 0));

  avatar.ToggleSpeedboost(false);
  EXPECT_FALSE(avatar.mounted);
  EXPECT_FALSE(avatar.characterAnimator->GetBool("DanceMode"));
  EXPECT_EQ(model.parent(), &avatar.transform());
  EXPECT_GT(model.position().y, 2.4f) << "the world placement is kept, then the slide starts";
  Step(15);  // 0.25 s
  EXPECT_NEAR(model.position().y, 1.3f, 0.15f);
  // The slide takes half a second, 30 frames, and is near 1.3, half of 2.6, after 15. These 16
  // frames end it with one to spare, so the checks below see the settled place.
  Step(16);
  ExpectNear(model.position(), Vector3(0, 0, 0));
  EXPECT_NEAR(Yaw(model), 0.f, 0.01f);
}

TEST_F(AvatarTest, DismountDuringTheFlipKeepsTheModelOffTheMount) {
  PlayerAvatarController& avatar = MakeAvatar();
  SceneObject* mount = SceneObject::Create("Mount");
  mount->set_tag("Mount");
  Transform& model = avatar.currentSkinObject->transform();
  avatar.ToggleSpeedboost(true);
  Step(48);  // 0.8 s: in the air
  avatar.ToggleSpeedboost(false);
  // Left running, the flip would put the model on the mount at about 1.6 s. Waiting until 2.8 s
  // shows that the dismount stopped it for good rather than only moving the model once.
  RunFor(2.0);
  EXPECT_EQ(model.parent(), &avatar.transform());
  ExpectNear(model.position(), Vector3(0, 0, 0));
}

TEST_F(AvatarTest, FlipWithoutAMountWarnsAndStaysOnTop) {
  PlayerAvatarController& avatar = MakeAvatar();
  avatar.ToggleSpeedboost(true);
  RunFor(2.0);
  EXPECT_EQ(avatar.currentSkinObject->transform().parent(), &avatar.transform());
  bool warned = false;
  // The search includes the quotation marks, so only a message that quotes the missing name
  // counts. The |= keeps a match found in an earlier entry.
  for (const auto& entry : Log().Entries()) warned |= entry.text.find("\"Mount\"") != std::string::npos;
  EXPECT_TRUE(warned);
}

// ---- Skin swap ---------------------------------------------------------------------------------

TEST_F(AvatarTest, SkinSwapKeepsPlaceAndParentAndDancesWhenMounted) {
  struct Case {
    bool mounted;
    float yaw;
  };
  for (const Case& c : {Case{false, 0.f}, Case{true, 270.f}}) {
    SCOPED_TRACE(c.mounted);
    Restart();
    Boot();
    PlayerAvatarController& avatar = MakeAvatar();
    // A parent other than the avatar, and away from the origin: a swap that put the new model
    // under the avatar, as the first skin is, would fail here.
    SceneObject* holder = SceneObject::Create("Holder");
    holder->transform().set_position(Vector3(1, 2, 3));
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    platform::Ref<SceneObject> old = avatar.currentSkinObject;
    old->transform().SetParent(&holder->transform(), false);
    old->transform().set_localPosition(Vector3(0, 0.5f, 0));
    // Set directly, without a flip, so the turn and the dance pose checked below can only come
    // from ApplySkinModel.
    avatar.mounted = c.mounted;

    std::shared_ptr<SceneObject> skin = SceneObject::CreateDetached("SkinGold");
    DressSkin(*skin, Vector3(0, 1, 0));
    avatar.ApplySkinModel(skin.get());
    // A destroyed object goes at the end of the frame, so the old model is still there until this
    // has run.
    Frame();

    EXPECT_FALSE(old) << "the old model is destroyed";
    SceneObject* model = avatar.currentSkinObject.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->transform().parent(), &holder->transform());
    ExpectNear(model->transform().localPosition(), Vector3(0, 0.5f, 0));
    EXPECT_NEAR(Yaw(model->transform()), c.yaw, 0.01f);
    ASSERT_TRUE(avatar.characterAnimator);
    EXPECT_EQ(&avatar.characterAnimator->sceneObject(), model);
    // The new model brings an animator of its own that knows nothing of the old one's state, so
    // the pose has to be set on it again.
    EXPECT_EQ(avatar.characterAnimator->GetBool("DanceMode"), c.mounted);
    EXPECT_EQ(CountCalls(*avatar.characterAnimator, "SetTrigger(StartMounted)"), c.mounted ? 1 : 0);
  }
}

TEST_F(AvatarTest, FirstSkinGoesUnderTheAvatarAtTheOrigin) {
  SceneObject* root = SceneObject::Create("Avatar");
  root->transform().set_position(Vector3(0, 0, 1));
  auto* avatar = root->AddComponent<PlayerAvatarController>();
  std::shared_ptr<SceneObject> skin = SceneObject::CreateDetached("SkinDefault");
  DressSkin(*skin, Vector3(0, 1, 0));
  // An offset that the avatar must drop: the model has to end at local (0, 0, 0), which is (0, 0,
  // 1) in the world here.
  skin->transform().set_localPosition(Vector3(5, 5, 5));
  SkinData skinData;
  skinData.skinId = "default";
  skinData.skinObject = AssetRef<SceneObject>(skin);
  avatar->ApplySkin(skinData);
  ASSERT_TRUE(avatar->currentSkinObject);
  EXPECT_EQ(avatar->currentSkinObject->transform().parent(), &root->transform());
  ExpectNear(avatar->currentSkinObject->transform().localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(&avatar->characterAnimator->sceneObject(), avatar->currentSkinObject.get());

  // A skin without a road model takes the old one away and says so.
  platform::Ref<SceneObject> old = avatar->currentSkinObject;
  // An empty record has no road model. Object and animator must both be cleared, or the later
  // animation call would work on the old model's animator.
  avatar->ApplySkin(SkinData{});
  Frame();
  EXPECT_FALSE(old);
  EXPECT_FALSE(avatar->currentSkinObject);
  EXPECT_FALSE(avatar->characterAnimator);
  avatar->UpdateCharacterAnimation(2.f, true, 1.f);  // nothing to animate: skipped
}

// ---- Burden and its rope -------------------------------------------------------------------

TEST_F(AvatarTest, BurdenLoadsTheLevelsModelAtTheWinchPosition) {
  BurdenScene scene = MakeBurden();
  scene.controller->SetUpBurdens(1, scene.world, tmpl::ExperimentMode::ZonesHigherCostWithBankFix);
  EXPECT_EQ(scene.controller->experiment, tmpl::ExperimentMode::ZonesHigherCostWithBankFix);
  EXPECT_EQ(scene.controller->currentBurden.get(), scene.burden);
  // MakeBurden leaves the burden at the origin, so this place is not the test's doing.
  ExpectNear(scene.burden->transform().position(), Vector3(0, 0, 5));
  SceneObject* model = scene.burden->currentBurden.get();
  ASSERT_NE(model, nullptr);
  EXPECT_THAT(model->name(), HasSubstr("burden_car"));
  EXPECT_EQ(model->transform().parent(), &scene.burden->transform());
  ExpectNear(model->transform().localPosition(), Vector3(0, 0, 0));
  ExpectNear(scene.burden->WinchAttachPoint(), Vector3(0, 1, 3));
  ASSERT_TRUE(scene.burden->burdenRenderer);
  EXPECT_EQ(scene.burden->burdenRenderer->sceneObject().name(), "Body");
  EXPECT_EQ(scene.burden->burdenEmissions.size(), 2u);

  // A reload: the old model goes at the end of the frame, its emissions are skipped from then on.
  scene.controller->SetUpBurdens(0, scene.world, std::nullopt);
  Frame();
  EXPECT_THAT(scene.burden->currentBurden->name(), HasSubstr("burden_tyre"));
  ExpectNear(scene.burden->WinchAttachPoint(), Vector3(0, 0.5f, 4));
  // The list may still hold entries for the car's two destroyed emissions. Just the tyre's single
  // one may be live, and readers of the list have to check an entry before using it.
  int live = 0;
  for (const auto& e : scene.burden->burdenEmissions) live += e ? 1 : 0;
  EXPECT_EQ(live, 1);
  scene.controller->UpdateEmissions(2.f);
  for (const auto& e : scene.burden->burdenEmissions) {
    if (e) {
      EXPECT_FLOAT_EQ(e->emission.rateOverTime.constant(), 23.f);
    }
  }
}

TEST_F(AvatarTest, BurdenEmissionsRunFasterWhileTapping) {
  BurdenScene scene = MakeBurden();
  scene.controller->UpdateEmissions(2.f);  // nothing loaded yet: nothing to do
  scene.controller->SetUpBurdens(1, scene.world, std::nullopt);
  // The rates fit 3 + 20 x (tap - 1): 3 without a tap, 13 at 1.5 and 23 at 2.
  for (auto [tap, rate] : {std::pair{1.f, 3.f}, std::pair{2.f, 23.f}, std::pair{1.5f, 13.f}}) {
    SCOPED_TRACE(tap);
    scene.controller->UpdateEmissions(tap);
    for (const auto& e : scene.burden->burdenEmissions) EXPECT_FLOAT_EQ(e->emission.rateOverTime.constant(), rate);
  }
}

TEST_F(AvatarTest, AMissingBurdenIsALoadErrorNamingWorldAndLevelAndAHiddenBurdenStaysHidden) {
  BurdenScene scene = MakeBurden();
  scene.controller->SetUpBurdens(0, scene.world, std::nullopt);
  platform::Ref<SceneObject> old = scene.burden->currentBurden;
  scene.controller->ToggleBurden(false);

  // The world has two burdens, so 2 is the first index past the end, and -1 covers the other side.
  for (int level : {2, -1}) {
    SCOPED_TRACE(level);
    try {
      scene.controller->SetUpBurdens(level, scene.world, std::nullopt);
      ADD_FAILURE() << "no error";
    } catch (const ArgumentOutOfRangeException& e) {
      EXPECT_THAT(e.Message(), HasSubstr("gym"));
      EXPECT_THAT(e.Message(), HasSubstr(std::to_string(level)));
    }
    // The old model is let go even though the load fails, so a failed change leaves no burden
    // rather than the previous one.
    EXPECT_FALSE(scene.burden->currentBurden);
    EXPECT_FALSE(scene.burden->sceneObject().IsActiveSelf()) << "woken for the load, hidden again";
  }
  Frame();
  EXPECT_FALSE(old) << "the old model is gone";

  // A load while hidden works and leaves the burden hidden.
  scene.controller->SetUpBurdens(1, scene.world, std::nullopt);
  EXPECT_TRUE(scene.burden->currentBurden);
  EXPECT_FALSE(scene.burden->sceneObject().IsActiveSelf());
  scene.controller->ToggleBurden(true);
  EXPECT_TRUE(scene.burden->sceneObject().IsActiveInHierarchy());
}

TEST_F(AvatarTest, RopeRunsFromTheAvatarsBackToTheWinchAndFollowsASkinChange) {
  PlayerAvatarController& avatar = MakeAvatar();
  BurdenScene scene = MakeBurden();
  scene.controller->SetUpBurdens(1, scene.world, std::nullopt);
  EXPECT_FALSE(scene.burden->playerBackTransform) << "the back is looked up one frame later";
  Frame();
  ASSERT_TRUE(scene.burden->playerBackTransform);
  // One frame finds the back, the next draws the rope with it.
  Frame();
  ExpectNear(scene.rope->GetPosition(0), Vector3(0, 1.5f, -0.3f));
  ExpectNear(scene.rope->GetPosition(1), Vector3(0, 1, 3));

  // The winch moves with the burden; the rope follows each frame.
  scene.burden->transform().set_position(Vector3(0, 0, 6));
  Frame();
  ExpectNear(scene.rope->GetPosition(1), Vector3(0, 1, 4));

  // A new skin brings a new back.
  std::shared_ptr<SceneObject> skin = SceneObject::CreateDetached("SkinTall");
  DressSkin(*skin, Vector3(0, 2.5f, -0.5f));
  avatar.ApplySkinModel(skin.get());
  scene.controller->ApplySkin();
  // The old back goes with its model at the end of a frame, and the new one is found and drawn
  // after that; three frames cover it all.
  Step(3);
  ExpectNear(scene.rope->GetPosition(0), Vector3(0, 2.5f, -0.5f));

  // Without a back, the rope keeps its last back point.
  avatar.ApplySkinModel(nullptr);
  Log().Clear();
  Step(2);
  // Asks for a back when there is none, so the search has to cope with finding nothing and must
  // not move the rope's end to the origin.
  scene.controller->ApplySkin();
  Step(3);
  ExpectNear(scene.rope->GetPosition(0), Vector3(0, 2.5f, -0.5f));
}

TEST_F(AvatarTest, WarmRoadFramesAllocateNothing) {
  PlayerAvatarController& avatar = MakeAvatar();
  BurdenScene scene = MakeBurden();
  scene.controller->SetUpBurdens(1, scene.world, std::nullopt);
  int reported = 0;
  avatar.throwMoney += [&reported](Vector3) { ++reported; };
  const Vector3 front(0, 0, 4);
  // The fans stand from 2 to 2 + 0.8 x 19 = 17.2 units along the ray, all within its reach of 20.
  std::vector<SceneObject*> fans;
  // Fans without a cheering animator: the animator stand-in logs every call it is given.
  for (int i = 0; i < 20; ++i) fans.push_back(&Fan("Fan", OnRay(front, 2.f + 0.8f * float(i)), true, false));
  // One road frame: each frame the nearest fan moves on, so a new one is reported.
  auto roadFrame = [&](int i) {
    // Takes fan i off the ray so that fan i + 1 becomes the first hit. The last fan stays, and an
    // index of 100 moves none, which is how the warm-up rests on the first fan.
    if (i < 19) fans[std::size_t(i)]->transform().set_position(Vector3(0, 0, 40));
    avatar.RaycastForFan(front);
    // The factor runs from 2 down to about 1.03 and starts again after 30 frames, so the tap
    // particles go on emitting.
    avatar.UpdateTapParticles(2.f - float(i % 30) / 30.f);
    // A steady pace: the blend is not set again (the animator logs every call it is given).
    avatar.UpdateCharacterAnimation(1.5f, true, 1.5f);
    scene.controller->UpdateEmissions(1.5f);
    Frame();
  };
  // Warm: the emissions live 5 s, so their bookkeeping is at its longest after that.
  for (int i = 0; i < 6 * 60; ++i) roadFrame(100);
  // Made only after the warm-up, so that buffers which grow to their full size in those six
  // seconds are not counted.
  platform::testing::AllocationScope allocations;
  for (int i = 0; i < 60; ++i) roadFrame(i);
  EXPECT_EQ(allocations.count(), 0u);
  // The warm-up reports the first fan. Of the 60 counted frames, the first 19 each move one fan
  // away and report the next, which makes 1 + 19 = 20.
  EXPECT_EQ(reported, 20);
}

// ---- Companion and mount ---------------------------------------------------------------------

TEST_F(AvatarTest, CompanionRunsInAndOutAndTheLastRunnerIsNeverDrawn) {
  SceneObject* root = SceneObject::Create("Companions");
  auto* companions = root->AddComponent<CompanionController>();
  for (int i = 0; i < 3; ++i) {
    SceneObject* runner = SceneObject::Create("Runner" + std::to_string(i), root->transform());
    runner->transform().set_position(Vector3(float(i) - 1.f, 0, -20));
    auto* animator = runner->AddComponent<Animator>();
    animator->set_runtimeAnimatorController(Controller({{"isRunning", AnimatorControllerParameterType::Bool}}));
    // Runners wait inactive; a drawn one has to be switched on by the controller.
    runner->SetActive(false);
    companions->companions.push_back(animator);
  }

  std::set<std::string> drawn;
  // If the draw between two runners is even, the chance that 40 rounds bring up only one of them
  // is 2 x 0.5^40, about 2 in a million million, so the check that both were drawn is steady.
  for (int round = 0; round < 40; ++round) {
    companions->ToggleCompanion(true);
    ASSERT_TRUE(companions->currentCompanion);
    // Kept as a reference because switching off clears currentCompanion at once, while the runner
    // itself is still on its way out.
    Animator& runner = *companions->currentCompanion;
    drawn.insert(runner.sceneObject().name());
    if (round == 0) {
      EXPECT_TRUE(runner.sceneObject().IsActiveSelf());
      EXPECT_NEAR(runner.transform().position().z, 20.f, 0.5f);
      EXPECT_TRUE(runner.GetBool("isRunning"));
      Step(45);  // 0.75 s
      // Twenty units in 1.5 s at an even pace leave 10 at 0.75 s. The whole run takes 90 frames,
      // so 45 + 46 = 91 are sure to end it at exactly 0.
      EXPECT_NEAR(runner.transform().position().z, 10.f, 0.5f);
      Step(46);
      EXPECT_FLOAT_EQ(runner.transform().position().z, 0.f);
      companions->SetCompanionAnimationSpeed(5.f);
      EXPECT_FLOAT_EQ(runner.speed(), 1.f);
      companions->SetCompanionAnimationSpeed(30.f);
      EXPECT_FLOAT_EQ(runner.speed(), 2.f);
    } else {
      Step(91);
    }
    companions->ToggleCompanion(false);
    EXPECT_FALSE(companions->currentCompanion) << "off at once";
    if (round == 0) {
      // The way out goes on in the same direction, from 0 to -20 in 1.5 s, and the runner has to
      // stay visible until it gets there.
      Step(45);
      EXPECT_NEAR(runner.transform().position().z, -10.f, 0.5f);
      EXPECT_TRUE(runner.sceneObject().IsActiveSelf());
      Step(46);
      EXPECT_FLOAT_EQ(runner.transform().position().z, -20.f);
      EXPECT_FALSE(runner.sceneObject().IsActiveSelf());
    } else {
      Step(91);
    }
  }
  EXPECT_EQ(drawn.count("Runner2"), 0u);
  EXPECT_EQ(drawn.size(), 2u);

  // Off with none on the road, and the speed with none, change nothing.
  companions->ToggleCompanion(false);
  companions->SetCompanionAnimationSpeed(10.f);
  EXPECT_FALSE(companions->currentCompanion);
}

TEST_F(AvatarTest, CompanionListOfOneAlwaysGivesItAndAnEmptyListNothing) {
  // Leaving out the last entry would make a list of one empty, so that case needs its own answer;
  // with no entry at all, nothing may be picked.
  auto* companions = SceneObject::Create("Companions")->AddComponent<CompanionController>();
  companions->ToggleCompanion(true);
  EXPECT_FALSE(companions->currentCompanion);

  SceneObject* runner = SceneObject::Create("OnlyRunner");
  // This animator has no controller and hence no isRunning parameter; the run itself must work
  // without it.
  auto* animator = runner->AddComponent<Animator>();
  runner->SetActive(false);
  companions->companions.push_back(animator);
  companions->ToggleCompanion(true);
  EXPECT_EQ(companions->currentCompanion.get(), animator);
  EXPECT_TRUE(runner->IsActiveSelf());

  // A new multiplier while it is on the road keeps it and runs it in again.
  Step(30);
  companions->ToggleCompanion(true);
  EXPECT_EQ(companions->currentCompanion.get(), animator);
  // Counted from the second call, 1.6 s cover a whole new run of 1.5 s, even if it starts again
  // from the far end.
  RunFor(1.6);
  EXPECT_FLOAT_EQ(runner->transform().position().z, 0.f);
}

TEST_F(AvatarTest, MountEntersFromAfarAndLeavesHidden) {
  auto* companions = SceneObject::Create("Companions")->AddComponent<CompanionController>();
  SceneObject* mountObject = SceneObject::Create("Mount");
  mountObject->transform().set_position(Vector3(0.5f, 0, -20));
  auto* mount = mountObject->AddComponent<Animator>();
  mountObject->SetActive(false);
  companions->mount = mount;

  companions->ToggleMount(true);
  EXPECT_TRUE(mountObject->IsActiveSelf());
  EXPECT_NEAR(mountObject->transform().position().z, 20.f, 0.5f);
  Step(91);
  // Only z is driven: the mount keeps the x of 0.5 that it was given.
  ExpectNear(mountObject->transform().position(), Vector3(0.5f, 0, 0));

  companions->ToggleMount(false);
  // Unlike a companion, the mount is hidden at once. Its transform still has to run to -20 while
  // the object is inactive, so that it stands at the far place again afterwards.
  EXPECT_FALSE(mountObject->IsActiveSelf());
  Step(91);
  ExpectNear(mountObject->transform().position(), Vector3(0.5f, 0, -20));
  EXPECT_FALSE(mountObject->IsActiveSelf());
}

// ---- Pull-up ropes ---------------------------------------------------------------------------

TEST_F(AvatarTest, PullUpRopesRunFromEachLegToTheAttachPoint) {
  SceneObject* root = SceneObject::Create("Ropes");
  auto* ropes = root->AddComponent<RopeController>();
  std::vector<platform::LineRenderer*> lines;
  for (int i = 0; i < 3; ++i) {
    auto* line = SceneObject::Create("Rope" + std::to_string(i), root->transform())->AddComponent<platform::LineRenderer>();
    // Five points are wrong for a rope, so the check for two cannot pass merely by what a new line
    // happens to have.
    line->set_positionCount(5);
    ropes->lineRenderers.push_back(line);
    lines.push_back(line);
  }
  Frame();
  for (auto* line : lines) EXPECT_EQ(line->positionCount(), 2) << "each line has two points from the start";

  SceneObject* left = SceneObject::Create("LeftLeg");
  left->transform().set_position(Vector3(-0.3f, 1, 0));
  SceneObject* right = SceneObject::Create("RightLeg");
  right->transform().set_position(Vector3(0.3f, 1, 0));
  SceneObject* attach = SceneObject::Create("Attach");
  attach->transform().set_position(Vector3(0, 0, 2));
  // The ropes end at the attach object's child, not at the object itself: (0, 0, 2) plus (0, 0.5,
  // 0) gives the end point (0, 0.5, 2).
  SceneObject* hook = SceneObject::Create("Hook", attach->transform());
  hook->transform().set_localPosition(Vector3(0, 0.5f, 0));

  const Vector3 before = lines[0]->GetPosition(0);
  // With one leg missing the whole update is skipped, even for lines whose own leg is there. The
  // line's earlier point is compared, since an undrawn line has no other sign.
  ropes->SetPositions(nullptr, &right->transform(), &attach->transform());
  Frame();
  // Without the left leg nothing is drawn.
  ExpectNear(lines[0]->GetPosition(0), before);

  ropes->SetPositions(&left->transform(), &right->transform(), &attach->transform());
  Frame();
  // The first line belongs to the left leg and the second to the right; a third one shares the
  // right leg.
  ExpectNear(lines[0]->GetPosition(0), Vector3(-0.3f, 1, 0));
  ExpectNear(lines[1]->GetPosition(0), Vector3(0.3f, 1, 0));
  ExpectNear(lines[2]->GetPosition(0), Vector3(0.3f, 1, 0));
  for (auto* line : lines) ExpectNear(line->GetPosition(1), Vector3(0, 0.5f, 2));

  // Toggling acts on the renderers' enabled state.
  ropes->Toggle(false);
  for (auto* line : lines) EXPECT_FALSE(line->enabled());
  ropes->Toggle(true);
  for (auto* line : lines) EXPECT_TRUE(line->enabled());
}

}  // namespace
}  // namespace tv::game::testing
