// Shared by the deferred collections: the hold counter, the snapshot
// buffer a collection lends to one walk at a time, and the fixed errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/ordered_map.hpp"
#include "platform/core/ordered_set.hpp"

namespace tv::framework::collections_detail {

[[noreturn]] void ThrowMoreReleasesThanAcquisitions();
[[noreturn]] void ThrowClearWhileReferenced();
[[noreturn]] void ThrowEnumerationNotStarted();
// Refuses a copy of `count` elements into `arrayLength` slots from `arrayIndex`.
void CheckCopyDestination(std::size_t arrayLength, int arrayIndex, int count);

// The hold of one collection. `removalRevision` moves on whenever an element
// may have left the logical contents, which lets a walk skip the membership
// test while nothing has been taken away since its snapshot was built.
struct HoldState {
  int referenceCount = 0;
  std::uint64_t removalRevision = 0;

  bool held() const noexcept { return referenceCount > 0; }
  // True when this release ended the last hold.
  bool Release() {
    if (referenceCount == 0) ThrowMoreReleasesThanAcquisitions();
    return --referenceCount == 0;
  }
  void CheckClear() const {
    if (held()) ThrowClearWhileReferenced();
  }
  void NoteRemoval() noexcept { ++removalRevision; }
};

template <class T>
class SnapshotLoan;

// Storage a collection keeps for its snapshots so that an unchanged walk
// allocates nothing once warm. Only one walk borrows it at a time; nested
// walks build their own.
template <class T>
class SnapshotBuffer {
 public:
  SnapshotBuffer() = default;
  SnapshotBuffer(const SnapshotBuffer&) = delete;
  SnapshotBuffer& operator=(const SnapshotBuffer&) = delete;

  bool lent() const noexcept { return lent_; }
  std::size_t capacity() const noexcept { return items_.capacity(); }

 private:
  friend class SnapshotLoan<T>;
  std::vector<T> items_;
  bool lent_ = false;
};

// A snapshot list: the collection's buffer when it was free, otherwise a list
// of its own. Giving it back empties it and keeps the buffer's capacity.
template <class T>
class SnapshotLoan {
 public:
  SnapshotLoan() = default;
  explicit SnapshotLoan(SnapshotBuffer<T>& buffer) {
    if (buffer.lent_) return;
    buffer.lent_ = true;
    lender_ = &buffer;
    items_.swap(buffer.items_);
  }
  SnapshotLoan(SnapshotLoan&& other) noexcept
      : lender_(std::exchange(other.lender_, nullptr)), items_(std::move(other.items_)) {}
  SnapshotLoan& operator=(SnapshotLoan&& other) noexcept {
    if (this != &other) {
      Drop();
      lender_ = std::exchange(other.lender_, nullptr);
      items_ = std::move(other.items_);
    }
    return *this;
  }
  ~SnapshotLoan() { Drop(); }

  std::vector<T>& items() noexcept { return items_; }
  const std::vector<T>& items() const noexcept { return items_; }

  void Drop() noexcept {
    if (lender_ != nullptr) {
      items_.clear();
      lender_->items_.swap(items_);
      lender_->lent_ = false;
      lender_ = nullptr;
    } else {
      std::vector<T>().swap(items_);
    }
  }

 private:
  SnapshotBuffer<T>* lender_ = nullptr;
  std::vector<T> items_;
};

// How a walk asks its collection whether an element is still in it.
template <class TItem>
struct Membership {
  const void* owner = nullptr;
  bool (*contains)(const void* owner, const TItem& item) = nullptr;
  // Null when the snapshot may hold elements that were never members.
  const std::uint64_t* removalRevision = nullptr;
  std::uint64_t snapshotRevision = 0;

  bool Contains(const TItem& item) const {
    if (removalRevision != nullptr && *removalRevision == snapshotRevision) return true;
    return contains(owner, item);
  }
};

// Membership through the owner's own Contains.
template <class TItem, class TOwner>
Membership<TItem> MembershipOf(const TOwner& owner, const HoldState* exactSince) {
  Membership<TItem> membership;
  membership.owner = &owner;
  membership.contains = [](const void* self, const TItem& item) {
    return static_cast<const TOwner*>(self)->Contains(item);
  };
  if (exactSince != nullptr) {
    membership.removalRevision = &exactSince->removalRevision;
    membership.snapshotRevision = exactSince->removalRevision;
  }
  return membership;
}

template <class T, class H, class E>
void AddSettled(platform::OrderedSet<T, H, E>& settled, const T& item) {
  settled.Add(item);
}
template <class K, class V, class H, class E>
void AddSettled(platform::OrderedMap<K, V, H, E>& settled, std::pair<const K, V>& entry) {
  settled.TryAdd(entry.first, std::move(entry.second));
}

// Moves pending changes into the settled store: removals first, then the
// additions in the order they were made.
template <class TStore, class TKeys>
void ApplyPending(TStore& settled, TKeys& removals, TStore& additions) {
  if (!removals.IsEmpty()) {
    for (const auto& key : removals) settled.Remove(key);
    removals.Clear();
  }
  if (!additions.IsEmpty()) {
    for (auto& entry : additions) AddSettled(settled, entry);
    additions.Clear();
  }
}

}  // namespace tv::framework::collections_detail
