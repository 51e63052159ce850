// Objects owned by one manager: a plain object (ManagedObject), a scene
// component (ManagedBehaviour). The owner registers them
// (BaseManager::Register*/CreateManagedObject) and ends them by disposing
// them; their notification facade forwards to the owner's, so their
// subscriptions live on the owner's current bus and end at their shutdown.
#pragma once

#include "framework/managers/base_manager.hpp"
#include "framework/notifications/listen_and_notify.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

namespace managed_detail {

// The owner of a managed object: held weakly, so a destroyed manager reads as none.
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

}  // namespace managed_detail

template <class TManager>
class ManagedObject : public IManaged<TManager>, public ForwardingListenAndNotify, public INotificationListener {
 public:
  TManager* manager() const override { return owner_.get(); }
  IInitialiser* initialiser() const override { return owner_.initialiser(); }
  IListenAndNotify* FindListenAndNotifyTarget() const override { return ListenAndNotifyTargetOf(manager()); }

  void Dispose() override { OnShutdown(); }
  void OnInitialise(TManager& ownerManager) override { owner_.Set(ownerManager); }
  // Ends the object's subscriptions and forgets the owner.
  void OnShutdown() override {
    StopListenerIfReachable(this);
    owner_.Clear();
  }

 protected:
  ManagedObject() = default;

 private:
  managed_detail::Owner<TManager> owner_;
};

template <class TManager>
class ManagedBehaviour : public platform::Behaviour,
                         public IManaged<TManager>,
                         public ForwardingListenAndNotify,
                         public INotificationListener {
 public:
  TManager* manager() const override { return owner_.get(); }
  IInitialiser* initialiser() const override { return owner_.initialiser(); }
  IListenAndNotify* FindListenAndNotifyTarget() const override { return ListenAndNotifyTargetOf(manager()); }

  void Dispose() override { OnShutdown(); }
  void OnInitialise(TManager& ownerManager) override { owner_.Set(ownerManager); }
  // Ends the subscriptions, destroys this component (not its scene object) and
  // forgets the owner. A component the engine destroyed on its own stays in
  // its owner's set, as a dead entry, until released or until the owner
  // deactivates or shuts down.
  void OnShutdown() override {
    StopListenerIfReachable(this);
    platform::Destroy(this);
    owner_.Clear();
  }

 protected:
  ManagedBehaviour() = default;

 private:
  managed_detail::Owner<TManager> owner_;
};

}  // namespace tv::framework
