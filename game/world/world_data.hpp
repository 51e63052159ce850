// The authored look of each world of the road scene: burden templates per Product
// level, fan templates, the tile and crossroad looks and the lighting object.
// WorldController holds one WorldData per world, indexed by the world number;
// WorldFxController keeps the lighting object of the world on show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class SceneObject;
class Sprite;
}  // namespace tv::platform

namespace tv::game {

// One burden of the burden collection menu: its template and its picture.
struct BurdenData {
  TV_REFLECTABLE(BurdenData);

 public:
  platform::AssetRef<platform::SceneObject> burdenObject;
  platform::AssetRef<platform::Sprite> burdenSprite;

  // The template's object name; empty without a template.
  std::string BurdenId() const;
};

struct WorldData {
  TV_REFLECTABLE(WorldData);

 public:
  std::string worldId;
  // One per Product level, indexed by the level.
  std::vector<platform::AssetRef<platform::SceneObject>> worldBurdens;
  std::vector<platform::AssetRef<platform::SceneObject>> worldFans;
  platform::AssetRef<platform::SceneObject> worldTile;
  platform::AssetRef<platform::SceneObject> worldCrossRoad;
  platform::AssetRef<platform::SceneObject> worldLighting;
  // One per burden template, in the same order.
  std::vector<BurdenData> worldBurdenDatas;

  // The burden template of a Product level. A level the world has no template
  // for is an authoring fault: ArgumentOutOfRangeException naming the world and
  // the level, so the load that asked for it fails with a message that says what
  // to author.
  const platform::SceneObject& BurdenTemplate(std::int32_t level) const;
  // Whether the level has a template that is present.
  bool HasBurdenTemplate(std::int32_t level) const;
};

class WorldController : public platform::Behaviour {
  TV_REFLECTABLE(WorldController);

 public:
  WorldController() = default;

  std::vector<WorldData> worldDatas;

  // worldDatas[index]; ArgumentOutOfRangeException for a world without data.
  const WorldData& GetWorldDataByIndex(std::int32_t index) const;

  // Authoring: every world's worldBurdenDatas rebuilt from its worldBurdens, one
  // entry per template, the picture loaded from the resource store under the
  // template's name with "burden" replaced by "ui" (none when there is no such
  // sprite). Not run at play time: the lists are authored data.
  void FillWorldBurdenDatas();
};

class WorldFxController : public platform::Behaviour {
  TV_REFLECTABLE(WorldFxController);

 public:
  WorldFxController() = default;

  // The lighting object in use; none before the first world.
  platform::Ref<platform::SceneObject> currentWorldLighting;

  // Destroys the lighting object in use and copies the world's worldLighting
  // under this component (local placement kept). A world without a lighting
  // template shows none.
  void LoadCorrectWorld(const WorldData& worldData);
};

}  // namespace tv::game
