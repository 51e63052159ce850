// Dense list of the behaviours that want one per-frame hook. A pass walks a
// plain vector; removal leaves a hole that is compacted after the pass, and
// additions made during a pass wait in a side list until it ends (so they are
// first called in the next pass). Nothing allocates once the vectors are warm.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.hpp"

namespace tv::platform {

class HookList {
 public:
  explicit HookList(int kind) : kind_(kind) {}

  void Add(Behaviour* b);
  void Remove(Behaviour* b);
  std::size_t size() const { return items_.size() - holes_ + pendingLive_; }
  bool iterating() const { return iterating_; }
  void Reserve(std::size_t n) { items_.reserve(n), pending_.reserve(n); }

  // Calls `call(b)` for every behaviour in the list when the pass began and
  // still in it when reached.
  template <class F>
  void Run(F&& call) {
    iterating_ = true;
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (Behaviour* b = items_[i]) call(b);
    }
    iterating_ = false;
    Settle();
  }

 private:
  static constexpr int32_t kPendingBase = -2;  // slot <= -2: index into pending_
  void Settle();
  void Compact();
  void Insert(Behaviour* b);
  int32_t& Slot(Behaviour* b) const { return b->hookSlot_[kind_]; }

  int kind_;
  bool iterating_ = false;
  std::size_t holes_ = 0;
  std::size_t pendingLive_ = 0;
  std::vector<Behaviour*> items_;
  std::vector<Behaviour*> pending_;
};

}  // namespace tv::platform
