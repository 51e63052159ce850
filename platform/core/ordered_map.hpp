// A dictionary that enumerates in insertion order, with the class library's
// dictionary failures:
//   Add of a present key   -> DuplicateKeyException
//     "An item with the same key has already been added. Key: <key>"
//   at / [] of a missing key -> KeyNotFoundException
//     "The given key '<key>' was not present in the dictionary."
// Set() is the indexer's write: it adds, or replaces the value in place.
// Removing keeps the order of the rest; a removed key added again goes last.
// Removing while iterating is safe; adding invalidates iterators.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/key_text.hpp"
#include "platform/core/ordered_store.hpp"

namespace tv::platform {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
  struct KeyOf {
    const K& operator()(const std::pair<const K, V>& entry) const noexcept { return entry.first; }
  };
  struct ValueOf {
    V& operator()(std::pair<const K, V>& entry) const noexcept { return entry.second; }
  };
  struct ConstValueOf {
    const V& operator()(const std::pair<const K, V>& entry) const noexcept { return entry.second; }
  };
  using Store = ordered_detail::DenseIndex<K, std::pair<const K, V>, KeyOf, Hash, Eq>;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<const K, V>;
  using iterator = typename Store::iterator;
  using const_iterator = typename Store::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, value] : entries) Add(key, value);
  }

  void Add(const K& key, V value) {
    if (!store_.TryEmplace(key, key, std::move(value)).second)
      throw DuplicateKeyException("An item with the same key has already been added. Key: " +
                                  KeyText<K>::Format(key));
  }
  // Adds when absent; false (and nothing changed) when the key is present.
  bool TryAdd(const K& key, V value) { return store_.TryEmplace(key, key, std::move(value)).second; }
  // The indexer's write: a present key keeps its place and gets the new value.
  void Set(const K& key, V value) {
    auto [entry, added] = store_.TryEmplace(key, key, std::move(value));
    if (!added) entry->second = std::move(value);  // not moved from: emplacing did not happen
  }
  // The value of `key`, made from `args` and added last when absent.
  template <class... A>
  std::pair<V&, bool> TryEmplace(const K& key, A&&... args) {
    auto [entry, added] =
        store_.TryEmplace(key, std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(std::forward<A>(args)...));
    return {entry->second, added};
  }

  V& at(const K& key) {
    if (auto* entry = store_.Find(key)) return entry->second;
    throw MissingKey(key);
  }
  const V& at(const K& key) const {
    if (auto* entry = store_.Find(key)) return entry->second;
    throw MissingKey(key);
  }
  // The indexer's read. There is no inserting operator[]: writes go through Set.
  const V& operator[](const K& key) const { return at(key); }

  bool TryGetValue(const K& key, V& value) const {
    if (auto* entry = store_.Find(key)) {
      value = entry->second;
      return true;
    }
    return false;
  }
  V* Find(const K& key) {
    auto* entry = store_.Find(key);
    return entry ? &entry->second : nullptr;
  }
  const V* Find(const K& key) const {
    auto* entry = store_.Find(key);
    return entry ? &entry->second : nullptr;
  }
  bool ContainsKey(const K& key) const { return store_.Find(key) != nullptr; }

  bool Remove(const K& key) { return store_.Erase(key); }
  // Removes and hands back the value.
  bool Remove(const K& key, V& value) {
    auto* entry = store_.Find(key);
    if (!entry) return false;
    value = std::move(entry->second);
    return store_.Erase(key);
  }
  void Clear() noexcept { store_.Clear(); }

  std::size_t Count() const noexcept { return store_.Count(); }
  bool IsEmpty() const noexcept { return store_.Count() == 0; }

  iterator begin() { return store_.begin(); }
  iterator end() { return store_.end(); }
  const_iterator begin() const { return store_.begin(); }
  const_iterator end() const { return store_.end(); }

  auto Keys() const { return ordered_detail::ProjectedRange<const_iterator, KeyOf>(begin(), end()); }
  auto Values() { return ordered_detail::ProjectedRange<iterator, ValueOf>(begin(), end()); }
  auto Values() const { return ordered_detail::ProjectedRange<const_iterator, ConstValueOf>(begin(), end()); }

 private:
  static KeyNotFoundException MissingKey(const K& key) {
    return KeyNotFoundException("The given key '" + KeyText<K>::Format(key) + "' was not present in the dictionary.");
  }

  Store store_;
};

}  // namespace tv::platform
