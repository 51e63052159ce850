// The populators that write layout settings from nodes into layout
// components, all polled; each value defaults to the component's authored
// setting, so an unassigned node leaves it as authored.
//
//   UiLayoutGroupPopulator              a layout group's child alignment
//   UiRadialLayoutGroupPopulator        binds a radial group (writes nothing to it)
//   UiResizableLayoutElementPopulator   expands or contracts an element, reporting its resizes
//   UiAspectRatioFitterPopulator        an aspect-ratio fitter's mode and ratio
//   UiSortingGroupPopulator             a sorting group's order
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/object.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/sorting_group.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_layout.hpp"
#include "ui/widgets/layout_elements.hpp"
#include "ui/widgets/layout_groups.hpp"

namespace tv::ui::populators {

// The tree stores the toolkit's alignment and aspect modes as its own enumerations of the
// same members and numbers.
class UiLayoutGroupPopulator : public UiPopulator {
  TV_REFLECTABLE(UiLayoutGroupPopulator);

 public:
  UiLayoutGroupPopulator() = default;
  ~UiLayoutGroupPopulator() override;

  platform::AssetRef<UiDataStorageNodeLayoutGroup> layoutGroupData;
  platform::Ref<platform::LayoutGroup> layoutGroup;
  std::unique_ptr<EnumerationValue<TextAnchor>> childAlignment;

  UiDataStorageNode* Node() const override { return layoutGroupData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
};

// How the radial node's rotation should reach the group is open, so the
// binding is kept for the day it does and nothing is written.
class UiRadialLayoutGroupPopulator : public UiPopulator {
  TV_REFLECTABLE(UiRadialLayoutGroupPopulator);

 public:
  UiRadialLayoutGroupPopulator() = default;
  ~UiRadialLayoutGroupPopulator() override;

  platform::AssetRef<UiDataStorageNodeRadialLayoutGroup> radialLayoutGroupData;
  platform::Ref<RadialLayoutGroup> radialLayoutGroup;

  UiDataStorageNode* Node() const override { return radialLayoutGroupData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override { return radialLayoutGroupData && radialLayoutGroup; }
  void Refresh() override {}
};

// The element animates in the node's UI manager's time; the node hears when a
// resize ends (expanded or not) and while one runs. An element already in the
// node's state is left alone, so refreshes never restart a resize.
class UiResizableLayoutElementPopulator : public UiPopulator {
  TV_REFLECTABLE(UiResizableLayoutElementPopulator);

 public:
  UiResizableLayoutElementPopulator() = default;
  ~UiResizableLayoutElementPopulator() override;

  platform::AssetRef<UiDataStorageNodeResizableLayoutElement> layoutElementData;
  platform::Ref<ResizableLayoutElement> layoutElement;
  std::unique_ptr<BooleanValue> expanded;

  UiDataStorageNode* Node() const override { return layoutElementData.get(); }
  // After set-up the element leaves the old node and is bound to the new one
  // (applying its value).
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void Initialise();
  void Release();
  void OnElementHasResized(float size);
  void OnElementIsResizing(float size);
  // The UI frame time of the node's manager; the engine's frame time without one.
  float DeltaTime() const;

  platform::Ref<ResizableLayoutElement> listened_;
};

class UiAspectRatioFitterPopulator : public UiPopulator {
  TV_REFLECTABLE(UiAspectRatioFitterPopulator);

 public:
  UiAspectRatioFitterPopulator() = default;
  ~UiAspectRatioFitterPopulator() override;

  platform::AssetRef<UiDataStorageNodeAspectRatioFitter> aspectRatioFitterData;
  platform::Ref<platform::AspectRatioFitter> aspectRatioFitter;
  std::unique_ptr<EnumerationValue<AspectMode>> aspectMode;
  std::unique_ptr<FloatValue> aspectRatio;

  UiDataStorageNode* Node() const override { return aspectRatioFitterData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
};

class UiSortingGroupPopulator : public UiPopulator {
  TV_REFLECTABLE(UiSortingGroupPopulator);

 public:
  UiSortingGroupPopulator() = default;
  ~UiSortingGroupPopulator() override;

  platform::AssetRef<UiDataStorageNodeSortingGroup> sortingGroupData;
  platform::Ref<platform::SortingGroup> sortingGroup;
  std::unique_ptr<IntegerValue> sortingOrder;

  UiDataStorageNode* Node() const override { return sortingGroupData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
};

}  // namespace tv::ui::populators
