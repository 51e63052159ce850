// Storage shared by OrderedMap and OrderedSet: entries kept densely in
// insertion order, found through a hash index of slot numbers.
//
// Removal leaves a hole, so the order of the others never changes and
// removing while iterating is safe (the removed entry is skipped). Holes are
// squeezed out on a later insertion once they make up half of the slots.
// Insertion, Clear and copying invalidate iterators.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tv::platform::ordered_detail {

template <class Slot, class Value>
class SlotIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::remove_const_t<Value>;
  using difference_type = std::ptrdiff_t;
  using pointer = Value*;
  using reference = Value&;

  SlotIterator() = default;
  SlotIterator(Slot* at, Slot* end) : at_(at), end_(end) { SkipHoles(); }
  // A mutable iterator converts to a const one.
  template <class OtherSlot, class OtherValue>
    requires std::is_convertible_v<OtherSlot*, Slot*>
  SlotIterator(const SlotIterator<OtherSlot, OtherValue>& other) : at_(other.at_), end_(other.end_) {}

  reference operator*() const { return **at_; }
  pointer operator->() const { return &**at_; }
  SlotIterator& operator++() {
    ++at_;
    SkipHoles();
    return *this;
  }
  SlotIterator operator++(int) {
    SlotIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const SlotIterator& a, const SlotIterator& b) { return a.at_ == b.at_; }

 private:
  template <class, class>
  friend class SlotIterator;
  void SkipHoles() {
    while (at_ != end_ && !at_->has_value()) ++at_;
  }
  Slot* at_ = nullptr;
  Slot* end_ = nullptr;
};

// A range over another iterator with each element passed through Project.
template <class Base, class Project>
class ProjectedRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using reference = decltype(Project{}(*std::declval<Base>()));
    using value_type = std::remove_cvref_t<reference>;
    using difference_type = std::ptrdiff_t;
    using pointer = std::remove_reference_t<reference>*;

    iterator() = default;
    explicit iterator(Base base) : base_(base) {}
    reference operator*() const { return Project{}(*base_); }
    pointer operator->() const { return &Project{}(*base_); }
    iterator& operator++() {
      ++base_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++base_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.base_ == b.base_; }

   private:
    Base base_{};
  };

  ProjectedRange(Base begin, Base end) : begin_(begin), end_(end) {}
  iterator begin() const { return iterator(begin_); }
  iterator end() const { return iterator(end_); }

 private:
  Base begin_, end_;
};

// Value is what the container hands out (`std::pair<const K, V>` or `const T`);
// KeyOf reads its key.
template <class Key, class Value, class KeyOf, class Hash, class Eq>
class DenseIndex {
  using Slot = std::optional<Value>;

 public:
  using iterator = SlotIterator<Slot, Value>;
  using const_iterator = SlotIterator<const Slot, const Value>;

  DenseIndex() = default;
  DenseIndex(const DenseIndex&) = default;
  DenseIndex(DenseIndex&& other) noexcept
      : slots_(std::move(other.slots_)), index_(std::move(other.index_)), holes_(std::exchange(other.holes_, 0)) {
    other.Clear();
  }
  // Entries hold a const key, so they cannot be assigned one by one: copy
  // into a new store and take its buffers.
  DenseIndex& operator=(const DenseIndex& other) {
    if (this != &other) *this = DenseIndex(other);
    return *this;
  }
  DenseIndex& operator=(DenseIndex&& other) noexcept {
    if (this != &other) {
      slots_ = std::move(other.slots_);
      index_ = std::move(other.index_);
      holes_ = std::exchange(other.holes_, 0);
      other.Clear();
    }
    return *this;
  }
  ~DenseIndex() = default;

  iterator begin() { return iterator(slots_.data(), slots_.data() + slots_.size()); }
  iterator end() { return iterator(slots_.data() + slots_.size(), slots_.data() + slots_.size()); }
  const_iterator begin() const { return const_iterator(slots_.data(), slots_.data() + slots_.size()); }
  const_iterator end() const {
    return const_iterator(slots_.data() + slots_.size(), slots_.data() + slots_.size());
  }

  std::size_t Count() const noexcept { return index_.size(); }

  Value* Find(const Key& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &*slots_[it->second];
  }
  const Value* Find(const Key& key) const { return const_cast<DenseIndex*>(this)->Find(key); }

  // The entry of `key`, made from `args` at the end of the order when absent.
  template <class... A>
  std::pair<Value*, bool> TryEmplace(const Key& key, A&&... args) {
    if (Value* found = Find(key)) return {found, false};
    if (holes_ > 0 && holes_ * 2 >= slots_.size()) Compact();
    auto [entry, added] = index_.try_emplace(key, slots_.size());
    try {
      slots_.emplace_back(std::in_place, std::forward<A>(args)...);
    } catch (...) {
      index_.erase(entry);
      throw;
    }
    return {&*slots_.back(), true};
  }

  bool Erase(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t slot = it->second;
    index_.erase(it);
    slots_[slot].reset();
    ++holes_;
    return true;
  }

  void Clear() noexcept {
    index_.clear();
    slots_.clear();
    holes_ = 0;
  }

 private:
  void Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i]) continue;
      if (kept != i) {
        slots_[kept].emplace(std::move(*slots_[i]));
        slots_[i].reset();
      }
      index_.find(KeyOf{}(*slots_[kept]))->second = kept;
      ++kept;
    }
    slots_.resize(kept);
    holes_ = 0;
  }

  std::vector<Slot> slots_;
  std::unordered_map<Key, std::size_t, Hash, Eq> index_;
  std::size_t holes_ = 0;
};

}  // namespace tv::platform::ordered_detail
