// What an object that registers per-frame work and owns executors answers to,
// and the hooks a framework behaviour's wrapper relies on.
#pragma once

#include "framework/execution/update_type.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class AsyncExecutorCollection;

// ObjectWrapper requires its owner to convert to this interface, because the update delegates are
// bound to its three hooks.
class IObjectWrapperEvents {
  TV_REFLECTABLE(IObjectWrapperEvents);

 public:
  virtual ~IObjectWrapperEvents() = default;

  // Returns a reference, so there is no way to answer "none": the framework bases throw when they
  // have no wrapper.
  virtual AsyncExecutorCollection& GetAsynchronousExecutors() = 0;
  virtual void Reset() = 0;
  virtual bool IsRegisteredForUpdate(UpdateType updateType) const = 0;
  // Each type holds one registration at a time; a second fails with DuplicateKeyException until
  // the first ends.
  virtual void RegisterForUpdate(UpdateType updateType) = 0;
  virtual void UnregisterForUpdate(UpdateType updateType) = 0;
  // Runs once per pass while PerFrame is registered; answering Finished ends that registration.
  virtual UpdateState OnUpdate() = 0;
  virtual UpdateState OnLateFrame() = 0;
  virtual UpdateState OnFixedStep() = 0;

 protected:
  IObjectWrapperEvents() = default;
  // Copying is protected, so an object cannot be sliced through this interface.
  IObjectWrapperEvents(const IObjectWrapperEvents&) = default;
  IObjectWrapperEvents& operator=(const IObjectWrapperEvents&) = default;
};

class IBehaviourWrapperEvents {
  TV_REFLECTABLE(IBehaviourWrapperEvents);

 public:
  virtual ~IBehaviourWrapperEvents() = default;

  // While true, FrameworkBehaviour ignores UnregisterForUpdate.
  virtual bool isQuittingApplication() const = 0;
  virtual void OnCreate() = 0;
  virtual void OnDestroy() = 0;

 protected:
  IBehaviourWrapperEvents() = default;
  IBehaviourWrapperEvents(const IBehaviourWrapperEvents&) = default;
  IBehaviourWrapperEvents& operator=(const IBehaviourWrapperEvents&) = default;
};

class IBehaviourEvents {
  TV_REFLECTABLE(IBehaviourEvents);

 public:
  virtual ~IBehaviourEvents() = default;

  // FrameworkBehaviour only sets its flag here; the wrapper stays until OnDestroy.
  virtual void OnApplicationQuit() = 0;

 protected:
  IBehaviourEvents() = default;
  IBehaviourEvents(const IBehaviourEvents&) = default;
  IBehaviourEvents& operator=(const IBehaviourEvents&) = default;
};

}  // namespace tv::framework
