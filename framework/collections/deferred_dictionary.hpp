// A dictionary that may change while its keys or values are walked: while
// held, additions and removals wait and apply at the last release. It is
// walked only through its Keys() and Values() views, in the order the keys
// were added. Keys and values must be copyable; Values() needs values
// comparable with ==.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/collections/deferred_collection.hpp"
#include "framework/reflection/debug_string.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/ordered_set.hpp"

namespace tv::framework {

// Settled entries live in one store while two others hold the additions and removals made during a
// hold, and lookups combine the three so that callers see changes at once. Refresh() folds the
// pending stores into the settled one when nothing holds the dictionary. Keys() and Values() copy
// elements into a view, whose enumerator gets a second copy and a membership test that is skipped
// until the removal revision moves. Code that takes out or overwrites a value must therefore call
// hold_.NoteRemoval().
template <class TKey, class TValue, class THash = std::hash<TKey>, class TEqual = std::equal_to<TKey>>
class DeferredDictionary final
    : public collections_detail::DeferredCollectionBase<std::pair<TKey, TValue>,
                                                     DeferredDictionary<TKey, TValue, THash, TEqual>> {
  static_assert(std::is_copy_constructible_v<TKey> && std::is_copy_constructible_v<TValue>,
                "DeferredDictionary copies its keys and values into walk snapshots");

 public:
  using Entry = std::pair<TKey, TValue>;
  using Enumerator = BaseDeferredCollectionEnumerator<Entry>;

 private:
  using StoredEntry = std::pair<const TKey, TValue>;

  struct KeyPolicy {
    using Element = TKey;
    static constexpr const char* kModifyMessage = "Cannot modify this key-collection";
    static const TKey& Of(const StoredEntry& entry) { return entry.first; }
    static bool Contains(const DeferredDictionary& dictionary, const TKey& key) { return dictionary.ContainsKey(key); }
    static auto& ListBuffer(DeferredDictionary& dictionary) { return dictionary.keyListBuffer_; }
    static auto& SnapshotBuffer(DeferredDictionary& dictionary) { return dictionary.keySnapshotBuffer_; }
  };

  // Membership here is by value, not by entry: with a=1 and b=1, removing a leaves 1 a member
  // because b still has it. Each test scans the entries, unlike the hashed test for keys.
  struct ValuePolicy {
    using Element = TValue;
    static constexpr const char* kModifyMessage = "Cannot modify this value-collection";
    static const TValue& Of(const StoredEntry& entry) { return entry.second; }
    static bool Contains(const DeferredDictionary& dictionary, const TValue& value) {
      return dictionary.ContainsValue(value);
    }
    static auto& ListBuffer(DeferredDictionary& dictionary) { return dictionary.valueListBuffer_; }
    static auto& SnapshotBuffer(DeferredDictionary& dictionary) { return dictionary.valueSnapshotBuffer_; }
  };

  // A read-only view whose list of possible elements is taken when it is made:
  // the pending additions, then every settled entry.
  template <class Policy>
  class View final : public IDeferredCollection<typename Policy::Element> {
   public:
    using Element = typename Policy::Element;
    using Enumerator = BaseDeferredCollectionEnumerator<Element>;

    View(View&&) noexcept = default;
    View& operator=(View&&) noexcept = default;

    DeferredDictionary& dictionary() const noexcept { return *dictionary_; }
    const std::vector<Element>& possibleElements() const noexcept { return possible_.items(); }

    // The live count, which can differ from possibleElements().size() once the dictionary changes
    // or when removals were pending at creation.
    int Count() const override { return dictionary_->Count(); }
    bool IsReadOnly() const override { return true; }
    bool Add(const Element&) override { throw InvalidOperationException(Policy::kModifyMessage); }
    bool Remove(const Element&) override { throw InvalidOperationException(Policy::kModifyMessage); }
    void Clear() override { throw InvalidOperationException(Policy::kModifyMessage); }
    bool Contains(const Element& element) const override { return Policy::Contains(*dictionary_, element); }

    int referenceCount() const noexcept override { return dictionary_->referenceCount(); }
    // A hold on the view is a hold on the dictionary, so it defers changes for every other user
    // too.
    void Acquire() override { dictionary_->Acquire(); }
    void Release() override { dictionary_->Release(); }

    Enumerator GetEnumerator() override {
      collections_detail::SnapshotLoan<Element> snapshot(Policy::SnapshotBuffer(*dictionary_));
      // Copied rather than moved, so the same view can be walked again.
      snapshot.items().assign(possible_.items().begin(), possible_.items().end());
      // The enumerator tests membership on the dictionary, which outlives a
      // view made only for the walk.
      collections_detail::Membership<Element> membership;
      membership.owner = dictionary_;
      membership.contains = [](const void* owner, const Element& element) {
        return Policy::Contains(*static_cast<const DeferredDictionary*>(owner), element);
      };
      // The revision compared is the one from the view's creation, because the list dates from
      // then. Taking the current one here would hide a removal made between Keys() and the walk.
      if (exact_) {
        membership.removalRevision = &dictionary_->hold_.removalRevision;
        membership.snapshotRevision = revisionAtCreation_;
      }
      return Enumerator(*dictionary_, membership, std::move(snapshot));
    }

   private:
    friend class DeferredDictionary;

    // Making a view takes no hold. The list also includes settled entries pending removal; in that
    // case exact_ is false and membership is tested for each element.
    explicit View(DeferredDictionary& dictionary)
        : dictionary_(&dictionary),
          possible_(Policy::ListBuffer(dictionary)),
          revisionAtCreation_(dictionary.hold_.removalRevision),
          exact_(dictionary.keysToRemove_.IsEmpty()) {
      auto& list = possible_.items();
      list.reserve(dictionary.settled_.Count() + dictionary.valuesToAddByKey_.Count());
      for (const auto& entry : dictionary.valuesToAddByKey_) list.push_back(Policy::Of(entry));
      for (const auto& entry : dictionary.settled_) list.push_back(Policy::Of(entry));
    }

    DeferredDictionary* dictionary_;
    collections_detail::SnapshotLoan<Element> possible_;
    std::uint64_t revisionAtCreation_;
    // Every possible element was a member when the view was made.
    bool exact_;
  };

 public:
  using KeyCollection = View<KeyPolicy>;
  using ValueCollection = View<ValuePolicy>;

  DeferredDictionary() = default;

  int Count() const override {
    // The subtraction cannot wrap, since each key pending removal is also settled. With 3 settled,
    // 1 pending addition and 2 pending removals the count is 2.
    return static_cast<int>(settled_.Count() + valuesToAddByKey_.Count() - keysToRemove_.Count());
  }

  void Add(const TKey& key, TValue value) {
    // A settled key pending removal counts as absent, so it passes this check and can be added
    // again.
    if (ContainsKey(key))
      throw ArgumentException("The key '" + DebugString(key) + "' already exists in this dictionary.");
    if (!hold_.held()) {
      settled_.TryAdd(key, std::move(value));
    } else if (TValue* settled = settled_.Find(key)) {
      // The key was settled and pending removal: it stays, with the new value.
      keysToRemove_.Remove(key);
      *settled = std::move(value);
      // The old value has left the contents even though the key stays. With a=1 settled, Remove(a)
      // then Add(a, 2) under a hold leaves a=2 and no pending removal, and an older value snapshot
      // must test its 1 again.
      hold_.NoteRemoval();
    } else {
      valuesToAddByKey_.TryAdd(key, std::move(value));
    }
  }

  bool ContainsKey(const TKey& key) const {
    if (settled_.ContainsKey(key)) return !keysToRemove_.Contains(key);
    return valuesToAddByKey_.ContainsKey(key);
  }

  bool ContainsValue(const TValue& value) const {
    bool found = false;
    // The visit cannot stop early, but after a match the comparison is skipped.
    ForEachLogicalEntry([&](const StoredEntry& entry) { found = found || entry.second == value; });
    return found;
  }

  // Under a hold a settled key is only marked, so a second Remove() of it returns false, while a
  // pending addition is dropped at once.
  bool Remove(const TKey& key) {
    bool removed;
    if (!hold_.held())
      removed = settled_.Remove(key);
    else if (settled_.ContainsKey(key))
      removed = keysToRemove_.Add(key);
    else
      removed = valuesToAddByKey_.Remove(key);
    if (removed) hold_.NoteRemoval();
    return removed;
  }

  // A settled key pending removal gives its settled value and false; an
  // absent key leaves `value` as it was.
  bool TryGetValue(const TKey& key, TValue& value) const {
    if (const TValue* settled = settled_.Find(key)) {
      value = *settled;
      return !keysToRemove_.Contains(key);
    }
    return valuesToAddByKey_.TryGetValue(key, value);
    return false;
  }

  const TValue& operator[](const TKey& key) const {
    if (const TValue* value = FindLogical(key)) return *value;
    throw KeyNotFoundException("Cannot find key " + DebugString(key));
  }

  // Maps the key to the value whether or not it was present, held or not; a
  // key already present keeps its place in the walk order.
  void Set(const TKey& key, TValue value) {
    // An existing value is overwritten immediately even under a hold; walks are unaffected because
    // they read copies.
    if (TValue* settled = settled_.Find(key)) {
      keysToRemove_.Remove(key);
      *settled = std::move(value);
      hold_.NoteRemoval();
    } else if (TValue* pending = valuesToAddByKey_.Find(key)) {
      *pending = std::move(value);
      hold_.NoteRemoval();
    } else {
      // The key is in neither store here, so Add() cannot reject it as a duplicate.
      Add(key, std::move(value));
    }
  }

  void Clear() override {
    hold_.CheckClear();
    settled_.Clear();
    valuesToAddByKey_.Clear();
    keysToRemove_.Clear();
    // A view made before the clear may still be walked, and the new revision makes it test its old
    // elements.
    hold_.NoteRemoval();
  }

  KeyCollection Keys() { return KeyCollection(*this); }

  ValueCollection Values() {
    // Checked only if Values() is used, so dictionaries of values without == can still use Keys().
    static_assert(std::equality_comparable<TValue>, "Values() tests value membership with ==");
    return ValueCollection(*this);
  }

  // As a collection of key-value pairs.
  bool Add(const Entry& entry) override {
    // A duplicate key throws instead of returning false.
    Add(entry.first, entry.second);
    return true;
  }
  bool Contains(const Entry& entry) const override {
    // A virtual override must compile for any TValue, so the missing == becomes a runtime error
    // rather than a compile error.
    if constexpr (std::equality_comparable<TValue>) {
      const TValue* value = FindLogical(entry.first);
      return value != nullptr && *value == entry.second;
    } else {
      throw NotSupportedException("The values of this dictionary cannot be compared.");
    }
  }
  // Removes the key only when its current value equals the one in the pair.
  bool Remove(const Entry& entry) override { return Contains(entry) && Remove(entry.first); }

  void CopyTo(std::span<Entry> array, int arrayIndex) override {
    // Checked before the first write, so a refused copy leaves the array untouched.
    collections_detail::CheckCopyDestination(array.size(), arrayIndex, Count());
    auto at = static_cast<std::size_t>(arrayIndex);
    ForEachLogicalEntry([&](const StoredEntry& entry) { array[at++] = Entry(entry); });
  }

  Enumerator GetEnumerator() override {
    throw InvalidOperationException("Don't call GetEnumerator() on a dictionary - it's not an optimal thing to do.");
  }

 private:
  using Base = collections_detail::DeferredCollectionBase<Entry, DeferredDictionary>;
  using Store = platform::OrderedMap<TKey, TValue, THash, TEqual>;
  using KeySet = platform::OrderedSet<TKey, THash, TEqual>;
  // Lets the base class reach private members such as Refresh().
  friend Base;
  using Base::hold_;

  const TValue* FindLogical(const TKey& key) const {
    if (const TValue* settled = settled_.Find(key)) return keysToRemove_.Contains(key) ? nullptr : settled;
    return valuesToAddByKey_.Find(key);
  }

  // The pending additions, then the settled entries not pending removal.
  template <class F>
  void ForEachLogicalEntry(F&& visit) const {
    for (const StoredEntry& entry : valuesToAddByKey_) visit(entry);
    for (const StoredEntry& entry : settled_)
      if (!keysToRemove_.Contains(entry.first)) visit(entry);
  }

  // Does nothing while a hold remains. Otherwise removals apply before additions, and both pending
  // stores end up empty.
  void Refresh() {
    if (!hold_.held()) collections_detail::ApplyPending(settled_, keysToRemove_, valuesToAddByKey_);
  }

  // A key is never in both settled_ and valuesToAddByKey_, and keysToRemove_ holds only settled
  // keys. Count() and the lookups rely on this.
  Store settled_;
  Store valuesToAddByKey_;
  KeySet keysToRemove_;
  // Each view kind has two buffers because a living view keeps its list buffer on loan while its
  // enumerator borrows the snapshot buffer.
  collections_detail::SnapshotBuffer<TKey> keyListBuffer_;
  collections_detail::SnapshotBuffer<TKey> keySnapshotBuffer_;
  collections_detail::SnapshotBuffer<TValue> valueListBuffer_;
  collections_detail::SnapshotBuffer<TValue> valueSnapshotBuffer_;
};

}  // namespace tv::framework
