// Selector nodes: a node whose value is a named state. Widgets keep one look per
// state name, read CurrentStateString, and report the phases of the transition
// they play back to the node. Game code sets the state through the typed
// operation of the kind and listens to the callbacks:
//
//   toggle->CurrentBooleanState(false);          // "Off", stateSetAction raised
//   flags->SetState(Flags::C); flags->SetState(Flags::A);   // "A|C"
//
// A kind over a game's own enumeration derives from the enumeration or bitmask
// template and registers under its own simple name with
// TV_UI_SELECTOR_ENUMERATION_TYPE / TV_UI_SELECTOR_BITMASK_TYPE, so trees can name it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "media/audio/audio_clip_properties.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "ui/data/typed_values.hpp"

namespace tv::ui {

class UiDataStorageNodeSelector : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeSelector);

 public:
  ~UiDataStorageNodeSelector() override;

  platform::Event<> stateSetAction;
  platform::Event<const std::string&> stateStartedAction;
  platform::Event<const std::string&> stateCompleteAction;
  platform::Event<const std::string&> StateChangeHasStarted;
  platform::Event<const std::string&> StateChangeHasEnded;
  // The nodes the per-state widgets use (the text shown in each state, say).
  std::vector<platform::Ref<UiDataStorageNode>> referenceList;

  virtual std::vector<std::string> StateStringList() const = 0;
  virtual const std::string& CurrentStateString() = 0;
  virtual void CurrentStateString(const std::string& value) = 0;

  // Raises stateSetAction; the typed setters call it.
  void StateSet();
  // The phases a widget reports: one state's start and completion with its
  // name, or a change over several states with the names joined by "|".
  virtual void OnStateStarted(const std::string& stateString);
  virtual void OnStateComplete(const std::string& stateString);
  // Raises StateChangeHasStarted (the name is kept as the callers know it).
  virtual void OnStateChangeStated(const std::string& stateString);
  virtual void OnStateChangeEnded(const std::string& stateString);

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

  // Editor marker on a widget's per-state name field; no run-time effect.
  class StateAttribute : public platform::Attribute {
    TV_REFLECTABLE(StateAttribute);
  };

 protected:
  UiDataStorageNodeSelector() = default;
};

namespace selector_detail {
// The name of one value: its member, else its decimal number.
template <class T>
std::string ValueName(T value) {
  const platform::EnumInfo& info = platform::EnumInfoOf<T>();
  const std::uint64_t raw = platform::EnumToRaw(value);
  if (const std::string* name = info.NameOf(raw)) return *name;
  return info.FormatNumber(raw);
}
// Flags as unsigned 32 bits; a negative flag or one past 32 bits does not convert.
template <class T>
std::uint32_t ToFlags(T value) {
  using U = std::underlying_type_t<T>;
  const auto raw = static_cast<U>(value);
  if constexpr (std::is_signed_v<U>) {
    if (raw < 0) throw OverflowException("Value was either too large or too small for a UInt32.");
  }
  if (static_cast<std::uint64_t>(raw) > 0xFFFFFFFFull) {
    throw OverflowException("Value was either too large or too small for a UInt32.");
  }
  return static_cast<std::uint32_t>(raw);
}
}  // namespace selector_detail

template <class T>
class UiDataStorageNodeSelectorEnumeration : public UiDataStorageNodeSelector {
  static_assert(std::is_enum_v<T> && sizeof(T) <= sizeof(std::int32_t));

 public:
  using StateType = T;
  using UiDataStorageNodeSelector::CurrentStateString;

  // Authored as the start state (older files call it "currentState").
  T state{};
  std::optional<std::string> cachedStateString;

  T CurrentState() const { return state; }
  // Raises stateSetAction also when the state does not change.
  void CurrentState(T value) {
    if (value != state) {
      state = value;
      cachedStateString = selector_detail::ValueName(value);
    }
    StateSet();
  }
  const std::string& CurrentStateString() override {
    if (!cachedStateString) cachedStateString = selector_detail::ValueName(state);
    return *cachedStateString;
  }
  void CurrentStateString(const std::string&) override {
    throw InvalidOperationException("Set the state with 'CurrentState'");
  }
  std::vector<std::string> StateStringList() const override { return platform::EnumNames<T>(); }
  // A member name, a decimal number or names joined by commas; ArgumentException otherwise.
  T GetState(const std::string& stateString) const { return platform::EnumParse<T>(stateString); }

 protected:
  UiDataStorageNodeSelectorEnumeration() = default;
};

template <class T>
class UiDataStorageNodeSelectorBitmaskEnumeration : public UiDataStorageNodeSelector {
  static_assert(std::is_enum_v<T> && sizeof(T) <= sizeof(std::int32_t));

 public:
  using StateType = T;
  using UiDataStorageNodeSelector::CurrentStateString;

  T bitmask{};
  std::optional<std::string> cachedStateString;

  // False, and nothing else, when every bit is already set.
  bool SetState(T flag) {
    const std::uint32_t f = selector_detail::ToFlags(flag);
    const std::uint32_t m = Mask();
    if ((m & f) == f) return false;
    Store(m | f);
    return true;
  }
  // False, and nothing else, when no bit is set.
  bool UnsetState(T flag) {
    const std::uint32_t f = selector_detail::ToFlags(flag);
    const std::uint32_t m = Mask();
    if ((m & f) == 0) return false;
    Store(m & ~f);
    return true;
  }
  void SetState(T flag, bool value) {
    if (value) {
      SetState(flag);
    } else {
      UnsetState(flag);
    }
  }
  // Raises stateSetAction also when nothing was set.
  void ClearState() { Store(0); }
  bool StateEmpty() const { return Mask() == 0; }
  // A zero flag is always had.
  bool HasState(T flag) const {
    const std::uint32_t f = selector_detail::ToFlags(flag);
    return (Mask() & f) == f;
  }

  const std::string& CurrentStateString() override {
    if (!cachedStateString) cachedStateString = CreateBitmaskString();
    return *cachedStateString;
  }
  void CurrentStateString(const std::string&) override {
    throw InvalidOperationException("Set the state with 'AddState() or RemoveState()'");
  }
  std::vector<std::string> StateStringList() const override { return platform::EnumNames<T>(); }
  T GetState(const std::string& stateString) const { return platform::EnumParse<T>(stateString); }

  // The set bits' names from bit 0 up, joined by "|"; "" for none.
  std::string CreateBitmaskString() const {
    std::string text;
    std::uint32_t m = Mask();
    for (unsigned bit = 0; m != 0; ++bit, m >>= 1) {
      if ((m & 1u) == 0) continue;
      if (!text.empty()) text += '|';
      using U = std::underlying_type_t<T>;
      text += selector_detail::ValueName(static_cast<T>(static_cast<U>(std::uint32_t{1} << bit)));
    }
    return text;
  }

 protected:
  UiDataStorageNodeSelectorBitmaskEnumeration() = default;

 private:
  std::uint32_t Mask() const { return static_cast<std::uint32_t>(static_cast<std::underlying_type_t<T>>(bitmask)); }
  void Store(std::uint32_t m) {
    bitmask = static_cast<T>(static_cast<std::underlying_type_t<T>>(m));
    cachedStateString = CreateBitmaskString();
    StateSet();
  }
};

namespace selector_detail {
enum class Phase { Started = 0, Complete = 1 };
TV_ENUM(Phase, Started, Complete)
// The audio manager's play request for one sound of a selector.
void PlayAudio(UiDataStorageNode& node, const std::shared_ptr<media::AudioClipProperties>& properties);
}  // namespace selector_detail

template <class T>
class UiDataStorageNodeSelectorAnimationEnumeration : public UiDataStorageNodeSelectorEnumeration<T> {
 public:
  using Phase = selector_detail::Phase;
  using CompleteAction = platform::Delegate<UiDataStorageNode::ActionState(T)>;

  // One sound played in a phase of one state. The clip is its audio clip
  // node's properties; the delay is carried but not applied (sounds play at once).
  struct BaseAudio {
    Phase phase = Phase::Started;
    std::shared_ptr<media::AudioClipProperties> clip;
    T state{};
    float delay = 0;
  };

  // The same action may be added more than once.
  void AddStateCompleteAction(CompleteAction action) { Lists().complete.push_back(std::move(action)); }

  void OnStateStarted(const std::string& stateString) override {
    UiDataStorageNodeSelector::OnStateStarted(stateString);
    TriggerAudio(Phase::Started, this->GetState(stateString));
  }
  // Actions that answer Stop are dropped (their first entry); actions added or
  // removed meanwhile count from the next completion. A failing action ends the run.
  void OnStateComplete(const std::string& stateString) override {
    UiDataStorageNodeSelector::OnStateComplete(stateString);
    ActionLists& lists = Lists();
    lists.iterate.clear();
    lists.iterate.insert(lists.iterate.end(), lists.complete.begin(), lists.complete.end());
    const T completed = this->GetState(stateString);
    TriggerAudio(Phase::Complete, completed);
    for (const CompleteAction& action : lists.iterate) {
      if (action(completed) != UiDataStorageNode::ActionState::Stop) continue;
      for (auto it = lists.complete.begin(); it != lists.complete.end(); ++it) {
        if (*it == action) {
          lists.complete.erase(it);
          break;
        }
      }
    }
  }
  void OnShutdown() override {
    lists_.reset();
    UiDataStorageNodeSelectorEnumeration<T>::OnShutdown();
  }

  // None in this kind; kinds with authored trigger records return them.
  virtual std::vector<BaseAudio> BaseAudioTriggers() const { return {}; }

  std::size_t CompleteActionCount() const { return lists_ ? lists_->complete.size() : 0; }

 protected:
  UiDataStorageNodeSelectorAnimationEnumeration() : lists_(std::make_unique<ActionLists>()) {}

  void TriggerAudio(Phase phase, T reached) {
    const std::vector<BaseAudio> triggers = BaseAudioTriggers();
    for (const BaseAudio& record : triggers) {
      if (record.phase != phase || record.state != reached) continue;
      selector_detail::PlayAudio(*this, record.clip);
    }
  }

 private:
  struct ActionLists {
    std::vector<CompleteAction> complete;
    std::vector<CompleteAction> iterate;
  };
  ActionLists& Lists() {
    if (!lists_) throw NullReferenceException("Object reference not set to an instance of an object.");
    return *lists_;
  }
  std::unique_ptr<ActionLists> lists_;
};

// ---- concrete kinds -------------------------------------------------------------------

class UiDataStorageNodeSelectorDevice : public UiDataStorageNodeSelector {
  TV_REFLECTABLE(UiDataStorageNodeSelectorDevice);

 public:
  using UiDataStorageNodeSelector::CurrentStateString;
  UiDataStorageNodeSelectorDevice() = default;
  std::vector<std::string> StateStringList() const override { return {"iOS", "Android", "Unknown"}; }
  // The program runs as the Android build wherever it runs.
  const std::string& CurrentStateString() override;
  // Ignored: the device does not change.
  void CurrentStateString(const std::string&) override {}
};

class UiDataStorageNodeSelectorGeneric : public UiDataStorageNodeSelector {
  TV_REFLECTABLE(UiDataStorageNodeSelectorGeneric);

 public:
  using UiDataStorageNodeSelector::CurrentStateString;
  UiDataStorageNodeSelectorGeneric() = default;
  std::vector<std::string> StateStringList() const override { return {}; }
  // "" until set; setting raises nothing.
  const std::string& CurrentStateString() override { return currentStateString_; }
  void CurrentStateString(const std::string& value) override { currentStateString_ = value; }

 private:
  std::string currentStateString_;
};

class UiDataStorageNodeSelectorIndex : public UiDataStorageNodeSelector {
  TV_REFLECTABLE(UiDataStorageNodeSelectorIndex);

 public:
  using UiDataStorageNodeSelector::CurrentStateString;
  UiDataStorageNodeSelectorIndex() = default;

  IntegerValue index;

  // "0" to "31", made once per run.
  static const std::vector<std::string>& EditorIndexList();
  std::vector<std::string> StateStringList() const override { return EditorIndexList(); }
  // The index as decimal text, "0" while it has none. The state changes
  // through the index alone, so this kind raises no stateSetAction.
  const std::string& CurrentStateString() override;
  void CurrentStateString(const std::string&) override {
    throw InvalidOperationException("Set the index with index.Value");
  }
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  std::string text_;
};

namespace selector_detail {
enum class State { None = 0, IPhoneX = 1 };
TV_ENUM(State, None, IPhoneX)
}  // namespace selector_detail

class UiDataStorageNodeSelectorNotch : public UiDataStorageNodeSelectorEnumeration<selector_detail::State> {
  TV_REFLECTABLE(UiDataStorageNodeSelectorNotch);

 public:
  using State = selector_detail::State;
  using UiDataStorageNodeSelector::CurrentStateString;
  UiDataStorageNodeSelectorNotch() = default;
  // By the device alone; the stored state is not consulted.
  const std::string& CurrentStateString() override;
  void CurrentStateString(const std::string&) override {
    throw InvalidOperationException("The Notch value cannot be set");
  }
};

namespace selector_quadrant_detail {
enum class Quadrant { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
TV_ENUM(Quadrant, BottomLeft, TopLeft, TopRight, BottomRight)
}  // namespace selector_quadrant_detail

class UiDataStorageNodeSelectorQuadrant
    : public UiDataStorageNodeSelectorEnumeration<selector_quadrant_detail::Quadrant> {
  TV_REFLECTABLE(UiDataStorageNodeSelectorQuadrant);

 public:
  using Quadrant = selector_quadrant_detail::Quadrant;
  UiDataStorageNodeSelectorQuadrant() = default;
  static Quadrant GetQuadrant(bool bottom, bool left) {
    if (bottom) return left ? Quadrant::BottomLeft : Quadrant::BottomRight;
    return left ? Quadrant::TopLeft : Quadrant::TopRight;
  }
};

namespace selector_toggle_detail {
enum class State { On = 0, Off = 1 };
TV_ENUM(State, On, Off)
}  // namespace selector_toggle_detail

class UiDataStorageNodeSelectorToggle : public UiDataStorageNodeSelectorEnumeration<selector_toggle_detail::State> {
  TV_REFLECTABLE(UiDataStorageNodeSelectorToggle);

 public:
  using State = selector_toggle_detail::State;
  UiDataStorageNodeSelectorToggle() = default;
  bool CurrentBooleanState() const { return state == State::On; }
  // Through the enumeration setter, so every set raises stateSetAction.
  void CurrentBooleanState(bool value) { CurrentState(value ? State::On : State::Off); }
};

}  // namespace tv::ui

// The reflection entry of a kind over a game's own enumeration (in its .cpp).
#define TV_UI_SELECTOR_ENUMERATION_TYPE(Kind, Namespace, ...)                         \
  TV_TYPE(Kind, ::tv::ui::UiDataStorageNodeSelector, Namespace __VA_OPT__(, ) __VA_ARGS__) \
    TV_FIELD(state, TV_STORED_NAMES("currentState"))                                 \
  TV_TYPE_END
#define TV_UI_SELECTOR_BITMASK_TYPE(Kind, Namespace, ...)                              \
  TV_TYPE(Kind, ::tv::ui::UiDataStorageNodeSelector, Namespace __VA_OPT__(, ) __VA_ARGS__) \
    TV_FIELD(bitmask)                                                                  \
  TV_TYPE_END
