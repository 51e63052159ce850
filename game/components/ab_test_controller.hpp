// Swaps the second game menu's picture, object and title for the current
// experiment mode. The road scene's controller calls SetCorrectMenuItems at its
// initialisation with the game manager's experiment mode.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"
#include "template/startup/experiment_mode.hpp"

namespace tv::platform {
class SceneObject;
class Sprite;
}  // namespace tv::platform
namespace tv::ui {
class UiDataStorageNodePrefabValue;
class UiDataStorageNodeSpriteValue;
class UiDataStorageNodeText;
}  // namespace tv::ui

namespace tv::game {

// What the second game menu shows in one experiment mode.
class AbTestMenuData {
  TV_REFLECTABLE(AbTestMenuData);

 public:
  tmpl::ExperimentMode menuExperiment = tmpl::ExperimentMode::ZonesHigherCost;
  platform::AssetRef<platform::Sprite> menuSprite;
  platform::AssetRef<platform::SceneObject> menuObject;
  // A localisation key.
  std::string menuTitle;
};

class AbTestController : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(AbTestController);

 public:
  AbTestController();
  ~AbTestController() override;

  // Authored: nodes of the main menu's data.
  platform::AssetRef<ui::UiDataStorageNodeSpriteValue> genericMenuTwoSprite;
  platform::AssetRef<ui::UiDataStorageNodePrefabValue> genericeMenuTwoPrefab;
  platform::AssetRef<ui::UiDataStorageNodeText> generticMenuTwoTitle;
  std::vector<AbTestMenuData> abTestMenuDatas;

  // Without a mode nothing changes. Otherwise every record of the mode, in
  // order, overrides the picture and the object and sets the title's key:
  // the last one wins. A node that is not assigned is left alone.
  void SetCorrectMenuItems(std::optional<tmpl::ExperimentMode> experimentMode);
};

}  // namespace tv::game
