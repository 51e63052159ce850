/*
 * Drives states that are objects: Update first applies the queued changes, then runs the current
 * state and queues whatever state it returns. Disposed states are remembered through weak
 * references, so an object that was already left cannot come back.
 */
#include "framework/state/class_state_machine.hpp"

#include <algorithm>
#include <exception>

#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

// An exception leaving a destructor would end the program, so it is reported instead.
ClassStateMachine::~ClassStateMachine() {
  try {
    Dispose();
  } catch (...) {
    ReportToEngine(std::current_exception(), nullptr);
  }
}

void ClassStateMachine::RequestState(StatePtr newState) {
  ThrowIfDisposed();
  if (!newState) throw ArgumentNullException("newState");
  if (currentState() && !currentState()->canBeInterruptedExternally()) return;
  // The last queued state decides, since it would be current by the time the new one is applied.
  if (hasPendingState() && !lastPendingState()->canBeInterruptedExternally()) return;
  ForceStateChange(std::move(newState));
}

const ClassStateMachine::StatePtr& ClassStateMachine::Update() {
  ThrowIfDisposed();
  UpdatePendingStates();
  // Held for the call: the state may end its machine, and with it the last reference to itself.
  if (StatePtr current = currentState()) {
    StatePtr next = current->Update();
    // A state may dispose the machine from its own Update; its successor is then dropped.
    if (next && !isDisposed()) ForceStateChange(std::move(next));
  }
  return currentState();
}

void ClassStateMachine::RenderGui() {
  ThrowIfDisposed();
  if (StatePtr current = currentState()) current->RenderGui();
}

void ClassStateMachine::EnterState(const StatePtr& state) {
  BaseStateMachine::EnterState(state);
  if (state) state->Enter();
}

void ClassStateMachine::ExitState(const StatePtr& state) {
  if (state) state->Exit();
}

void ClassStateMachine::DisposeOfState(const StatePtr& state) {
  if (!state || HasDisposed(state)) return;
  std::erase_if(disposedStates_, [](const std::weak_ptr<IState>& entry) { return entry.expired(); });
  // Noted first: a request of this state from its own Dispose is dropped too.
  disposedStates_.push_back(state);
  state->Dispose();
}

bool ClassStateMachine::IsPendingStateApplicable(const StatePtr& state) const {
  return state && state != currentState() && !HasDisposed(state);
}

bool ClassStateMachine::HasDisposed(const StatePtr& state) const {
  // An expired entry locks to null and would match a null state, so callers test for null first.
  return std::any_of(disposedStates_.begin(), disposedStates_.end(),
                     [&state](const std::weak_ptr<IState>& entry) { return entry.lock() == state; });
}

TV_TYPE(ClassStateMachine, BaseStateMachine<void>, "Tarvolin")
TV_TYPE_END

}  // namespace tv::framework
