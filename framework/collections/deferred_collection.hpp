// The contract of the deferred collections and the one enumerator they share.
//
// A walk is an enumerator object: it takes a hold on its collection when it is
// created and gives it back when it is destroyed, also when the loop body
// throws, so changes made during the walk apply after it:
//
//   for (const auto& item : collection.GetEnumerator()) { ... }
//
// The enumerator visits a snapshot taken before the hold and yields each
// element that the collection still contains when it is reached. The
// collection must outlive its enumerators.
#pragma once

#include <cstddef>
#include <exception>
#include <iterator>
#include <span>
#include <utility>

#include "framework/collections/deferred_support.hpp"
#include "framework/collections/reference_count.hpp"

namespace tv::framework {

template <class TItem>
class BaseDeferredCollectionEnumerator {
 public:
  BaseDeferredCollectionEnumerator(IReferenceCount& collection, collections_detail::Membership<TItem> membership,
                                   collections_detail::SnapshotLoan<TItem> snapshot)
      : membership_(membership), snapshot_(std::move(snapshot)) {
    collection.Acquire();
    collection_ = &collection;
  }

  BaseDeferredCollectionEnumerator(BaseDeferredCollectionEnumerator&& other) noexcept
      : collection_(std::exchange(other.collection_, nullptr)),
        membership_(other.membership_),
        snapshot_(std::move(other.snapshot_)),
        next_(other.next_),
        current_(std::exchange(other.current_, nullptr)),
        uncaughtAtStart_(other.uncaughtAtStart_) {}
  BaseDeferredCollectionEnumerator& operator=(BaseDeferredCollectionEnumerator&&) = delete;

  // Releasing may apply pending changes, which can fail; that failure reaches
  // the caller unless the walk is already being left by another exception.
  ~BaseDeferredCollectionEnumerator() noexcept(false) {
    if (collection_ == nullptr) return;
    if (std::uncaught_exceptions() > uncaughtAtStart_) {
      try {
        Dispose();
      } catch (...) {
      }
    } else {
      Dispose();
    }
  }

  // The held collection; null once disposed.
  IReferenceCount* collection() const noexcept { return collection_; }

  bool MoveNext() {
    if (collection_ != nullptr) {
      const auto& items = snapshot_.items();
      while (next_ < items.size()) {
        const TItem& item = items[next_++];
        if (membership_.Contains(item)) {
          current_ = &item;
          return true;
        }
      }
    }
    current_ = nullptr;
    return false;
  }

  const TItem& Current() const {
    if (current_ == nullptr) collections_detail::ThrowEnumerationNotStarted();
    return *current_;
  }

  void Reset() noexcept {
    next_ = 0;
    current_ = nullptr;
  }

  // Drops the snapshot and releases the collection once; later calls do nothing.
  void Dispose() {
    IReferenceCount* collection = std::exchange(collection_, nullptr);
    if (collection == nullptr) return;
    current_ = nullptr;
    snapshot_.Drop();
    collection->Release();
  }

  class Iterator {
   public:
    using value_type = TItem;
    using difference_type = std::ptrdiff_t;
    using reference = const TItem&;

    explicit Iterator(BaseDeferredCollectionEnumerator* enumerator) : enumerator_(enumerator) { Advance(); }
    reference operator*() const { return enumerator_->Current(); }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { Advance(); }
    bool operator==(std::default_sentinel_t) const noexcept { return enumerator_ == nullptr; }

   private:
    void Advance() {
      if (!enumerator_->MoveNext()) enumerator_ = nullptr;
    }
    BaseDeferredCollectionEnumerator* enumerator_;
  };

  // Range access continues from the current position.
  Iterator begin() { return Iterator(this); }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  IReferenceCount* collection_ = nullptr;
  collections_detail::Membership<TItem> membership_;
  collections_detail::SnapshotLoan<TItem> snapshot_;
  std::size_t next_ = 0;
  const TItem* current_ = nullptr;
  int uncaughtAtStart_ = std::uncaught_exceptions();
};

template <class TItem>
class IDeferredCollection : public IReferenceCount {
 public:
  using Enumerator = BaseDeferredCollectionEnumerator<TItem>;

  virtual int Count() const = 0;
  virtual bool IsReadOnly() const { return false; }
  virtual bool Add(const TItem& item) = 0;
  virtual bool Contains(const TItem& item) const = 0;
  virtual bool Remove(const TItem& item) = 0;
  virtual void Clear() = 0;

  // Writes the elements a walk yields at arrayIndex, arrayIndex + 1, ...
  virtual void CopyTo(std::span<TItem> array, int arrayIndex) {
    collections_detail::CheckCopyDestination(array.size(), arrayIndex, Count());
    auto at = static_cast<std::size_t>(arrayIndex);
    for (const TItem& item : GetEnumerator()) {
      if (at == array.size()) break;
      array[at++] = item;
    }
  }

  virtual Enumerator GetEnumerator() = 0;
};

namespace collections_detail {

// The hold shared by the three collections: acquiring a free collection first
// applies what is pending, and the last release applies what was deferred.
// TDerived supplies Refresh(), which does nothing while held.
template <class TItem, class TDerived>
class DeferredCollectionBase : public IDeferredCollection<TItem> {
 public:
  DeferredCollectionBase(const DeferredCollectionBase&) = delete;
  DeferredCollectionBase& operator=(const DeferredCollectionBase&) = delete;

  int referenceCount() const noexcept final { return hold_.referenceCount; }

  void Acquire() final {
    if (!hold_.held()) Derived().Refresh();
    ++hold_.referenceCount;
  }

  void Release() final {
    if (hold_.Release()) Derived().Refresh();
  }

 protected:
  DeferredCollectionBase() = default;

  HoldState hold_;

 private:
  TDerived& Derived() { return static_cast<TDerived&>(*this); }
};

}  // namespace collections_detail

}  // namespace tv::framework
