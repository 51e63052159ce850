// How one manager holds another it acquired. A manager carried over into a
// new acquisition cycle keeps what it acquired in an earlier one, and those
// managers may have been shut down and destroyed since: the handle then
// refuses use instead of pointing at freed memory.
//
//   ManagerRef<ExecutionManager> executionManager_;
//   void OnInitialise() override {
//     executionManager_ = Initialiser::Of(*this).AcquireManager<ExecutionManager>();
//   }
//   ... executionManager_->EnqueueExecution(...);   // refuses once it is shut down
#pragma once

#include <type_traits>

#include "framework/managers/base_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

namespace manager_ref_detail {
[[noreturn]] void ThrowShutDown();
[[noreturn]] void ThrowUnassigned();
}  // namespace manager_ref_detail

template <class T>
class ManagerRef {
 public:
  ManagerRef() = default;
  ManagerRef(std::nullptr_t) {}
  ManagerRef(T& manager) : ref_(&manager) {}
  ManagerRef(T* manager) : ref_(manager) {}

  // Set at some point, even if shut down since.
  bool IsAssigned() const { return ref_.IsAssigned(); }
  // Live and not shut down (a shut-down manager has no initialiser).
  bool IsUsable() const {
    T* manager = ref_.get();
    return manager != nullptr && static_cast<const BaseManager*>(manager)->initialiser() != nullptr;
  }
  explicit operator bool() const { return IsUsable(); }

  // The manager while usable, else null.
  T* get() const { return IsUsable() ? ref_.raw() : nullptr; }
  // The manager while its object lives, shut down or not.
  T* GetIfAlive() const { return ref_.get(); }
  // The manager; InvalidOperationException "Manager has been shut down and
  // cannot be used at this point in time" once it is shut down or destroyed,
  // NullReferenceException when it was never set.
  T& operator*() const { return Checked(); }
  T* operator->() const { return &Checked(); }

  void reset() { ref_.reset(); }

  friend bool operator==(const ManagerRef& a, const ManagerRef& b) { return a.ref_ == b.ref_; }

 private:
  T& Checked() const {
    if (!ref_.IsAssigned()) manager_ref_detail::ThrowUnassigned();
    if (!IsUsable()) manager_ref_detail::ThrowShutDown();
    return *ref_.raw();
  }

  platform::Ref<T> ref_;
};

}  // namespace tv::framework
