// Objects owned by one manager: a plain object (ManagedObject), a scene
// component (ManagedBehaviour) and a data object (ManagedDataObject). The
// owner registers them (BaseManager::Register*, CreateManagedObject) and ends
// them by disposing them. Their notification facade forwards to the owner's,
// so their subscriptions live on the owner's current bus; they end at the
// object's shutdown, or when it is destroyed.
#pragma once

#include <memory>

#include "framework/objects/framework_behaviour.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "framework/managers/base_manager.hpp"
#include "framework/notifications/listen_and_notify.hpp"
#include "framework/objects/object_wrapper.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

namespace managed_detail {

// The owner of a managed object, held weakly: a destroyed manager reads as none.
template <class TManager>
class Owner {
 public:
  TManager* get() const { return manager_.get(); }

  // InvalidOperationException "Object has already been registered with a
  // manager" while a live owner is set.
  void Set(TManager& ownerManager) {
    if (get() != nullptr) throw InvalidOperationException("Object has already been registered with a manager");
    manager_ = platform::Ref<TManager>(&ownerManager);
  }
  void Clear() { manager_.reset(); }

  IInitialiser* initialiser() const {
    TManager* manager = get();
    return manager != nullptr ? manager->initialiser() : nullptr;
  }

 private:
  platform::Ref<TManager> manager_;
};

// What every kind of managed object answers the same way.
template <class TManager>
class ManagedBase : public IManaged<TManager>, public ForwardingListenAndNotify, public INotificationListener {
 public:
  TManager* manager() const final { return ownerManager_.get(); }
  IInitialiser* initialiser() const final { return ownerManager_.initialiser(); }
  IListenAndNotify* FindListenAndNotifyTarget() const final { return ListenAndNotifyTargetOf(manager()); }

 protected:
  ManagedBase() = default;

  managed_detail::Owner<TManager> ownerManager_;
};

}  // namespace managed_detail

// A plain managed object with the update services of a framework object, from
// its registration with a manager to its shutdown.
template <class TManager>
class ManagedObject : public managed_detail::ManagedBase<TManager>, public IObjectWrapperEvents {
 public:
  ~ManagedObject() override = default;

  // Disposing is shutting down.
  void Dispose() override { OnShutdown(); }
  // Makes a fresh update wrapper first, then takes the owner.
  void OnInitialise(TManager& ownerManager) override {
    wrapper_ = std::make_unique<ObjectWrapper<ManagedObject>>(this);
    this->ownerManager_.Set(ownerManager);
  }
  // Cancels every registration and executor, ends the subscriptions and
  // forgets the owner.
  void OnShutdown() override {
    if (wrapper_) {
      wrapper_->Dispose();
      wrapper_.reset();
    }
    this->StopListenerIfReachable(this);
    this->ownerManager_.Clear();
  }

  // NullReferenceException before registration and after shutdown.
  AsyncExecutorCollection& GetAsynchronousExecutors() final { return Wrapper().AsynchronousExecutors(); }
  void Reset() override {
    if (wrapper_) wrapper_->Reset();
  }
  bool IsRegisteredForUpdate(UpdateType updateType) const final {
    return wrapper_ && wrapper_->IsRegisteredForUpdate(updateType);
  }
  void RegisterForUpdate(UpdateType updateType) final { Wrapper().RegisterForUpdate(updateType, this); }
  void UnregisterForUpdate(UpdateType updateType) final { Wrapper().UnregisterForUpdate(updateType); }
  UpdateState OnUpdate() override { wrapper_detail::ThrowBaseHook(); }
  UpdateState OnLateFrame() override { wrapper_detail::ThrowBaseHook(); }
  UpdateState OnFixedStep() override { wrapper_detail::ThrowBaseHook(); }

 protected:
  ManagedObject() = default;

 private:
  ObjectWrapper<ManagedObject>& Wrapper() const {
    if (!wrapper_) wrapper_detail::ThrowNoWrapper();
    return *wrapper_;
  }

  std::unique_ptr<ObjectWrapper<ManagedObject>> wrapper_;
};

template <class TManager>
class ManagedBehaviour : public FrameworkBehaviour, public managed_detail::ManagedBase<TManager> {
 public:
  void Dispose() override { OnShutdown(); }
  void OnInitialise(TManager& ownerManager) override { this->ownerManager_.Set(ownerManager); }
  // Ends the subscriptions, destroys this component (not its scene object) and
  // forgets the owner. A component the engine destroyed by itself stays in its
  // owner's set, as a dead entry, until it is released or the owner
  // deactivates or shuts down.
  void OnShutdown() override {
    this->StopListenerIfReachable(this);
    platform::Destroy(this);
    this->ownerManager_.Clear();
  }

 protected:
  ManagedBehaviour() = default;
};

template <class TManager>
class ManagedDataObject : public FrameworkDataObject, public managed_detail::ManagedBase<TManager> {
 public:
  // Shutting down, then the data object's disposal.
  void Dispose() override {
    OnShutdown();
    FrameworkDataObject::Dispose();
  }
  void OnInitialise(TManager& ownerManager) final { this->ownerManager_.Set(ownerManager); }
  void OnShutdown() final {
    this->StopListenerIfReachable(this);
    this->ownerManager_.Clear();
  }

 protected:
  ManagedDataObject() = default;
};

}  // namespace tv::framework
