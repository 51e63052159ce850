#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "template/ui/navigation_object.hpp"
#include "template/ui/ui_configuration_data_storage.hpp"
#include "template/ui/ui_data_storage_node_bounce.hpp"
#include "template/ui/ui_data_storage_node_named_sprite_value.hpp"

namespace tv::tmpl {

TV_TYPE(UiDataStorageNodeBounce, ui::UiDataStorageNode, "Tarvolin.Template")
TV_TYPE_END

TV_TYPE(UiDataStorageNodeNamedSpriteValue, ui::UiDataStorageNodeSpriteValue, "Tarvolin.Template")
  TV_FIELD(spriteName)
TV_TYPE_END

TV_TYPE(UiConfigurationDataStorageAsset, ui::UiDataStorageAsset, "Tarvolin.Template")
TV_TYPE_END

TV_TYPE(UiConfigurationDataStorage, ui::UiDataStorage, "Tarvolin.Template")
TV_TYPE_END

std::string UiDataStorageNodeNamedSpriteValue::GetDisplayName(
    std::size_t index, const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const {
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
