// Base of the framework's scene components: per-frame registration by update
// type and an executor collection, from the creation hook to the destruction
// hook.
#pragma once

#include <memory>
#include <string>

#include "framework/logging/debug_log_type.hpp"
#include "framework/objects/object_wrapper_events.hpp"
#include "framework/objects/wrapper_slot.hpp"
#include "platform/engine/component.hpp"

namespace tv::framework {

template <class TBehaviour>
class BehaviourWrapper;

class FrameworkBehaviour : public platform::Behaviour,
                           public IBehaviourEvents,
                           public IBehaviourWrapperEvents,
                           public IObjectWrapperEvents,
                           public IDebugLogType {
  TV_REFLECTABLE(FrameworkBehaviour);

 public:
  ~FrameworkBehaviour() override;

  bool isQuittingApplication() const final { return isQuittingApplication_; }

  // Creates the wrapper; an override calls this first.
  void OnCreate() override;
  // Cancels every executor and registration of the object.
  void Reset() override;
  // Disposes the wrapper; an override calls this last.
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // The hooks a registration calls; a subclass that registers for a type
  // overrides the matching one (the base versions refuse to run).
  UpdateState OnUpdate() override;
  UpdateState OnLateFrame() override;
  UpdateState OnFixedStep() override;

  // NullReferenceException outside the span of the wrapper.
  AsyncExecutorCollection& GetAsynchronousExecutors() final;
  bool IsRegisteredForUpdate(UpdateType updateType) const final;
  void RegisterForUpdate(UpdateType updateType) final;
  // Ignored once the application is quitting.
  void UnregisterForUpdate(UpdateType updateType) final;

  // The debug text of framework objects is their type's simple name.
  std::string SimpleTypeName() const { return TypeName(); }

 protected:
  FrameworkBehaviour();

  void OnEnable() override {}
  void OnDisable() override {}

 private:
  WrapperSlot<BehaviourWrapper<FrameworkBehaviour>> wrapper_;
  bool isQuittingApplication_ = false;
};

}  // namespace tv::framework
