/*
 * Copies the menu entry of an experiment mode into the data nodes of the main menu.
 * SetCorrectMenuItems compares the authored records with the mode and writes the picture, object
 * and title of a match into three nodes.
 */
#include "game/components/ab_test_controller.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/sprite.hpp"
#include "ui/data/value_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::game {

TV_TYPE(AbTestMenuData, void, "Tarvolin")
  TV_FIELD(menuExperiment)
  TV_FIELD(menuSprite)
  TV_FIELD(menuObject)
  TV_FIELD(menuTitle)
TV_TYPE_END

TV_TYPE(AbTestController, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(genericMenuTwoSprite)
  TV_FIELD(genericeMenuTwoPrefab)
  TV_FIELD(generticMenuTwoTitle)
  TV_FIELD(abTestMenuDatas)
TV_TYPE_END

AbTestController::AbTestController() = default;
AbTestController::~AbTestController() = default;

// A mode without a record leaves the nodes as they are, including values from an earlier call.
void AbTestController::SetCorrectMenuItems(std::optional<tmpl::ExperimentMode> experimentMode) {
  if (!experimentMode) return;
  for (const AbTestMenuData& data : abTestMenuDatas) {
    if (data.menuExperiment != *experimentMode) continue;
    // The three nodes are checked separately, so a missing one does not hold back the others.
    if (ui::UiDataStorageNodeSpriteValue* sprite = genericMenuTwoSprite.get()) sprite->Override(data.menuSprite);
    if (ui::UiDataStorageNodePrefabValue* prefab = genericeMenuTwoPrefab.get()) prefab->Override(data.menuObject);
    if (ui::UiDataStorageNodeText* title = generticMenuTwoTitle.get()) title->text.SetValue(data.menuTitle);
  }
}

}  // namespace tv::game
