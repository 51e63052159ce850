// Selector populators that play animations per state of a selector node, and
// report the transitions back through the node's events:
//
//   UiSelectorPopulatorAnimation      a legacy clip per state (or the single-clip populator)
//   UiSelectorPopulatorAnimator       several states at once as bool parameters of
//                                     animation controllers; "A|B" sets both
//   UiSelectorPopulatorBoolAnimator   a list of bool parameters set on entering a state
//   SelectorAnimator                  beside a controller: hands its transition-end
//                                     events to the animator populator that uses it
//
// The animator populator reports a change as started with the changed names
// joined by "|" and as ended once each of them came back through Trigger:
//
//   node->StateChangeHasStarted += ...;   // "B" after "A" -> "A|B"
//   populator->Trigger(event);            // event.stringParameter "B": "B" ended
//
// A record naming a parameter its controller lacks is skipped, with one
// warning for the populator's life. All are polled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/engine/object.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/populators/animate_populators.hpp"
#include "ui/populators/selector_populators.hpp"

namespace tv::ui::populators {

class UiSelectorPopulatorAnimator;

// ---- legacy clips --------------------------------------------------------------------

class UiSelectorPopulatorAnimation : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorAnimation);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    platform::AssetRef<platform::AnimationClip> animation;
  };

  UiSelectorPopulatorAnimation() = default;
  ~UiSelectorPopulatorAnimation() override;

  // Either; the clip player is used when both are set.
  platform::Ref<platform::ClipPlayer> animationObject;
  platform::Ref<UiAnimatePopulatorSingleClip> animateSingleClip;
  std::vector<State> stateList;
  // False: the first state found is reported but its clip is not played.
  bool animateAtStartup = true;
  // The clip player plays the current record's clip.
  bool playing = false;

  // The record of the state last entered; none before one matched.
  const State* currentState() const;

 protected:
  // Needs either widget; then hands every record's clip to it.
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void Enter(std::int32_t index, bool skip);
  void OnSingleClipStateChanged(bool inconsequential);
  void StopWaitingForSingleClip();

  std::int32_t current_ = -1;
  // The record whose clip the player plays (its completion is reported under its name).
  std::int32_t playingRecord_ = -1;
  // The single-clip node listened to for the end of the state's clip.
  platform::AssetRef<UiDataStorageNodeAnimate> waitingNode_;
};

// ---- controller bools per state ------------------------------------------------------

// Beside a state-machine animation controller whose transitions end with an
// animation event naming the state; hands that event to its owner.
class SelectorAnimator : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(SelectorAnimator);

 public:
  SelectorAnimator() = default;
  ~SelectorAnimator() override;

  platform::Ref<platform::Animator> animator;
  // The populator that uses this controller.
  platform::Ref<UiSelectorPopulatorAnimator> owner;

  platform::Animator* Animator() const { return animator.get(); }
  void Initialise(UiSelectorPopulatorAnimator* populator);
  // Forwards to the owner's Trigger; nothing without an owner.
  void Trigger(const platform::AnimationEvent& animationEvent);
};

class UiSelectorPopulatorAnimator : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorAnimator);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    // Optional: a controller of the state's own.
    platform::Ref<SelectorAnimator> selectorAnimator;
    // Set at set-up.
    platform::Ref<UiSelectorPopulatorAnimator> owner;
    // The selector animator's controller when both are set, else the owner's default.
    platform::Animator* Animator() const;

    // Run time: the parameter's name hash, and whether its absence was reported.
    std::int32_t parameterHash = 0;
    bool missingReported = false;
  };

  UiSelectorPopulatorAnimator() = default;
  ~UiSelectorPopulatorAnimator() override;

  platform::Ref<platform::Animator> defaultAnimator;
  std::vector<State> stateList;

  // The state string last shown; none before the first refresh.
  std::optional<std::string> previousState;
  // Name -> index of its record in stateList (a later record of the same name wins).
  std::vector<std::pair<std::string, std::int32_t>> stateMap;
  // In the order they were met: the names shown, those whose transitions are
  // awaited, and those of the change last started.
  std::vector<std::string> previousStateSet;
  std::vector<std::string> waitingStateSet;
  std::vector<std::string> previousWaitingStateSet;

  // A transition has ended: the event's string parameter names its state.
  // The change ends when the last awaited name has come; others are ignored.
  void Trigger(const platform::AnimationEvent& animationEvent);

 protected:
  // Builds the map of states.
  bool Setup() override;
  void Refresh() override;

 private:
  State* Find(std::string_view name);
  // The record's bool on its controller; skipped (reported once) when the controller lacks it.
  void Apply(State& record, bool value);

  std::vector<std::string> current_;
  std::vector<std::string> on_;
  std::vector<std::string> off_;
};

// ---- bool lists per state ------------------------------------------------------------

class UiSelectorPopulatorBoolAnimator : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorBoolAnimator);

 public:
  struct AnimationTrigger {
    TV_REFLECTABLE(AnimationTrigger);

   public:
    std::string parameter;
    bool parameterState = false;
    // Run time: its absence from the controller was reported.
    bool missingReported = false;
  };
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    std::vector<AnimationTrigger> animatorTriggers;
  };

  UiSelectorPopulatorBoolAnimator() = default;
  ~UiSelectorPopulatorBoolAnimator() override;

  platform::Ref<platform::Animator> animator;
  std::vector<State> stateList;

  // The record of the state last entered; none while the state matches none.
  const State* currentState() const;

 protected:
  void Refresh() override;

 private:
  std::int32_t current_ = -1;
};

}  // namespace tv::ui::populators
