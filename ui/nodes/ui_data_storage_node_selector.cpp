/*
 * Holds the parts of the selector nodes that do not depend on an enumeration type. Widgets poll
 * CurrentStateString for the look to show and report transition phases back through the On...
 * methods, which raise the matching events. Animated kinds extend the start and completion reports
 * with sounds, sent through PlayAudio to the node's manager. State strings are returned by
 * reference, from static storage or from a member of the node.
 */
#include "ui/nodes/ui_data_storage_node_selector.hpp"

#include <charconv>

#include "framework/device/device_helper.hpp"
#include "media/audio/audio_notifications.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeSelector, UiDataStorageNode, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(referenceList)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeSelector::StateAttribute, void, "Tarvolin.UI",
        TV_NESTED_IN(UiDataStorageNodeSelector))
TV_TYPE_END

TV_TYPE(UiDataStorageNodeSelectorDevice, UiDataStorageNodeSelector, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiDataStorageNodeSelectorGeneric, UiDataStorageNodeSelector, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiDataStorageNodeSelectorIndex, UiDataStorageNodeSelector, "Tarvolin.UI")
  TV_FIELD(index)
TV_TYPE_END

TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorNotch, "Tarvolin.UI")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorQuadrant, "Tarvolin.UI")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorToggle, "Tarvolin.UI")

UiDataStorageNodeSelector::~UiDataStorageNodeSelector() = default;

void UiDataStorageNodeSelector::StateSet() {
  if (!stateSetAction.IsEmpty()) stateSetAction.Invoke();
}

void UiDataStorageNodeSelector::OnStateStarted(const std::string& stateString) {
  if (!stateStartedAction.IsEmpty()) stateStartedAction.Invoke(stateString);
}

// Animated kinds call this before they copy their completion actions, so an action added by a
// listener here still runs for the same completion.
void UiDataStorageNodeSelector::OnStateComplete(const std::string& stateString) {
  if (!stateCompleteAction.IsEmpty()) stateCompleteAction.Invoke(stateString);
}

void UiDataStorageNodeSelector::OnStateChangeStated(const std::string& stateString) {
  if (!StateChangeHasStarted.IsEmpty()) StateChangeHasStarted.Invoke(stateString);
}

void UiDataStorageNodeSelector::OnStateChangeEnded(const std::string& stateString) {
  if (!StateChangeHasEnded.IsEmpty()) StateChangeHasEnded.Invoke(stateString);
}

void UiDataStorageNodeSelector::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  // Replaced in place, so the list keeps its length and order.
  for (auto& entry : referenceList) entry = referenceMap.Remap(entry);
}

void UiDataStorageNodeSelector::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  // Every entry is reported under the same field name; a visitor can tell them apart only by node
  // or by order.
  for (const auto& entry : referenceList) visit(entry.get(), "referenceList");
}

namespace selector_detail {

void PlayAudio(UiDataStorageNode& node, const std::shared_ptr<media::AudioClipProperties>& properties) {
  // Changes the shared properties object itself, so the new blend stays in effect for every other
  // holder of it. Without properties the notification is still sent.
  if (properties) properties->spatialBlend = 0;
  media::NotificationPlayAudioClip notification(properties, nullptr, 0);
  UiManager* manager = node.Manager();
  // In an animated kind's OnStateComplete this exception leaves before any completion action has
  // run.
  if (manager == nullptr) throw NullReferenceException("Object reference not set to an instance of an object.");
  manager->Trigger(notification);
}

}  // namespace selector_detail

const std::string& UiDataStorageNodeSelectorDevice::CurrentStateString() {
  static const std::string android = "Android";
  return android;
}

const std::vector<std::string>& UiDataStorageNodeSelectorIndex::EditorIndexList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> names;
    // Limits only the list of names, not the index: an index of 40 still yields "40", which
    // StateStringList does not contain.
    for (int i = 0; i < 32; ++i) names.push_back(std::to_string(i));
    return names;
  }();
  return list;
}

const std::string& UiDataStorageNodeSelectorIndex::CurrentStateString() {
  const std::int32_t value = index.Assigned() ? index.Value() : 0;
  // The longest 32-bit value, "-2147483648", takes 11 characters, so the conversion always fits
  // and its error code is not checked.
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  // Kept in a member so that a polling widget reads it without allocating.
  text_.assign(buffer, end);
  // The next call overwrites this text, so a caller that compares old and new states must keep a
  // copy.
  return text_;
}

void UiDataStorageNodeSelectorIndex::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeSelector::RemapReferences(referenceMap);
  index.RemapReference(referenceMap);
}

void UiDataStorageNodeSelectorIndex::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNodeSelector::ForEachNodeReference(visit);
  visit(index.ReferenceNode(), "index");
}

const std::string& UiDataStorageNodeSelectorNotch::CurrentStateString() {
  static const std::string iPhoneX = "IPhoneX";
  static const std::string none = "None";
  // Asked anew on each call, bypassing cachedStateString. The inherited CurrentState setter still
  // raises stateSetAction, but does not alter this result.
  return framework::DeviceHelper::IsIPhoneX() ? iPhoneX : none;
}

}  // namespace tv::ui
