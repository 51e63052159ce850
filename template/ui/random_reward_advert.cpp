/*
 * Joins a route to a button on the screen: Refresh reads the button's position, has the route step
 * it and writes the result back, while enabling or Show starts a flight and Hide turns it
 * outwards. The route keeps target, heading and speed; the position itself lives in the rectangle.
 * Hiding is split in two: Refresh does the moving, and a routine watches for the arrival and
 * deactivates the object. The selector populator turns changes of state into Show and Hide calls.
 */
#include "template/ui/random_reward_advert.hpp"

#include "framework/device/time_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/input/rect_transform_extensions.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::tmpl {

TV_TYPE(UiDataStorageNodeIdleRandomRewardAdvert, ui::UiDataStorageNode, "Tarvolin.Template")
TV_TYPE_END

TV_TYPE(UiIdleRandomRewardAdvertPopulator, ui::UiPopulator, "Tarvolin.Template")
  TV_FIELD(randomRewardAdvertData)
  TV_FIELD(waitTimeMinimum)
  TV_FIELD(waitTimeMaximum)
  TV_FIELD(minimumSpeed)
  TV_FIELD(maximumSpeed)
  TV_FIELD(acceleration)
  TV_FIELD(deceleration)
  TV_FIELD(inset)
  TV_FIELD(headingSmoothing)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorRandomAdvert, ui::UiSelectorPopulator, "Tarvolin.Template")
  TV_FIELD(onState)
  TV_FIELD(randomAdvert)
TV_TYPE_END

using platform::Vector2;
using Alignment = ui::RectTransformExtensions::Alignment;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};

Vector2 PointerNow() { return platform::Engine::Current().Input().pointerPosition(); }

}  // namespace

// ---- the button ----------------------------------------------------------------------

void UiIdleRandomRewardAdvertPopulator::Register(ui::UiDataStorageNode* node) {
  randomRewardAdvertData = ui::BindNode<UiDataStorageNodeIdleRandomRewardAdvert>(node);
}

void UiIdleRandomRewardAdvertPopulator::OnCreate() {
  ui::UiPopulator::OnCreate();
  // The button is authored hidden as a rule: look through inactive parents too.
  canvas = platform::Ref<platform::Canvas>(GetComponentInParent<platform::Canvas>(true));
}

// Geometry serves as a test here and its results are dropped: Trigger and Hide measure the area
// afresh, as it may have moved or changed size since.
bool UiIdleRandomRewardAdvertPopulator::Setup() {
  RandomRewardRoute::Corners corners;
  platform::RectTransform* button = nullptr;
  return randomRewardAdvertData && Geometry(corners, button);
}

bool UiIdleRandomRewardAdvertPopulator::Geometry(RandomRewardRoute::Corners& corners,
                                                 platform::RectTransform*& button) const {
  button = GetComponent<platform::RectTransform>();
  if (button == nullptr) return false;
  // By now `button` is already set, so a false answer does not mean it is null.
  const auto* area = dynamic_cast<const platform::RectTransform*>(button->parent());
  if (area == nullptr) return false;
  corners = ui::RectTransformExtensions::GetScreenCorners(*area, canvas.get());
  return true;
}

void UiIdleRandomRewardAdvertPopulator::OnEnable() {
  // Every appearance starts a new flight, the first one included.
  if (randomRewardAdvertData) Trigger();
  // Comes after Trigger, so the button already stands at its start point when the base class does
  // its own enabling.
  ui::UiPopulator::OnEnable();
}

void UiIdleRandomRewardAdvertPopulator::Trigger() {
  RandomRewardRoute::Corners corners;
  platform::RectTransform* button = nullptr;
  if (!Geometry(corners, button)) return;
  // Filled by position: the order must be that of the members of Settings. As they are all floats,
  // two swapped values would still compile.
  route.settings = {waitTimeMinimum, waitTimeMaximum, minimumSpeed, maximumSpeed,
                    acceleration,    deceleration,    inset,        headingSmoothing};
  const Vector2 start = route.Trigger(corners, PointerNow(), platform::Engine::Current().Random());
  // Placed at once, because Refresh steps from wherever the rectangle is; without this the flight
  // would begin at the old position.
  ui::RectTransformExtensions::SetScreenPosition(*button, canvas.get(), start, Alignment::Centre);
}

void UiIdleRandomRewardAdvertPopulator::Refresh() {
  auto* button = GetComponent<platform::RectTransform>();
  if (button == nullptr) return;
  ui::UiManager* manager = randomRewardAdvertData ? randomRewardAdvertData->Manager() : nullptr;
  // A node outside any panel moves on the frame time the UI manager would use.
  const float dt = manager ? manager->DeltaTime() : framework::TimeHelper::CappedUnscaledDeltaTime();
  // Read at the centre because it is written back with Alignment::Centre; two different reference
  // points would shift the button at each step.
  const Vector2 position = ui::RectTransformExtensions::GetScreenPosition(*button, canvas.get(), kCentre);
  const Vector2 next = route.Step(position, dt, platform::Engine::Current().Random());
  // A pause leaves the rectangle alone: no layout change while the button rests.
  if (next.x != position.x || next.y != position.y) {
    ui::RectTransformExtensions::SetScreenPosition(*button, canvas.get(), next, Alignment::Centre);
  }
}

void UiIdleRandomRewardAdvertPopulator::Show() {
  if (Hiding()) {
    // The object is still active during a hiding flight, so activating it would start nothing and
    // Trigger is called directly. The routine has to stop first: it waits for a pause, and would
    // take the new flight's first one for the arrival and deactivate the button.
    StopRoutine(hideRoutine_);
    Trigger();
    return;
  }
  sceneObject().SetActive(true);
}

void UiIdleRandomRewardAdvertPopulator::Hide() {
  // An inactive button is out already, and could run no routine.
  if (!sceneObject().IsActiveInHierarchy()) return;
  RandomRewardRoute::Corners corners;
  platform::RectTransform* button = nullptr;
  // Without an area of some size there is nowhere to fly out to.
  if (!Geometry(corners, button) || !(RandomRewardRoute::ScaleOf(corners) > 0)) {
    sceneObject().SetActive(false);
    return;
  }
  // A second Hide starts over, aiming at the corner farthest from the pointer as it is now.
  if (Hiding()) StopRoutine(hideRoutine_);
  route.settings = {waitTimeMinimum, waitTimeMaximum, minimumSpeed, maximumSpeed,
                    acceleration,    deceleration,    inset,        headingSmoothing};
  // Must come before the routine starts: it clears a pause in progress, which the routine would
  // otherwise read as an arrival. The button is not placed anew but flies out from where it is.
  route.Hide(corners, PointerNow());
  hideRoutine_ = StartRoutine(HideRoutine());
}

platform::StepRoutine UiIdleRandomRewardAdvertPopulator::HideRoutine() {
  // The refresh that reaches the start point pauses there: that is the arrival.
  while (!route.Waiting()) co_yield platform::NextFrame{};
  sceneObject().SetActive(false);
}

// ---- the selector --------------------------------------------------------------------

void UiSelectorPopulatorRandomAdvert::Dereference(const SceneObjectSet&, const ComponentSet&) {}

void UiSelectorPopulatorRandomAdvert::Refresh() {
  const std::string& state = selectorData->CurrentStateString();
  // With onState "On", refreshes that read On, On, Off give Show, nothing, Hide.
  if (previousState && *previousState == state) return;
  previousState = state;
  UiIdleRandomRewardAdvertPopulator* button = randomAdvert.get();
  if (button == nullptr) return;
  if (state == onState) {
    button->Show();
  } else {
    button->Hide();
  }
}

}  // namespace tv::tmpl
