// The road of the road scene: tiles moving and recycled, the fan pool and the fan
// level, the extra fan of a fan upgrade, boost speed, money throws, crossroads and
// the world data that gives each world its look.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/world/fan_level_service.hpp"
#include "game/world/tile.hpp"
#include "game/world/tile_controller.hpp"
#include "game/world/world_data.hpp"
#include "platform/anim/animator.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::game::testing {
namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;
using ::testing::Each;
using ::testing::HasSubstr;

// The tests build a small road in an engine fixture, drive it in frames of fixed length and then
// read the controller's own lists. SetupGame lays the tiles and fills the fan pool.
// UpdateSpeedMultiplier sets the road moving, and the tiles, their fans and the events are checked
// after the frames have run. The fan level lives in the engine's preferences, so it has to be
// stored before the tiles that should carry it are spawned. Destroyed objects are followed through
// Ref handles, which turn false once the object is gone at the end of a frame.
constexpr int kFansLayer = 9;

// A detached template with the given children, as a prefab file gives one.
std::shared_ptr<SceneObject> Template(const std::string& name) { return SceneObject::CreateDetached(name); }

// Holds one road and the templates its worlds are made from. The road has no tiles and no pool
// until a test calls SetupGame, so a test can first change the fan level or the tile count.
class RoadTilesTest : public platform::testing::EngineFixture {
 protected:
  RoadTilesTest() {
    Boot();
    fanTemplate = FanTemplate("fan_a");
    otherFanTemplate = FanTemplate("fan_b");
    tileLook = LookTemplate("tile_look");
    crossRoadLook = LookTemplate("crossroad_look");
    BuildRoad();
  }

  static std::shared_ptr<SceneObject> FanTemplate(const std::string& name) {
    std::shared_ptr<SceneObject> fan = Template(name);
    fan->set_layer(kFansLayer);
    fan->AddComponent<platform::BoxCollider>();
    SceneObject* model = SceneObject::Create("Model", fan->transform());
    // The animator starts switched off, so a test that finds it enabled on a spawned fan knows
    // that the spawning switched it on.
    model->AddComponent<platform::Animator>()->set_enabled(false);
    return fan;
  }

  // A tile look whose first child renders with two materials of its own.
  static std::shared_ptr<SceneObject> LookTemplate(const std::string& name) {
    std::shared_ptr<SceneObject> look = Template(name);
    auto* renderer = SceneObject::Create("Mesh", look->transform())->AddComponent<platform::MeshRenderer>();
    // Material names start with the template's name, which lets a test tell the materials of one
    // look from those of another, as in 'tile_look_road'.
    renderer->set_sharedMaterials(
        {platform::Material::Create(name + "_road"), platform::Material::Create(name + "_kerb")});
    return look;
  }

  // The road's root with its controller, the inactive tile template with 20 fan
  // positions (two columns of ten), its money particles, landing particles and
  // money line; woken together, as a scene load does.
  void BuildRoad() {
    road = SceneObject::Create("Road");
    // The road sleeps while it is put together. If it were active, the controller would wake as
    // soon as it was added, before baseTile is set.
    road->SetActive(false);
    controller = road->AddComponent<TileController>();
    SceneObject* tileObject = SceneObject::Create("BaseTile", road->transform());
    baseTile = tileObject->AddComponent<Tile>();
    for (int i = 0; i < 20; ++i) {
      SceneObject* position = SceneObject::Create("FanPosition" + std::to_string(i), tileObject->transform());
      // Positions 0 to 9 form the left column and 10 to 19 the right one, with z running from -5
      // to 4 in each. Position 0 is at (-3.75, 0, -5) and position 19 at (3.75, 0, 4).
      position->transform().set_localPosition(Vector3(i < 10 ? -3.75f : 3.75f, 0.f, -5.f + float(i % 10)));
      baseTile->fanPositionTransforms.emplace_back(&position->transform());
    }
    SceneObject* money = SceneObject::Create("MoneyParticles", tileObject->transform());
    // The particle system sits on a child of the money object, so tests have to search the
    // children to reach it.
    SceneObject::Create("Burst", money->transform())->AddComponent<platform::ParticleSystem>();
    money->SetActive(false);
    baseTile->moneyParticles = money;
    baseTile->moneyOffset = Vector3(0.f, 1.f, 0.f);
    SceneObject* landing = SceneObject::Create("LandingParticles", tileObject->transform());
    landing->SetActive(false);
    baseTile->landingParticles = landing;
    baseTile->moneyLine = SceneObject::Create("MoneyLine", tileObject->transform());
    baseTile->greenMat = platform::Material::Create("green");
    // The template is put to sleep before the road wakes, so it stays a pattern for the spawned
    // tiles and does not act as a tile itself.
    tileObject->SetActive(false);
    controller->baseTile = baseTile;
    road->SetActive(true);
  }

  // Both looks are the shared fixture templates. A test that needs a different look overwrites
  // worldTile on the returned value.
  WorldData World(const std::string& id, std::vector<std::shared_ptr<SceneObject>> fans) {
    WorldData world;
    world.worldId = id;
    for (auto& fan : fans) world.worldFans.emplace_back(fan);
    world.worldTile = tileLook;
    world.worldCrossRoad = crossRoadLook;
    return world;
  }
  // Two templates are given, but the last of a longer list is not drawn, so the fans of this
  // default world are all copies of fan_a.
  WorldData World(const std::string& id = "world_0") { return World(id, {fanTemplate, otherFanTemplate}); }

  // The order is that of the controller: index 0 is the rearmost tile, and with three tiles index
  // 1 is the current one and index 2 the front one. A destroyed tile comes back as a null pointer.
  std::vector<Tile*> Tiles() const {
    std::vector<Tile*> tiles;
    for (const Ref<Tile>& tile : controller->activeTiles) tiles.push_back(tile.get());
    return tiles;
  }
  std::vector<float> TileZ() const {
    std::vector<float> z;
    // A destroyed tile gives NAN, which equals nothing, so a comparison of positions fails instead
    // of reading through a null pointer.
    for (Tile* tile : Tiles()) z.push_back(tile ? tile->transform().position().z : NAN);
    return z;
  }
  // Takes live tiles only, since the pointers are followed without a check. Call it before a frame
  // can destroy one of them.
  static std::vector<std::size_t> FansPerTile(const std::vector<Tile*>& tiles) {
    std::vector<std::size_t> counts;
    for (Tile* tile : tiles) counts.push_back(tile->activeFans.size());
    return counts;
  }
  std::vector<std::size_t> FansPerTile() const { return FansPerTile(Tiles()); }

  std::shared_ptr<SceneObject> fanTemplate, otherFanTemplate, tileLook, crossRoadLook;
  SceneObject* road = nullptr;
  TileController* controller = nullptr;
  Tile* baseTile = nullptr;
};

// ---- the road moving ----------------------------------------------------------------------

TEST_F(RoadTilesTest, TheRoadStandsStillUntilItIsSetUp) {
  // The speed is set first, so the road stands still because there was no setup and not because
  // its speed is 0.
  controller->UpdateSpeedMultiplier(10, true);
  int distances = 0;
  controller->distanceCovered += [&](float) { ++distances; };
  Step(10);
  EXPECT_TRUE(controller->activeTiles.empty());
  EXPECT_EQ(distances, 0);
}

// Tiles lie 12 units apart. At 3 units a second the front tile goes from z = 12 to z = 24 in four
// seconds, where it is taken away and a new tile is put at the rear.
TEST_F(RoadTilesTest, AtSpeedThreeTheFrontTileIsReplacedAfterFourSecondsTwelveUnitsBehind) {
  controller->SetupGame(World(), std::nullopt);
  EXPECT_THAT(TileZ(), ::testing::ElementsAre(-12.f, 0.f, 12.f));
  controller->UpdateSpeedMultiplier(10, true);  // 0.3 x 10 = 3 units a second
  EXPECT_FLOAT_EQ(controller->speedMultiplier, 3.f);

  // The handles are copied, because the controller's list changes when a tile is recycled.
  // Comparing old and new entries shows which tiles moved up and which one went.
  const std::vector<Ref<Tile>> start = controller->activeTiles;
  int recycled = 0;
  float distance = 0;
  controller->recycleTile += [&] { ++recycled; };
  // The distances are summed over the frames, so the total also shows that the recycling frame
  // reports its 0.75 units like the others.
  controller->distanceCovered += [&](float amount) { distance += amount; };
  // Quarter seconds: 0.75 units a frame, exactly representable, so 16 frames are 12 units.
  for (int frame = 0; frame < 15; ++frame) Frame(0.25);
  EXPECT_EQ(recycled, 0) << "the front tile is at z = 23.25";
  Frame(0.25);
  EXPECT_EQ(recycled, 1) << "the front tile reached z = 24";
  EXPECT_FLOAT_EQ(distance, 12.f);

  const std::vector<Tile*> now = Tiles();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[1], start[0].get()) << "the rearmost tile became the current one";
  EXPECT_EQ(now[2], start[1].get());
  EXPECT_NE(now[0], start[2].get());
  // The z values equal those of the start: the two kept tiles moved from -12 and 0 to 0 and 12,
  // and the new one took the free place at -12.
  EXPECT_THAT(TileZ(), ::testing::ElementsAre(-12.f, 0.f, 12.f));
  EXPECT_FALSE(start[2]) << "the replaced tile is destroyed at the end of its frame";
}

TEST_F(RoadTilesTest, AFinishedTileGivesItsFansBackToThePool) {
  // The level has to be stored before the setup, because a tile takes its fans from the pool when
  // it is spawned.
  controller->UpdateFanLevel(5);
  controller->SetupGame(World(), std::nullopt);
  EXPECT_EQ(controller->currentFans.size(), TileController::kFanPoolSize);
  // Three tiles with five fans each have taken 15 from the pool.
  EXPECT_EQ(controller->FreeFanCount(), 200u - 15u);
  const Ref<Tile> front = controller->activeTiles[2];
  // The list is copied while the front tile still exists, as it goes away together with the tile.
  const std::vector<Ref<Transform>> frontFans = front->activeFans;
  controller->UpdateSpeedMultiplier(10, true);
  for (int frame = 0; frame < 16; ++frame) Frame(0.25);
  EXPECT_FALSE(front) << "destroyed at the end of the recycling frame";
  EXPECT_EQ(controller->FreeFanCount(), 200u - 15u) << "the new tile took five of them again";
  for (const Ref<Transform>& fan : frontFans) {
    ASSERT_TRUE(fan) << "pool fans outlive their tile";
    // The new tile draws its fans in the same frame in which the old one returns them, so a
    // returned fan may already be in use again. Either it is inactive under the road or it is
    // active on a tile. A mixture, such as an inactive fan still hanging on a tile, fails both
    // conditions.
    const bool back = !fan->sceneObject().IsActiveSelf() && fan->parent() == &road->transform();
    const bool reused = fan->sceneObject().IsActiveSelf() && fan->parent() != &road->transform();
    EXPECT_TRUE(back || reused);
  }
}

// ---- fans on tiles ------------------------------------------------------------------------

TEST_F(RoadTilesTest, EveryNewTileCarriesTheStoredFanLevel) {
  struct Case {
    const char* what;
    // No value means that the key is absent, which is different from a stored 0.
    std::optional<int> stored;
    std::size_t perTile;
  };
  const Case cases[] = {
      {"a fresh installation", std::nullopt, 1},
      {"level 1", 1, 1},
      {"level 7", 7, 7},
      {"the last position", 20, 20},
      {"above 20 fills every position", 25, 20},
      {"a stored level below 0 reads as 1", -4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The preferences are cleared so that the level of the case before does not reach the case
    // without a stored one.
    engine().Prefs().DeleteAll();
    // The value is written straight into the preferences, past UpdateFanLevel, so the limits are
    // checked where the level is read.
    if (c.stored) engine().Prefs().SetInt(FanLevelService::kObjectLevelKey, *c.stored);
    controller->SetupGame(World(), std::nullopt);
    EXPECT_THAT(FansPerTile(), Each(c.perTile));
    // Three tiles draw from the pool, so level 7 leaves 200 - 21 = 179 free fans, and both 20 and
    // 25 leave 140. The count also shows that a repeated setup does not lose the fans of the tiles
    // before.
    EXPECT_EQ(controller->FreeFanCount(), 200u - 3u * c.perTile);
    // A frame has to end before objects marked for destruction are gone, so the tiles of one case
    // do not linger into the next.
    Step(1);
  }
}

TEST_F(RoadTilesTest, ALevelOfZeroLeavesEveryTileEmpty) {
  // Zero is kept as it is, while a negative level falls back to 1, so the fallback must test for
  // values below 0 and not below 1.
  controller->UpdateFanLevel(0);
  controller->SetupGame(World(), std::nullopt);
  EXPECT_THAT(FansPerTile(), Each(0u));
  EXPECT_EQ(controller->FreeFanCount(), 200u);
}

TEST_F(RoadTilesTest, FansStandOnDistinctPositionsFacingAcrossTheRoadWithTheirAnimatorOn) {
  controller->UpdateFanLevel(12);
  controller->SetupGame(World(), std::nullopt);
  for (Tile* tile : Tiles()) {
    // A set drops repeated entries, so its size of 12 at the end proves that no two of the twelve
    // fans share a position.
    std::set<const Transform*> positions;
    for (const Ref<Transform>& fan : tile->activeFans) {
      ASSERT_TRUE(fan);
      const Transform* position = fan->parent();
      ASSERT_NE(position, nullptr);
      EXPECT_EQ(position->parent(), &tile->transform()) << "a child of one of the tile's positions";
      positions.insert(position);
      EXPECT_TRUE(fan->sceneObject().IsActiveSelf());
      // A fan is raised by kFanLift above its position and not moved sideways, so height and x are
      // checked apart.
      EXPECT_NEAR(fan->position().y - position->position().y, Tile::kFanLift, 1e-5f);
      EXPECT_NEAR(fan->position().x, position->position().x, 1e-5f);
      EXPECT_NEAR(fan->eulerAngles().y, 90.f, 1e-3f);
      // The argument true includes inactive objects in the search. The template's animator is off,
      // so this one was switched on for the fan.
      EXPECT_TRUE(fan->sceneObject().GetComponentInChildren<platform::Animator>(true)->enabled());
    }
    EXPECT_EQ(positions.size(), 12u);
  }
}

TEST_F(RoadTilesTest, AnExhaustedPoolGivesLaterTilesFewerFansAndNeverFails) {
  // Twenty fans a tile from a pool of 200: the eleventh and twelfth tiles find none.
  controller->tileCount = 12;
  // Tile count and level must both be set before the setup, which spawns all twelve tiles and
  // empties the pool at the tenth: 10 x 20 = 200.
  controller->UpdateFanLevel(20);
  controller->SetupGame(World(), std::nullopt);
  const std::vector<std::size_t> expected = {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 0, 0};
  EXPECT_EQ(FansPerTile(), expected);
  EXPECT_EQ(controller->FreeFanCount(), 0u);
  const std::size_t onCurrent = controller->CurrentTile()->activeFans.size();
  // With no fan free the call has to leave the tile unchanged and must neither fail nor take a fan
  // from another tile.
  controller->SpawnFan();
  EXPECT_EQ(controller->CurrentTile()->activeFans.size(), onCurrent) << "no extra fan without a free one";
}

TEST_F(RoadTilesTest, TheExtraFanLandsOnTheCurrentTileAndLaterTilesCarryTheNewLevel) {
  controller->UpdateFanLevel(3);
  controller->SetupGame(World(), std::nullopt);
  controller->UpdateSpeedMultiplier(10, true);
  // One frame moves the tiles by 0.75 units. The landing place is measured from the road, so the
  // fan must still arrive at the same point although its tile has moved on.
  Frame(0.25);
  Tile* current = controller->CurrentTile();
  ASSERT_NE(current, nullptr);
  // A fan upgrade: one more fan now, then the new level stored.
  controller->SpawnFan();
  // Storing the level does not change tiles already on the road. That is why SpawnFan has to add
  // the visible fan separately.
  controller->UpdateFanLevel(4);
  ASSERT_EQ(current->activeFans.size(), 4u);
  const Ref<Transform> extra = current->activeFans.back();
  // The extra fan hangs on the tile itself and not on one of the tile's fan positions, as the
  // regular fans do.
  EXPECT_EQ(extra->parent(), &current->transform());
  EXPECT_NEAR((extra->position() - road->transform().TransformPoint(TileController::kExtraFanPosition)).magnitude(),
              0.f, 1e-4f);
  EXPECT_NEAR(extra->eulerAngles().y, 90.f, 1e-3f);
  SceneObject* landing = current->landingParticles.get();
  ASSERT_NE(landing, nullptr);
  EXPECT_TRUE(landing->IsActiveSelf());
  // The landing particles are moved to the fan, so both must be at the same point.
  EXPECT_NEAR((landing->transform().position() - extra->position()).magnitude(), 0.f, 1e-4f);
  EXPECT_THAT(FansPerTile(), ::testing::ElementsAre(3u, 4u, 3u)) << "the other tiles keep theirs";

  // The extra fan travels with its tile.
  const float before = extra->position().z;
  Frame(0.25);
  EXPECT_NEAR(extra->position().z - before, 0.75f, 1e-4f);
  // With the two frames before, this makes 17 frames. The front tile is recycled in the 16th, so
  // the tile now at index 0 was spawned after level 4 had been stored.
  for (int frame = 0; frame < 15; ++frame) Frame(0.25);
  EXPECT_EQ(controller->activeTiles[0]->activeFans.size(), 4u) << "the new tile has the new level";
}

// ---- the stored fan level -----------------------------------------------------------------

TEST_F(RoadTilesTest, TheFanLevelIsSavedAtOnceAndSharedByEveryController) {
  EXPECT_EQ(TileController::CurrentFanLevel(), 1) << "a fresh installation";
  controller->UpdateFanLevel(7);
  // The level must be written out by the call itself, since a player may leave the game right
  // after an upgrade.
  EXPECT_FALSE(engine().Prefs().HasUnsavedChanges());
  engine().Prefs().SimulateCrash();  // unsaved writes would be gone now
  EXPECT_EQ(engine().Prefs().GetInt(FanLevelService::kObjectLevelKey), 7);
  EXPECT_EQ(TileController::CurrentFanLevel(), 7);

  // Another road (the next load of the scene) reads the same value.
  SceneObject* other = SceneObject::Create("OtherRoad");
  other->AddComponent<TileController>();
  // CurrentFanLevel is static and reads the preferences, so a controller without tiles or setup
  // gives the same answer.
  EXPECT_EQ(other->GetComponent<TileController>()->CurrentFanLevel(), 7);
}

TEST_F(RoadTilesTest, AStoredLevelOfAnotherKindOrBelowZeroReadsAsOne) {
  platform::PrefStore& prefs = engine().Prefs();
  // A text is not converted, even if it looks like a number: '12' gives level 1, not 12.
  prefs.SetString(FanLevelService::kObjectLevelKey, "12");
  EXPECT_EQ(TileController::CurrentFanLevel(), 1);
  prefs.SetInt(FanLevelService::kObjectLevelKey, -1);
  EXPECT_EQ(TileController::CurrentFanLevel(), 1);
  prefs.SetInt(FanLevelService::kObjectLevelKey, 0);
  EXPECT_EQ(TileController::CurrentFanLevel(), 0) << "0 is a level: no fans";
}

// ---- speed and boost mode -----------------------------------------------------------------

TEST_F(RoadTilesTest, BoostModeFreezesTheSpeedAtTwentyTimesThePaceOfItsStart) {
  controller->UpdateSpeedMultiplier(2, true);
  EXPECT_FLOAT_EQ(controller->speedMultiplier, 0.6f);
  // The boost takes the speed of this moment times twenty: 0.6 x 20 = 12.
  controller->StartSteroidMode();
  EXPECT_FLOAT_EQ(controller->speedMultiplier, 12.f);
  controller->UpdateSpeedMultiplier(4, true);  // the pace still changes while the boost runs
  EXPECT_FLOAT_EQ(controller->speedMultiplier, 12.f);
  EXPECT_FLOAT_EQ(controller->currentSpeedLevel, 4.f);
  // Were the new pace taken, the speed would be 0.3 x 4 x 20 = 24.
  controller->StartSteroidMode();  // a second start does not take the new pace
  EXPECT_FLOAT_EQ(controller->speedMultiplier, 12.f);
  // With false the pace is not stored in currentSpeedLevel, so the stop below goes back to pace 4
  // and not to 5.
  controller->UpdateSpeedMultiplier(5, false);  // not recorded
  controller->StopSteroidMode();
  EXPECT_FLOAT_EQ(controller->speedMultiplier, 1.2f) << "0.3 x the latest recorded pace";
  // Outside the boost the same call does change the speed, to 0.3 x 5 = 1.5, and still leaves the
  // recorded pace at 4.
  controller->UpdateSpeedMultiplier(5, false);
  EXPECT_FLOAT_EQ(controller->speedMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(controller->currentSpeedLevel, 4.f);
}

// ---- money throws -------------------------------------------------------------------------

TEST_F(RoadTilesTest, AMoneyThrowShowsItsParticlesOnTheCurrentTileAfterPointFourSeconds) {
  controller->SetupGame(World(), std::nullopt);
  Tile* current = controller->CurrentTile();
  const Vector3 fan(-3.75f, 0.1f, 2.f);
  controller->ThrowMoney(fan);
  Transform& tile = current->transform();
  // The copy of the particles is appended to the tile, so the newest throw is the last child.
  SceneObject& money = tile.GetChild(tile.childCount() - 1)->sceneObject();
  EXPECT_EQ(money.name(), "MoneyParticles(Clone)");
  EXPECT_FALSE(money.IsActiveSelf());
  // The copy is already in its place when the throw is made, at the fan plus the tile's money
  // offset. Only its appearance is delayed.
  EXPECT_NEAR((money.transform().position() - (fan + current->moneyOffset)).magnitude(), 0.f, 1e-4f);
  Frame(0.3);
  EXPECT_FALSE(money.IsActiveSelf());
  // The two frames add up to 0.45 seconds, just past the delay of 0.4, while the first alone
  // stayed below it.
  Frame(0.15);
  EXPECT_TRUE(money.IsActiveSelf());
}

TEST_F(RoadTilesTest, MoneyFromAFanFurtherOutFliesFaster) {
  controller->SetupGame(World(), std::nullopt);
  Tile* current = controller->CurrentTile();
  struct Case {
    float x;
    float fastest;  // |x| + 1.25
  };
  // The sign of x does not count: -3.75 gives 3.75 + 1.25 = 5. At x = 0 the range is narrowest,
  // from 1 to 1.25.
  for (const Case c : {Case{0.f, 1.25f}, Case{-3.75f, 5.f}, Case{6.f, 7.25f}}) {
    SCOPED_TRACE(c.x);
    // Both start outside any expected speed, so the first throw replaces them.
    float low = 100, high = 0;
    // The speed is drawn at random, so one throw proves little. Forty throws show the limits of
    // the range.
    for (int throwIndex = 0; throwIndex < 40; ++throwIndex) {
      controller->ThrowMoney(Vector3(c.x, 0.1f, 0.f));
      Transform& tile = current->transform();
      const auto* particles =
          tile.GetChild(tile.childCount() - 1)->sceneObject().GetComponentInChildren<platform::ParticleSystem>(true);
      ASSERT_NE(particles, nullptr);
      low = std::min(low, particles->main.startSpeed.constant());
      high = std::max(high, particles->main.startSpeed.constant());
    }
    EXPECT_GE(low, 1.f);
    EXPECT_LE(high, c.fastest);
    // At least one throw must lie in the upper half of the range. For x = -3.75 that is above 5 -
    // 0.5 x 4 = 3, which a range with too low an upper end would miss.
    EXPECT_GT(high, c.fastest - 0.5f * (c.fastest - 1.f)) << "the range reaches up to |x| + 1.25";
  }
}

// ---- worlds -------------------------------------------------------------------------------

TEST_F(RoadTilesTest, AWorldChangeRebuildsThePoolAndTheTilesWithTheNewLook) {
  controller->UpdateFanLevel(2);
  controller->SetupGame(World("world_0"), std::nullopt);
  controller->UpdateSpeedMultiplier(10, true);
  // The old road is moved by 5 x 0.75 = 3.75 units, so a new road that took over the old positions
  // would be noticed below.
  Step(5, 0.25);
  const std::vector<Ref<Transform>> oldPool = controller->currentFans;
  const std::vector<Ref<Tile>> oldTiles = controller->activeTiles;

  std::shared_ptr<SceneObject> worldOneFan = FanTemplate("fan_world_1");
  std::shared_ptr<SceneObject> worldOneTile = LookTemplate("tile_world_1");
  // The new fan has to come first. The second template is there to show that the last one is left
  // out.
  WorldData worldOne = World("world_1", {worldOneFan, fanTemplate});
  worldOne.worldTile = worldOneTile;
  controller->SetupGame(worldOne, tmpl::ExperimentMode::ZonesHigherCostWithBankFix);
  // Old fans and tiles go at the end of a frame, so the handles are checked after one. The speed
  // set before the world change still holds, which is why the new tiles have already moved by 0.75
  // units.
  Frame(0.25);

  for (const Ref<Transform>& fan : oldPool) EXPECT_FALSE(fan) << "the old pool is destroyed";
  for (const Ref<Tile>& tile : oldTiles) EXPECT_FALSE(tile);
  EXPECT_EQ(controller->currentFans.size(), 200u);
  EXPECT_EQ(controller->currentExperiment, tmpl::ExperimentMode::ZonesHigherCostWithBankFix);
  // The last template of the list is never drawn.
  for (const Ref<Transform>& fan : controller->currentFans) EXPECT_EQ(fan->sceneObject().name(), "fan_world_1(Clone)");
  EXPECT_THAT(FansPerTile(), Each(2u));
  std::vector<float> z = TileZ();
  EXPECT_NEAR(z[0], -12.f + 0.75f, 1e-4f) << "the first frame of the new road has moved it";
  EXPECT_NEAR(z[1] - z[0], 12.f, 1e-4f);
  EXPECT_NEAR(z[2] - z[1], 12.f, 1e-4f);
  for (Tile* tile : Tiles()) {
    ASSERT_TRUE(tile->currentTile);
    EXPECT_EQ(tile->currentTile->name(), "tile_world_1(Clone)");
    EXPECT_EQ(tile->currentTile->transform().parent(), &tile->transform());
  }
}

TEST_F(RoadTilesTest, AWorldWithOneFanTemplateUsesItAndOneWithNoneHasAnEmptyRoad) {
  // Leaving out the last template would leave nothing to draw from here, so a list of one is a
  // case of its own.
  controller->SetupGame(World("single", {otherFanTemplate}), std::nullopt);
  for (const Ref<Transform>& fan : controller->currentFans) EXPECT_EQ(fan->sceneObject().name(), "fan_b(Clone)");

  // A world without fans is reported as an error, but the setup returns normally and the pool
  // stays empty.
  ExpectError("World 'bare' has no fan templates");
  controller->SetupGame(World("bare", {}), std::nullopt);
  EXPECT_TRUE(controller->currentFans.empty());
  EXPECT_THAT(FansPerTile(), Each(0u));
  EXPECT_THAT(Errors(), ::testing::Contains(HasSubstr("World 'bare' has no fan templates")));
}

TEST_F(RoadTilesTest, WorldDataIsLookedUpByWorldNumberAndABadNumberIsAnAuthoringFault) {
  SceneObject* holder = SceneObject::Create("Worlds");
  auto* worlds = holder->AddComponent<WorldController>();
  worlds->worldDatas = {World("world_0"), World("world_1")};
  EXPECT_EQ(worlds->GetWorldDataByIndex(1).worldId, "world_1");
  // The list has the indices 0 and 1, so these are the nearest wrong numbers on both sides.
  for (int bad : {-1, 2}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(worlds->GetWorldDataByIndex(bad), ArgumentOutOfRangeException);
  }
}

TEST_F(RoadTilesTest, AMissingBurdenTemplateIsAnErrorNamingTheWorldAndTheLevel) {
  WorldData world = World("world_1");
  std::shared_ptr<SceneObject> first = Template("burden_world_1_0");
  world.worldBurdens = {first, nullptr};
  // The addresses are compared, because the template itself is returned and not a copy.
  EXPECT_EQ(&world.BurdenTemplate(0), first.get());
  struct Case {
    int level;
    const char* text;
  };
  const Case cases[] = {
      {1, "World 'world_1' has no burden template for Product level 1"},  // authored as none
      {2, "World 'world_1' has no burden template for Product level 2"},  // beyond the list
      {-1, "World 'world_1' has no burden template for Product level -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // HasBurdenTemplate answers the same question without throwing, so callers can ask it first.
    EXPECT_FALSE(world.HasBurdenTemplate(c.level));
    try {
      world.BurdenTemplate(c.level);
      // This is reached only if nothing was thrown. The exception is caught by hand because its
      // message is checked as well as its type.
      ADD_FAILURE() << "no error";
    } catch (const ArgumentOutOfRangeException& e) {
      EXPECT_THAT(e.Message(), HasSubstr(c.text));
    }
  }
}

TEST_F(RoadTilesTest, TheLightingOfTheWorldReplacesTheOneBefore) {
  SceneObject* holder = SceneObject::Create("WorldFx");
  // The holder is away from the origin, so that local and world positions differ: holder (0, 5, 0)
  // plus lighting (1, 0, 0) gives (1, 5, 0).
  holder->transform().set_position(Vector3(0.f, 5.f, 0.f));
  auto* fx = holder->AddComponent<WorldFxController>();
  WorldData world = World("world_0");
  std::shared_ptr<SceneObject> lighting = Template("lighting_0");
  lighting->transform().set_localPosition(Vector3(1.f, 0.f, 0.f));
  world.worldLighting = lighting;
  fx->LoadCorrectWorld(world);
  const Ref<SceneObject> first = fx->currentWorldLighting;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->transform().parent(), &holder->transform());
  EXPECT_NEAR((first->transform().position() - Vector3(1.f, 5.f, 0.f)).magnitude(), 0.f, 1e-5f)
      << "local placement kept";
  // A world without lighting must still remove the one before and leave the handle empty.
  world.worldLighting = nullptr;
  fx->LoadCorrectWorld(world);
  Frame();
  EXPECT_FALSE(first);
  EXPECT_FALSE(fx->currentWorldLighting);
}

TEST_F(RoadTilesTest, TheBurdenCollectionIsFilledFromTheBurdenTemplates) {
  SceneObject* holder = SceneObject::Create("Worlds");
  auto* worlds = holder->AddComponent<WorldController>();
  WorldData world = World("world_0");
  world.worldBurdens = {Template("burden_0_a"), Template("burden_0_b")};
  worlds->worldDatas = {world};
  worlds->FillWorldBurdenDatas();
  // The records are read from the controller's list, since the list holds a copy of the local
  // world and the local one is not filled.
  const std::vector<BurdenData>& records = worlds->worldDatas[0].worldBurdenDatas;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].BurdenId(), "burden_0_a");
  EXPECT_EQ(records[1].BurdenId(), "burden_0_b");
  // The sprite is looked up under the template's name with 'burden' replaced by 'ui'. A missing
  // sprite leaves the field empty and the record is still made.
  EXPECT_FALSE(records[0].burdenSprite) << "there is no sprite 'ui_0_a'";
}

// ---- green mode ---------------------------------------------------------------------------

TEST_F(RoadTilesTest, GreenModeHidesTheMoneyLineOfTilesSpawnedAfterIt) {
  controller->SetupGame(World(), std::nullopt);
  controller->ChangeTileMaterial(true);
  // The mode is set on the template, and tiles spawned later get it as copies of that template.
  EXPECT_TRUE(baseTile->changeToGreen);
  for (Tile* tile : Tiles()) EXPECT_FALSE(tile->changeToGreen) << "tiles on the road keep their mode";
  controller->UpdateSpeedMultiplier(10, true);
  // Sixteen frames of 0.75 units recycle the front tile once, so index 0 then holds a tile made
  // after the change.
  for (int frame = 0; frame < 16; ++frame) Frame(0.25);
  Tile* fresh = controller->activeTiles[0].get();
  EXPECT_TRUE(fresh->changeToGreen);
  EXPECT_FALSE(fresh->moneyLine->IsActiveSelf());
}

TEST_F(RoadTilesTest, AGreenTileRendersTwoGreenSlotsAndKeepsTheMaterialsOfItsFirstLook) {
  controller->SetupGame(World(), std::nullopt);
  Tile* tile = controller->CurrentTile();
  // The renderer is looked up anew on every call, because loading a world replaces the look object
  // and an old pointer would no longer be valid.
  auto renderer = [&] {
    return tile->currentTile->transform().GetChild(0)->sceneObject().GetComponent<platform::MeshRenderer>();
  };
  const std::vector<platform::AssetRef<platform::Material>> own = renderer()->sharedMaterials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]->shader(), "tile_look_road");
  // The tile remembers the materials of the first look it was given, and these are what it returns
  // to later.
  EXPECT_EQ(tile->defaultMaterials, own);

  // Changing the colour only notes the mode. The renderer is left alone until LoadCorrectWorld
  // puts in a look.
  tile->ChangeTileColor(true);
  EXPECT_EQ(renderer()->sharedMaterials(), own) << "the materials follow at the next look";
  WorldData other = World("world_1");
  other.worldTile = LookTemplate("tile_world_1");
  tile->LoadCorrectWorld(other, false);
  ASSERT_EQ(renderer()->sharedMaterials().size(), 2u);
  // Both slots hold the template's one green material, so the number of slots stays the same as in
  // the look.
  EXPECT_EQ(renderer()->sharedMaterials()[0].get(), baseTile->greenMat.get());
  EXPECT_EQ(renderer()->sharedMaterials()[1].get(), baseTile->greenMat.get());

  tile->ChangeTileColor(false);
  tile->LoadCorrectWorld(other, false);
  EXPECT_EQ(renderer()->sharedMaterials(), own) << "the first look's materials, not the new look's";
}

// ---- crossroads ---------------------------------------------------------------------------

class CrossRoadTest : public RoadTilesTest {
 protected:
  // The base constructor has already built and woken the road, so the crossroad is added to a
  // finished one.
  CrossRoadTest() {
    SceneObject* crossObject = SceneObject::Create("BaseCrossRoad", road->transform());
    crossRoad = crossObject->AddComponent<CrossRoadTile>();
    // The car goes into the list used for world 0 and the truck into the one for world 1, so the
    // test can tell which list was taken.
    for (const char* name : {"Car", "Truck"}) {
      SceneObject* crash = SceneObject::Create(name, crossObject->transform());
      crash->transform().set_localPosition(Vector3(6.f, 0.f, 0.f));
      // The width of 3 decides where the slide ends: half of it is 1.5, so the object stops at x =
      // -1.5.
      crash->AddComponent<platform::BoxCollider>()->set_size(Vector3(3.f, 1.f, 1.f));
      // The body starts as kinematic, so the change at the explosion can be seen.
      crash->AddComponent<platform::Rigidbody>()->isKinematic = true;
      (std::string(name) == "Car" ? crossRoad->crashObjects : crossRoad->worldTwoCrashObjects)
          .emplace_back(&crash->transform());
    }
    SceneObject* explosion = SceneObject::Create("Explosion", crossObject->transform());
    crossRoad->explosionParticles = explosion;
    crossObject->SetActive(false);
    // The road is put to sleep and woken again around the assignment, so that the controller is
    // enabled with its crossroad template in place.
    road->SetActive(false);
    controller->baseCrossRoadTile = crossRoad;
    road->SetActive(true);
  }

  CrossRoadTile* crossRoad = nullptr;
};

TEST_F(CrossRoadTest, TheTemplateSleepsAndANewCrossroadTakesTheRearmostPlace) {
  EXPECT_FALSE(crossRoad->sceneObject().IsActiveSelf());
  controller->SetupGame(World(), std::nullopt);
  // Index 0 is the place a new crossroad takes, and the handle shows that the tile there before is
  // destroyed and not just moved.
  const Ref<Tile> rearmost = controller->activeTiles[0];
  controller->SpawnCrossRoad();
  Frame();
  EXPECT_FALSE(rearmost);
  // The list holds plain tiles, so the cast is what proves that the new entry is a crossroad.
  auto* placed = dynamic_cast<CrossRoadTile*>(controller->activeTiles[0].get());
  ASSERT_NE(placed, nullptr);
  EXPECT_NEAR(placed->transform().position().z, controller->activeTiles[1]->transform().position().z - 12.f, 1e-4f);
  EXPECT_FALSE(placed->explosionParticles->IsActiveSelf()) << "hidden at start";
  // The counter begins again at 0 with the placing of a crossroad.
  EXPECT_EQ(controller->tilesSinceCrossRoad, 0);
}

TEST_F(CrossRoadTest, TheCrashObjectSlidesAcrossTheRoadThenExplodesOnce) {
  struct Case {
    int world;
    const char* object;
  };
  for (const Case c : {Case{0, "Car"}, Case{1, "Truck"}}) {
    SCOPED_TRACE(c.world);
    controller->SetupGame(World(), std::nullopt);
    controller->SpawnCrossRoad();
    auto* placed = dynamic_cast<CrossRoadTile*>(controller->activeTiles[0].get());
    ASSERT_NE(placed, nullptr);
    controller->UpdateSpeedMultiplier(0, true);  // keep the road still: 6 / speed would be endless
    // The timing is taken from the speed when DoCrossRoad is called, so the value is set just
    // before the call and put back to 0 just after. The road then stays still while the object
    // slides.
    controller->speedMultiplier = 2.f;           // 6 / 2: three seconds, so two of waiting, one of sliding
    int crossroads = 0;
    controller->processCrossroad += [&] { ++crossroads; };
    controller->DoCrossRoad(c.world);
    controller->speedMultiplier = 0.f;
    EXPECT_TRUE(placed->hasDoneInteraction);
    Transform* crash = placed->transform().Find(c.object);
    ASSERT_NE(crash, nullptr);
    const Vector3 start = crash->position();
    // The handler counts completed crossroads, and none may be reported while the object is still
    // waiting.
    Step(7, 0.25);  // 1.75 s: still waiting
    EXPECT_NEAR((crash->position() - start).magnitude(), 0.f, 1e-5f);
    // Ten frames make 2.5 seconds, half a second into the slide, so the object must be somewhere
    // between its start and -1.5.
    Step(3, 0.25);  // into the slide
    EXPECT_LT(crash->position().x, start.x);
    EXPECT_GT(crash->position().x, -1.5f);
    EXPECT_EQ(crossroads, 0);
    // Ten frames have run already. The limit of 20 ends the loop if the event never comes, and the
    // check after it then fails.
    int frames = 10;
    while (crossroads == 0 && frames < 20) {
      Frame(0.25);
      ++frames;
    }
    EXPECT_EQ(crossroads, 1);
    // Three seconds are 12 frames, and one more is allowed.
    EXPECT_LE(frames, 13) << "three seconds after the start, give or take the frame the wait ends in";
    EXPECT_NEAR(crash->position().x, -1.5f, 1e-4f) << "the end is minus the box's half width";
    const auto* body = crash->sceneObject().GetComponent<platform::Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    ASSERT_EQ(body->explosionCount(), 1);
    // The force is drawn from 500 up to but not including 600, so only its range can be checked.
    EXPECT_GE(body->lastExplosion().force, 500.f);
    EXPECT_LT(body->lastExplosion().force, 600.f);
    EXPECT_FLOAT_EQ(body->lastExplosion().radius, 10.f);
    // The offset points from the explosion to the object. An x of -2 to -1 puts the explosion one
    // to two units behind the sliding object, and the y of 0.1 puts it slightly below, so the push
    // goes onward and up.
    const Vector3 offset = crash->position() - body->lastExplosion().position;
    EXPECT_GE(offset.x, -2.f);
    EXPECT_LE(offset.x, -1.f);
    EXPECT_NEAR(offset.y, 0.1f, 1e-5f);
    EXPECT_TRUE(placed->explosionParticles->IsActiveSelf());

    controller->DoCrossRoad(c.world);  // the interaction happens once per tile
    Step(8, 0.25);
    EXPECT_EQ(crossroads, 1);
    // The handler refers to a local variable of this pass, so it has to be removed before the
    // variable goes out of scope. The next case would otherwise also call the old handler.
    controller->processCrossroad.Clear();
  }
}

}  // namespace
}  // namespace tv::game::testing
