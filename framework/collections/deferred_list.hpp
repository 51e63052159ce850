// An ordered list, duplicates allowed, that may change while it is walked:
// while held, insertions and removals are recorded and applied in order at the
// last release. Contains and Count answer from a count per item.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <unordered_map>
#include <vector>

#include "framework/collections/deferred_collection.hpp"
#include "platform/core/errors.hpp"

namespace tv::framework {

template <class TItem, class THash = std::hash<TItem>, class TEqual = std::equal_to<TItem>>
class DeferredList final
    : public collections_detail::DeferredCollectionBase<TItem, DeferredList<TItem, THash, TEqual>> {
 public:
  using Enumerator = BaseDeferredCollectionEnumerator<TItem>;
  // Where to insert the item, given the list as it stands when the insertion
  // is applied; an index at or beyond its end appends.
  using InsertionCalculationDelegate = std::function<int(const std::vector<TItem>& list, const TItem& item)>;

  enum class OperationKind { InsertAtEnd, InsertAtIndex, RemoveItem };

  DeferredList() = default;

  int Count() const override { return count_; }

  bool Contains(const TItem& item) const override { return referenceCountsByItem_.find(item) != referenceCountsByItem_.end(); }

  bool Add(const TItem& item) override {
    if (hold_.held())
      operations_.push_back(Operation{OperationKind::InsertAtEnd, item, {}});
    else
      AddToBase(item);
    CountReference(item);
    return true;
  }

  void Insert(const TItem& item, InsertionCalculationDelegate insertionDelegate) {
    if (!insertionDelegate) throw ArgumentNullException("insertionDelegate");
    if (hold_.held())
      operations_.push_back(Operation{OperationKind::InsertAtIndex, item, std::move(insertionDelegate)});
    else
      InsertInBase(CalculateIndex(insertionDelegate, items_, item), item);
    CountReference(item);
  }

  void Insert(int index, const TItem& item) {
    if (hold_.held())
      throw InvalidOperationException("Cannot insert an item when the list has already been acquired elsewhere.");
    if (index < 0 || static_cast<std::size_t>(index) > items_.size()) ThrowIndexOutOfList();
    InsertInBase(static_cast<std::size_t>(index), item);
    CountReference(item);
  }

  bool Remove(const TItem& item) override {
    auto counted = referenceCountsByItem_.find(item);
    if (counted == referenceCountsByItem_.end())
      throw InvalidOperationException("ReleaseReferenceCount() is call more times than AcquireReferenceCount().");
    if (hold_.held())
      operations_.push_back(Operation{OperationKind::RemoveItem, item, {}});
    else
      RemoveFromBase(item);
    if (--counted->second == 0) referenceCountsByItem_.erase(counted);
    --count_;
    hold_.NoteRemoval();
    return true;
  }

  void Clear() override {
    hold_.CheckClear();
    items_.clear();
    operations_.clear();
    referenceCountsByItem_.clear();
    count_ = 0;
    hold_.NoteRemoval();
  }

  // Index of the first pending operation on an equal item, or -1.
  int FindInsertionIndex(const TItem& item) const {
    for (std::size_t at = 0; at < operations_.size(); ++at)
      if (operations_[at].ContainsItem(item)) return static_cast<int>(at);
    return -1;
  }

  bool InsertionListContains(const TItem& item) const { return FindInsertionIndex(item) >= 0; }

  // Drops the first pending operation on an equal item; the counts stay as
  // they are.
  bool RemoveFromInsertionList(const TItem& item) {
    const int at = FindInsertionIndex(item);
    if (at < 0) return false;
    operations_.erase(operations_.begin() + at);
    return true;
  }

  // Snapshot: the settled list with every pending operation applied in order.
  Enumerator GetEnumerator() override {
    collections_detail::SnapshotLoan<TItem> snapshot(snapshotBuffer_);
    auto& items = snapshot.items();
    items.reserve(static_cast<std::size_t>(count_));
    items.assign(items_.begin(), items_.end());
    for (const Operation& operation : operations_) Apply(operation, items);
    return Enumerator(*this, collections_detail::MembershipOf<TItem>(*this, &hold_), std::move(snapshot));
  }

  bool snapshotBufferLent() const noexcept { return snapshotBuffer_.lent(); }

 private:
  using Base = collections_detail::DeferredCollectionBase<TItem, DeferredList>;
  friend Base;
  using Base::hold_;

  struct Operation {
    OperationKind kind;
    TItem item;
    InsertionCalculationDelegate insertionDelegate;

    bool ContainsItem(const TItem& other) const { return TEqual{}(item, other); }
  };

  [[noreturn]] static void ThrowIndexOutOfList() {
    throw ArgumentOutOfRangeException("Index must be within the bounds of the List. (Parameter 'index')", "index");
  }

  static std::size_t CalculateIndex(const InsertionCalculationDelegate& insertionDelegate,
                                    const std::vector<TItem>& list, const TItem& item) {
    const int index = insertionDelegate(list, item);
    if (index < 0) ThrowIndexOutOfList();
    return std::min(static_cast<std::size_t>(index), list.size());
  }

  static void InsertAt(std::vector<TItem>& list, std::size_t index, const TItem& item) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), item);
  }

  static void RemoveFirst(std::vector<TItem>& list, const TItem& item) {
    for (auto at = list.begin(); at != list.end(); ++at) {
      if (TEqual{}(*at, item)) {
        list.erase(at);
        return;
      }
    }
  }

  // One operation on the settled list or on a snapshot of it.
  static void Apply(const Operation& operation, std::vector<TItem>& list) {
    switch (operation.kind) {
      case OperationKind::InsertAtEnd:
        list.push_back(operation.item);
        break;
      case OperationKind::InsertAtIndex:
        InsertAt(list, CalculateIndex(operation.insertionDelegate, list, operation.item), operation.item);
        break;
      case OperationKind::RemoveItem:
        RemoveFirst(list, operation.item);
        break;
    }
  }

  void AddToBase(const TItem& item) { items_.push_back(item); }
  void InsertInBase(std::size_t index, const TItem& item) { InsertAt(items_, index, item); }
  void RemoveFromBase(const TItem& item) { RemoveFirst(items_, item); }

  void CountReference(const TItem& item) {
    ++referenceCountsByItem_[item];
    ++count_;
  }

  // An insertion whose delegate fails still places its item, at the end, so
  // the list keeps every counted item; the first failure is raised once all
  // operations are applied.
  void Refresh() {
    if (hold_.held() || operations_.empty()) return;
    std::vector<Operation> pending;
    pending.swap(operations_);
    std::exception_ptr failure;
    for (const Operation& operation : pending) {
      if (operation.kind != OperationKind::InsertAtIndex) {
        Apply(operation, items_);
        continue;
      }
      std::size_t index = items_.size();
      try {
        index = CalculateIndex(operation.insertionDelegate, items_, operation.item);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
      InsertInBase(std::min(index, items_.size()), operation.item);
    }
    pending.clear();
    if (operations_.empty()) operations_.swap(pending);  // keeps the capacity
    if (failure) std::rethrow_exception(failure);
  }

  std::vector<TItem> items_;
  std::vector<Operation> operations_;
  std::unordered_map<TItem, int, THash, TEqual> referenceCountsByItem_;
  int count_ = 0;
  collections_detail::SnapshotBuffer<TItem> snapshotBuffer_;
};

}  // namespace tv::framework
