/*
 * Queues pointer events as they arrive and turns them into calls on the bound node once per frame.
 * The pointer handlers append to clickStates and keep the newest event data; Feedback then tries
 * the back key, hands the queued states on through HandOn, checks for a hold and empties the
 * queue. pressedTime and wasHeld link a press to its later hold and click, while the two touch
 * flags carry a multi-touch cancel from Feedback into the handlers of later frames.
 */
#include "ui/populators/button_populator.hpp"

#include <cctype>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/input/rect_transform_extensions.hpp"

namespace tv::ui::populators {

TV_TYPE(UiButtonPopulator, UiInteractablePopulator, "Tarvolin.UI")
  TV_FIELD(buttonData)
  TV_FIELD(holdDownDuration)
  TV_FIELD(multiTouchCancelsButtonInteraction)
  TV_FIELD(preventAccidentalSwipeTouch)
  TV_FIELD(accidentalSwipeMaxTime)
  TV_FIELD(accidentalSwipeMinDistance)
  TV_FIELD(animationBehaviour, TV_PRIVATE)
TV_TYPE_END

TV_TYPE(UiButtonDraggablePopulator, UiButtonPopulator, "Tarvolin.UI")
TV_TYPE_END

namespace {

using Animation = UiDataStorageNodeButton::Animation;
using BackButtonMode = UiDataStorageNodeButton::BackButtonMode;

float Now() { return platform::Time::TimeSinceStart(); }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

UiButtonPopulator::UiButtonPopulator() {
  // A frame rarely brings more than a press and its click; these never grow then.
  clickStates.reserve(4);
  checkClickStates.reserve(4);
}

void UiButtonPopulator::Register(UiDataStorageNode* node) { buttonData = BindNode<UiDataStorageNodeButton>(node); }

// ---- the input phase ------------------------------------------------------------------

void UiButtonPopulator::OnPointerDown(platform::PointerEventData& data) {
  clickStates.push_back(ClickState::PressedDown);
  pointerData = data;
  hasBeenTouchedDown = true;
  cancelButtonInteractionsAfterTouchedDown = false;
  // The swipe guard measures from this moment, whereas the hold counts from pressedTime, which
  // HandOn sets when the press is handed on.
  timeOnTouchDown = Now();
}

void UiButtonPopulator::OnPointerClick(platform::PointerEventData& data) {
  if (cancelButtonInteractionsAfterTouchedDown) return;
  // Both limits must be broken, and both comparisons are strict. With the default limits, a click
  // 0.1 s after the touch and 30 units away is dropped, while the same distance covered in 0.4 s
  // still counts, as does a fast click that moved 10 units or less.
  if (preventAccidentalSwipeTouch && Now() - timeOnTouchDown < accidentalSwipeMaxTime &&
      platform::Vector2::Distance(data.position, data.pressPosition) > accidentalSwipeMinDistance) {
    return;  // a quick swipe over the button, not a click
  }
  clickStates.push_back(ClickState::Clicked);
  pointerData = data;
}

void UiButtonPopulator::OnPointerUp(platform::PointerEventData& data) {
  if (cancelButtonInteractionsAfterTouchedDown) return;
  clickStates.push_back(ClickState::PressedUp);
  pointerData = data;
}

void UiButtonPopulator::OnDisable() {
  UiInteractablePopulator::OnDisable();
  clickStates.clear();
  checkClickStates.clear();
}

// ---- set-up ---------------------------------------------------------------------------

bool UiButtonPopulator::Setup() {
  if (!UiInteractablePopulator::Setup()) return false;
  if (buttonData && buttonData->UseClickAnimation()) LoadClickAnimations();
  return true;
}

void UiButtonPopulator::Initialise() {
  UiInteractablePopulator::Initialise();
  holdDuration = std::make_unique<FloatValue>(buttonData->holdDuration, holdDownDuration);
  backButtonPointerData = platform::PointerEventData();
  backButtonPointerData.eventSystem = platform::EventSystem::current();
}

void UiButtonPopulator::LoadClickAnimations() {
  if (!animationBehaviour) {
    // An object carries one clip player: one already there plays the clicks too.
    platform::ClipPlayer* player = GetComponent<platform::ClipPlayer>();
    if (player == nullptr) {
      player = sceneObject().AddComponent<platform::ClipPlayer>();
      player->playAutomatically = false;
    }
    animationBehaviour = platform::Ref<platform::ClipPlayer>(player);
  }
  platform::Resources& resources = platform::Engine::Current().GetResources();
  // Every animation is looked up at once, so the node can switch animation later without a load. A
  // name with no clip is stored as an empty reference, which PlayClickAnimation treats as nothing
  // to play; the last clip found stays as the player's current one.
  for (Animation animation : platform::EnumValues<Animation>()) {
    platform::AssetRef<platform::AnimationClip> clip =
        resources.Load<platform::AnimationClip>(kClickAnimationPrefix + Lower(platform::EnumToString(animation)));
    if (clip) animationBehaviour->set_clip(clip);
    animationMap[animation] = clip;
  }
}

void UiButtonPopulator::PlayClickAnimation() {
  // A click animation set after set-up finds its clips now.
  if (!animationBehaviour) LoadClickAnimations();
  platform::ClipPlayer& player = *animationBehaviour;
  if (!buttonData->animation.Assigned()) {
    currentAnimation.reset();
    player.Stop();
    return;
  }
  const Animation animation = buttonData->animation.Value();
  currentAnimation = animation;
  const auto found = animationMap.find(animation);
  platform::AnimationClip* clip = found != animationMap.end() ? found->second.get() : nullptr;
  if (player.isPlaying()) {
    // Back to the rest pose before the next click starts.
    if (platform::AnimationClip* playing = player.clip().get()) {
      if (platform::AnimationState* state = player.GetState(playing->name())) state->set_time(0);
    }
    // Stopping alone could leave the object in a half-played pose: the time is set to 0, Sample
    // applies that pose, and then Stop ends playback.
    player.Sample();
    player.Stop();
  }
  if (clip == nullptr) {
    player.Stop();
    return;
  }
  player.AddClip(found->second, clip->name());
  player.set_clip(found->second);
  player.Play(clip->name());
}

// ---- the late phase -------------------------------------------------------------------

bool UiButtonPopulator::IsReachable() {
  platform::EventSystem* events = platform::EventSystem::current();
  auto* rect = GetComponent<platform::RectTransform>();
  if (events == nullptr || rect == nullptr) return false;
  const platform::Rect screen = RectTransformExtensions::GetScreenRectangle(*rect, GetComponentInParent<platform::Canvas>());
  backButtonPointerData = platform::PointerEventData();
  backButtonPointerData.eventSystem = events;
  backButtonPointerData.position = screen.center();
  events->RaycastAll(backButtonPointerData, raycastResults_);
  // Just the front hit is looked at, so another object lying over the centre blocks the back key
  // even when the button is further down the list.
  if (raycastResults_.empty()) return false;
  // Found, not sent: a pointer-down sent here would leave the toolkit button
  // looking pressed with no release to follow.
  platform::SceneObject* handler =
      platform::PointerDispatch::GetEventHandler<platform::IPointerDown>(raycastResults_.front().object());
  return handler == &sceneObject();
}

void UiButtonPopulator::HandOn(ClickState state, platform::PointerEventData* data) {
  UiDataStorageNodeButton& node = *buttonData;
  switch (state) {
    case ClickState::PressedUp:
      node.OnPressedUp(data);
      // Ends the hold timing but leaves wasHeld alone, because the click of the same press may
      // follow the release and still has to see it.
      pressedTime = 0;
      return;
    case ClickState::PressedDown:
      node.OnPressedDown(data);
      if (buttonData && buttonData->UseClickAnimation()) PlayClickAnimation();
      wasHeld = false;
      pressedTime = Now();
      return;
    case ClickState::Clicked:
      // With a hold of 0.5 s, a press handed on at 10.0 is reported held at 10.5; a click at 10.8
      // then finds wasHeld true and just clears the timer. The flag stays set until the next
      // press.
      if (!wasHeld) node.OnPressed(data);
      pressedTime = 0;
      return;
  }
  throw ArgumentOutOfRangeException("We do not know how to handle the passed element: " +
                                    std::to_string(static_cast<std::int32_t>(state)));
}

void UiButtonPopulator::Feedback() {
  // Handlers may destroy this component (a press that closes its panel): from
  // then on nothing more is handed on.
  const platform::Ref<platform::Object> self(this);
  if (ButtonInteractable() && buttonData) {
    bool backHandled = false;
    bool skipPointer = false;
    const BackButtonMode mode = buttonData->backButtonMode;
    if (mode != BackButtonMode::None) {
      const platform::InputSim& input = platform::Engine::Current().Input();
      int reachable = -1;  // not yet asked this frame
      // Casts the ray at most once per frame, and only after a back key event: 0 is blocked, 1 is
      // reachable. A key down and key up in the same frame share the answer.
      auto Reachable = [&] {
        if (reachable < 0) reachable = IsReachable() ? 1 : 0;
        return reachable == 1;
      };
      if (input.GetKeyDown(platform::Key::Back) && Reachable()) {
        buttonData->OnPressedDown(nullptr);
        backHandled = true;
      }
      if (self && buttonData && input.GetKeyUp(platform::Key::Back) && Reachable()) {
        buttonData->OnPressedUp(nullptr);
        if (self && buttonData) buttonData->OnPressed(nullptr);
        backHandled = true;
      }
      // A handled back key takes the whole frame: pointer states queued with it are dropped below,
      // and a hold that is due waits until the next frame.
      skipPointer = backHandled;
    }
    if (!skipPointer && self && buttonData && mode != BackButtonMode::BackOnly) {
      checkClickStates = clickStates;
      // Every state of the frame gets the same event data, the latest stored: when a press and its
      // click arrive together, the pressed-down handler sees the click's data.
      platform::PointerEventData* data = pointerData ? &*pointerData : nullptr;
      try {
        for (ClickState state : checkClickStates) {
          if (!self || !buttonData) break;
          HandOn(state, data);
        }
      } catch (...) {
        // A state it cannot hand on must not stay queued and fail every later frame too.
        if (self) {
          pointerData.reset();
          clickStates.clear();
          checkClickStates.clear();
        }
        throw;
      }
    }
    // Checked after the queue, so a release or click handed on in this frame has already zeroed
    // pressedTime and cannot be reported as held. Zeroing it after OnHeld keeps a long press from
    // being reported again every frame.
    if (!skipPointer && self && buttonData && pressedTime > 0) {
      const float hold = holdDuration->Value();
      if (hold > 0 && Now() - pressedTime >= hold) {
        buttonData->OnHeld();
        wasHeld = true;
        pressedTime = 0;
      }
    }
  }
  if (!self) return;
  // Whatever this frame queued is used or dropped now.
  pointerData.reset();
  clickStates.clear();
  checkClickStates.clear();

  const platform::InputSim& input = platform::Engine::Current().Input();
  if (multiTouchCancelsButtonInteraction) {
    if (!hasBeenTouchedDown) return;
    if (!cancelButtonInteractionsAfterTouchedDown && input.touchCount() >= 2) {
      cancelButtonInteractionsAfterTouchedDown = true;
    }
  }
  // Waiting for zero touches means that going from two fingers to one keeps the cancel. As this
  // runs after the frame's pointer events, a click that comes with the last finger lifting is
  // still dropped.
  if (hasBeenTouchedDown && input.touchCount() == 0) {
    hasBeenTouchedDown = false;
    cancelButtonInteractionsAfterTouchedDown = false;
  }
}

// ---- draggable ------------------------------------------------------------------------

void UiButtonDraggablePopulator::Register(UiDataStorageNode* node) {
  // Checked before the base binds, so a wrong node leaves the old binding intact; null passes
  // through to clear it.
  if (node != nullptr && dynamic_cast<UiDataStorageNodeDraggableButton*>(node) == nullptr) {
    throw InvalidCastException("Specified cast is not valid.");
  }
  UiButtonPopulator::Register(node);
}

bool UiButtonDraggablePopulator::Setup() {
  if (!UiButtonPopulator::Setup()) return false;
  wasDragged = false;
  return true;
}

void UiButtonDraggablePopulator::OnDrag(platform::PointerEventData& data) {
  dragData = data;
  wasDragged = true;
}

void UiButtonDraggablePopulator::Refresh() {
  UiButtonPopulator::Refresh();
  if (ButtonInteractable() && wasDragged && buttonData) {
    auto* draggable = dynamic_cast<UiDataStorageNodeDraggableButton*>(buttonData.get());
    if (draggable == nullptr) {
      wasDragged = false;
      dragData.reset();
      throw InvalidCastException("Specified cast is not valid.");
    }
    // Copied out and cleared before the call, so the handler gets data that stays valid even if it
    // destroys this component, and the drag is not reported twice.
    platform::PointerEventData drag = *dragData;
    wasDragged = false;
    dragData.reset();
    draggable->OnDrag(&drag);
    return;
  }
  wasDragged = false;
  dragData.reset();
}

}  // namespace tv::ui::populators
