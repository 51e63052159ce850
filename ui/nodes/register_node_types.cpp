/*
 * Adds the selector, text, timer and date types to the registry, and ties nested enums to the node
 * types that declare them.
 */
#include "ui/nodes/register_node_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/nodes/ui_data_storage_node_time_text.hpp"

namespace tv::ui {

void RegisterNodeTypes(platform::TypeRegistry& r) {
  r.Add<UiDataStorageNodeSelector>();
  r.Add<UiDataStorageNodeSelector::StateAttribute>();
  r.Add<UiDataStorageNodeSelectorDevice>();
  r.Add<UiDataStorageNodeSelectorGeneric>();
  r.Add<UiDataStorageNodeSelectorIndex>();
  // The inner Add runs first and its result goes to AddEnum, so one line registers the node and
  // then its State enum. A separate Add for the same node would register it a second time.
  r.AddEnum<UiDataStorageNodeSelectorNotch::State>(r.Add<UiDataStorageNodeSelectorNotch>());
  r.AddEnum<UiDataStorageNodeSelectorQuadrant::Quadrant>(r.Add<UiDataStorageNodeSelectorQuadrant>());
  r.AddEnum<UiDataStorageNodeSelectorToggle::State>(r.Add<UiDataStorageNodeSelectorToggle>());
  r.Add<UiDataStorageNodeTextCommon>();
  r.Add<UiDataStorageNodeRawText>();
  r.Add<UiDataStorageNodeText>();
  r.AddEnum<UiDataStorageNodeTimer::Mode>(r.Add<UiDataStorageNodeTimer>());
  r.AddEnum<UiDataStorageNodeTimeSpanText::TimeMask>(r.Add<UiDataStorageNodeTimeSpanText>());
  r.Add<UiDataStorageNodeShortDate>();
  r.Add<UiDataStorageNodeVersionText>();
}

}  // namespace tv::ui
