#include "framework/execution/update_collection.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/execution/update_executor.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

namespace {

// How many slots ahead a pass starts loading the object of the callback it
// is going to call: the objects lie all over the heap, and waiting for each
// in turn would bound the pass by memory latency.
constexpr std::size_t kLookAhead = 8;

constexpr std::size_t kMinIndexSize = 16;

}  // namespace

// A pass's hold: changes wait while it lives, and the last release applies them.
class UpdateCollection::Hold {
 public:
  explicit Hold(UpdateCollection& collection) : collection_(collection) {
    if (!collection_.held()) collection_.Settle();
    ++collection_.holdDepth_;
  }
  // Applying can fail (it may need memory); that failure reaches the caller
  // unless the pass is already being left by another exception.
  ~Hold() noexcept(false) {
    if (--collection_.holdDepth_ > 0) return;
    if (std::uncaught_exceptions() > uncaught_) {
      try {
        collection_.Settle();
      } catch (...) {
      }
    } else {
      collection_.Settle();
    }
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  UpdateCollection& collection_;
  int uncaught_ = std::uncaught_exceptions();
};

bool UpdateCollection::DelegateView::Contains(const UpdateDelegate& callback) const {
  return collection_->IsMember(callback, HashOf(callback));
}

void UpdateCollection::AddDelegate(const UpdateDelegate& callback) { Add(callback, callback, nullptr); }

void UpdateCollection::AddExecutor(UpdateExecutor& executor, const UpdateDelegate& run) {
  Add(UpdateExecutor::PassHandlerOf(&executor), run, &executor);
}

void UpdateCollection::RemoveDelegate(const UpdateDelegate& callback) { Remove(callback); }

UpdateDelegate UpdateCollection::IdentityOf(const Slot& slot) {
  return slot.executor != nullptr ? UpdateExecutor::PassHandlerOf(slot.executor) : slot.call;
}

std::uint32_t UpdateCollection::HashOf(const UpdateDelegate& identity) {
  std::uint64_t h = identity.Hash();
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

std::uint32_t UpdateCollection::Find(const UpdateDelegate& identity, std::uint32_t hash) const {
  if (index_.empty()) return 0;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t code = index_[i];
    if (code == 0) return 0;
    const Slot& slot = At(code);
    if (slot.hash != hash) continue;
    if (slot.executor != nullptr ? UpdateExecutor::PassHandlerOf(slot.executor) == identity : slot.call == identity)
      return code;
  }
}

bool UpdateCollection::IsMember(const UpdateDelegate& identity, std::uint32_t hash) const {
  const std::uint32_t code = Find(identity, hash);
  return code != 0 && At(code).state == SlotState::Live;
}

void UpdateCollection::Add(const UpdateDelegate& identity, const UpdateDelegate& call, UpdateExecutor* executor) {
  ++totalDelegates_;
  if (!held()) Settle();
  const std::uint32_t hash = HashOf(identity);
  if (const std::uint32_t code = Find(identity, hash)) {
    Slot& slot = At(code);
    // An executor that begins again runs the callback it holds now.
    if (executor != nullptr) {
      slot.call = call;
      slot.executor = executor;
    }
    // Removed during this pass and back before its end: it stays, in place.
    if (slot.state == SlotState::Leaving) {
      slot.state = SlotState::Live;
      ++count_;
    }
    return;
  }
  ReserveIndex(indexed_ + 1);
  std::vector<Slot>& into = held() ? pending_ : slots_;
  into.push_back(Slot{call, executor, SlotState::Live, hash});
  IndexInsert(static_cast<std::uint32_t>(slots_.size() + pending_.size()), hash);
  ++count_;
}

void UpdateCollection::Remove(const UpdateDelegate& identity) {
  if (!held()) Settle();
  const std::uint32_t hash = HashOf(identity);
  const std::uint32_t code = Find(identity, hash);
  if (code == 0) return;
  Slot& slot = At(code);
  if (slot.state == SlotState::Leaving) return;
  if (held() && IsSettled(code)) {
    leaving_.push_back(code - 1);
    slot.state = SlotState::Leaving;
    --count_;
    // An executor ending inside the call the pass is making stays alive until
    // the pass is done with that call.
    if (code == callingCode_ && pinned_ == nullptr && slot.executor != nullptr) {
      pinned_ = slot.executor;
      pinned_->EnterCall();
    }
    return;
  }
  IndexErase(code, hash);
  UpdateDelegate released = std::move(slot.call);
  slot = Slot{};
  --count_;
  if (IsSettled(code) && ++holes_ * 2 >= slots_.size()) Compact();
}  // `released` goes last: what its callable holds may come back here

void UpdateCollection::ReserveIndex(std::size_t entries) {
  if (entries * 2 <= index_.size()) return;
  std::size_t size = std::max(kMinIndexSize, index_.size());
  while (size < entries * 2) size *= 2;
  std::vector<std::uint32_t> previous(size, 0);
  previous.swap(index_);
  indexed_ = 0;
  for (const std::uint32_t code : previous)
    if (code != 0) IndexInsert(code, At(code).hash);
}

void UpdateCollection::IndexInsert(std::uint32_t code, std::uint32_t hash) {
  const std::size_t mask = index_.size() - 1;
  std::size_t i = hash & mask;
  while (index_[i] != 0) i = (i + 1) & mask;
  index_[i] = code;
  ++indexed_;
}

// Backward-shift deletion: the entries after the removed one in its run move
// up when their home bucket allows it, so that probing needs no tombstones.
void UpdateCollection::IndexErase(std::uint32_t code, std::uint32_t hash) {
  const std::size_t mask = index_.size() - 1;
  std::size_t hole = hash & mask;
  while (index_[hole] != code) hole = (hole + 1) & mask;
  for (std::size_t j = (hole + 1) & mask; index_[j] != 0; j = (j + 1) & mask) {
    const std::size_t home = At(index_[j]).hash & mask;
    const bool reachable = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (reachable) continue;
    index_[hole] = index_[j];
    hole = j;
  }
  index_[hole] = 0;
  --indexed_;
}

void UpdateCollection::RebuildIndex() {
  std::fill(index_.begin(), index_.end(), 0u);
  indexed_ = 0;
  for (std::size_t at = 0; at < slots_.size(); ++at)
    if (slots_[at].state != SlotState::Hole) IndexInsert(static_cast<std::uint32_t>(at + 1), slots_[at].hash);
}

void UpdateCollection::Settle() {
  if (leaving_.empty() && pending_.empty()) return;
  // The memory first, so that a failure leaves everything as it was.
  slots_.reserve(slots_.size() + pending_.size());
  dropped_.reserve(leaving_.size());
  for (const std::uint32_t at : leaving_) {
    Slot& slot = slots_[at];
    if (slot.state != SlotState::Leaving) continue;  // back again, or listed twice
    IndexErase(at + 1, slot.hash);
    dropped_.push_back(std::move(slot.call));
    slot = Slot{};
    ++holes_;
  }
  leaving_.clear();
  // Pending slots land at the positions their codes already name.
  for (Slot& slot : pending_) {
    if (slot.state == SlotState::Hole) ++holes_;
    slots_.push_back(std::move(slot));
  }
  pending_.clear();
  if (holes_ > 0 && holes_ * 2 >= slots_.size()) Compact();
  // The released callbacks die once the collection is consistent again; what
  // they hold may come back here. The buffer is kept for the next pass.
  std::vector<UpdateDelegate> dying;
  dying.swap(dropped_);
  dying.clear();
  if (dropped_.capacity() < dying.capacity()) dropped_.swap(dying);
}

void UpdateCollection::Compact() {
  std::size_t kept = 0;
  for (std::size_t at = 0; at < slots_.size(); ++at) {
    if (slots_[at].state == SlotState::Hole) continue;
    if (kept != at) slots_[kept] = std::move(slots_[at]);
    ++kept;
  }
  slots_.resize(kept);
  holes_ = 0;
  RebuildIndex();
}

void UpdateCollection::Update() {
  {
    const bool nested = held();
    Hold hold(*this);
    if (nested) {
      NestedWalk();
    } else {
      // Ends the call record also when a callback throws.
      struct CallRecord {
        UpdateCollection& collection;
        ~CallRecord() {
          collection.callingCode_ = 0;
          collection.Unpin();
        }
      } record{*this};
      Walk();
    }
  }
  if (count_ > maxDelegates_) maxDelegates_ = count_;
}

// The outer pass walks the settled slots in place: while it holds the
// collection their array keeps its size, and additions wait in pending_.
void UpdateCollection::Walk() {
  const std::size_t end = slots_.size();
  for (std::size_t at = 0; at < end; ++at) {
    if (at + kLookAhead < end) __builtin_prefetch(slots_[at + kLookAhead].call.Target());
    Slot& slot = slots_[at];
    if (slot.state != SlotState::Live) continue;
    callingCode_ = static_cast<std::uint32_t>(at + 1);
    const UpdateState state = slot.call();
    // Still registered and going on: nothing changes, the executor included
    // (its state is Updating from its start until a call finishes it).
    if (state == UpdateState::Updating && pinned_ == nullptr) continue;
    FinishCall(slot, state);
  }
}

// The executor's part of a call, as the executor's own pass handler would do
// it, then the removal of a callback that finished.
void UpdateCollection::FinishCall(Slot& slot, UpdateState state) {
  // Not pinned, the executor did not end during the call: it is still
  // running, so its collection keeps it alive.
  if (pinned_ == nullptr && slot.executor != nullptr) {
    pinned_ = slot.executor;
    pinned_->EnterCall();
  }
  if (pinned_ != nullptr) pinned_->FinishPass(state);
  if (state == UpdateState::Finished && slot.state == SlotState::Live) {
    leaving_.push_back(callingCode_ - 1);
    slot.state = SlotState::Leaving;
    --count_;
  }
  Unpin();
}

void UpdateCollection::Unpin() noexcept {
  if (UpdateExecutor* executor = std::exchange(pinned_, nullptr)) executor->LeaveCall();
}

// A pass inside a pass walks a snapshot of the logical contents and yields
// each callback still registered when it is reached. Executors run through
// their pass handler here, which keeps them alive itself.
void UpdateCollection::NestedWalk() {
  std::vector<UpdateDelegate> snapshot;
  snapshot.reserve(static_cast<std::size_t>(count_));
  for (const Slot& slot : pending_)
    if (slot.state == SlotState::Live) snapshot.push_back(IdentityOf(slot));
  for (const Slot& slot : slots_)
    if (slot.state == SlotState::Live) snapshot.push_back(IdentityOf(slot));
  for (const UpdateDelegate& callback : snapshot) {
    if (!IsMember(callback, HashOf(callback))) continue;
    if (callback() == UpdateState::Finished) Remove(callback);
  }
}

TV_TYPE(UpdateCollection, FrameworkDataObject, "Tarvolin")
TV_TYPE_END

}  // namespace tv::framework
