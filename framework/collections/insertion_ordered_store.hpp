// Entries kept in insertion order and found through a hash index, so that
// walks of the deferred collections visit their elements in a fixed order.
//
// Removal leaves a hole; holes are squeezed out on a later insertion once they
// make up half of the slots. Nothing walks the store while it changes: the
// deferred collections walk copies.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tv::framework::collections_detail {

template <class TKey, class TEntry, class TKeyOf, class THash, class TEqual>
class InsertionOrderedStore {
 public:
  std::size_t Count() const noexcept { return index_.size(); }
  bool IsEmpty() const noexcept { return index_.empty(); }
  bool Contains(const TKey& key) const { return index_.find(key) != index_.end(); }

  TEntry* Find(const TKey& key) {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &*slots_[found->second];
  }
  const TEntry* Find(const TKey& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &*slots_[found->second];
  }

  // Appends the entry unless its key is already present.
  bool Insert(TEntry entry) {
    SqueezeIfSparse();
    auto [position, added] = index_.try_emplace(TKeyOf{}(entry), slots_.size());
    if (!added) return false;
    try {
      slots_.emplace_back(std::move(entry));
    } catch (...) {
      index_.erase(position);
      throw;
    }
    return true;
  }

  bool Erase(const TKey& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return false;
    slots_[found->second].reset();
    ++holes_;
    index_.erase(found);
    return true;
  }

  void Clear() noexcept {
    slots_.clear();
    index_.clear();
    holes_ = 0;
  }

  template <class F>
  void ForEach(F&& visit) const {
    for (const auto& slot : slots_)
      if (slot) visit(*slot);
  }

 private:
  void SqueezeIfSparse() {
    if (holes_ == 0 || holes_ * 2 < slots_.size()) return;
    std::size_t next = 0;
    for (std::size_t at = 0; at < slots_.size(); ++at) {
      if (!slots_[at]) continue;
      if (at != next) {
        slots_[next] = std::move(slots_[at]);
        slots_[at].reset();
        index_.find(TKeyOf{}(*slots_[next]))->second = next;
      }
      ++next;
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(next), slots_.end());
    holes_ = 0;
  }

  std::vector<std::optional<TEntry>> slots_;
  std::unordered_map<TKey, std::size_t, THash, TEqual> index_;
  std::size_t holes_ = 0;
};

struct ItemIsKey {
  template <class T>
  const T& operator()(const T& item) const noexcept {
    return item;
  }
};

struct FirstIsKey {
  template <class TPair>
  const auto& operator()(const TPair& entry) const noexcept {
    return entry.first;
  }
};

// Moves pending changes into the settled store: removals first, then the
// additions in the order they were made.
template <class TStore, class TKeys>
void ApplyPending(TStore& settled, TKeys& removals, TStore& additions) {
  if (!removals.IsEmpty()) {
    removals.ForEach([&](const auto& key) { settled.Erase(key); });
    removals.Clear();
  }
  if (!additions.IsEmpty()) {
    additions.ForEach([&](const auto& entry) { settled.Insert(entry); });
    additions.Clear();
  }
}

template <class TItem, class THash, class TEqual>
using OrderedSetStore = InsertionOrderedStore<TItem, TItem, ItemIsKey, THash, TEqual>;

template <class TKey, class TValue, class THash, class TEqual>
using OrderedMapStore = InsertionOrderedStore<TKey, std::pair<TKey, TValue>, FirstIsKey, THash, TEqual>;

}  // namespace tv::framework::collections_detail
