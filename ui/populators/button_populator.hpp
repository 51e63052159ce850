// The button's populator: the event system's pointer down and click on the
// button are queued in the input phase and handed to the button node once per
// frame in the late phase, in arrival order, with
// - a hold: a press kept for the node's hold duration is held, and the click
//   that ends it then does not press;
// - the back key (by the node's back-button mode): pressed down and pressed as
//   the key goes down and up, while no other interface lies over the button's
//   centre; "back only" ignores the pointer;
// - a guard against accidental swipes: a click that moved far in a short time
//   is not a click;
// - a multi-touch cancel: a second finger during a press drops the rest of it
//   until every finger is lifted;
// - a click animation from the resource store ("Animation/animation_button_"
//   and the lower-case animation name), played on a pressed-down.
// Pointer up reaches the populator only where a panel binds OnPointerUp to the
// widget; otherwise a press released off the button keeps its hold running.
// The draggable button also reports the frame's latest drag to its node.
#pragma once

#include <map>
#include <vector>

#include "platform/anim/clip_player.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "ui/populators/interactable_populator.hpp"

namespace tv::ui::populators {

class UiButtonPopulator : public UiInteractablePopulator, public platform::IPointerDown {
  TV_REFLECTABLE(UiButtonPopulator);

 public:
  enum class ClickState : std::int32_t { PressedUp = 0, PressedDown = 1, Clicked = 2 };
  TV_NESTED_ENUM(ClickState, PressedUp, PressedDown, Clicked)

  // Where the click clips are kept: this prefix, then the lower-case animation name.
  static constexpr const char* kClickAnimationPrefix = "Animation/animation_button_";

  UiButtonPopulator();

  // May be none.
  platform::AssetRef<UiDataStorageNodeButton> buttonData;
  // Seconds; 0 never holds. The node's hold duration wins when assigned.
  float holdDownDuration = 0;
  bool multiTouchCancelsButtonInteraction = false;
  bool preventAccidentalSwipeTouch = false;
  float accidentalSwipeMaxTime = 0.25f;
  // Screen units.
  float accidentalSwipeMinDistance = 10;

  // The pointer states of this frame, and the copy being handed on.
  std::vector<ClickState> clickStates;
  std::vector<ClickState> checkClickStates;
  std::unique_ptr<FloatValue> holdDuration;
  // Scaled seconds since start; 0: no press to hold.
  float pressedTime = 0;
  float timeOnTouchDown = 0;
  bool wasHeld = false;
  bool hasBeenTouchedDown = false;
  bool cancelButtonInteractionsAfterTouchedDown = false;
  // Reused for the back key's reachability ray.
  platform::PointerEventData backButtonPointerData;

  // The clip player (found or added when a click animation is set), and the clip per animation.
  platform::Ref<platform::ClipPlayer> animationBehaviour;
  std::map<UiDataStorageNodeButton::Animation, platform::AssetRef<platform::AnimationClip>> animationMap;
  std::optional<UiDataStorageNodeButton::Animation> currentAnimation;

  UiDataStorageNode* Node() const override { return buttonData.get(); }
  UiDataStorageNodeInteractable* InteractableData() const override { return buttonData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind,
  // which leaves the binding as it was.
  void Register(UiDataStorageNode* node) override;

  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerClick(platform::PointerEventData& data) override;
  // For a panel that binds the widget's pointer-up to it.
  virtual void OnPointerUp(platform::PointerEventData& data);

  // Whether the back key may press this button now: the first thing hit at
  // its screen centre hands a pointer-down to this object.
  bool IsReachable();

 protected:
  bool Setup() override;
  void Initialise() override;
  void Feedback() override;
  // Also drops the frame's queue: a later enable must not hand on stale presses.
  void OnDisable() override;

 private:
  void HandOn(ClickState state, platform::PointerEventData* data);
  void LoadClickAnimations();
  void PlayClickAnimation();

  std::vector<platform::RaycastResult> raycastResults_;
};

// A button that also reports the frame's latest drag over it.
class UiButtonDraggablePopulator : public UiButtonPopulator, public platform::IDrag {
  TV_REFLECTABLE(UiButtonDraggablePopulator);

 public:
  UiButtonDraggablePopulator() = default;

  std::optional<platform::PointerEventData> dragData;
  bool wasDragged = false;

  // InvalidCastException for a node that is not a draggable button.
  void Register(UiDataStorageNode* node) override;
  void OnDrag(platform::PointerEventData& data) override;

 protected:
  bool Setup() override;
  // InvalidCastException when the bound node is a plain button.
  void Refresh() override;
};

}  // namespace tv::ui::populators
