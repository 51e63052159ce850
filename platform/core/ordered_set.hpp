// A set that enumerates in insertion order (the deterministic "set order").
// As with the class library's hash set, adding a present value is no error:
// Add answers false. Removing keeps the order of the rest and is safe while
// iterating; adding invalidates iterators.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>

#include "platform/core/ordered_store.hpp"

namespace tv::platform {

template <class T, class Hash = std::hash<T>, class Eq = std::equal_to<T>>
class OrderedSet {
  struct KeyOf {
    const T& operator()(const T& value) const noexcept { return value; }
  };
  using Store = ordered_detail::DenseIndex<T, T, KeyOf, Hash, Eq>;

 public:
  using value_type = T;
  using iterator = typename Store::const_iterator;
  using const_iterator = typename Store::const_iterator;

  OrderedSet() = default;
  OrderedSet(std::initializer_list<T> values) {
    for (const auto& value : values) Add(value);
  }

  // False when the value is already present.
  bool Add(const T& value) { return store_.TryEmplace(value, value).second; }
  bool Contains(const T& value) const { return store_.Find(value) != nullptr; }
  bool Remove(const T& value) { return store_.Erase(value); }
  void Clear() noexcept { store_.Clear(); }

  std::size_t Count() const noexcept { return store_.Count(); }
  bool IsEmpty() const noexcept { return store_.Count() == 0; }

  const_iterator begin() const { return store_.begin(); }
  const_iterator end() const { return store_.end(); }

 private:
  Store store_;
};

}  // namespace tv::platform
