// Multicast callbacks with the class library's semantics:
// - subscribers run in subscription order; the same delegate may be added twice
//   and then runs twice;
// - removal takes out the last entry equal to the given delegate;
// - a raise walks an immutable snapshot of the list, so subscribing and
//   unsubscribing from any thread, or from inside a subscriber, is safe and
//   takes effect from the next raise (a subscriber removed during a raise but
//   not yet reached still runs in that raise);
// - an exception from a subscriber propagates and ends the raise;
// - raising an event without subscribers does nothing.
// Each change builds a new list and swaps it in with compare-and-swap, so
// concurrent changes are never lost. A raise only loads the current list: no
// heap allocation. An event without subscribers holds no list at all.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/atomic_shared_ptr.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"

namespace tv::platform {

template <class Signature>
class MulticastDelegate;

template <class R, class... Args>
class MulticastDelegate<R(Args...)> {
 public:
  using DelegateType = Delegate<R(Args...)>;
  using List = std::vector<DelegateType>;

  MulticastDelegate() noexcept = default;
  // Copies share the current list (it is immutable); later changes to either
  // side do not reach the other, as with the class library's delegate fields.
  MulticastDelegate(const MulticastDelegate& other) noexcept : list_(other.list_.load()) {}
  MulticastDelegate& operator=(const MulticastDelegate& other) noexcept {
    if (this != &other) list_.store(other.list_.load());
    return *this;
  }
  ~MulticastDelegate() = default;

  // Adding an empty delegate changes nothing.
  void Add(DelegateType delegate) {
    if (delegate.IsEmpty()) return;
    Update([&delegate](const List* current, std::shared_ptr<const List>& next) {
      auto list = std::make_shared<List>();
      list->reserve((current ? current->size() : 0) + 1);
      if (current) list->insert(list->end(), current->begin(), current->end());
      list->push_back(delegate);
      next = std::move(list);
      return true;
    });
  }

  // Removes the last entry equal to `delegate`; false when there is none.
  bool Remove(const DelegateType& delegate) {
    return Update([&delegate](const List* current, std::shared_ptr<const List>& next) {
      if (current == nullptr) return false;
      for (std::size_t i = current->size(); i-- > 0;) {
        if ((*current)[i] != delegate) continue;
        if (current->size() == 1) {
          next = nullptr;
          return true;
        }
        const auto at = current->begin() + static_cast<std::ptrdiff_t>(i);
        auto list = std::make_shared<List>();
        list->reserve(current->size() - 1);
        list->insert(list->end(), current->begin(), at);
        list->insert(list->end(), at + 1, current->end());
        next = std::move(list);
        return true;
      }
      return false;
    });
  }

  MulticastDelegate& operator+=(DelegateType delegate) {
    Add(std::move(delegate));
    return *this;
  }
  MulticastDelegate& operator-=(const DelegateType& delegate) {
    Remove(delegate);
    return *this;
  }
  // A bare callable has no identity beyond itself, so it can only be removed
  // through Clear(); subscribe a keyed Delegate to remove it later.
  template <class F>
    requires(!std::is_convertible_v<F &&, DelegateType>) && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>
  MulticastDelegate& operator+=(F&& callable) {
    Add(DelegateType(std::forward<F>(callable)));
    return *this;
  }

  void Clear() noexcept { list_.store(nullptr); }

  bool IsEmpty() const noexcept { return list_.is_null(); }
  std::size_t Count() const noexcept {
    auto list = list_.load();
    return list ? list->size() : 0;
  }
  bool Contains(const DelegateType& delegate) const noexcept {
    auto list = list_.load();
    if (!list) return false;
    for (const auto& d : *list)
      if (d == delegate) return true;
    return false;
  }

  // The subscribers at this moment, in order (null when there are none).
  std::shared_ptr<const List> InvocationList() const noexcept { return list_.load(); }

  // Calls every subscriber of the current snapshot. For a non-void result the
  // last subscriber's result is returned, and raising with no subscriber
  // throws NullReferenceException like calling a null delegate; a void raise
  // with no subscriber does nothing.
  R Invoke(Args... args) const {
    std::shared_ptr<const List> list = list_.load();
    if constexpr (std::is_void_v<R>) {
      if (!list) return;
      for (const auto& d : *list) d(args...);
    } else {
      if (!list) throw NullReferenceException("Object reference not set to an instance of an object.");
      const std::size_t last = list->size() - 1;
      for (std::size_t i = 0; i < last; ++i) (*list)[i](args...);
      return (*list)[last](args...);
    }
  }
  R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

 private:
  // `make(current, next)` builds the replacement list, or returns false to
  // leave the list as it is. Retried until the swap meets the list it read.
  template <class Make>
  bool Update(Make make) {
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
      std::shared_ptr<const List> next;
      if (!make(current.get(), next)) return false;
      if (list_.compare_exchange(current, std::move(next))) return true;
    }
  }

  AtomicSharedPtr<const List> list_;
};

// An event: a multicast callback without a result.
template <class... Args>
class Event : public MulticastDelegate<void(Args...)> {
 public:
  using MulticastDelegate<void(Args...)>::MulticastDelegate;
  using MulticastDelegate<void(Args...)>::operator=;
};

}  // namespace tv::platform
