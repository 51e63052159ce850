// The data side of pressable widgets. A widget's populator calls the press
// hooks; game code binds handler lists on the node. Interactable nodes only
// carry how the widget looks with pressing enabled or disabled.
#pragma once

#include <cstdint>

#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/event_system.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

class UiDataStorageNodeAudioClip;

class UiDataStorageNodeInteractable : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeInteractable);

 public:
  BooleanValue pressEnabled;
  ColourValue colour;
  MaterialValue material;
  MaterialValue textMaterial;
  ColourValue disabledColour;
  MaterialValue disabledMaterial;
  MaterialValue disabledTextMaterial;

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 protected:
  UiDataStorageNodeInteractable() = default;
};

class UiDataStorageNodeButton : public UiDataStorageNodeInteractable {
  TV_REFLECTABLE(UiDataStorageNodeButton);

 public:
  using Animation = ButtonAnimation;
  using AnimationValue = ButtonAnimationEnumerationValue;
  enum class BackButtonMode : std::int32_t { None = 0, Back = 1, BackOnly = 2 };
  TV_NESTED_ENUM(BackButtonMode, None, Back, BackOnly)
  enum class HapticMode : std::int32_t {
    None = 0,
    Selection = 1,
    LightImpact = 2,
    MediumImpact = 3,
    HeavyImpact = 4,
    SuccessNotification = 5,
    WarningNotification = 6,
    ErrorNotification = 7
  };
  TV_NESTED_ENUM(HapticMode, None, Selection, LightImpact, MediumImpact, HeavyImpact, SuccessNotification,
                 WarningNotification, ErrorNotification)

  UiDataStorageNodeButton();

  AnimationValue animation;
  bool singleTouch = true;
  platform::Ref<UiDataStorageNodeAudioClip> yesAudio;
  // Authored for widgets; no operation of the node plays it.
  platform::Ref<UiDataStorageNodeAudioClip> noAudio;
  HapticMode hapticMode = HapticMode::None;
  BackButtonMode backButtonMode = BackButtonMode::None;
  FloatValue holdDuration;

  // Pointer data is absent for back-key presses and presses from spawned templates.
  platform::Event<> pressedAction;
  platform::Event<UiDataStorageNodeButton*> pressedActionShared;
  platform::Event<> pressedDownAction;
  platform::Event<> pressedUpAction;
  platform::Event<> heldAction;
  platform::Event<platform::PointerEventData*> pressedActionWithData;
  platform::Event<platform::PointerEventData*> pressedUpActionWithData;
  platform::Event<platform::PointerEventData*> pressedDownActionWithData;

  virtual void OnPressedDown(platform::PointerEventData* data);
  virtual void OnPressedUp(platform::PointerEventData* data);
  virtual void OnHeld();
  virtual void OnPressed(platform::PointerEventData* data);

  void ClearPressedActionList();
  void ClearHeldActionList();
  void ClearPressedDownActionList();
  void ClearPressedUpActionList();
  void ClearAllActions();

  bool UseClickAnimation() const;
  // The UI manager's single touch of this frame; false without a manager.
  bool AcquireSingleTouch() const;
  void TriggerHaptic() const;

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeDraggableButton : public UiDataStorageNodeButton {
  TV_REFLECTABLE(UiDataStorageNodeDraggableButton);

 public:
  UiDataStorageNodeDraggableButton() = default;

  platform::Event<platform::PointerEventData*> dragAction;

  virtual void OnDrag(platform::PointerEventData* data);
};

// Presses that go down or come up outside its widget.
class UiDataStorageNodeAntiButton : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeAntiButton);

 public:
  UiDataStorageNodeAntiButton() = default;

  platform::Event<> pressedDownAction;
  platform::Event<> pressedUpAction;

  virtual void OnPressedDown();
  virtual void OnPressedUp();

  void ClearPressedDownActionList();
  void ClearPressedUpActionList();
  void ClearAllActions();
};

}  // namespace tv::ui
