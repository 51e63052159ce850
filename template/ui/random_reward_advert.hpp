// The floating random-reward button: it flies in from the corner of its parent
// area farthest from the pointer, wanders between five random points with a
// pause at each, and flies out again when hidden. A selector populator shows
// it while its selector is in one state and hides it otherwise:
//
//   button:   UiIdleRandomRewardAdvertPopulator (on the button, a child of the area)
//   selector: UiSelectorPopulatorRandomAdvert { selectorData, onState = "On", randomAdvert }
//
// The path itself is RandomRewardRoute's; this populator reads and places the
// button on the screen.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/step_routine.hpp"
#include "template/ui/random_reward_route.hpp"
#include "ui/data/ui_data_storage_node.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::platform {
class Canvas;
class RectTransform;
}  // namespace tv::platform

namespace tv::tmpl {

// Binds the button; it carries no values of its own.
class UiDataStorageNodeIdleRandomRewardAdvert : public ui::UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeIdleRandomRewardAdvert);

 public:
  UiDataStorageNodeIdleRandomRewardAdvert() = default;
};

class UiIdleRandomRewardAdvertPopulator : public ui::UiPopulator {
  TV_REFLECTABLE(UiIdleRandomRewardAdvertPopulator);

 public:
  UiIdleRandomRewardAdvertPopulator() = default;

  platform::AssetRef<UiDataStorageNodeIdleRandomRewardAdvert> randomRewardAdvertData;
  float waitTimeMinimum = 2.5f;
  float waitTimeMaximum = 5.0f;
  float minimumSpeed = 0.05f;
  float maximumSpeed = 1.0f;
  float acceleration = 0.15f;
  float deceleration = 0.3f;
  float inset = 0.1f;
  float headingSmoothing = 0.2f;

  // The canvas above the button, found at creation.
  platform::Ref<platform::Canvas> canvas;
  // The flight; its settings are the fields above, taken at each trigger.
  RandomRewardRoute route;

  ui::UiDataStorageNode* Node() const override { return randomRewardAdvertData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind.
  void Register(ui::UiDataStorageNode* node) override;

  // Brings the button in: back from a start point when it is flying out,
  // else by activating its object (the enable starts the flight).
  void Show();
  // Sends the button out to a start point, where its object is deactivated.
  // Nothing while the object is inactive: it is out already. An area of no
  // size has nowhere to fly out to: the object goes at once.
  void Hide();
  bool Hiding() const { return hideRoutine_.IsRunning(); }

  // A new flight from the start point, placed there now.
  void Trigger();

  void OnCreate() override;

 protected:
  void OnEnable() override;
  bool Setup() override;
  void Refresh() override;

 private:
  platform::StepRoutine HideRoutine();
  // The parent's screen corners and the button's transform; false without them.
  bool Geometry(RandomRewardRoute::Corners& corners, platform::RectTransform*& button) const;

  platform::RoutineHandle hideRoutine_;
};

// Shows the random-reward button while the selector is in `onState`, hides it
// otherwise; only a change of state (and the first refresh) acts.
class UiSelectorPopulatorRandomAdvert : public ui::UiSelectorPopulator {
  TV_REFLECTABLE(UiSelectorPopulatorRandomAdvert);

 public:
  UiSelectorPopulatorRandomAdvert() = default;

  std::string onState;
  platform::Ref<UiIdleRandomRewardAdvertPopulator> randomAdvert;
  // The state last acted on; none before the first refresh.
  std::optional<std::string> previousState;

  // Holds nothing a trimmer could destroy.
  void Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) override;

 protected:
  void Refresh() override;
};

}  // namespace tv::tmpl
