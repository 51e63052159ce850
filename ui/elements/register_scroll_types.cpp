/*
 * Adds the scroll widgets, the locator and selector behaviours and the scroll and layout nodes to
 * the given registry. Two enumerations go in with their owners: the owner's Add is the argument of
 * AddEnum, so the class is entered before its enumeration.
 */
#include "ui/elements/register_scroll_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/elements/scroll_view_selector.hpp"
#include "ui/nodes/ui_data_storage_node_layout.hpp"
#include "ui/nodes/ui_data_storage_node_scroll.hpp"
#include "ui/widgets/scroll_rect.hpp"
#include "ui/widgets/scroll_view_page_dots.hpp"
#include "ui/widgets/scroll_view_page_snap.hpp"

namespace tv::ui {

void RegisterScrollTypes(platform::TypeRegistry& r) {
  r.AddEnum<ScrollRect::AdaptiveMode>(r.Add<ScrollRect>());
  r.Add<ScrollViewPageSnap>();
  r.Add<ScrollViewPageDots>();
  r.Add<ScrollViewLocator>();
  r.Add<ScrollViewSelector>();
  r.Add<UiDataStorageNodeScrollView>();
  r.Add<UiDataStorageNodeScrollViewPageSnap>();
  r.AddEnum<UiDataStorageNodeResizableLayoutElement::State>(r.Add<UiDataStorageNodeResizableLayoutElement>());
  r.Add<UiDataStorageNodeRadialLayoutGroup>();
  r.Add<UiDataStorageNodeSortingGroup>();
}

}  // namespace tv::ui
