/*
 * Keeps an endless road going by moving a fixed row of tiles along z and replacing each one that
 * passes the far end with a new one at the rear. activeTiles is ordered from the rear: index 0 is
 * the rearmost tile and index 1 is the current one, which receives extra fans and money. Fans come
 * from a pool in which an inactive fan is a free one, so tiles must hand theirs back before new
 * tiles can use them. SetupGame builds the pool and the road, and Tick does nothing until it has
 * finished.
 */
#include "game/world/tile_controller.hpp"

#include <algorithm>

#include "game/world/fan_level_service.hpp"
#include "game/world/tile.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::game {

TV_TYPE(TileController, platform::Behaviour, "Tarvolin", TV_CALLBACKS(Tick))
  TV_FIELD(baseTile)
  TV_FIELD(baseCrossRoadTile)
  TV_FIELD(tileCount)
TV_TYPE_END

std::int32_t TileController::CurrentFanLevel() {
  // SpawnTile reads the level for each new tile, so an upgrade shows on tiles spawned later while
  // those already on the road keep their fans.
  return FanLevelService::Of(platform::Engine::Current()).CurrentFanLevel();
}

void TileController::SetCurrentFanLevel(std::int32_t level) {
  FanLevelService::Of(platform::Engine::Current()).SetCurrentFanLevel(level);
}

void TileController::OnCreate() {
  // The template stays hidden; SpawnCrossRoad activates it just long enough to copy it.
  if (CrossRoadTile* crossRoad = baseCrossRoadTile.get()) crossRoad->sceneObject().SetActive(false);
}

// Crossroad tiles hold delegates that point at this controller, and these must not outlive it.
void TileController::OnDestroy() { ClearCrossRoadSubscriptions(); }

// ---- the road of a world ----------------------------------------------------------------------

void TileController::SetupGame(const WorldData& worldData, std::optional<tmpl::ExperimentMode> experiment) {
  currentWorldData = worldData;
  currentExperiment = experiment;
  // The pool comes before the tiles because SpawnTile draws fans from it.
  BuildFanPool(*currentWorldData);

  setupComplete = false;
  for (const platform::Ref<Tile>& tile : activeTiles) {
    if (Tile* alive = tile.get()) alive->Finish();
  }
  activeTiles.clear();
  ClearCrossRoadSubscriptions();
  for (std::int32_t i = 0; i < tileCount; ++i) {
    Tile* tile = SpawnTile();
    if (!tile) break;
    platform::Vector3 position = tile->transform().localPosition();
    // With 12-unit tiles this gives -12, 0, 12 and so on: the rearmost tile starts behind the
    // origin and the current one on it.
    position.z = kTileLength * static_cast<float>(i) - kTileLength;
    tile->transform().set_localPosition(position);
    activeTiles.emplace_back(tile);
  }
  setupComplete = true;

  for (const platform::Ref<Tile>& tile : activeTiles) {
    if (Tile* alive = tile.get()) alive->LoadCorrectWorld(*currentWorldData, false);
  }
}

void TileController::BuildFanPool(const WorldData& worldData) {
  // Fans standing on tiles belong to the pool too, so they are destroyed along with the free ones.
  for (const platform::Ref<platform::Transform>& fan : currentFans) platform::Destroy(fan);
  currentFans.clear();
  const std::int32_t templates = static_cast<std::int32_t>(worldData.worldFans.size());
  if (templates == 0) {
    platform::Logger::Get().Log(platform::LogType::Error,
                                "World '" + worldData.worldId + "' has no fan templates: its road carries no fans.", this);
    return;
  }
  currentFans.reserve(kFanPoolSize);
  platform::Random& random = platform::Engine::Current().Random();
  for (std::size_t i = 0; i < kFanPoolSize; ++i) {
    // The range leaves out its upper end, so the last template of a longer list is never drawn.
    const std::int32_t index = random.Range(0, templates - 1);
    const platform::SceneObject* original = worldData.worldFans[static_cast<std::size_t>(index)].get();
    // Empty template entries are skipped, so the pool can end up smaller than kFanPoolSize.
    if (!original) continue;
    platform::SceneObject* fan = platform::Instantiate(*original, &transform(), false);
    fan->SetActive(false);
    currentFans.emplace_back(&fan->transform());
  }
}

platform::Transform* TileController::TakeFan() {
  for (const platform::Ref<platform::Transform>& fan : currentFans) {
    platform::Transform* alive = fan.get();
    if (!alive || alive->sceneObject().IsActiveSelf()) continue;
    // Activating the fan is what reserves it. Without this, the next call would return the same
    // fan again.
    alive->sceneObject().SetActive(true);
    return alive;
  }
  return nullptr;
}

std::size_t TileController::FreeFanCount() const {
  // Applies the same test as TakeFan but reserves nothing; destroyed fans are not counted.
  return static_cast<std::size_t>(std::count_if(currentFans.begin(), currentFans.end(),
                                                [](const platform::Ref<platform::Transform>& fan) {
                                                  return fan && !fan->sceneObject().IsActiveSelf();
                                                }));
}

Tile* TileController::SpawnTile() {
  Tile* original = baseTile.get();
  if (!original) return nullptr;
  platform::SceneObject& templateObject = original->sceneObject();
  // The copy takes over the template's active state, so the template is switched on for the
  // copying and hidden again afterwards. The caller has to position the new tile and add it to
  // activeTiles.
  templateObject.SetActive(true);
  Tile* tile = platform::Instantiate(*original, &transform(), false);
  tile->transform().set_localScale(platform::Vector3(xScaleMultiplier, 1.f, 1.f));
  templateObject.SetActive(false);
  tile->ChangeTileColor(changeToGreen);

  citizens_.clear();
  // A full set is taken whatever the fan level is; Init returns the surplus at once, so those fans
  // are free again for the next tile. An exhausted pool just ends the loop early.
  for (std::size_t i = 0; i < kFansPerTile; ++i) {
    platform::Transform* fan = TakeFan();
    if (!fan) break;
    citizens_.emplace_back(fan);
  }
  tile->Init(citizens_, CurrentFanLevel());
  citizens_.clear();
  if (currentWorldData) tile->LoadCorrectWorld(*currentWorldData, false);
  return tile;
}

void TileController::RecycleTile(Tile& tileToRemove) {
  const auto it = std::find_if(activeTiles.begin(), activeTiles.end(),
                               [&](const platform::Ref<Tile>& tile) { return tile.get() == &tileToRemove; });
  if (it != activeTiles.end()) activeTiles.erase(it);
  // Finishing comes before spawning so that the new tile can reuse the fans released here.
  tileToRemove.Finish();
  Tile* tile = SpawnTile();
  if (!tile) return;
  activeTiles.insert(activeTiles.begin(), platform::Ref<Tile>(tile));
  tile->ChangeTileColor(changeToGreen);
  // After the insertion, the former rearmost tile is at index 1. Placing the new one relative to
  // it leaves no gap however far the last step went: a neighbour at z = 0.5 puts it at -11.5.
  if (activeTiles.size() > 1) {
    if (Tile* behind = activeTiles[1].get())
      tile->transform().set_position(behind->transform().position() - platform::Vector3(0.f, 0.f, kTileLength));
  }
  // Counts the tiles recycled since SpawnCrossRoad last reset it.
  ++tilesSinceCrossRoad;
  recycleTile.Invoke();
}

void TileController::Tick() {
  if (!setupComplete) return;
  const float distance = speedMultiplier * static_cast<float>(platform::Engine::Current().Times().deltaTime);
  const platform::Vector3 step(0.f, 0.f, distance);
  for (const platform::Ref<Tile>& tile : activeTiles) {
    if (Tile* alive = tile.get()) alive->transform().Translate(step);
  }
  distanceCovered.Invoke(distance);
  // With five 12-unit tiles the limit is 48. The row starts at -12 to 36, so the first tile is
  // replaced after 12 units of travel.
  const float limit = kTileLength * static_cast<float>(tileCount) - kTileLength;
  // Indexed because RecycleTile changes the vector, which would invalidate iterators. Erasing at i
  // and inserting at the front leaves the later tiles at their indices, so none is skipped or
  // visited twice.
  for (std::size_t i = 0; i < activeTiles.size(); ++i) {
    Tile* tile = activeTiles[i].get();
    if (tile && tile->transform().position().z >= limit) RecycleTile(*tile);
  }
}

// ---- fans -----------------------------------------------------------------------------------

void TileController::UpdateFanLevel(std::int32_t level) { SetCurrentFanLevel(level); }

void TileController::SpawnFan() {
  // The tile is looked up before a fan is taken, because a reserved fan with no tile to land on
  // would never return to the pool.
  Tile* tile = CurrentTile();
  if (!tile) return;
  if (platform::Transform* fan = TakeFan()) tile->SpawnFan(*fan);
}

Tile* TileController::CurrentTile() const { return activeTiles.size() > 1 ? activeTiles[1].get() : nullptr; }

void TileController::ThrowMoney(platform::Vector3 moneyPosition) {
  if (Tile* tile = CurrentTile()) tile->ThrowMoney(moneyPosition);
}

// ---- speed ----------------------------------------------------------------------------------

void TileController::UpdateSpeedMultiplier(float level, bool updateSpeedLevel) {
  // In steroid mode the level is only remembered here, and StopSteroidMode applies it. With
  // updateSpeedLevel false the change is temporary and is not remembered.
  if (updateSpeedLevel) currentSpeedLevel = level;
  if (!steroidModeActive) speedMultiplier = level * kSpeedFactor;
}

void TileController::StartSteroidMode() {
  // Computed from the remembered level and not from the running speed, so a temporary speed has no
  // effect on the boost.
  if (!steroidModeActive) speedMultiplier = currentSpeedLevel * kSteroidModeFactor * kSpeedFactor;
  steroidModeActive = true;
}

void TileController::StopSteroidMode() {
  steroidModeActive = false;
  // Goes back to the remembered level, including one set while the mode was active.
  speedMultiplier = currentSpeedLevel * kSpeedFactor;
}

// ---- crossroads and looks -------------------------------------------------------------------

void TileController::DoCrossRoad(std::int32_t world) {
  for (const platform::Ref<Tile>& tile : activeTiles) {
    auto* crossRoad = dynamic_cast<CrossRoadTile*>(tile.get());
    // The duration is the time the road needs for 6 units: at speed 3 it is 2 seconds, which Slide
    // splits into a 1-second wait and a 1-second slide.
    if (crossRoad && !crossRoad->hasDoneInteraction) crossRoad->DoInteraction(6.f / speedMultiplier, world);
  }
}

void TileController::SpawnCrossRoad() {
  CrossRoadTile* original = baseCrossRoadTile.get();
  Tile* current = CurrentTile();
  if (!original || !current) return;
  // Worked out before the list changes. The crossroad takes the rearmost tile's slot, so the
  // number of tiles stays the same.
  const platform::Vector3 behindCurrent = current->transform().position() - platform::Vector3(0.f, 0.f, kTileLength);
  // front() is valid here because CurrentTile returns a tile only when there are at least two.
  if (Tile* rearmost = activeTiles.front().get()) rearmost->Finish();
  activeTiles.erase(activeTiles.begin());

  platform::SceneObject& templateObject = original->sceneObject();
  templateObject.SetActive(true);
  CrossRoadTile* crossRoad = platform::Instantiate(*original, &transform(), false);
  crossRoad->transform().set_localScale(platform::Vector3(xScaleMultiplier, 1.f, 1.f));
  templateObject.SetActive(false);
  crossRoad->transform().set_position(behindCurrent);
  activeTiles.insert(activeTiles.begin(), platform::Ref<Tile>(crossRoad));
  crossRoad->processCrossroad += platform::Delegate<void()>(this, &TileController::OnTileCrossroad);
  // Remembered so that the subscription made above can be removed later.
  crossRoadTiles_.emplace_back(crossRoad);
  if (currentWorldData) crossRoad->LoadCorrectWorld(*currentWorldData, false);
  tilesSinceCrossRoad = 0;
}

void TileController::OnTileCrossroad() { processCrossroad.Invoke(); }

void TileController::ClearCrossRoadSubscriptions() {
  for (const platform::Ref<CrossRoadTile>& tile : crossRoadTiles_) {
    // A delegate built from the same object and method matches the one added in SpawnCrossRoad.
    // Tiles destroyed since then are skipped, and their entries go when the list is cleared.
    if (CrossRoadTile* alive = tile.get())
      alive->processCrossroad -= platform::Delegate<void()>(this, &TileController::OnTileCrossroad);
  }
  crossRoadTiles_.clear();
}

void TileController::ChangeTileMaterial(bool toggle) {
  if (Tile* original = baseTile.get()) original->ChangeTileColor(toggle);
  // Kept for SpawnTile, which passes it to each new tile; tiles already on the road are not
  // touched.
  changeToGreen = toggle;
}

}  // namespace tv::game
