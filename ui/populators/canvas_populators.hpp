// Canvas populators: whether a panel part shows and how it sorts, the alpha and
// input flags of a canvas group, and which taps count for a group or a set of
// groups.
//
//   UiCanvasPopulator                the canvas's object active unless `disabled`; sorting (observing)
//   UiCanvasGroupPopulator           alpha (gliding over `alphaChangeDuration`), input flags, tap rule (polled)
//   UiCanvasGroupCombinedPopulator   taps inside or outside any of its groups (polled, refresh does nothing)
//
// A tap counts for a group when it lands on the group's object, or below it
// with no group on the way up that forbids traversal (`allowTouchTraverse`
// false, the group's own populator included):
//
//   group->processValidUiTapAction: the populator answers for its group
//   group->validUiTapAction += [](bool inside, const TouchedObjectInfo&) { if (!inside) Close(); };
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"

namespace tv::ui::populators {

class UiCanvasPopulator : public UiPopulator {
  TV_REFLECTABLE(UiCanvasPopulator);

 public:
  UiCanvasPopulator() = default;
  ~UiCanvasPopulator() override;

  platform::AssetRef<UiDataStorageNodeCanvas> canvasData;
  platform::Ref<platform::Canvas> canvas;
  // Defaults to the canvas component being switched off at set-up.
  std::unique_ptr<BooleanValue> disabled;
  std::unique_ptr<BooleanValue> overrideSorting;
  std::unique_ptr<IntegerValue> sortOrder;

  UiDataStorageNode* Node() const override { return canvasData.get(); }
  // None clears the binding, another kind is an invalid cast; after set-up
  // the values are rebuilt and observed over the new node.
  void Register(UiDataStorageNode* node) override;

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  // The canvas's object active exactly when not disabled; its sorting from the node.
  void Refresh() override;
  void RegisterObservers() override;
  void UnregisterObservers() override;

 private:
  void Initialise();
  void OnValueUnset();
  void OnFlagSet(bool value);
  void OnOrderSet(std::int32_t value);

  bool observing_ = false;
};

class UiCanvasGroupPopulator : public UiPopulator {
  TV_REFLECTABLE(UiCanvasGroupPopulator);

 public:
  using TouchedObjectInfo = UiDataStorageNodeCanvasGroup::TouchedObjectInfo;
  using Answer = UiDataStorageNodeCanvasGroup::Answer;

  UiCanvasGroupPopulator() = default;
  ~UiCanvasGroupPopulator() override;

  platform::AssetRef<UiDataStorageNodeCanvasGroup> canvasGroupData;
  platform::Ref<platform::CanvasGroup> canvasGroup;
  // Whether taps on objects below the group may count for a group above it.
  bool allowTouchTraverse = true;

  std::unique_ptr<FloatValue> alphaValue;
  // Seconds of UI time for a full change of alpha; 0 (the default) is at once.
  std::unique_ptr<FloatValue> alphaChangeDurationValue;
  std::unique_ptr<BooleanValue> interactableValue;
  std::unique_ptr<BooleanValue> blocksRaycastsValue;
  std::unique_ptr<BooleanValue> ignoreParentGroupsValue;

  UiDataStorageNode* Node() const override { return canvasGroupData.get(); }
  // None clears the binding, another kind is an invalid cast; after set-up the
  // tap rule moves to the new node.
  void Register(UiDataStorageNode* node) override;

  // Whether a tap counts for the group on `groupObject`: the tap's pressable
  // object (else the touched one) is that object, or lies below it with no
  // object on the way up carrying a group populator that forbids traversal.
  static bool TapCountsFor(const TouchedObjectInfo& tap, const platform::SceneObject& groupObject);

 protected:
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void Initialise();
  void Attach();
  void Detach();
  void ProcessValidUiTap(const TouchedObjectInfo& tap, const Answer& answer);
  float FrameTime() const;

  // The node the tap rule hangs on, so it comes off the same node after a re-bind.
  platform::AssetRef<UiDataStorageNodeCanvasGroup> attached_;
};

class UiCanvasGroupCombinedPopulator : public UiPopulator {
  TV_REFLECTABLE(UiCanvasGroupCombinedPopulator);

 public:
  using TouchedObjectInfo = UiDataStorageNodeCombinedCanvasGroup::TouchedObjectInfo;

  UiCanvasGroupCombinedPopulator() = default;
  ~UiCanvasGroupCombinedPopulator() override;

  platform::AssetRef<UiDataStorageNodeCombinedCanvasGroup> canvasGroupCombinedData;
  std::vector<platform::Ref<platform::CanvasGroup>> combinedCanvasGroup;

  UiDataStorageNode* Node() const override { return canvasGroupCombinedData.get(); }
  void Register(UiDataStorageNode* node) override;

  // Whether the tap lies on or below the object of any live group of the list.
  bool IsTapInside(const TouchedObjectInfo& tap);

 protected:
  // Needs the node and at least one group.
  bool Setup() override;
  void Refresh() override {}
  void Shutdown() override;

 private:
  void Attach();
  void Detach();
  void OnValidUiTap(const TouchedObjectInfo& tap);

  platform::AssetRef<UiDataStorageNodeCombinedCanvasGroup> attached_;
  // Reused for every tap.
  std::vector<const platform::SceneObject*> groupObjects_;
};

}  // namespace tv::ui::populators
