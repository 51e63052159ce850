// Layout nodes: an expandable layout element that reports when it has
// finished growing or shrinking (and is a selector over "Contracted" and
// "Uncontracted" for widgets that show its state), the rotation of a radial
// layout and the drawing order of a sorting group.
//
//   slot->expanded.SetValue(true);
//   slot->ElementHasResized += [](bool expanded) { if (expanded) PlayVideo(); };
#pragma once

#include <cstdint>

#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"

namespace tv::ui {

namespace resizable_detail {
enum class State : std::int32_t { Contracted = 0, Uncontracted = 1 };
TV_ENUM(State, Contracted, Uncontracted)
}  // namespace resizable_detail

class UiDataStorageNodeResizableLayoutElement
    : public UiDataStorageNodeSelectorEnumeration<resizable_detail::State> {
  TV_REFLECTABLE(UiDataStorageNodeResizableLayoutElement);

 public:
  using State = resizable_detail::State;

  UiDataStorageNodeResizableLayoutElement() = default;

  platform::Event<bool> ElementHasResized;
  // Whether the element should be expanded; its widget follows it.
  BooleanValue expanded;

  // The widget's report at the end of a resize: the event first, then the state.
  void OnResized(bool isExpanded);
  // The widget's report while a resize runs, either way.
  void OnResizing();

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeRadialLayoutGroup : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeRadialLayoutGroup);

 public:
  UiDataStorageNodeRadialLayoutGroup() = default;

  FloatValue rotation;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeSortingGroup : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeSortingGroup);

 public:
  UiDataStorageNodeSortingGroup() = default;

  IntegerValue sortingOrder;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
