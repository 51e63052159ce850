// A machine whose states are objects (IState) with their own behaviour. The
// machine owns its states' lives: a state is disposed when it stops being
// current, and queued states are disposed with the machine. A queued state
// that is the current object, or one the machine has already left and
// disposed, is dropped when its turn comes, without exit, enter or change
// notification, whatever queued it.
//
//   auto machine = ClassStateMachine::Create(*this, std::make_shared<Idle>());
//   machine->RequestState(std::make_shared<Running>());  // from the next Update
#pragma once

#include <memory>
#include <vector>

#include "framework/state/state.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/state/state_machine_factories.hpp"

namespace tv::framework {

class ClassStateMachine : public BaseStateMachine<std::shared_ptr<IState>>,
                          public state_detail::StateMachineFactories<ClassStateMachine, std::shared_ptr<IState>> {
  TV_REFLECTABLE(ClassStateMachine);

 public:
  using StatePtr = std::shared_ptr<IState>;
  using state_detail::StateMachineFactories<ClassStateMachine, StatePtr>::Create;

  ClassStateMachine() = default;
  // Disposes what the owner left undisposed.
  ~ClassStateMachine() override;
  ClassStateMachine(const ClassStateMachine&) = delete;
  ClassStateMachine& operator=(const ClassStateMachine&) = delete;

  // Queued only when the current state, and the last queued one if any, can
  // be interrupted externally; otherwise dropped without notice.
  void RequestState(StatePtr newState) override;
  // Applies the queued states, then runs the current state's Update; a state
  // it returns is queued for the next update. Returns the current state.
  const StatePtr& Update() override;
  void RenderGui() override;

 protected:
  void EnterState(const StatePtr& state) override;
  void ExitState(const StatePtr& state) override;
  // Each state once: a state the machine has disposed is not disposed again.
  void DisposeOfState(const StatePtr& state) override;
  bool IsPendingStateApplicable(const StatePtr& state) const override;

  // Whether the machine has disposed this state object.
  bool HasDisposed(const StatePtr& state) const;

 private:
  // The states the machine has disposed and that are still alive somewhere,
  // so that queuing one again cannot bring it back.
  std::vector<std::weak_ptr<IState>> disposedStates_;
};

}  // namespace tv::framework
