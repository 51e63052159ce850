#include "ui/nodes/register_rect_node_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/nodes/ui_data_storage_node_transform.hpp"

namespace tv::ui {

void RegisterRectNodeTypes(platform::TypeRegistry& r) {
  r.AddEnum<UiDataStorageNodeTransform::FollowMode>("Tarvolin.UI");
  r.Add<UiDataStorageNodeScreenPosition>();
  r.Add<UiDataStorageNodeScreenPositionAndRotation>();
  r.Add<UiDataStorageNodeScreenRectangle>();
  r.Add<UiDataStorageNodeTransformInset>();
  r.Add<UiDataStorageNodeRectTransform>();
  r.Add<UiDataStorageNodeTransform>();
  r.Add<UiDataStorageNodeRectTransformFollower>();
}

}  // namespace tv::ui
