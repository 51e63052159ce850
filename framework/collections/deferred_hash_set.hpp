// A hash set that may change while it is walked: while held, additions and
// removals wait and apply at the last release. Walks visit the items in the
// order they were added. Equality and hash come from the item type unless
// given as template arguments.
#pragma once

#include <functional>

#include "framework/collections/deferred_collection.hpp"
#include "platform/core/ordered_set.hpp"

namespace tv::framework {

template <class TItem, class THash = std::hash<TItem>, class TEqual = std::equal_to<TItem>>
class DeferredHashSet final
    : public collections_detail::DeferredCollectionBase<TItem, DeferredHashSet<TItem, THash, TEqual>> {
 public:
  using Enumerator = BaseDeferredCollectionEnumerator<TItem>;

  DeferredHashSet() = default;

  int Count() const override {
    return static_cast<int>(settled_.Count() + itemsToAdd_.Count() - itemsToRemove_.Count());
  }

  bool Add(const TItem& item) override {
    if (!hold_.held()) return settled_.Add(item);
    if (settled_.Contains(item)) return itemsToRemove_.Remove(item);
    return itemsToAdd_.Add(item);
  }

  bool Remove(const TItem& item) override {
    bool removed;
    if (!hold_.held())
      removed = settled_.Remove(item);
    else if (settled_.Contains(item))
      removed = itemsToRemove_.Add(item);
    else
      removed = itemsToAdd_.Remove(item);
    if (removed) hold_.NoteRemoval();
    return removed;
  }

  bool Contains(const TItem& item) const override {
    if (settled_.Contains(item)) return !itemsToRemove_.Contains(item);
    return itemsToAdd_.Contains(item);
  }

  void Clear() override {
    hold_.CheckClear();
    settled_.Clear();
    itemsToAdd_.Clear();
    itemsToRemove_.Clear();
    hold_.NoteRemoval();
  }

  // Snapshot: the pending additions, then the settled items not pending removal.
  Enumerator GetEnumerator() override {
    collections_detail::SnapshotLoan<TItem> snapshot(snapshotBuffer_);
    auto& items = snapshot.items();
    items.reserve(static_cast<std::size_t>(Count()));
    items.insert(items.end(), itemsToAdd_.begin(), itemsToAdd_.end());
    if (itemsToRemove_.IsEmpty()) {
      items.insert(items.end(), settled_.begin(), settled_.end());
    } else {
      for (const TItem& item : settled_)
        if (!itemsToRemove_.Contains(item)) items.push_back(item);
    }
    return Enumerator(*this, collections_detail::MembershipOf<TItem>(*this, &hold_), std::move(snapshot));
  }

  // Whether a walk is using the collection's own snapshot buffer.
  bool snapshotBufferLent() const noexcept { return snapshotBuffer_.lent(); }

 private:
  using Base = collections_detail::DeferredCollectionBase<TItem, DeferredHashSet>;
  using Store = platform::OrderedSet<TItem, THash, TEqual>;
  friend Base;
  using Base::hold_;

  void Refresh() {
    if (!hold_.held()) collections_detail::ApplyPending(settled_, itemsToRemove_, itemsToAdd_);
  }

  Store settled_;
  Store itemsToAdd_;
  Store itemsToRemove_;
  collections_detail::SnapshotBuffer<TItem> snapshotBuffer_;
};

}  // namespace tv::framework
