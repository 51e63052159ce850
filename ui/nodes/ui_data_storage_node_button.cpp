/*
 * Turns press, hold and drag calls on a button node into calls to the handlers bound on it. A full
 * press first competes for the frame's single touch, then plays its sound and haptic, then runs
 * the handler lists, and falls back to a notification through the UI manager when no list is
 * bound. Down, up and held calls only run their own lists. The manager is optional throughout:
 * without one a press still reaches its handlers, but makes no sound and sends no notification.
 */
#include "ui/nodes/ui_data_storage_node_button.hpp"

#include <memory>

#include "framework/device/haptic_feedback.hpp"
#include "media/audio/audio_notifications.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_button_notification.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"

namespace tv::ui {

using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;

// TV_ABSTRACT goes with the protected constructor: only derived nodes are created. The handler
// lists of the types below are not listed as fields, because they are bound by code and not
// authored.
TV_TYPE(UiDataStorageNodeInteractable, UiDataStorageNode, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(pressEnabled)
  TV_FIELD(colour)
  TV_FIELD(material)
  TV_FIELD(textMaterial)
  TV_FIELD(disabledColour)
  TV_FIELD(disabledMaterial)
  TV_FIELD(disabledTextMaterial)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeButton, UiDataStorageNodeInteractable, "Tarvolin.UI")
  TV_FIELD(animation)
  TV_FIELD(singleTouch)
  TV_FIELD(yesAudio)
  TV_FIELD(noAudio)
  TV_FIELD(hapticMode)
  TV_FIELD(backButtonMode)
  TV_FIELD(holdDuration)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeDraggableButton, UiDataStorageNodeButton, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiDataStorageNodeAntiButton, UiDataStorageNode, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiButtonNotification, framework::BaseNotification, "Tarvolin.UI")
TV_TYPE_END

void UiDataStorageNodeInteractable::ForEachNodeReference(const Visit& visit) const {
  // The visitor is called for every listed field, even one that points at no node, so it has to
  // accept null. The field name lets it tell the references apart.
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(pressEnabled.ReferenceNode(), "pressEnabled");
  visit(colour.ReferenceNode(), "colour");
  visit(material.ReferenceNode(), "material");
  visit(textMaterial.ReferenceNode(), "textMaterial");
  visit(disabledColour.ReferenceNode(), "disabledColour");
  visit(disabledMaterial.ReferenceNode(), "disabledMaterial");
  visit(disabledTextMaterial.ReferenceNode(), "disabledTextMaterial");
}

// ---- button ---------------------------------------------------------------------------

UiDataStorageNodeButton::UiDataStorageNodeButton() { singleTouch = true; }

void UiDataStorageNodeButton::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeInteractable::ForEachNodeReference(visit);
  visit(animation.ReferenceNode(), "animation");
  // The audio fields are direct node references, so the node itself is passed and not the source
  // behind a value.
  visit(yesAudio.get(), "yesAudio");
  visit(noAudio.get(), "noAudio");
  visit(holdDuration.ReferenceNode(), "holdDuration");
}

void UiDataStorageNodeButton::OnPressedDown(platform::PointerEventData* data) {
  // The plain list runs first, and the list with data only when there is a pointer event. With
  // both bound, a pointer press calls both, while a press with null data calls just the plain one.
  if (!pressedDownAction.IsEmpty()) pressedDownAction.Invoke();
  if (data && !pressedDownActionWithData.IsEmpty()) pressedDownActionWithData.Invoke(data);
}

void UiDataStorageNodeButton::OnPressedUp(platform::PointerEventData* data) {
  if (!pressedUpAction.IsEmpty()) pressedUpAction.Invoke();
  if (data && !pressedUpActionWithData.IsEmpty()) pressedUpActionWithData.Invoke(data);
}

void UiDataStorageNodeButton::OnHeld() {
  if (!heldAction.IsEmpty()) heldAction.Invoke();
}

void UiDataStorageNodeButton::OnPressed(platform::PointerEventData* data) {
  // This comes before sound, haptic and handlers, so a press that loses the frame's touch has no
  // effect at all. A button with singleTouch off never asks the manager.
  if (singleTouch && !AcquireSingleTouch()) return;
  UiManager* manager = Manager();
  if (UiDataStorageNodeAudioClip* clip = yesAudio.get(); clip && manager) {
    // The blend is written to the clip node itself and stays there. The notification then gets its
    // own copy of the properties, so later edits to the node do not reach a sound already
    // requested.
    clip->audioClipProperties.spatialBlend = 0;
    auto properties = std::make_shared<media::AudioClipProperties>(clip->audioClipProperties);
    manager->Trigger(media::NotificationPlayAudioClip(properties, nullptr, 0));
  }
  // Runs for each press that got past the touch check, whether or not a handler is bound.
  TriggerHaptic();
  bool handled = false;
  if (!pressedAction.IsEmpty()) {
    handled = true;
    pressedAction.Invoke();
  }
  if (!pressedActionShared.IsEmpty()) {
    handled = true;
    pressedActionShared.Invoke(this);
  }
  if (!pressedActionWithData.IsEmpty()) {
    // Unlike the down and up lists, this one is called even when data is null, so its handlers
    // must check the pointer. Being bound counts as handling the press, hence the return before
    // the notification.
    pressedActionWithData.Invoke(data);
    return;
  }
  // Reached with handled false only if all three pressed lists were empty when tested; a single
  // shared handler is enough to suppress the notification.
  if (!handled && manager) manager->Trigger(UiButtonNotification(this));
}

void UiDataStorageNodeButton::ClearPressedActionList() {
  pressedAction.Clear();
  pressedActionShared.Clear();
  pressedActionWithData.Clear();
}

void UiDataStorageNodeButton::ClearHeldActionList() { heldAction.Clear(); }
// Handlers that take pointer data stay bound here and in the next method; ClearAllActions removes
// those too.
void UiDataStorageNodeButton::ClearPressedDownActionList() { pressedDownAction.Clear(); }
void UiDataStorageNodeButton::ClearPressedUpActionList() { pressedUpAction.Clear(); }

void UiDataStorageNodeButton::ClearAllActions() {
  // Each list is cleared by name, so a list added to this class needs its own line here.
  pressedAction.Clear();
  pressedActionShared.Clear();
  pressedDownAction.Clear();
  pressedUpAction.Clear();
  heldAction.Clear();
  pressedActionWithData.Clear();
  pressedUpActionWithData.Clear();
  pressedDownActionWithData.Clear();
}

bool UiDataStorageNodeButton::UseClickAnimation() const {
  // Unassigned and None both mean no animation; the value is read only once it is known to be
  // assigned.
  return animation.Assigned() && animation.Value() != Animation::None;
}

// A node outside any initialised panel has no frame to compete in.
bool UiDataStorageNodeButton::AcquireSingleTouch() const {
  UiManager* manager = Manager();
  return manager == nullptr || manager->AcquireSingleTouch();
}

void UiDataStorageNodeButton::TriggerHaptic() const {
  using framework::HapticFeedback;
  switch (hapticMode) {
    case HapticMode::Selection: HapticFeedback::SelectionVibrate(); break;
    case HapticMode::LightImpact: HapticFeedback::ImpactVibrate(HapticFeedback::ImpactStyle::Light); break;
    case HapticMode::MediumImpact: HapticFeedback::ImpactVibrate(HapticFeedback::ImpactStyle::Medium); break;
    case HapticMode::HeavyImpact: HapticFeedback::ImpactVibrate(HapticFeedback::ImpactStyle::Heavy); break;
    case HapticMode::SuccessNotification:
      HapticFeedback::NotificationVibrate(HapticFeedback::NotificationType::Success);
      break;
    case HapticMode::WarningNotification:
      HapticFeedback::NotificationVibrate(HapticFeedback::NotificationType::Warning);
      break;
    case HapticMode::ErrorNotification:
      HapticFeedback::NotificationVibrate(HapticFeedback::NotificationType::Error);
      break;
    case HapticMode::None: break;
    default: break;  // an authored number outside the modes feels nothing
  }
}

// ---- draggable and anti-button ---------------------------------------------------------

void UiDataStorageNodeDraggableButton::OnDrag(platform::PointerEventData* data) {
  if (!dragAction.IsEmpty()) dragAction.Invoke(data);
}

void UiDataStorageNodeAntiButton::OnPressedDown() {
  if (!pressedDownAction.IsEmpty()) pressedDownAction.Invoke();
}

void UiDataStorageNodeAntiButton::OnPressedUp() {
  if (!pressedUpAction.IsEmpty()) pressedUpAction.Invoke();
}

void UiDataStorageNodeAntiButton::ClearPressedDownActionList() { pressedDownAction.Clear(); }
void UiDataStorageNodeAntiButton::ClearPressedUpActionList() { pressedUpAction.Clear(); }

void UiDataStorageNodeAntiButton::ClearAllActions() {
  pressedDownAction.Clear();
  pressedUpAction.Clear();
}

}  // namespace tv::ui
