// Base of the framework's data objects: per-frame registration and an executor
// collection, live while the object is enabled.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/logging/debug_log_type.hpp"
#include "framework/objects/disposable.hpp"
#include "framework/objects/object_wrapper_events.hpp"
#include "framework/objects/wrapper_slot.hpp"
#include "platform/engine/data_object.hpp"

namespace tv::framework {

template <class TObject>
class ObjectWrapper;

class FrameworkDataObject : public platform::DataObject,
                            public IObjectWrapperEvents,
                            public IDisposable,
                            public IDebugLogType {
  TV_REFLECTABLE(FrameworkDataObject);

 public:
  ~FrameworkDataObject() override;

  // Owning pointers to this object, typed as a framework data object.
  std::shared_ptr<FrameworkDataObject> shared_from_this() {
    return std::static_pointer_cast<FrameworkDataObject>(DataObject::shared_from_this());
  }
  std::shared_ptr<const FrameworkDataObject> shared_from_this() const {
    return std::static_pointer_cast<const FrameworkDataObject>(DataObject::shared_from_this());
  }
  std::weak_ptr<FrameworkDataObject> weak_from_this() {
    return std::static_pointer_cast<FrameworkDataObject>(DataObject::weak_from_this().lock());
  }

  // A run-time instance owned by its references alone: it is not kept in the
  // engine's object heap and is freed with its last reference. OnEnable runs
  // before this returns.
  template <class T>
  static std::shared_ptr<T> CreateOwned() {
    static_assert(std::is_base_of_v<FrameworkDataObject, T>, "CreateOwned makes framework data objects");
    std::shared_ptr<T> instance = std::allocate_shared<T>(OwnedAllocator<T>());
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
  // Object and control block in one allocation; it constructs with the
  // access of this class, which the framework's own types befriend.
  template <class T>
  struct OwnedAllocator {
    using value_type = T;
    OwnedAllocator() = default;
    template <class U>
    OwnedAllocator(const OwnedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U>
    void construct(U* p) {
      ::new (static_cast<void*>(p)) U();
    }
    template <class U>
    void destroy(U* p) noexcept {
      p->~U();
    }
    template <class U>
    bool operator==(const OwnedAllocator<U>&) const noexcept {
      return true;
    }
  };

  // The wrapper exists from the first need while the object is enabled.
  ObjectWrapper<FrameworkDataObject>& Wrapper();
  void DisposeWrapper();

  WrapperSlot<ObjectWrapper<FrameworkDataObject>> wrapper_;
  bool wrapperAllowed_ = false;
};

}  // namespace tv::framework
