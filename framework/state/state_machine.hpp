// The common half of the state machines: one current state and a queue of
// requested ones, applied at the machine's next update with exit, enter and
// change notification in a fixed order. The owner calls Update (and RenderGui
// when it draws a debug interface) once per frame; a machine has no frame
// registration of its own.
//
// Requests made while queued states are being applied (from an Enter or Exit,
// or from a change callback) join a fresh queue and wait for the next update,
// so the batch being applied never changes under the pass.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/logging/debug_logging.hpp"
#include "framework/objects/disposable.hpp"
#include "framework/objects/engine_report.hpp"
#include "framework/state/state_time.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/time.hpp"

namespace tv::framework {

template <class TState = void>
class IStateMachine;

template <>
class IStateMachine<void> : public IDisposable {
  TV_REFLECTABLE(IStateMachine<void>);

 protected:
  IStateMachine() = default;
  IStateMachine(const IStateMachine&) = default;
  IStateMachine& operator=(const IStateMachine&) = default;
};

// The operations of a machine over states of type TState; disposable like
// every machine.
template <class TState>
class IStateMachine {
 public:
  virtual ~IStateMachine() = default;

  virtual void RequestState(TState newState) = 0;
  virtual bool hasPendingState() const = 0;
  // Applies the queued states, runs the current one and returns it.
  virtual const TState& Update() = 0;
  virtual void RenderGui() = 0;
  virtual void Dispose() = 0;

 protected:
  IStateMachine() = default;
  IStateMachine(const IStateMachine&) = default;
  IStateMachine& operator=(const IStateMachine&) = default;
};

namespace state_detail {

// Whether a value stands for no state (a null state object); values of an
// enumeration always are states.
template <class TState>
bool IsNone(const TState& state) {
  if constexpr (requires { state == nullptr; }) {
    return state == nullptr;
  } else {
    return false;
  }
}

[[noreturn]] void ThrowDisposed();
[[noreturn]] void ThrowNoPendingState();

}  // namespace state_detail

template <class TState = void>
class BaseStateMachine;

template <>
class BaseStateMachine<void> : public IStateMachine<void> {
  TV_REFLECTABLE(BaseStateMachine<void>);

 public:
  static inline const std::string logCategory = "Tarvolin.BaseStateMachine";

  // A new machine of that class, made through its parameterless constructor.
  template <class TStateMachine>
  static std::unique_ptr<TStateMachine> Create() {
    static_assert(std::is_base_of_v<BaseStateMachine<void>, TStateMachine>, "Create makes state machines");
    return std::make_unique<TStateMachine>();
  }
  // The same, set up with the owner's categories and no state yet.
  template <class TStateMachine>
  static std::unique_ptr<TStateMachine> Create(std::vector<std::string> ownerLogCategories) {
    std::unique_ptr<TStateMachine> machine = Create<TStateMachine>();
    static_cast<BaseStateMachine<void>&>(*machine).Setup(std::move(ownerLogCategories));
    return machine;
  }

  virtual void Setup(std::vector<std::string> ownerLogCategories) {
    ownerLogCategories_ = std::move(ownerLogCategories);
  }
  void Dispose() override {}

  // The log categories of the owner.
  const std::vector<std::string>& ownerLogCategories() const { return ownerLogCategories_; }

  // Hooks for diagnostics of the machine; they write nothing.
  void DebugLog(std::string_view) const {}
  void DebugLog(std::string_view, const std::vector<std::string>&) const {}
  void DebugLogWarning(std::string_view) const {}
  void DebugLogWarning(std::string_view, const std::vector<std::string>&) const {}
  void DebugLogError(std::string_view) const {}
  void DebugLogError(std::string_view, const std::vector<std::string>&) const {}

 protected:
  BaseStateMachine() = default;

 private:
  std::vector<std::string> ownerLogCategories_;
};

template <class TState>
class BaseStateMachine : public BaseStateMachine<void>, public IStateMachine<TState> {
 public:
  using StateChangedHandler = platform::Delegate<void(const TState& oldState, const TState& newState)>;

  using BaseStateMachine<void>::Setup;
  // The initial state is entered without a change notification.
  virtual void Setup(std::vector<std::string> ownerLogCategories, TState initialState);
  // The same; the callback is subscribed afterwards.
  virtual void Setup(std::vector<std::string> ownerLogCategories, TState initialState,
                     StateChangedHandler onStateChanged);

  const TState& currentState() const { return internalCurrentState_; }
  // States requested and not yet current: while a batch is being applied, its
  // entries from the one under way on, then the requests made since.
  bool hasPendingState() const override { return AppliedRemaining() > 0 || !pendingStates_.empty(); }
  // ArgumentOutOfRangeException when nothing is pending.
  const TState& firstPendingState() const;
  const TState& lastPendingState() const;

  platform::Ticks timeCurrentInState() const { return state_detail::MonotonicNow() - stateStartTime_; }
  platform::Ticks stateStartTime() const { return stateStartTime_; }
  // Updates without a change since the current state was entered.
  int numFramesInState() const { return numFramesInState_; }
  void set_numFramesInState(int frames) { numFramesInState_ = frames; }

  void AddOnStateChanged(StateChangedHandler handler) { onStateChanged_.Add(std::move(handler)); }
  bool RemoveOnStateChanged(const StateChangedHandler& handler) { return onStateChanged_.Remove(handler); }

  // Queues the state unconditionally.
  void ForceStateChange(TState newState);
  // Here the same as ForceStateChange.
  void RequestState(TState newState) override { ForceStateChange(std::move(newState)); }

  const TState& Update() override = 0;
  void RenderGui() override = 0;

  // Disposes every queued state and the current one (each once), leaving no
  // current state. The machine must not be used afterwards.
  void Dispose() override;
  bool isDisposed() const { return disposed_; }

 protected:
  BaseStateMachine() = default;

  // The frame count restarts and the start time is now.
  virtual void EnterState(const TState& stateToEnter);
  virtual void ExitState(const TState&) {}
  virtual void DisposeOfState(const TState& state) = 0;
  // Asked for each queued state when its turn comes: false drops it without
  // exit, enter or change notification.
  virtual bool IsPendingStateApplicable(const TState&) const { return true; }

  // Holds the new state, then disposes the one it replaced (when there was
  // one and it is another object): the machine never holds a disposed state,
  // and the change stands even if that disposal throws.
  void set_currentState(TState state);

  // The first step of every update: applies the queued states in request
  // order, or counts a frame when none changed the state. Returns the current
  // state.
  const TState& UpdatePendingStates();

  void ThrowIfDisposed() const {
    if (disposed_) state_detail::ThrowDisposed();
  }

 private:
  std::size_t AppliedRemaining() const { return applying_ ? applyingStates_.size() - applyIndex_ : 0; }
  void ChangeState(const TState& pending);
  void CompleteChange(const TState& pending);
  void EndPass() noexcept {
    applyingStates_.clear();
    applyIndex_ = 0;
    applying_ = false;
  }

  platform::Ticks stateStartTime_{};
  // Requests, oldest first; a pass swaps them into applyingStates_, so both
  // keep their capacity and a warm machine allocates nothing per change.
  std::vector<TState> pendingStates_;
  std::vector<TState> applyingStates_;
  std::size_t applyIndex_ = 0;
  bool applying_ = false;
  bool disposed_ = false;
  platform::Event<const TState&, const TState&> onStateChanged_;
  TState internalCurrentState_{};
  int numFramesInState_ = 0;
};

template <class TState>
void BaseStateMachine<TState>::Setup(std::vector<std::string> ownerLogCategories, TState initialState) {
  ThrowIfDisposed();
  if (state_detail::IsNone(initialState)) throw ArgumentNullException("initialState");
  BaseStateMachine<void>::Setup(std::move(ownerLogCategories));
  EnterState(initialState);
  stateStartTime_ = state_detail::MonotonicNow();
  set_currentState(std::move(initialState));
}

template <class TState>
void BaseStateMachine<TState>::Setup(std::vector<std::string> ownerLogCategories, TState initialState,
                                     StateChangedHandler onStateChanged) {
  Setup(std::move(ownerLogCategories), std::move(initialState));
  onStateChanged_.Add(std::move(onStateChanged));
}

template <class TState>
const TState& BaseStateMachine<TState>::firstPendingState() const {
  if (AppliedRemaining() > 0) return applyingStates_[applyIndex_];
  if (pendingStates_.empty()) state_detail::ThrowNoPendingState();
  return pendingStates_.front();
}

template <class TState>
const TState& BaseStateMachine<TState>::lastPendingState() const {
  if (!pendingStates_.empty()) return pendingStates_.back();
  if (AppliedRemaining() == 0) state_detail::ThrowNoPendingState();
  return applyingStates_.back();
}

template <class TState>
void BaseStateMachine<TState>::ForceStateChange(TState newState) {
  ThrowIfDisposed();
  if (state_detail::IsNone(newState)) throw ArgumentNullException("newState");
  pendingStates_.push_back(std::move(newState));
}

template <class TState>
void BaseStateMachine<TState>::EnterState(const TState&) {
  numFramesInState_ = 0;
  stateStartTime_ = state_detail::MonotonicNow();
}

template <class TState>
void BaseStateMachine<TState>::set_currentState(TState state) {
  TState replaced = std::exchange(internalCurrentState_, std::move(state));
  if (state_detail::IsNone(replaced) || replaced == internalCurrentState_) return;
  DisposeOfState(replaced);
}

template <class TState>
const TState& BaseStateMachine<TState>::UpdatePendingStates() {
  // An update from inside a pass (a callback updating its own machine) applies nothing.
  if (applying_) return internalCurrentState_;
  if (pendingStates_.empty()) {
    ++numFramesInState_;
    return internalCurrentState_;
  }
  applying_ = true;
  applyingStates_.swap(pendingStates_);
  bool changed = false;
  try {
    for (; applyIndex_ < applyingStates_.size() && !disposed_; ++applyIndex_) {
      TState pending = applyingStates_[applyIndex_];
      if (!IsPendingStateApplicable(pending)) continue;
      changed = true;
      ChangeState(pending);
    }
  } catch (...) {
    // The rest of the batch waits for the next update, ahead of the requests made since.
    if (!disposed_) {
      pendingStates_.insert(pendingStates_.begin(),
                            applyingStates_.begin() + static_cast<std::ptrdiff_t>(applyIndex_ + 1),
                            applyingStates_.end());
    }
    EndPass();
    throw;
  }
  EndPass();
  // A batch whose every entry was dropped changed nothing: a frame in the same state.
  if (!changed) ++numFramesInState_;
  return internalCurrentState_;
}

template <class TState>
void BaseStateMachine<TState>::ChangeState(const TState& pending) {
  try {
    ExitState(internalCurrentState_);
    EnterState(pending);
    // The current state is still the old one while the callback runs.
    onStateChanged_(internalCurrentState_, pending);
  } catch (...) {
    // A change once begun completes, so the current state is never one that was told to exit.
    try {
      CompleteChange(pending);
    } catch (...) {
      ReportToEngine(std::current_exception(), nullptr);
    }
    throw;
  }
  CompleteChange(pending);
}

template <class TState>
void BaseStateMachine<TState>::CompleteChange(const TState& pending) {
  // Disposed from one of the change's callbacks: the machine keeps nothing.
  if (disposed_) {
    DisposeOfState(pending);
    return;
  }
  set_currentState(pending);
}

template <class TState>
void BaseStateMachine<TState>::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // From inside a pass: the entries not yet begun; the one under way is
  // disposed when its change returns.
  for (std::size_t i = applyIndex_ + 1; applying_ && i < applyingStates_.size(); ++i) {
    DisposeOfState(applyingStates_[i]);
  }
  std::vector<TState> pending = std::move(pendingStates_);
  pendingStates_.clear();
  for (const TState& state : pending) DisposeOfState(state);
  TState current = std::exchange(internalCurrentState_, TState{});
  if (!state_detail::IsNone(current)) DisposeOfState(current);
  BaseStateMachine<void>::Dispose();
}

}  // namespace tv::framework
