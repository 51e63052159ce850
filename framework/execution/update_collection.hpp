// The callbacks of one update type: each pass calls every callback registered
// when it began, and drops those that answer Finished. Registrations made or
// removed during a pass take effect after it.
#pragma once

#include "framework/collections/deferred_hash_set.hpp"
#include "framework/execution/update_type.hpp"
#include "framework/objects/framework_data_object.hpp"

namespace tv::framework {

class UpdateCollection final : public FrameworkDataObject {
  TV_REFLECTABLE(UpdateCollection);

 public:
  using DelegateSet = DeferredHashSet<UpdateDelegate>;

  // Read-only view for diagnostics.
  class DebugInfo {
   public:
    DebugInfo() = default;
    explicit DebugInfo(UpdateCollection& collection) : collection_(&collection) {}
    int MaxDelegates() const { return collection_->maxDelegates_; }
    int TotalDelegates() const { return collection_->totalDelegates_; }
    DelegateSet& Delegates() const { return collection_->delegates_; }

   private:
    UpdateCollection* collection_ = nullptr;
  };

  // Counts every request, also for a callback already present.
  void AddDelegate(const UpdateDelegate& callback);
  void RemoveDelegate(const UpdateDelegate& callback);

  // One pass. A callback that throws ends the pass at once: the pending
  // changes still apply, the statistics stay as they were, the callback stays
  // registered and the exception goes on to the caller.
  void Update();

  int Count() const { return delegates_.Count(); }
  int maxDelegates() const { return maxDelegates_; }
  int totalDelegates() const { return totalDelegates_; }

 private:
  friend class FrameworkDataObject;
  UpdateCollection() = default;

  DelegateSet delegates_;
  int maxDelegates_ = 0;
  int totalDelegates_ = 0;
};

}  // namespace tv::framework
