/*
 * Keeps behaviours sorted by execution order while letting them join and leave during a pass. A
 * slot of -1 means absent, 0 and up is an index into items_, and -2 and down marks a pending
 * entry. Remove only nulls entries; Settle closes the holes and merges the pending ones after the
 * pass.
 */
#include "platform/engine/hook_list.hpp"

namespace tv::platform {

void HookList::Add(Behaviour* b) {
  if (Slot(b) != -1) return;
  if (iterating_) {
    // The first pending entry gets -2 and the fourth -5, which Remove turns back into index 3.
    Slot(b) = kPendingBase - int32_t(pending_.size());
    pending_.push_back(b);
    ++pendingLive_;
    return;
  }
  Insert(b);
}

void HookList::Remove(Behaviour* b) {
  int32_t& slot = Slot(b);
  if (slot == -1) return;
  if (slot <= kPendingBase) {
    pending_[std::size_t(kPendingBase - slot)] = nullptr;
    --pendingLive_;
  } else {
    items_[std::size_t(slot)] = nullptr;
    ++holes_;
  }
  slot = -1;
}

// Execution order first, then the order of arrival.
void HookList::Insert(Behaviour* b) {
  // The search below dereferences its entries, so holes must go first.
  if (holes_) Compact();
  std::size_t at = items_.size();
  while (at > 0 && items_[at - 1]->executionOrder_ > b->executionOrder_) --at;
  items_.insert(items_.begin() + std::ptrdiff_t(at), b);
  for (std::size_t i = at; i < items_.size(); ++i) Slot(items_[i]) = int32_t(i);
}

void HookList::Compact() {
  std::size_t w = 0;
  for (std::size_t r = 0; r < items_.size(); ++r) {
    if (Behaviour* b = items_[r]) {
      items_[w] = b;
      Slot(b) = int32_t(w);
      ++w;
    }
  }
  items_.resize(w);
  holes_ = 0;
}

void HookList::Settle() {
  if (holes_) Compact();
  if (!pending_.empty()) {
    for (Behaviour* b : pending_) {
      if (!b) continue;
      Slot(b) = -1;
      Insert(b);
    }
    pending_.clear();
    pendingLive_ = 0;
  }
}

}  // namespace tv::platform
