/*
 * Registers the template's remaining UI node, storage and navigation types for reflection and
 * implements their few methods. The bounce node has the only behaviour over time: Trigger raises
 * Restart and a routine on the UI manager lowers it a frame later. The other methods report a
 * node's references, its display name or a storage's asset type.
 */
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "template/ui/navigation_object.hpp"
#include "template/ui/ui_configuration_data_storage.hpp"
#include "template/ui/ui_data_storage_node_bounce.hpp"
#include "template/ui/ui_data_storage_node_named_sprite_value.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::tmpl {

TV_TYPE(UiDataStorageNodeBounceAnimationValue, ui::UiDataStorageNode, "Tarvolin.Template")
  TV_FIELD(value)
  TV_FIELD(used)
  TV_RUNTIME_FIELD(overrideValue)
  TV_RUNTIME_FIELD(overridden)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeBounce, ui::UiDataStorageNode, "Tarvolin.Template")
  TV_FIELD(animation)
  TV_RUNTIME_FIELD(Restart)
TV_TYPE_END

namespace {

// Holds a Ref instead of a raw pointer because the node may be destroyed during the frame's wait;
// get() is then null and nothing is written.
platform::StepRoutine EndBounceRestart(platform::Ref<UiDataStorageNodeBounce> node) {
  co_yield platform::NextFrame{};
  if (UiDataStorageNodeBounce* live = node.get()) live->Restart = false;
}

}  // namespace

void UiDataStorageNodeBounce::Trigger() {
  // A trigger during a pending reset is dropped: two calls in one frame give one restart.
  if (reset_.IsRunning()) return;
  ui::UiManager* manager = Manager();
  // Checked before Restart is set, since without a manager no routine would clear the flag again.
  if (!manager) throw InvalidOperationException("A bounce runs its restart on its UI manager, and this node has none.");
  Restart = true;
  reset_ = manager->StartRoutine(EndBounceRestart(platform::Ref<UiDataStorageNodeBounce>(this)));
}

void UiDataStorageNodeBounce::RemapReferences(ReferenceMap& referenceMap) {
  ui::UiDataStorageNode::RemapReferences(referenceMap);
  // The base does not know of this member, so its reference is remapped here; ForEachNodeReference
  // must visit the same member.
  animation.RemapReference(referenceMap);
}

void UiDataStorageNodeBounce::ForEachNodeReference(
    const std::function<void(const ui::UiDataStorageNode*, std::string_view field)>& visit) const {
  ui::UiDataStorageNode::ForEachNodeReference(visit);
  visit(animation.ReferenceNode(), "animation");
}

TV_TYPE(UiDataStorageNodeNamedSpriteValue, ui::UiDataStorageNodeSpriteValue, "Tarvolin.Template")
  TV_FIELD(spriteName)
TV_TYPE_END

TV_TYPE(UiConfigurationDataStorageAsset, ui::UiDataStorageAsset, "Tarvolin.Template")
TV_TYPE_END

TV_TYPE(UiConfigurationDataStorage, ui::UiDataStorage, "Tarvolin.Template")
TV_TYPE_END

std::string UiDataStorageNodeNamedSpriteValue::GetDisplayName(
    std::size_t index, const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const {
  // A base name "Icon" with spriteName "star" gives "Icon (star)"; an empty spriteName still adds
  // " ()".
  return ui::UiDataStorageNodeSpriteValue::GetDisplayName(index, nodeList) + " (" + spriteName + ")";
}

const platform::TypeInfo& UiConfigurationDataStorage::AssetType() const {
  return platform::TypeOf<UiConfigurationDataStorageAsset>();
}

}  // namespace tv::tmpl

namespace tv::tmpl::navigation {

TV_TYPE(NavigationObject, framework::FrameworkBehaviour, "Template.Navigation")
  TV_FIELD(IsObjectActiveByDefault)
  TV_FIELD(IsObjectActiveDuringNavBake)
TV_TYPE_END

}  // namespace tv::tmpl::navigation
