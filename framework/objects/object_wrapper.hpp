// The companion that gives a framework object its two services: per-frame
// registration (one update executor per update type) and the collection of
// the executors started on its behalf.
#pragma once

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/objects/disposable.hpp"
#include "framework/objects/engine_report.hpp"
#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/update_executor.hpp"
#include "framework/objects/object_wrapper_events.hpp"
#include "framework/objects/wrapper_slot.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

namespace wrapper_detail {
[[noreturn]] void ThrowUnexpectedUpdateType(UpdateType updateType);
// The hook a registration of that type calls, always through the interface so
// that a subclass's override is the one called.
UpdateDelegate HookFor(IObjectWrapperEvents& instance, UpdateType updateType);
// The base versions of the registration hooks.
[[noreturn]] void ThrowBaseHook();
}  // namespace wrapper_detail

template <class TObject>
class ObjectWrapper : public IDisposable {
 public:
  explicit ObjectWrapper(TObject* owner) : owner_(owner), updateExecutorsByUpdateType_(std::in_place) {}
  // Cancels what is still registered or running: the executors call back into
  // the owner and this wrapper.
  ~ObjectWrapper() override {
    if (asynchronousExecutors_ || updateExecutorsByUpdateType_) {
      try {
        Dispose();
      } catch (...) {
        ReportToEngine(std::current_exception(), nullptr);
      }
    }
  }
  ObjectWrapper(const ObjectWrapper&) = delete;
  ObjectWrapper& operator=(const ObjectWrapper&) = delete;

  TObject* owner() const { return owner_; }

  // Created on first request; finds or creates the host.
  AsyncExecutorCollection& AsynchronousExecutors() {
    if (!asynchronousExecutors_) asynchronousExecutors_ = std::make_unique<AsyncExecutorCollection>();
    return *asynchronousExecutors_;
  }
  bool HasAsynchronousExecutors() const { return asynchronousExecutors_ != nullptr; }

  // From the next pass of that type on, calls the instance's matching hook
  // once per pass until it answers Finished or the registration is cancelled.
  // A type that is still registered fails with DuplicateKeyException and the
  // first registration stays.
  std::shared_ptr<UpdateExecutor> RegisterForUpdate(UpdateType updateType, TObject* instance) {
    static_assert(std::is_convertible_v<TObject*, IObjectWrapperEvents*>,
                  "the owner of a wrapper answers to IObjectWrapperEvents");
    if (!IsKnownUpdateType(updateType)) wrapper_detail::ThrowUnexpectedUpdateType(updateType);
    if (instance == nullptr) throw ArgumentNullException("instance");
    std::shared_ptr<UpdateExecutor> executor =
        UpdateExecutor::Create(wrapper_detail::HookFor(*instance, updateType), updateType);
    auto& callbacks = *executor->callbacks();
    callbacks.onComplete.Add({this, &ObjectWrapper::OnRegistrationEnded});
    callbacks.onCancel.Add({this, &ObjectWrapper::OnRegistrationEnded});
    callbacks.onFailed.Add({this, &ObjectWrapper::OnRegistrationFailed});
    callbacks.onException.Add({this, &ObjectWrapper::OnRegistrationException});
    auto& slot = Map().at(static_cast<std::size_t>(updateType));
    if (slot) throw DuplicateKeyException();
    slot = executor;
    try {
      AsynchronousExecutors().StartExecutor(executor);
    } catch (...) {
      // Not started: the type stays free.
      if (slot == executor && !executor->IsExecuting()) slot.reset();
      throw;
    }
    return executor;
  }

  // KeyNotFoundException when the type has no registration.
  void UnregisterForUpdate(UpdateType updateType) {
    auto& map = Map();
    if (!IsKnownUpdateType(updateType) || !map[static_cast<std::size_t>(updateType)]) {
      execution_detail::ThrowKeyNotFound(updateType);
    }
    std::shared_ptr<UpdateExecutor> executor = map[static_cast<std::size_t>(updateType)];
    AsynchronousExecutors().CancelExecutor(*executor);
  }

  bool IsRegisteredForUpdate(UpdateType updateType) const {
    return updateExecutorsByUpdateType_ && IsKnownUpdateType(updateType) &&
           (*updateExecutorsByUpdateType_)[static_cast<std::size_t>(updateType)] != nullptr;
  }

  // Cancels every executor, registrations included, and drops the set.
  virtual void Reset() {
    if (asynchronousExecutors_) asynchronousExecutors_->Reset();
  }

  // Cancels everything still running, then forgets the owner and the map.
  void Dispose() override {
    if (asynchronousExecutors_) {
      asynchronousExecutors_->Dispose();
      asynchronousExecutors_.reset();
    }
    owner_ = nullptr;
    updateExecutorsByUpdateType_.reset();
  }

 private:
  using Slots = std::array<std::shared_ptr<UpdateExecutor>, kUpdateTypeCount>;

  Slots& Map() {
    if (!updateExecutorsByUpdateType_) wrapper_detail::ThrowNoWrapper();
    return *updateExecutorsByUpdateType_;
  }

  void OnRegistrationEnded(UpdateExecutor& executor) {
    if (!updateExecutorsByUpdateType_ || !IsKnownUpdateType(executor.updateType())) return;
    auto& slot = (*updateExecutorsByUpdateType_)[static_cast<std::size_t>(executor.updateType())];
    if (slot.get() == &executor) slot.reset();
  }
  void OnRegistrationFailed(UpdateExecutor& executor, const std::shared_ptr<IError>&) { OnRegistrationEnded(executor); }
  void OnRegistrationException(UpdateExecutor& executor, std::exception_ptr) { OnRegistrationEnded(executor); }

  TObject* owner_;
  // None once disposed.
  std::optional<Slots> updateExecutorsByUpdateType_;
  std::unique_ptr<AsyncExecutorCollection> asynchronousExecutors_;
};

template <class TBehaviour>
class BehaviourWrapper : public ObjectWrapper<TBehaviour> {
 public:
  explicit BehaviourWrapper(TBehaviour* owner) : ObjectWrapper<TBehaviour>(owner) {}

  // Nothing calls this: the flag that matters is the behaviour's own.
  void SetIsQuittingApplication() { isQuittingApplication_ = true; }
  bool isQuittingApplication() const { return isQuittingApplication_; }

 private:
  bool isQuittingApplication_ = false;
};

}  // namespace tv::framework
