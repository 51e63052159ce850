// The initialisation state of one controller: set ready, it announces its
// completion in the next per-frame pass, through the executor set it was
// given, so completion always comes on a later frame than the declaration.
//
//   Uninitialised --ready--> Initialising --next per-frame pass--> Initialised
//   not-ready (or Reset) from either of the last two: back to Uninitialised,
//   and a pending completion is cancelled.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "framework/execution/async_executor.hpp"
#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/update_type.hpp"
#include "framework/objects/disposable.hpp"
#include "framework/objects/engine_report.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

template <class TController = void>
class ControllerInitialisationWrapper;

template <>
class ControllerInitialisationWrapper<void> {
  TV_REFLECTABLE(ControllerInitialisationWrapper<void>);

 public:
  enum class State : std::int32_t {
    Uninitialised = 0,
    Initialising = 1,
    Initialised = 2,
  };
  TV_NESTED_ENUM(State, Uninitialised, Initialising, Initialised)

 protected:
  ControllerInitialisationWrapper() = default;
};

// The executor set must outlive the wrapper, or the wrapper be disposed first.
template <class TController>
class ControllerInitialisationWrapper : public ControllerInitialisationWrapper<void>, public IDisposable {
 public:
  using InitialisedHandler = platform::Delegate<void(TController& controller)>;

  ControllerInitialisationWrapper(TController& controller, AsyncExecutorCollection& asyncExecutors,
                                  InitialisedHandler onInitialised = {})
      : controller_(&controller), asyncExecutors_(&asyncExecutors) {
    onInitialised_.Add(std::move(onInitialised));
  }
  // The pending completion would call back into a freed wrapper.
  ~ControllerInitialisationWrapper() override {
    try {
      CancelCompletion();
    } catch (...) {
      ReportToEngine(std::current_exception(), nullptr);
    }
  }
  ControllerInitialisationWrapper(const ControllerInitialisationWrapper&) = delete;
  ControllerInitialisationWrapper& operator=(const ControllerInitialisationWrapper&) = delete;

  State state() const { return state_; }
  bool isInitialised() const { return state_ == State::Initialised; }
  // True: from Uninitialised only, starts the completion for the next
  // per-frame pass (ObjectDisposedException once disposed). False: back to
  // Uninitialised, cancelling a pending completion.
  void set_isInitialised(bool value) {
    if (!value) {
      state_ = State::Uninitialised;
      CancelCompletion();
      return;
    }
    if (state_ != State::Uninitialised) return;
    if (asyncExecutors_ == nullptr) throw ObjectDisposedException("Cannot access a disposed object.");
    completionHandle_ = asyncExecutors_->DeferExecution([this] { HandleInitialisationComplete(); }, UpdateType::PerFrame);
    state_ = State::Initialising;
  }
  // The completion that is waiting for its pass, if any.
  bool hasPendingCompletion() const { return completionHandle_ && completionHandle_->IsExecuting(); }

  void AddOnInitialised(InitialisedHandler handler) { onInitialised_.Add(std::move(handler)); }
  bool RemoveOnInitialised(const InitialisedHandler& handler) { return onInitialised_.Remove(handler); }

  // Cancels a pending completion; Uninitialised.
  void Reset() {
    CancelCompletion();
    state_ = State::Uninitialised;
  }

  // For an owner whose deferred work was cancelled wholesale (its reset): a
  // completion that will no longer run is forgotten, and the initialisation
  // it belonged to returns to Uninitialised, so the owner can declare itself
  // ready again. A completed initialisation is kept.
  void ForgetCancelledCompletion() {
    if (!completionHandle_ || completionHandle_->IsExecuting()) return;
    completionHandle_.reset();
    if (state_ == State::Initialising) state_ = State::Uninitialised;
  }

  // Cancels a pending completion and forgets the executor set, the controller
  // and the subscribers; Uninitialised.
  void Dispose() override {
    CancelCompletion();
    asyncExecutors_ = nullptr;
    controller_ = nullptr;
    onInitialised_.Clear();
    state_ = State::Uninitialised;
  }

 private:
  void HandleInitialisationComplete() {
    completionHandle_.reset();
    state_ = State::Initialised;
    if (controller_ != nullptr) onInitialised_(*controller_);
  }

  // A handle whose executor already ended (cancelled from elsewhere) is only
  // forgotten: cancelling it again is the frame loop's not-executing error.
  void CancelCompletion() {
    std::shared_ptr<IAsyncExecutor> handle = std::move(completionHandle_);
    completionHandle_.reset();
    if (handle && handle->IsExecuting()) handle->Cancel();
  }

  TController* controller_;
  AsyncExecutorCollection* asyncExecutors_;
  std::shared_ptr<IAsyncExecutor> completionHandle_;
  State state_ = State::Uninitialised;
  platform::Event<TController&> onInitialised_;
};

}  // namespace tv::framework
