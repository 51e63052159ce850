// A machine whose states are plain values of an enumeration; the behaviour
// lives in the owner's callbacks, which get the current state once per update
// and per debug drawing. Requesting the current value is a change like any
// other: the change callback fires with the value twice and the frame count
// restarts.
//
//   auto machine = EnumStateMachine<Phase>::Create(*this, Phase::Idle, {this, &Owner::OnPhaseChanged});
//   machine->AddOnUpdate({this, &Owner::UpdatePhase});
#pragma once

#include <type_traits>
#include <utility>

#include "framework/state/state_machine.hpp"
#include "framework/state/state_machine_factories.hpp"
#include "platform/core/event.hpp"

namespace tv::framework {

template <class TStateEnum>
class EnumStateMachine : public BaseStateMachine<TStateEnum>,
                         public state_detail::StateMachineFactories<EnumStateMachine<TStateEnum>, TStateEnum> {
  static_assert(std::is_enum_v<TStateEnum>, "the states of an EnumStateMachine are enumeration values");

 public:
  using StateHandler = platform::Delegate<void(TStateEnum state)>;
  using state_detail::StateMachineFactories<EnumStateMachine<TStateEnum>, TStateEnum>::Create;

  EnumStateMachine() = default;

  void AddOnUpdate(StateHandler handler) { onUpdate_.Add(std::move(handler)); }
  bool RemoveOnUpdate(const StateHandler& handler) { return onUpdate_.Remove(handler); }
  void AddOnRenderGui(StateHandler handler) { onRenderGui_.Add(std::move(handler)); }
  bool RemoveOnRenderGui(const StateHandler& handler) { return onRenderGui_.Remove(handler); }

  // Applies the queued states, then tells onUpdate the current one; returns it.
  const TStateEnum& Update() override {
    this->ThrowIfDisposed();
    this->UpdatePendingStates();
    onUpdate_(this->currentState());
    return this->currentState();
  }
  void RenderGui() override {
    this->ThrowIfDisposed();
    onRenderGui_(this->currentState());
  }

 protected:
  // Values need no disposal.
  void DisposeOfState(const TStateEnum&) override {}

 private:
  platform::Event<TStateEnum> onUpdate_;
  platform::Event<TStateEnum> onRenderGui_;
};

}  // namespace tv::framework
