// Where a framework object keeps its wrapper: made by the owner's creation or
// enable hook, disposed by its destruction or disable hook, and disposed on
// the way out if the object is freed without that hook (a killed process, a
// data object whose last reference went).
#pragma once

#include <exception>
#include <memory>
#include <utility>

#include "framework/objects/engine_report.hpp"

namespace tv::framework {

namespace wrapper_detail {
// NullReferenceException: the object has no wrapper at this point of its life.
[[noreturn]] void ThrowNoWrapper();
}  // namespace wrapper_detail

template <class TWrapper>
class WrapperSlot {
 public:
  WrapperSlot() = default;
  ~WrapperSlot() {
    if (!wrapper_) return;
    try {
      Dispose();
    } catch (...) {
      ReportToEngine(std::current_exception(), nullptr);
    }
  }
  WrapperSlot(const WrapperSlot&) = delete;
  WrapperSlot& operator=(const WrapperSlot&) = delete;

  explicit operator bool() const noexcept { return wrapper_ != nullptr; }
  // NullReferenceException when there is none.
  TWrapper& operator*() const {
    if (!wrapper_) wrapper_detail::ThrowNoWrapper();
    return *wrapper_;
  }
  TWrapper* operator->() const { return &**this; }

  template <class... Args>
  void Create(Args&&... args) {
    wrapper_ = std::make_unique<TWrapper>(std::forward<Args>(args)...);
  }
  // Disposes the wrapper, then forgets it.
  void Dispose() {
    if (!wrapper_) return;
    wrapper_->Dispose();
    wrapper_.reset();
  }

 private:
  std::unique_ptr<TWrapper> wrapper_;
};

}  // namespace tv::framework
