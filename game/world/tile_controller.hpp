// The road of the road scene: three tiles moving toward the camera along +z, the
// pool of 200 fans of the current world, the road's speed and boost mode.
//
// Tiles are 12 units long and listed rearmost first; index 1 is the current tile
// (the one the avatar stands on). A tile whose z reaches 12 x tileCount - 12 (24
// with three tiles) is finished and a new one is placed 12 units behind the
// rearmost. Every new tile takes 20 fans from the pool and keeps CurrentFanLevel
// of them; an exhausted pool gives it fewer, never an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/world/world_data.hpp"
#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "template/startup/experiment_mode.hpp"

namespace tv::platform {
class Transform;
}  // namespace tv::platform

namespace tv::game {

class CrossRoadTile;
class Tile;

class TileController : public platform::Behaviour {
  TV_REFLECTABLE(TileController);

 public:
  static constexpr std::size_t kFanPoolSize = 200;
  static constexpr std::size_t kFansPerTile = 20;
  static constexpr float kTileLength = 12.f;
  // Road units per second for one unit of pace.
  static constexpr float kSpeedFactor = 0.3f;
  static constexpr float kSteroidModeFactor = 20.f;
  // Where the extra fan of a fan upgrade lands, on the road's root.
  static constexpr platform::Vector3 kExtraFanPosition{-2.75f, 0.1f, 4.f};

  TileController() = default;

  // Authored.
  platform::Ref<Tile> baseTile;
  platform::Ref<CrossRoadTile> baseCrossRoadTile;
  std::int32_t tileCount = 3;

  // Run time.
  std::vector<platform::Ref<Tile>> activeTiles;
  std::vector<platform::Ref<platform::Transform>> currentFans;
  float speedMultiplier = 1;
  float currentSpeedLevel = 0;
  float xScaleMultiplier = 1;
  bool steroidModeActive = false;
  bool setupComplete = false;
  bool changeToGreen = false;
  std::optional<WorldData> currentWorldData;
  std::optional<tmpl::ExperimentMode> currentExperiment;

  platform::Event<> recycleTile;
  platform::Event<> processCrossroad;
  platform::Event<float> distanceCovered;

  // The program's fan level ("objectLevel"), through FanLevelService.
  static std::int32_t CurrentFanLevel();
  static void SetCurrentFanLevel(std::int32_t level);

  // A new fan pool and three new tiles with the world's look.
  void SetupGame(const WorldData& worldData, std::optional<tmpl::ExperimentMode> experiment);
  // CurrentFanLevel = level, saved at once.
  void UpdateFanLevel(std::int32_t level);
  // One extra fan on the current tile; nothing when the pool is exhausted or
  // there is no current tile.
  void SpawnFan();
  void UpdateSpeedMultiplier(float level, bool updateSpeedLevel);
  void StartSteroidMode();
  void StopSteroidMode();
  // The current tile's money throw at a fan's position.
  void ThrowMoney(platform::Vector3 moneyPosition);
  // The interaction of every crossroad tile on the road that has not had it.
  void DoCrossRoad(std::int32_t world);
  // Debug: the template's colour mode; new tiles follow it.
  void ChangeTileMaterial(bool toggle);

  // Replaces the rearmost tile by a crossroad tile 12 units behind the current
  // tile. Nothing on the road calls it: crossroads are not placed by the game.
  void SpawnCrossRoad();
  // Tiles spawned since the last crossroad.
  std::int32_t tilesSinceCrossRoad = 0;

  // The current tile (index 1), or none.
  Tile* CurrentTile() const;
  // Free pool fans (inactive and alive).
  std::size_t FreeFanCount() const;

 protected:
  void OnCreate() override;
  void Tick() override;
  void OnDestroy() override;

 private:
  Tile* SpawnTile();
  void RecycleTile(Tile& tileToRemove);
  void BuildFanPool(const WorldData& worldData);
  // The first free pool fan, made active; none when the pool is exhausted.
  platform::Transform* TakeFan();
  void OnTileCrossroad();
  void ClearCrossRoadSubscriptions();

  std::vector<platform::Ref<platform::Transform>> citizens_;
  std::vector<platform::Ref<CrossRoadTile>> crossRoadTiles_;
};

}  // namespace tv::game
