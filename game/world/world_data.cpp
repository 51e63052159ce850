/*
 * Answers lookups into the authored world data, rebuilds the burden menu entries from it, and
 * swaps the lighting object on show. Both lookups check their index before touching a list and
 * throw with the number asked for and the number present, so a gap in the authored data is
 * reported where it is met. The menu entries are derived from the burden templates by name and
 * keep their order.
 */
#include "game/world/world_data.hpp"

#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/sprite.hpp"

namespace tv::game {

TV_TYPE(BurdenData, void, "Tarvolin")
  TV_FIELD(burdenObject)
  TV_FIELD(burdenSprite)
TV_TYPE_END

TV_TYPE(WorldData, void, "Tarvolin")
  TV_FIELD(worldId)
  TV_FIELD(worldBurdens)
  TV_FIELD(worldFans)
  TV_FIELD(worldTile)
  TV_FIELD(worldCrossRoad)
  TV_FIELD(worldLighting)
  TV_FIELD(worldBurdenDatas)
TV_TYPE_END

TV_TYPE(WorldController, platform::Behaviour, "Tarvolin")
  TV_FIELD(worldDatas)
TV_TYPE_END

TV_TYPE(WorldFxController, platform::Behaviour, "Tarvolin")
TV_TYPE_END

std::string BurdenData::BurdenId() const {
  const platform::SceneObject* object = burdenObject.get();
  return object ? object->name() : std::string();
}

// A slot inside the list can still be empty, so the range test is followed by a test of the
// reference itself. The range test has to come first because it guards the indexing.
bool WorldData::HasBurdenTemplate(std::int32_t level) const {
  return level >= 0 && static_cast<std::size_t>(level) < worldBurdens.size() &&
         worldBurdens[static_cast<std::size_t>(level)];
}

const platform::SceneObject& WorldData::BurdenTemplate(std::int32_t level) const {
  if (!HasBurdenTemplate(level)) {
    throw ArgumentOutOfRangeException("World '" + worldId + "' has no burden template for Product level " +
                                      std::to_string(level) + " (it has " + std::to_string(worldBurdens.size()) +
                                      ").");
  }
  return *worldBurdens[static_cast<std::size_t>(level)];
}

const WorldData& WorldController::GetWorldDataByIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= worldDatas.size()) {
    throw ArgumentOutOfRangeException("There is no world data for world " + std::to_string(index) + " (there are " +
                                      std::to_string(worldDatas.size()) + ").");
  }
  return worldDatas[static_cast<std::size_t>(index)];
}

void WorldController::FillWorldBurdenDatas() {
  platform::Resources& resources = platform::Engine::Current().GetResources();
  for (WorldData& world : worldDatas) {
    world.worldBurdenDatas.clear();
    for (const platform::AssetRef<platform::SceneObject>& burden : world.worldBurdens) {
      BurdenData data;
      data.burdenObject = burden;
      if (burden) {
        std::string spriteName = burden->name();
        // The search resumes at + 2, just behind the inserted "ui": "burden_burden3" becomes
        // "ui_burden3", then "ui_ui3".
        for (std::size_t at = spriteName.find("burden"); at != std::string::npos; at = spriteName.find("burden", at + 2))
          spriteName.replace(at, 6, "ui");
        if (resources.Exists(spriteName)) data.burdenSprite = resources.Load<platform::Sprite>(spriteName);
      }
      // Pushed for an empty template as well, which keeps entry n beside template n.
      world.worldBurdenDatas.push_back(std::move(data));
    }
  }
}

void WorldFxController::LoadCorrectWorld(const WorldData& worldData) {
  platform::Destroy(currentWorldLighting);
  // Leaves the reference empty when the new world has no lighting template, instead of on the
  // destroyed object.
  currentWorldLighting.reset();
  if (const platform::SceneObject* lighting = worldData.worldLighting.get())
    currentWorldLighting = platform::Instantiate(*lighting, &transform(), false);
}

}  // namespace tv::game
