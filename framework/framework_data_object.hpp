// Base of the framework's data objects: per-frame registration and an executor
// collection, live while the object is enabled.
#pragma once

#include <memory>
#include <string>

#include "framework/debug_log_type.hpp"
#include "framework/disposable.hpp"
#include "framework/object_wrapper_events.hpp"
#include "platform/engine/data_object.hpp"

namespace tv::framework {

template <class TObject>
class ObjectWrapper;

class FrameworkDataObject : public platform::DataObject,
                            public IObjectWrapperEvents,
                            public IDisposable,
                            public IDebugLogType,
                            public std::enable_shared_from_this<FrameworkDataObject> {
  TV_REFLECTABLE(FrameworkDataObject);

 public:
  ~FrameworkDataObject() override;

  // A run-time instance owned by its references alone: it is not kept in the
  // engine's object heap and is freed with its last reference. OnEnable runs
  // before this returns.
  template <class T>
  static std::shared_ptr<T> CreateOwned() {
    static_assert(std::is_base_of_v<FrameworkDataObject, T>, "CreateOwned makes framework data objects");
    std::shared_ptr<T> instance(new T());
    platform::DataObject::NotifyLoaded(*instance);
    return instance;
  }

  AsyncExecutorCollection& GetAsynchronousExecutors() final;
  bool IsRegisteredForUpdate(UpdateType updateType) const final;
  void RegisterForUpdate(UpdateType updateType) final;
  void UnregisterForUpdate(UpdateType updateType) final;

  UpdateState OnUpdate() override;
  UpdateState OnLateFrame() override;
  UpdateState OnFixedStep() override;
  void Reset() override;
  void Dispose() override;

  // The debug text of framework objects is their type's simple name.
  std::string SimpleTypeName() const { return TypeName(); }

 protected:
  FrameworkDataObject();

  void OnEnable() override;
  void OnDisable() override;

 private:
  ObjectWrapper<FrameworkDataObject>& Wrapper() const;
  void DisposeWrapper();

  std::unique_ptr<ObjectWrapper<FrameworkDataObject>> wrapper_;
};

}  // namespace tv::framework
