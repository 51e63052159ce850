/*
 * Polls a selector node's state string and turns a change of it into clip playback or animator
 * bools, then reports the transition back to the node. Refresh drives all three populators and
 * compares the string with what was entered or shown last. Records are remembered by their index
 * in stateList, and the clip and bool-list populators look theirs up again after reporting a
 * start, because a handler may change the list. Ends come by other routes: the clip player is
 * polled, the single-clip node raises an event, and SelectorAnimator passes animation events on to
 * Trigger.
 */
#include "ui/populators/selector_animation_populators.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/delegate.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::ui::populators {

// The lists here name the authored fields. Run-time ones such as playingRecord_, parameterHash and
// waitingStateSet are left out, as Setup, Refresh and Enter fill them.
TV_TYPE(UiSelectorPopulatorAnimation::State, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiSelectorPopulatorAnimation))
  TV_FIELD(state)
  TV_FIELD(animation)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorAnimation, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(animationObject)
  TV_FIELD(animateSingleClip)
  TV_FIELD(stateList)
  TV_FIELD(animateAtStartup)
TV_TYPE_END

TV_TYPE(SelectorAnimator, framework::FrameworkBehaviour, "Tarvolin.UI")
  TV_FIELD(animator)
  TV_METHOD(Trigger)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorAnimator::State, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiSelectorPopulatorAnimator))
  TV_FIELD(state)
  TV_FIELD(selectorAnimator)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorAnimator, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(defaultAnimator)
  TV_FIELD(stateList)
  TV_METHOD(Trigger)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorBoolAnimator::AnimationTrigger, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiSelectorPopulatorBoolAnimator))
  TV_FIELD(parameter)
  TV_FIELD(parameterState)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorBoolAnimator::State, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiSelectorPopulatorBoolAnimator))
  TV_FIELD(state)
  TV_FIELD(animatorTriggers)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorBoolAnimator, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(animator)
  TV_FIELD(stateList)
TV_TYPE_END

namespace {

// Turns a record pointer into its index by pointer subtraction, so the record must be an element
// of this very list. Null gives -1, which At turns back into null.
template <class TRecord>
std::int32_t IndexOf(const std::vector<TRecord>& list, const TRecord* record) {
  return record != nullptr ? static_cast<std::int32_t>(record - list.data()) : -1;
}

// An index past the end gives null just as -1 does, so an index kept across frames stays harmless
// when the list has shrunk.
template <class TRecord>
const TRecord* At(const std::vector<TRecord>& list, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)] : nullptr;
}

// Whether the controller has a bool parameter of that name hash.
bool HasBool(const platform::Animator& animator, std::int32_t hash) {
  // Type and hash must both agree: a float parameter of the same name does not count, because the
  // callers go on to SetBool.
  for (const platform::AnimatorControllerParameter& p : animator.parameters()) {
    if (p.type == platform::AnimatorControllerParameterType::Bool && p.nameHash() == hash) return true;
  }
  return false;
}

void ReportMissing(const platform::Component& populator, const platform::Animator& animator, std::string_view name,
                   bool& reported) {
  // The flag belongs to the caller's record or trigger, so each missing name is warned about once
  // and not on every change of state.
  if (reported) return;
  reported = true;
  platform::Logger::Get().Log(platform::LogType::Warning,
                              std::string(populator.TypeName()) + ": the animation controller of '" +
                                  animator.sceneObject().name() + "' has no bool parameter '" + std::string(name) +
                                  "'; it is left alone.",
                              &populator);
}

// The separator goes in only once there is text before it: "C" and "A" give "C|A", a single name
// gives just itself.
std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += '|';
    text += name;
  }
  return text;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// ---- legacy clips --------------------------------------------------------------------

UiSelectorPopulatorAnimation::~UiSelectorPopulatorAnimation() { StopWaitingForSingleClip(); }

const UiSelectorPopulatorAnimation::State* UiSelectorPopulatorAnimation::currentState() const {
  return At(stateList, current_);
}

// Each clip is added under its own name, not under the state's, so two states may share one clip.
// The clip player takes precedence here just as it does in Enter; both must choose the same
// widget, or Enter would play a clip its widget was never given.
bool UiSelectorPopulatorAnimation::Setup() {
  if (!UiSelectorPopulator::Setup()) return false;
  if (!animationObject && !animateSingleClip) return false;
  for (const State& record : stateList) {
    if (!record.animation) continue;
    if (platform::ClipPlayer* player = animationObject.get()) {
      player->AddClip(record.animation, record.animation->name());
    } else if (UiAnimatePopulatorSingleClip* single = animateSingleClip.get()) {
      single->AddClip(record.animation, record.animation->name());
    }
  }
  return true;
}

void UiSelectorPopulatorAnimation::Refresh() {
  if (!selectorData) return;
  const State* current = currentState();
  const std::string& s = CurrentStateString();
  if (current == nullptr || current->state != s) {
    // Taken before current_ is overwritten. It is true whenever no record was current, so with
    // animateAtStartup off it applies again after a state that matched no record.
    const bool skip = current == nullptr && !animateAtStartup;
    current_ = IndexOf(stateList, FindState(stateList, s));
    if (current_ >= 0) Enter(current_, skip);
  }
  // From here on the end of a clip is polled. A clip keeps playing when the new state matches no
  // record, and its end is still reported, under playingRecord_ and not current_. A player that
  // has gone counts as finished.
  if (!playing) return;
  const platform::ClipPlayer* player = animationObject.get();
  if (player != nullptr && player->isPlaying()) return;
  // Cleared before the report, so one clip gives one completion.
  playing = false;
  if (const State* finished = At(stateList, playingRecord_); finished != nullptr && selectorData) {
    selectorData->OnStateComplete(finished->state);
  }
}

void UiSelectorPopulatorAnimation::Enter(std::int32_t index, bool skip) {
  // Copied: a handler of the start may change the records' owner.
  const std::string name = stateList[static_cast<std::size_t>(index)].state;
  selectorData->OnStateStarted(name);
  // Looked up afresh because the handler of the start may have shortened the list; the index may
  // then point past its end.
  const State* record = At(stateList, index);
  if (record == nullptr) return;
  if (platform::ClipPlayer* player = animationObject.get()) {
    if (skip) return;
    player->set_clip(record->animation);
    player->Play();
    playing = true;
    playingRecord_ = index;
  } else if (UiAnimatePopulatorSingleClip* single = animateSingleClip.get()) {
    single->SetClip(record->animation);
    // One pending report at a time: it names whichever state is current when the node changes.
    UiDataStorageNodeAnimate* node = single->AnimationDataStorageNode();
    if (node != nullptr && !waitingNode_) {
      // The pointer shares ownership with what SharedNode returns but points at the node's exact
      // type. Keeping the node here lets StopWaitingForSingleClip unsubscribe from this same node
      // even if the single-clip populator has moved to another.
      waitingNode_ = platform::AssetRef<UiDataStorageNodeAnimate>(
          std::shared_ptr<UiDataStorageNodeAnimate>(SharedNode(*node), node));
      node->stateHasChangedEvent +=
          platform::Delegate<void(bool)>(this, &UiSelectorPopulatorAnimation::OnSingleClipStateChanged);
    }
  }
}

// Unsubscribes before reporting, so the listener fires once per wait and a handler that causes a
// new Enter can start the next wait. The event's bool is not used.
void UiSelectorPopulatorAnimation::OnSingleClipStateChanged(bool) {
  StopWaitingForSingleClip();
  if (const State* record = currentState(); record != nullptr && selectorData) {
    selectorData->OnStateComplete(record->state);
  }
}

// Can be called repeatedly: the handler, Shutdown and the destructor all come here, and without a
// waiting node it does nothing. The delegate removed must name the same object and method as the
// one added in Enter.
void UiSelectorPopulatorAnimation::StopWaitingForSingleClip() {
  if (!waitingNode_) return;
  waitingNode_->stateHasChangedEvent -=
      platform::Delegate<void(bool)>(this, &UiSelectorPopulatorAnimation::OnSingleClipStateChanged);
  waitingNode_ = {};
}

void UiSelectorPopulatorAnimation::Shutdown() { StopWaitingForSingleClip(); }

// ---- selector animator ---------------------------------------------------------------

SelectorAnimator::~SelectorAnimator() = default;

// A later call replaces the owner, so of several populators sharing this component only the last
// one set up receives its events.
void SelectorAnimator::Initialise(UiSelectorPopulatorAnimator* populator) {
  owner = platform::Ref<UiSelectorPopulatorAnimator>(populator);
}

void SelectorAnimator::Trigger(const platform::AnimationEvent& animationEvent) {
  if (UiSelectorPopulatorAnimator* populator = owner.get()) populator->Trigger(animationEvent);
}

// ---- controller bools per state ------------------------------------------------------

UiSelectorPopulatorAnimator::~UiSelectorPopulatorAnimator() = default;

// The owner is set in Setup; before that a record without a controller of its own yields null, and
// Apply then does nothing.
platform::Animator* UiSelectorPopulatorAnimator::State::Animator() const {
  if (const SelectorAnimator* own = selectorAnimator.get()) {
    if (platform::Animator* animator = own->Animator()) return animator;
  }
  const UiSelectorPopulatorAnimator* populator = owner.get();
  return populator != nullptr ? populator->defaultAnimator.get() : nullptr;
}

// Prepares the run-time part of each record and maps names to indexes. Records "A", "B", "A" give
// A -> 2 and B -> 1. A record with an empty name gets its owner and hash but no map entry, so Find
// never returns it.
bool UiSelectorPopulatorAnimator::Setup() {
  if (!UiSelectorPopulator::Setup()) return false;
  stateMap.clear();
  for (std::size_t i = 0; i < stateList.size(); ++i) {
    State& record = stateList[i];
    record.owner = platform::Ref<UiSelectorPopulatorAnimator>(this);
    record.parameterHash = platform::Animator::StringToHash(record.state);
    record.missingReported = false;
    if (SelectorAnimator* own = record.selectorAnimator.get()) own->Initialise(this);
    if (record.state.empty()) continue;
    const auto index = static_cast<std::int32_t>(i);
    auto it = std::find_if(stateMap.begin(), stateMap.end(), [&](const auto& entry) { return entry.first == record.state; });
    if (it != stateMap.end()) {
      it->second = index;
    } else {
      stateMap.emplace_back(record.state, index);
    }
  }
  previousStateSet.clear();
  return true;
}

// The index is used unchecked, so stateList must not shrink or be reordered after Setup without
// running it again.
UiSelectorPopulatorAnimator::State* UiSelectorPopulatorAnimator::Find(std::string_view name) {
  for (const auto& [key, index] : stateMap) {
    if (key == name) return &stateList[static_cast<std::size_t>(index)];
  }
  return nullptr;
}

void UiSelectorPopulatorAnimator::Apply(State& record, bool value) {
  platform::Animator* animator = record.Animator();
  if (animator == nullptr) return;
  // The state's name doubles as the parameter's name; the hash from Setup serves the check, the
  // name itself the write.
  if (!HasBool(*animator, record.parameterHash)) {
    ReportMissing(*this, *animator, record.state, record.missingReported);
    return;
  }
  animator->SetBool(record.state, value);
}

void UiSelectorPopulatorAnimator::Refresh() {
  if (!selectorData) return;
  const std::string& s = CurrentStateString();
  if (previousState && *previousState == s) return;
  // Names without a record are dropped and repeated ones kept once. Going from "A|B" to "B|C" with
  // all three mapped gives current_ B, C, then on_ C and off_ A; B is in both sets and its bool is
  // not touched.
  current_.clear();
  ForEachStateName(s, [this](std::string_view name) {
    if (Find(name) != nullptr && !Contains(current_, name)) current_.emplace_back(name);
  });
  on_.clear();
  off_.clear();
  for (const std::string& name : current_) {
    if (!Contains(previousStateSet, name)) on_.push_back(name);
  }
  for (const std::string& name : previousStateSet) {
    if (!Contains(current_, name)) off_.push_back(name);
  }
  // Bools go off before others go on, so the controller is not given the new state's bool while
  // the old one is still set by this change.
  for (const std::string& name : off_) {
    if (State* record = Find(name)) Apply(*record, false);
  }
  for (const std::string& name : on_) {
    if (State* record = Find(name)) Apply(*record, true);
  }
  // A new change replaces the awaited names, so those still open from the last one are forgotten.
  // In the example both hold C, A: Trigger removes names from the first list, while the second
  // stays whole for the closing report, "C|A".
  waitingStateSet = on_;
  waitingStateSet.insert(waitingStateSet.end(), off_.begin(), off_.end());
  previousState = s;
  previousStateSet = current_;
  previousWaitingStateSet = waitingStateSet;
  // Last: a handler may set the node's state again, which the next frame reads.
  selectorData->OnStateChangeStated(Join(waitingStateSet));
}

void UiSelectorPopulatorAnimator::Trigger(const platform::AnimationEvent& animationEvent) {
  const std::string& name = animationEvent.stringParameter;
  if (Find(name) == nullptr) return;
  auto it = std::find(waitingStateSet.begin(), waitingStateSet.end(), name);
  if (it == waitingStateSet.end()) return;
  // Erased on arrival, so a second event for the same name finds nothing and cannot end the change
  // twice.
  waitingStateSet.erase(it);
  if (waitingStateSet.empty() && selectorData) selectorData->OnStateChangeEnded(Join(previousWaitingStateSet));
}

// ---- bool lists per state ------------------------------------------------------------

UiSelectorPopulatorBoolAnimator::~UiSelectorPopulatorBoolAnimator() = default;

const UiSelectorPopulatorBoolAnimator::State* UiSelectorPopulatorBoolAnimator::currentState() const {
  return At(stateList, current_);
}

void UiSelectorPopulatorBoolAnimator::Refresh() {
  if (!selectorData) return;
  const std::string& s = CurrentStateString();
  // A state without a record leaves current_ at -1, so going back to the former state enters it
  // again and sets its bools anew.
  if (const State* current = currentState(); current != nullptr && current->state == s) return;
  current_ = IndexOf(stateList, FindState(stateList, s));
  if (current_ < 0) return;
  const std::string name = stateList[static_cast<std::size_t>(current_)].state;
  selectorData->OnStateStarted(name);
  // The handler of the start may have changed the list or current_, so the index is checked again
  // before use.
  if (current_ < 0 || static_cast<std::size_t>(current_) >= stateList.size()) return;
  platform::Animator* target = animator.get();
  if (target == nullptr) return;
  // Leaving a state resets nothing: a bool keeps its value until the record of a later state lists
  // it with the other one.
  for (AnimationTrigger& trigger : stateList[static_cast<std::size_t>(current_)].animatorTriggers) {
    const std::int32_t hash = platform::Animator::StringToHash(trigger.parameter);
    if (!HasBool(*target, hash)) {
      ReportMissing(*this, *target, trigger.parameter, trigger.missingReported);
      continue;
    }
    target->SetBool(trigger.parameter, trigger.parameterState);
  }
}

}  // namespace tv::ui::populators
