// A callable with an identity, so that a callback can be removed again by
// handing over an equal one ("the same object and the same method"), the way
// the class library's delegates compare.
//
// Identity by construction:
//   Delegate(obj, &T::Method)  the object and the method; no heap memory.
//   Delegate(&FreeFunction)    the function; no heap memory.
//   Delegate(key, callable)    the explicit key (a lambda subscribed under `this`, say).
//   Delegate(callable)         the stored callable itself: copies are equal, two
//                              separately made delegates are not.
// Equality compares identity only. Invoking an empty delegate throws
// NullReferenceException, as calling a null delegate does.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace delegate_detail {

template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
  using Class = C;
  static constexpr bool kConst = false;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
  using Class = C;
  static constexpr bool kConst = true;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) noexcept> {
  using Class = C;
  static constexpr bool kConst = false;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const noexcept> {
  using Class = C;
  static constexpr bool kConst = true;
};

// The object type a member pointer is called on, const when the method is.
template <class M>
using MemberObject = std::conditional_t<MemberTraits<M>::kConst, const typename MemberTraits<M>::Class,
                                        typename MemberTraits<M>::Class>;

// One address per kind of binding; part of the identity so that two bindings of
// different kinds never compare equal by accident of equal bits.
template <class Tag>
struct KindTag {
  static constexpr char id = 0;
};
struct KeyedKind {};
struct OwnedKind {};

// Large enough for a member function pointer (two words in the Itanium ABI).
inline constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

}  // namespace delegate_detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  using ResultType = R;

  Delegate() noexcept = default;
  Delegate(std::nullptr_t) noexcept {}  // NOLINT: an empty delegate, like null

  // Bound to an object and one of its methods. The object is not owned.
  template <class T, class M>
    requires std::is_member_function_pointer_v<M> &&
             std::is_convertible_v<T*, delegate_detail::MemberObject<M>*> &&
             std::is_invocable_r_v<R, M, delegate_detail::MemberObject<M>*, Args...>
  Delegate(T* object, M method) {
    using Obj = delegate_detail::MemberObject<M>;
    static_assert(sizeof(M) <= delegate_detail::kMethodBytes, "member function pointer too large");
    if (object == nullptr) throw ArgumentNullException("target");
    Obj* target = object;  // adjusts to the method's class in multiple inheritance
    target_ = const_cast<void*>(static_cast<const void*>(target));
    std::memcpy(bits_, &method, sizeof(M));
    kind_ = &delegate_detail::KindTag<M>::id;
    invoke_ = [](const Delegate& d, Args&&... args) -> R {
      M m;
      std::memcpy(&m, d.bits_, sizeof(M));
      return std::invoke(m, static_cast<Obj*>(d.target_), std::forward<Args>(args)...);
    };
  }

  // Bound to a free (or static member) function; a null pointer gives an empty delegate.
  template <class F>
    requires std::is_function_v<F> && std::is_invocable_r_v<R, F*, Args...>
  Delegate(F* function) noexcept {  // NOLINT: converts like a method group
    if (function == nullptr) return;
    static_assert(sizeof(F*) <= delegate_detail::kMethodBytes);
    std::memcpy(bits_, &function, sizeof(F*));
    kind_ = &delegate_detail::KindTag<F*>::id;
    invoke_ = [](const Delegate& d, Args&&... args) -> R {
      F* f;
      std::memcpy(&f, d.bits_, sizeof(F*));
      return std::invoke(f, std::forward<Args>(args)...);
    };
  }

  // A callable whose identity is `key`: removal with another delegate made
  // under the same key removes it, whatever that one's callable is.
  template <class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>>) &&
            std::is_invocable_r_v<R, std::decay_t<F>&, Args...>
  Delegate(const void* key, F&& callable) {
    if (key == nullptr) throw ArgumentNullException("key");
    Store(std::forward<F>(callable));
    target_ = const_cast<void*>(key);
    kind_ = &delegate_detail::KindTag<delegate_detail::KeyedKind>::id;
  }

  // A callable that is its own identity (copies of this delegate share it).
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate>) && (!std::is_pointer_v<std::decay_t<F>>) &&
            (!std::is_same_v<std::decay_t<F>, std::nullptr_t>) &&
            std::is_invocable_r_v<R, std::decay_t<F>&, Args...>
  explicit Delegate(F&& callable) {
    Store(std::forward<F>(callable));
    target_ = owned_.get();
    kind_ = &delegate_detail::KindTag<delegate_detail::OwnedKind>::id;
  }

  R operator()(Args... args) const {
    if (invoke_ == nullptr) throw NullReferenceException("Object reference not set to an instance of an object.");
    return invoke_(*this, std::forward<Args>(args)...);
  }
  R Invoke(Args... args) const { return (*this)(std::forward<Args>(args)...); }

  bool IsEmpty() const noexcept { return invoke_ == nullptr; }
  explicit operator bool() const noexcept { return invoke_ != nullptr; }

  // The bound object (member delegates), the key (keyed delegates), the stored
  // callable (owned delegates), or null (free functions, empty).
  const void* Target() const noexcept { return target_; }

  friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
    return a.kind_ == b.kind_ && a.target_ == b.target_ &&
           std::memcmp(a.bits_, b.bits_, sizeof(a.bits_)) == 0;
  }

  std::size_t Hash() const noexcept {
    std::size_t h = std::hash<const void*>{}(kind_);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(target_));
    for (std::size_t i = 0; i < sizeof(bits_); i += sizeof(std::size_t)) {
      std::size_t word;
      std::memcpy(&word, bits_ + i, sizeof(word));
      mix(word);
    }
    return h;
  }

 private:
  using Invoker = R (*)(const Delegate&, Args&&...);

  template <class F>
  void Store(F&& callable) {
    using Fn = std::decay_t<F>;
    owned_ = std::make_shared<Fn>(std::forward<F>(callable));
    invoke_ = [](const Delegate& d, Args&&... args) -> R {
      return std::invoke(*static_cast<Fn*>(d.owned_.get()), std::forward<Args>(args)...);
    };
  }

  Invoker invoke_ = nullptr;
  const void* kind_ = nullptr;
  void* target_ = nullptr;
  alignas(void*) unsigned char bits_[delegate_detail::kMethodBytes] = {};
  std::shared_ptr<void> owned_;
};

}  // namespace tv::platform

template <class Signature>
struct std::hash<tv::platform::Delegate<Signature>> {
  std::size_t operator()(const tv::platform::Delegate<Signature>& d) const noexcept { return d.Hash(); }
};
