// States that take part in the notification bus of the initialiser that made
// them; a state's own subscriptions end when it exits and when it is disposed.
// BaseNotificationStateWithProxy<TProxy> also holds the object through which
// the state reaches its owner.
//
//   machine->RequestState(BaseNotificationState::Create<Countdown>(initialiser));
//   machine->RequestState(BaseNotificationStateWithProxy<Hud*>::Create<ShowScore>(initialiser, hud));
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "framework/managers/initialiser_interface.hpp"
#include "framework/notifications/listen_and_notify.hpp"
#include "framework/services/notification_manager.hpp"
#include "framework/state/state.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class BaseNotificationState : public BaseState, public ForwardingListenAndNotify, public INotificationListener {
  TV_REFLECTABLE(BaseNotificationState);

 public:
  // Set up with the initialiser's bus (a key-not-found error when it has none
  // mapped). A constructor reaches this class's Setup only, never an override.
  explicit BaseNotificationState(IInitialiser& initialiser) { BaseNotificationState::Setup(initialiser); }

  // A new TState made with the initialiser.
  template <class TState>
  static std::shared_ptr<TState> Create(IInitialiser& initialiser) {
    static_assert(std::is_base_of_v<BaseNotificationState, TState>, "Create makes notification states");
    return std::make_shared<TState>(initialiser);
  }

  // Keeps the initialiser and fetches its NotificationManager.
  virtual void Setup(IInitialiser& initialiser);

  // The bus fetched at set-up (null once it is gone).
  IListenAndNotify* FindListenAndNotifyTarget() const override { return notificationManager_.get(); }
  NotificationManager* notificationManager() const { return notificationManager_.get(); }
  IInitialiser* initialiser() const { return initialiser_.get(); }

  // Both end the state's own subscriptions.
  void Exit() override;
  void Dispose() override;

 protected:
  // For kinds that are set up in another way.
  BaseNotificationState() = default;

 private:
  platform::Ref<IInitialiser> initialiser_;
  platform::Ref<NotificationManager> notificationManager_;
};

template <class TProxy>
class BaseNotificationStateWithProxy : public BaseNotificationState {
 public:
  BaseNotificationStateWithProxy(IInitialiser& initialiser, TProxy proxy) {
    BaseNotificationStateWithProxy::Setup(initialiser, std::move(proxy));
  }

  // Refused: this kind needs its proxy.
  template <class TState>
  static std::shared_ptr<TState> Create(IInitialiser&) {
    throw InvalidOperationException("Call Create(initialiser, proxy) instead.");
  }
  template <class TState>
  static std::shared_ptr<TState> Create(IInitialiser& initialiser, TProxy proxy) {
    static_assert(std::is_base_of_v<BaseNotificationStateWithProxy, TState>, "Create makes notification states");
    return std::make_shared<TState>(initialiser, std::move(proxy));
  }

  // Refused: this kind is set up with its proxy.
  void Setup(IInitialiser&) override { throw InvalidOperationException("Call Setup(initialiser, proxy) instead."); }
  // The base set-up, then the proxy.
  virtual void Setup(IInitialiser& initialiser, TProxy proxy) {
    BaseNotificationState::Setup(initialiser);
    proxy_ = std::move(proxy);
  }

  const TProxy& proxy() const { return proxy_; }

 private:
  TProxy proxy_{};
};

}  // namespace tv::framework
