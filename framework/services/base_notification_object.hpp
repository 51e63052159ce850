// A framework data object that listens and notifies on the bus of the
// initialiser that set it up; BaseNotificationObject<TProxy> adds one typed
// proxy object. Its own subscriptions end when it is reset or disposed.
//
//   auto screen = BaseNotificationObject<>::Create<LoadingScreen>(initialiser);
//   auto control = BaseNotificationObject<Panel*>::Create<PanelControl>(initialiser, panel);
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "framework/objects/framework_data_object.hpp"
#include "framework/managers/initialiser_interface.hpp"
#include "framework/notifications/listen_and_notify.hpp"
#include "framework/services/notification_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

template <class TProxy = void>
class BaseNotificationObject;

template <>
class BaseNotificationObject<void> : public FrameworkDataObject,
                                     public ForwardingListenAndNotify,
                                     public INotificationListener {
  TV_REFLECTABLE(BaseNotificationObject<void>);

 public:
  // A new T, set up with the initialiser; owned by its references.
  template <class T>
  static std::shared_ptr<T> Create(IInitialiser& initialiser) {
    static_assert(std::is_base_of_v<BaseNotificationObject<void>, T>, "Create makes notification objects");
    std::shared_ptr<T> created = FrameworkDataObject::CreateOwned<T>();
    static_cast<BaseNotificationObject<void>&>(*created).Setup(initialiser);
    return created;
  }

  // The bus fetched at set-up (null before, or once it is gone).
  IListenAndNotify* FindListenAndNotifyTarget() const override { return notificationManager_.get(); }

  // The data object's reset, then the end of its own subscriptions.
  void Reset() override {
    FrameworkDataObject::Reset();
    StopListenerIfReachable(this);
  }
  // The end of its own subscriptions, then the data object's disposal.
  void Dispose() override {
    StopListenerIfReachable(this);
    FrameworkDataObject::Dispose();
  }

 protected:
  BaseNotificationObject() = default;

  IInitialiser* initialiser() const { return initialiser_.get(); }

  // Keeps the initialiser and fetches its NotificationManager (a key-not-found
  // error when it has none mapped).
  virtual void Setup(IInitialiser& initialiser) {
    initialiser_ = platform::Ref<IInitialiser>(&initialiser);
    notificationManager_ = platform::Ref<NotificationManager>(&initialiser.GetManager<NotificationManager>());
  }

 private:
  platform::Ref<IInitialiser> initialiser_;
  platform::Ref<NotificationManager> notificationManager_;
};

template <class TProxy>
class BaseNotificationObject : public BaseNotificationObject<void> {
 public:
  // Refused: this kind needs its proxy.
  template <class T>
  static std::shared_ptr<T> Create(IInitialiser&) {
    throw InvalidOperationException("Call Create(initialiser, proxy) instead.");
  }
  template <class T>
  static std::shared_ptr<T> Create(IInitialiser& initialiser, TProxy proxy) {
    static_assert(std::is_base_of_v<BaseNotificationObject, T>, "Create makes notification objects");
    std::shared_ptr<T> created = FrameworkDataObject::CreateOwned<T>();
    static_cast<BaseNotificationObject&>(*created).Setup(initialiser, std::move(proxy));
    return created;
  }

  // The base set-up, then the proxy.
  virtual void Setup(IInitialiser& initialiser, TProxy proxy) {
    BaseNotificationObject<void>::Setup(initialiser);
    proxy_ = std::move(proxy);
  }

  // Clears the proxy, then the base disposal.
  void Dispose() override {
    proxy_ = TProxy();
    BaseNotificationObject<void>::Dispose();
  }

 protected:
  BaseNotificationObject() = default;

  const TProxy& proxy() const { return proxy_; }

  // Refused: this kind is set up with its proxy.
  void Setup(IInitialiser&) override { throw InvalidOperationException("Incorrect version of Setup() called."); }

 private:
  TProxy proxy_{};
};

}  // namespace tv::framework
