// The state of canvases, canvas groups, layout helpers and text inputs, and the
// two kinds that report valid taps on or outside a group of widgets. The
// framework's input module finds the valid taps; the group's populator answers
// whether a tap hit its group.
//
//   group->validUiTapAction += [](bool inside, const TouchedObjectInfo&) { if (!inside) Close(); };
#pragma once

#include <string>
#include <vector>

#include "platform/core/delegate.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node.hpp"
#include "ui/input/standalone_input_module_extended.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"

namespace tv::ui {

class UiDataStorageNodeCanvas : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeCanvas);

 public:
  UiDataStorageNodeCanvas() = default;

  // The canvas's object deactivated.
  BooleanValue disabled;
  // Whether the canvas overrides its parents' sort order.
  BooleanValue enableSorting;
  IntegerValue sortOrder;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeAspectRatioFitter : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeAspectRatioFitter);

 public:
  class AspectModeValue : public AspectModeEnumerationValue {};

  UiDataStorageNodeAspectRatioFitter() = default;

  AspectModeValue aspectMode;
  // Width over height.
  FloatValue aspectRatio;

  // The mode's reference is left to whoever clones; only the ratio is re-pointed here.
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeLayoutGroup : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeLayoutGroup);

 public:
  UiDataStorageNodeLayoutGroup() = default;

  TextAnchorValue childAlignment;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

// Names a widget for the tutorials.
class UiDataStorageNodeOnboarding : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeOnboarding);

 public:
  UiDataStorageNodeOnboarding() = default;

  StringValue onboardingElementId;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

namespace canvas_group_detail {
using TouchedObjectInfo = StandaloneInputModuleExtended::TouchedObjectInfo;
using TapListener = platform::Delegate<void(const TouchedObjectInfo&)>;
// A node's subscription to the valid taps of its UI manager's input module;
// undone on the module it was made on.
class TapSubscription {
 public:
  void Subscribe(UiDataStorageNode& node, const TapListener& listener);
  void Unsubscribe(const TapListener& listener);

 private:
  platform::Ref<StandaloneInputModuleExtended> module_;
};
}  // namespace canvas_group_detail

class UiDataStorageNodeCanvasGroup : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeCanvasGroup);

 public:
  using TouchedObjectInfo = canvas_group_detail::TouchedObjectInfo;
  using Answer = platform::Delegate<void(bool)>;

  UiDataStorageNodeCanvasGroup() = default;

  FloatValue alpha;
  // Seconds for a full change of opacity; 0 or unassigned means at once.
  FloatValue alphaChangeDuration;
  BooleanValue interactable;
  BooleanValue blocksRaycasts;
  BooleanValue ignoreParentGroups;
  // The game's handler: whether the tap was inside the group, and the tap.
  platform::Event<bool, const TouchedObjectInfo&> validUiTapAction;
  // The populator's test: it calls the answer with whether the tap lies inside its group.
  platform::Event<const TouchedObjectInfo&, const Answer&> processValidUiTapAction;

  // Whether the populator answers the tap as inside before this returns; false without a populator.
  bool CheckValidUiTapOnChild(const TouchedObjectInfo& tap);
  // The route of every valid tap while initialised.
  void OnValidUiTapOnObject(const TouchedObjectInfo& tap);

  void OnInitialise(UiDataStorageNode* original) override;
  void OnShutdown() override;

  // One frame of the opacity's glide from `current` towards `target`, a full
  // change taking `duration` seconds of UI time. Within one step, or with a
  // duration not above the smallest positive float, it arrives at once.
  static float MoveAlphaTowards(float current, float target, float duration, float deltaTime);

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  canvas_group_detail::TapListener Listener() {
    return canvas_group_detail::TapListener(this, &UiDataStorageNodeCanvasGroup::OnValidUiTapOnObject);
  }
  canvas_group_detail::TapSubscription subscription_;
};

class UiDataStorageNodeCombinedCanvasGroup : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeCombinedCanvasGroup);

 public:
  using TouchedObjectInfo = canvas_group_detail::TouchedObjectInfo;
  UiDataStorageNodeCombinedCanvasGroup() = default;

  platform::Event<> onCanvasGroupCombinedClicked;
  platform::Event<> onOutsideCanvasGroupClicked;
  // Every valid tap, for the populator to place.
  platform::Event<const TouchedObjectInfo&> validTapOnUiObjectEventForPopulator;

  void OnValidUiTapOnObject(const TouchedObjectInfo& tap);
  void OnValidUiTap(bool hasTouchedCurrentGroup);

  void OnInitialise(UiDataStorageNode* original) override;
  void OnShutdown() override;

  // The populator's placing of a tap: its pressable object (else the tapped
  // object) or an ancestor of it is one of the groups' objects.
  static bool IsTapInside(const TouchedObjectInfo& tap, const std::vector<const platform::SceneObject*>& groupObjects);

 private:
  canvas_group_detail::TapListener Listener() {
    return canvas_group_detail::TapListener(this, &UiDataStorageNodeCombinedCanvasGroup::OnValidUiTapOnObject);
  }
  canvas_group_detail::TapSubscription subscription_;
};

namespace enable_detail {
enum class State : std::int32_t { Default = 0, Enabled = 1, Disabled = 2 };
TV_ENUM(State, Default, Enabled, Disabled)
}  // namespace enable_detail

// A three-state selector driven by one flag, through the flag's events only:
// the authored flag does not set the state at initialisation.
class UiDataStorageNodeEnable : public UiDataStorageNodeSelectorEnumeration<enable_detail::State> {
  TV_REFLECTABLE(UiDataStorageNodeEnable);

 public:
  using State = enable_detail::State;

  UiDataStorageNodeEnable() = default;

  BooleanValue enabledSelf;

  void OnInitialise(UiDataStorageNode* original) override;
  void OnShutdown() override;
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  void OnEnabledSelfSet(bool value);
  void OnEnabledSelfChanged(bool was, bool now);
  void OnEnabledSelfUnset();
};

class UiDataStorageNodeInput : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeInput);

 public:
  using ContentType = InputContentType;
  class ContentTypeValue : public InputContentTypeEnumerationValue {};

  UiDataStorageNodeInput() = default;

  StringValue stringValue;
  ContentTypeValue contentType;
  IntegerValue characterLimitValue;
  IntegerValue lineLimitValue;
  // The whole current text on every edit.
  platform::Event<const std::string&> StringValueHasChanged;
  platform::Event<const std::string&> InputHasCompleted;

  void OnChanged(const std::string& text);
  void OnComplete(const std::string& text);

  // The content type's reference is left to whoever clones; the rest are re-pointed here.
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
