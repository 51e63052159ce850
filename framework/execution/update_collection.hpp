// The callbacks of one update type: each pass calls every callback registered
// when it began, and drops those that answer Finished. Registrations made or
// removed during a pass take effect after it. Passes walk the callbacks in the
// order they were registered.
//
// The pass is the frame loop's hottest path, so what it reads lies in one
// dense array: per registration the callback to call, the executor behind it
// (if any) and its state. An executor's registration calls the executor's
// running callback directly; the executor itself is touched only by a call
// that finishes or ends it. Lookups by identity go through a flat hash index
// of slot numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/execution/update_type.hpp"
#include "framework/objects/framework_data_object.hpp"

namespace tv::framework {

class UpdateExecutor;

class UpdateCollection final : public FrameworkDataObject {
  TV_REFLECTABLE(UpdateCollection);

 public:
  // The registered callbacks as a read-only set. Equality is that of update
  // callbacks (the same object and the same method); an executor's
  // registration is its pass handler.
  class DelegateView {
   public:
    explicit DelegateView(const UpdateCollection& collection) : collection_(&collection) {}
    int Count() const { return collection_->Count(); }
    bool Contains(const UpdateDelegate& callback) const;

   private:
    const UpdateCollection* collection_;
  };

  // Read-only view for diagnostics.
  class DebugInfo {
   public:
    DebugInfo() = default;
    explicit DebugInfo(UpdateCollection& collection) : collection_(&collection) {}
    int MaxDelegates() const { return collection_->maxDelegates_; }
    int TotalDelegates() const { return collection_->totalDelegates_; }
    DelegateView Delegates() const { return DelegateView(*collection_); }

   private:
    UpdateCollection* collection_ = nullptr;
  };

  // Counts every request, also for a callback already present.
  void AddDelegate(const UpdateDelegate& callback);
  void RemoveDelegate(const UpdateDelegate& callback);

  // One pass. A callback that throws ends the pass at once: the pending
  // changes still apply, the statistics stay as they were, the callback stays
  // registered and the exception goes on to the caller. A pass started inside
  // a pass walks the logical contents (pending additions first).
  void Update();

  int Count() const { return count_; }
  int maxDelegates() const { return maxDelegates_; }
  int totalDelegates() const { return totalDelegates_; }

 private:
  friend class FrameworkDataObject;
  friend class AsyncExecutionHost;
  UpdateCollection() = default;

  enum class SlotState : std::uint32_t {
    Hole,     // nothing: not indexed, skipped
    Live,     // registered
    Leaving,  // removed during a pass; still indexed until the pass ends
  };

  struct Slot {
    UpdateDelegate call;                // what a pass calls
    UpdateExecutor* executor = nullptr;  // the executor registered, if any
    SlotState state = SlotState::Hole;
    std::uint32_t hash = 0;  // of the identity
  };

  // Executor registrations are identified by the executor's pass handler;
  // adding one again takes the callback given now.
  void AddExecutor(UpdateExecutor& executor, const UpdateDelegate& run);

  // A slot's code is its position + 1 (0: none). Pending additions are
  // numbered on after the settled slots: where they will land.
  Slot& At(std::uint32_t code) {
    const std::size_t at = code - 1;
    return at < slots_.size() ? slots_[at] : pending_[at - slots_.size()];
  }
  const Slot& At(std::uint32_t code) const { return const_cast<UpdateCollection*>(this)->At(code); }
  bool IsSettled(std::uint32_t code) const { return code <= slots_.size(); }
  bool held() const { return holdDepth_ > 0; }

  static UpdateDelegate IdentityOf(const Slot& slot);
  static std::uint32_t HashOf(const UpdateDelegate& identity);
  std::uint32_t Find(const UpdateDelegate& identity, std::uint32_t hash) const;
  bool IsMember(const UpdateDelegate& identity, std::uint32_t hash) const;
  void Add(const UpdateDelegate& identity, const UpdateDelegate& call, UpdateExecutor* executor);
  void Remove(const UpdateDelegate& identity);

  // The hash index: open addressing with linear probing over slot codes.
  void ReserveIndex(std::size_t entries);
  void IndexInsert(std::uint32_t code, std::uint32_t hash);
  void IndexErase(std::uint32_t code, std::uint32_t hash);
  void RebuildIndex();

  // Applies what a pass deferred, and squeezes out holes once they make up
  // half of the slots.
  void Settle();
  void Compact();

  class Hold;
  void Walk();
  void NestedWalk();
  void FinishCall(Slot& slot, UpdateState state);
  void Unpin() noexcept;

  std::vector<Slot> slots_;     // settled, in registration order; unchanged in size while held
  std::vector<Slot> pending_;   // added while held
  std::vector<std::uint32_t> leaving_;  // positions of slots that left while held
  std::vector<std::uint32_t> index_;    // slot codes, 0 for an empty bucket
  std::vector<UpdateDelegate> dropped_;  // callbacks released once bookkeeping is done
  std::size_t indexed_ = 0;
  std::size_t holes_ = 0;
  int holdDepth_ = 0;
  // The slot the outer pass is calling, and its executor once the call needs
  // it kept alive (the executor ended during the call, or the call finished).
  std::uint32_t callingCode_ = 0;
  UpdateExecutor* pinned_ = nullptr;

  int count_ = 0;
  int maxDelegates_ = 0;
  int totalDelegates_ = 0;
};

}  // namespace tv::framework
