// The states of a class state machine: objects with their own enter, update,
// debug-drawing and exit behaviour. The machine that runs a state disposes it
// when it stops being current.
#pragma once

#include <memory>
#include <string>

#include "framework/logging/debug_log_type.hpp"
#include "framework/objects/disposable.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/time.hpp"

namespace tv::framework {

class IState : public IDisposable {
  TV_REFLECTABLE(IState);

 public:
  // Whether a request from outside the state (RequestState) may end it.
  virtual bool canBeInterruptedExternally() const = 0;
  virtual void Enter() = 0;
  // The state to change to at the machine's next update, or none to stay.
  // Never the state itself: a machine drops such a change.
  virtual std::shared_ptr<IState> Update() = 0;
  virtual void RenderGui() = 0;
  virtual void Exit() = 0;

 protected:
  IState() = default;
  IState(const IState&) = default;
  IState& operator=(const IState&) = default;
};

class BaseState : public IState, public IDebugLogType {
  TV_REFLECTABLE(BaseState);

 public:
  bool canBeInterruptedExternally() const override { return true; }
  // Notes the time of entry.
  void Enter() override;
  void Exit() override {}

  platform::Ticks stateEntryTime() const { return stateEntryTime_; }
  // Monotonic time since the last Enter.
  platform::Ticks timeInState() const;
  // The framework's debug text: "[TypeName]".
  std::string ToString() const;

 protected:
  BaseState() = default;

  platform::Ticks stateEntryTime_{};
};

}  // namespace tv::framework
