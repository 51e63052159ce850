/*
 * Passes placement, canvas, layout and input types to the registry one by one, with two of them
 * also bringing a nested enum.
 */
#include "ui/nodes/register_rect_node_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_transform.hpp"

namespace tv::ui {

void RegisterRectNodeTypes(platform::TypeRegistry& r) {
  r.Add<UiDataStorageNodeScreenPosition>();
  r.Add<UiDataStorageNodeScreenPositionAndRotation>();
  r.Add<UiDataStorageNodeScreenRectangle>();
  r.Add<UiDataStorageNodeTransformInset>();
  r.Add<UiDataStorageNodeRectTransform>();
  // Add must return before AddEnum can run, since its result is the argument; FollowMode is
  // thereby tied to the transform node.
  r.AddEnum<UiDataStorageNodeTransform::FollowMode>(r.Add<UiDataStorageNodeTransform>());
  r.Add<UiDataStorageNodeRectTransformFollower>();
  r.Add<UiDataStorageNodeCanvas>();
  r.Add<UiDataStorageNodeAspectRatioFitter>();
  r.Add<UiDataStorageNodeLayoutGroup>();
  r.Add<UiDataStorageNodeOnboarding>();
  r.Add<UiDataStorageNodeCanvasGroup>();
  r.Add<UiDataStorageNodeCombinedCanvasGroup>();
  // Same pattern: the node first, then its State enum.
  r.AddEnum<UiDataStorageNodeEnable::State>(r.Add<UiDataStorageNodeEnable>());
  r.Add<UiDataStorageNodeInput>();
}

}  // namespace tv::ui
