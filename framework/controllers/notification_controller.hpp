// A notification object that is also a controller: it declares itself ready
// with set_isInitialised(true), and one per-frame pass later reacts in its own
// OnInitialisationComplete, then announces it to its subscribers.
// BaseNotificationController<TProxy> is the same over the proxy kind of
// notification object, set up with (initialiser, proxy).
//
//   class CameraController : public BaseNotificationController<> {
//     void OnInitialisationComplete() override { ... }
//   };
//   auto camera = BaseNotificationController<>::Create<CameraController>(initialiser);
//   camera->set_isInitialised(true);  // announced in the next per-frame pass
//
// Its Reset is the notification object's: deferred work and subscriptions end,
// a completed initialisation stays completed, and one still waiting for its
// pass goes back to Uninitialised, so the controller can declare itself ready
// again.
#pragma once

#include <memory>
#include <utility>

#include "framework/controllers/controller.hpp"
#include "framework/controllers/controller_initialisation_wrapper.hpp"
#include "framework/objects/disposable_helper.hpp"
#include "framework/services/base_notification_object.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"

namespace tv::framework {

namespace controller_detail {

// The controller half, shared by both kinds; TSelf is the kind itself.
template <class TBase, class TSelf>
class NotificationControllerCore : public TBase, public IController<> {
 public:
  using Wrapper = ControllerInitialisationWrapper<TSelf>;

  // The wrapper's, or false without one.
  bool isInitialised() const override { return wrapper_ != nullptr && wrapper_->isInitialised(); }
  // Forwards to the wrapper; before set-up and after disposal there is none
  // (NullReferenceException).
  void set_isInitialised(bool value) {
    if (wrapper_ == nullptr) throw NullReferenceException("Object reference not set to an instance of an object.");
    wrapper_->set_isInitialised(value);
  }

  void AddOnInitialisationComplete(InitialisationCompleteHandler handler) override {
    onInitialisationComplete_.Add(std::move(handler));
  }
  bool RemoveOnInitialisationComplete(const InitialisationCompleteHandler& handler) override {
    return onInitialisationComplete_.Remove(handler);
  }

  // The notification object's reset (deferred work, a pending completion
  // included, and subscriptions end); then a completion that was cancelled
  // is forgotten.
  void Reset() override {
    TBase::Reset();
    if (wrapper_ != nullptr) wrapper_->ForgetCancelledCompletion();
  }

  // Disposes the wrapper and drops the subscribers, then the base disposal.
  void Dispose() override {
    DisposableHelper::DisposeAndMakeDefault(wrapper_);
    onInitialisationComplete_.Clear();
    TBase::Dispose();
  }

  Wrapper* initialisationWrapper() const { return wrapper_.get(); }

 protected:
  NotificationControllerCore() = default;

  // The controller's own reaction to its completion.
  virtual void OnInitialisationComplete() = 0;

  // A new wrapper over the controller's own executor set.
  void CreateInitialisationWrapper() {
    DisposableHelper::DisposeAndMakeDefault(wrapper_);
    wrapper_ = std::make_unique<Wrapper>(static_cast<TSelf&>(*this), this->GetAsynchronousExecutors(),
                                         typename Wrapper::InitialisedHandler(this, &NotificationControllerCore::OnInitialised));
  }

  // The executor set goes with the object: the wrapper goes first.
  void OnDisable() override {
    DisposableHelper::DisposeAndMakeDefault(wrapper_);
    TBase::OnDisable();
  }

 private:
  void OnInitialised(TSelf& controller) {
    OnInitialisationComplete();
    onInitialisationComplete_(controller);
  }

  std::unique_ptr<Wrapper> wrapper_;
  platform::Event<IController<>&> onInitialisationComplete_;
};

}  // namespace controller_detail

template <class TProxy = void>
class BaseNotificationController;

template <>
class BaseNotificationController<void>
    : public controller_detail::NotificationControllerCore<BaseNotificationObject<void>, BaseNotificationController<void>> {
  TV_REFLECTABLE(BaseNotificationController<void>);

 protected:
  BaseNotificationController() = default;

  // The notification object's set-up, then a new initialisation wrapper.
  void Setup(IInitialiser& initialiser) override {
    BaseNotificationObject<void>::Setup(initialiser);
    CreateInitialisationWrapper();
  }
};

template <class TProxy>
class BaseNotificationController
    : public controller_detail::NotificationControllerCore<BaseNotificationObject<TProxy>, BaseNotificationController<TProxy>> {
 public:
  // The notification object's set-up, then a new initialisation wrapper.
  void Setup(IInitialiser& initialiser, TProxy proxy) override {
    BaseNotificationObject<TProxy>::Setup(initialiser, std::move(proxy));
    this->CreateInitialisationWrapper();
  }

 protected:
  BaseNotificationController() = default;
};

}  // namespace tv::framework
