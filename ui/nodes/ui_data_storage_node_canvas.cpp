/*
 * Implements canvas, layout, tap, enable and text input nodes that sit between game code and the
 * populators that drive the widgets. Canvas group nodes listen to the input module from initialise
 * to shutdown, pass each valid tap to a populator and report to game code whether it fell inside
 * the group. The enable node mirrors a boolean value into its selector state. The input node
 * relays text events, and the remaining nodes mainly hold values whose references can be remapped
 * and visited.
 */
#include "ui/nodes/ui_data_storage_node_canvas.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/reflect/reflect.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

// The sort order is stored as "sortingOrder", so that key has to survive if the member is renamed
// again, or authored scenes would lose the value.
TV_TYPE(UiDataStorageNodeCanvas, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(disabled)
  TV_FIELD(enableSorting)
  TV_FIELD(sortOrder, TV_STORED_NAMES("sortingOrder"))
TV_TYPE_END

TV_TYPE(UiDataStorageNodeAspectRatioFitter, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(aspectMode)
  TV_FIELD(aspectRatio)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeLayoutGroup, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(childAlignment)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeOnboarding, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(onboardingElementId)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeCanvasGroup, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(alpha)
  TV_FIELD(alphaChangeDuration)
  TV_FIELD(interactable)
  TV_FIELD(blocksRaycasts)
  TV_FIELD(ignoreParentGroups)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeCombinedCanvasGroup, UiDataStorageNode, "Tarvolin.UI")
TV_TYPE_END

TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeEnable, "Tarvolin.UI")

TV_TYPE(UiDataStorageNodeInput, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(stringValue)
  TV_FIELD(contentType)
  TV_FIELD(characterLimitValue)
  TV_FIELD(lineLimitValue)
TV_TYPE_END

namespace {
using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;
}  // namespace

// ---- plain holders --------------------------------------------------------------------

void UiDataStorageNodeCanvas::RemapReferences(ReferenceMap& referenceMap) {
  // The base class handles its own references first; the values of this node then look up their
  // referenced nodes in the same map.
  UiDataStorageNode::RemapReferences(referenceMap);
  disabled.RemapReference(referenceMap);
  enableSorting.RemapReference(referenceMap);
  sortOrder.RemapReference(referenceMap);
}
void UiDataStorageNodeCanvas::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(disabled.ReferenceNode(), "disabled");
  visit(enableSorting.ReferenceNode(), "enableSorting");
  visit(sortOrder.ReferenceNode(), "sortOrder");
}

void UiDataStorageNodeAspectRatioFitter::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  aspectRatio.RemapReference(referenceMap);
}
void UiDataStorageNodeAspectRatioFitter::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(aspectMode.ReferenceNode(), "aspectMode");
  visit(aspectRatio.ReferenceNode(), "aspectRatio");
}

void UiDataStorageNodeLayoutGroup::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  childAlignment.RemapReference(referenceMap);
}
void UiDataStorageNodeLayoutGroup::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(childAlignment.ReferenceNode(), "childAlignment");
}

void UiDataStorageNodeOnboarding::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  onboardingElementId.RemapReference(referenceMap);
}
void UiDataStorageNodeOnboarding::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(onboardingElementId.ReferenceNode(), "onboardingElementId");
}

// ---- taps ---------------------------------------------------------------------------------

namespace canvas_group_detail {

// Does nothing when the node has no manager or the manager has no input module; such a node simply
// hears no taps. Subscribe once per Unsubscribe, since only the latest module is remembered and a
// second call would add the listener again.
void TapSubscription::Subscribe(UiDataStorageNode& node, const TapListener& listener) {
  UiManager* manager = node.Manager();
  StandaloneInputModuleExtended* module = manager ? manager->InputModule() : nullptr;
  if (!module) return;
  module->validTapOnUiObjectEvent += listener;
  module_ = platform::Ref<StandaloneInputModuleExtended>(module);
}

void TapSubscription::Unsubscribe(const TapListener& listener) {
  // The listener is removed from the module it was added to, not from whatever module the manager
  // has now. If that module is gone, or Subscribe found none, only the reference is reset. The
  // listener must compare equal to the one that was added.
  if (StandaloneInputModuleExtended* module = module_.get()) module->validTapOnUiObjectEvent -= listener;
  module_ = {};
}

}  // namespace canvas_group_detail

void UiDataStorageNodeCanvasGroup::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNode::OnInitialise(original);
  subscription_.Subscribe(*this, Listener());
}

void UiDataStorageNodeCanvasGroup::OnShutdown() {
  // Reverse order of OnInitialise: taps stop before the base class shuts down, so none arrives at
  // a half closed node.
  subscription_.Unsubscribe(Listener());
  UiDataStorageNode::OnShutdown();
}

// Asks the populator and returns its verdict at once. Only answers given during the Invoke count;
// with no populator bound, or only a later answer, the result is false.
bool UiDataStorageNodeCanvasGroup::CheckValidUiTapOnChild(const TouchedObjectInfo& tap) {
  if (processValidUiTapAction.IsEmpty()) return false;
  // Shared with the answer, which a populator may keep and call after this returns.
  auto inside = std::make_shared<bool>(false);
  processValidUiTapAction.Invoke(tap, Answer([inside](bool answer) {
    // One yes is enough: the answers false, true, false give true, because a no never resets the
    // flag.
    if (answer) *inside = true;
  }));
  return *inside;
}

void UiDataStorageNodeCanvasGroup::OnValidUiTapOnObject(const TouchedObjectInfo& tap) {
  // Both ends are needed: someone to judge the tap and someone to hear the verdict. If either is
  // missing, the populator is not asked at all.
  if (processValidUiTapAction.IsEmpty() || validUiTapAction.IsEmpty()) return;
  // The populator may answer later: the tap is kept, and a destroyed node hears nothing.
  platform::Ref<UiDataStorageNodeCanvasGroup> self(this);
  // The lambda holds a copy of the tap, because the caller's reference may be dead by the time of
  // the answer. Each answer is passed on, a no as well as a yes, so game code also learns of taps
  // outside.
  processValidUiTapAction.Invoke(tap, Answer([self, tap](bool inside) {
    if (UiDataStorageNodeCanvasGroup* group = self.get()) group->validUiTapAction.Invoke(inside, tap);
  }));
}

// Moves alpha one frame closer to its target at a fixed speed, where duration is the time for a
// full change of 1. With duration 0.5 and deltaTime 0.1 the step is 0.2: from 0.2 towards 1 the
// result is 0.4, and from 0.9 it is 1, since the remaining 0.1 is less than a step.
float UiDataStorageNodeCanvasGroup::MoveAlphaTowards(float current, float target, float duration, float deltaTime) {
  // Written as a negated comparison so that NaN also lands here, together with zero and negative
  // durations. All of them jump straight to the target and avoid the division.
  if (!(duration > std::numeric_limits<float>::denorm_min())) return target;
  const float step = deltaTime / duration;
  const float remaining = target - current;
  // Prevents overshoot, which would otherwise make alpha swing around the target from frame to
  // frame.
  if (std::fabs(remaining) < step) return target;
  return current + (remaining > 0 ? step : -step);
}

void UiDataStorageNodeCanvasGroup::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  alpha.RemapReference(referenceMap);
  alphaChangeDuration.RemapReference(referenceMap);
  interactable.RemapReference(referenceMap);
  blocksRaycasts.RemapReference(referenceMap);
  ignoreParentGroups.RemapReference(referenceMap);
}
void UiDataStorageNodeCanvasGroup::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(alpha.ReferenceNode(), "alpha");
  visit(alphaChangeDuration.ReferenceNode(), "alphaChangeDuration");
  visit(interactable.ReferenceNode(), "interactable");
  visit(blocksRaycasts.ReferenceNode(), "blocksRaycasts");
  visit(ignoreParentGroups.ReferenceNode(), "ignoreParentGroups");
}

void UiDataStorageNodeCombinedCanvasGroup::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNode::OnInitialise(original);
  subscription_.Subscribe(*this, Listener());
}

void UiDataStorageNodeCombinedCanvasGroup::OnShutdown() {
  // Matches the Subscribe in OnInitialise; without it the module would keep calling a node that
  // has shut down.
  subscription_.Unsubscribe(Listener());
  UiDataStorageNode::OnShutdown();
}

// Passes the tap on without judging it. The verdict comes back separately, through OnValidUiTap.
void UiDataStorageNodeCombinedCanvasGroup::OnValidUiTapOnObject(const TouchedObjectInfo& tap) {
  if (!validTapOnUiObjectEventForPopulator.IsEmpty()) validTapOnUiObjectEventForPopulator.Invoke(tap);
}

void UiDataStorageNodeCombinedCanvasGroup::OnValidUiTap(bool hasTouchedCurrentGroup) {
  // Exactly one side is considered per tap. An inside tap with no inside handler ends here and
  // does not fall through to the outside list.
  if (hasTouchedCurrentGroup) {
    if (!onCanvasGroupCombinedClicked.IsEmpty()) onCanvasGroupCombinedClicked.Invoke();
  } else if (!onOutsideCanvasGroupClicked.IsEmpty()) {
    onOutsideCanvasGroupClicked.Invoke();
  }
}

bool UiDataStorageNodeCombinedCanvasGroup::IsTapInside(const TouchedObjectInfo& tap,
                                                       const std::vector<const platform::SceneObject*>& groupObjects) {
  // The related pressable object takes precedence over the object touched. If neither is set the
  // loop does not run, and the tap counts as outside.
  const platform::SceneObject* object =
      tap.relatedPressableObject ? tap.relatedPressableObject.get() : tap.touchedObject.get();
  // Walks from the object up to the root and compares every ancestor with every group, so a tap on
  // a label two levels below a group object is inside. The object itself counts too. An empty
  // group list gives false, and a null entry never matches.
  for (; object; object = object->parent()) {
    for (const platform::SceneObject* group : groupObjects) {
      if (group == object) return true;
    }
  }
  return false;
}

// ---- enable -------------------------------------------------------------------------------

void UiDataStorageNodeEnable::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNodeSelectorEnumeration::OnInitialise(original);
  // The base selector is initialised before the hooks go in, because the handlers set its current
  // state. From here on, set, changed and unset each have their own handler.
  enabledSelf.onSet += platform::Delegate<void(bool)>(this, &UiDataStorageNodeEnable::OnEnabledSelfSet);
  enabledSelf.onChanged += platform::Delegate<void(bool, bool)>(this, &UiDataStorageNodeEnable::OnEnabledSelfChanged);
  enabledSelf.onUnset += platform::Delegate<void()>(this, &UiDataStorageNodeEnable::OnEnabledSelfUnset);
}

void UiDataStorageNodeEnable::OnShutdown() {
  // Removal works with freshly built delegates because they are matched by object and method, so
  // each line has to name the same pair as in OnInitialise.
  enabledSelf.onUnset -= platform::Delegate<void()>(this, &UiDataStorageNodeEnable::OnEnabledSelfUnset);
  enabledSelf.onChanged -= platform::Delegate<void(bool, bool)>(this, &UiDataStorageNodeEnable::OnEnabledSelfChanged);
  enabledSelf.onSet -= platform::Delegate<void(bool)>(this, &UiDataStorageNodeEnable::OnEnabledSelfSet);
  UiDataStorageNodeSelectorEnumeration::OnShutdown();
}

void UiDataStorageNodeEnable::OnEnabledSelfSet(bool value) { CurrentState(value ? State::Enabled : State::Disabled); }

// The old value is ignored; the state depends only on the new one.
void UiDataStorageNodeEnable::OnEnabledSelfChanged(bool, bool now) {
  CurrentState(now ? State::Enabled : State::Disabled);
}

// Unset is a third state, distinct from false: the selector goes back to Default and not to
// Disabled.
void UiDataStorageNodeEnable::OnEnabledSelfUnset() { CurrentState(State::Default); }

void UiDataStorageNodeEnable::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeSelectorEnumeration::RemapReferences(referenceMap);
  // The boolean belongs to this node and not to the selector base, so it has to be remapped and
  // visited here in addition to the base call.
  enabledSelf.RemapReference(referenceMap);
}
void UiDataStorageNodeEnable::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeSelectorEnumeration::ForEachNodeReference(visit);
  visit(enabledSelf.ReferenceNode(), "enabledSelf");
}

// ---- input --------------------------------------------------------------------------------

void UiDataStorageNodeInput::OnChanged(const std::string& text) {
  // Only forwards the text to bound handlers; stringValue is not written here, so a handler that
  // wants to keep the text must store it.
  if (!StringValueHasChanged.IsEmpty()) StringValueHasChanged.Invoke(text);
}

void UiDataStorageNodeInput::OnComplete(const std::string& text) {
  if (!InputHasCompleted.IsEmpty()) InputHasCompleted.Invoke(text);
}

void UiDataStorageNodeInput::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  stringValue.RemapReference(referenceMap);
  characterLimitValue.RemapReference(referenceMap);
  lineLimitValue.RemapReference(referenceMap);
}
void UiDataStorageNodeInput::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(stringValue.ReferenceNode(), "stringValue");
  visit(contentType.ReferenceNode(), "contentType");
  visit(characterLimitValue.ReferenceNode(), "characterLimitValue");
  visit(lineLimitValue.ReferenceNode(), "lineLimitValue");
}

}  // namespace tv::ui
