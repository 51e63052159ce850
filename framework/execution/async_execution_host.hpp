// The one host of the frame loop: it runs one update collection per update
// type from the engine's per-frame, late and fixed-step passes, and it is the
// behaviour on which executors run their step routines. It lives on the child
// object "AsyncExecutionHost" of the framework root object.
#pragma once

#include <memory>
#include <string_view>

#include "framework/collections/deferred_dictionary.hpp"
#include "framework/execution/update_collection.hpp"
#include "framework/execution/update_type.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/engine/component.hpp"

namespace tv::framework {

class CoroutineExecutor;
class UpdateExecutor;

class AsyncExecutionHost final : public platform::Behaviour {
  TV_REFLECTABLE(AsyncExecutionHost);

 public:
  using RoutineMap = DeferredDictionary<std::shared_ptr<CoroutineExecutor>, platform::RoutineHandle>;

  // Read-only view for diagnostics.
  class DebugInfo {
   public:
    explicit DebugInfo(AsyncExecutionHost& host) : host_(host) {}
    int MaxConcurrentCoroutines() const { return host_.maxConcurrentCoroutines_; }
    int TotalSpawnedCoroutines() const { return host_.totalSpawnedCoroutines_; }
    RoutineMap::KeyCollection CoroutineExecutors() const { return host_.coroutinesByExecutor_.Keys(); }
    // False (and `info` untouched) when no callback of that type was ever added.
    bool TryGetDebugInfoForUpdateType(UpdateType updateType, UpdateCollection::DebugInfo& info) const;

   private:
    AsyncExecutionHost& host_;
  };

  AsyncExecutionHost();
  ~AsyncExecutionHost() override;

  // The collection of that type; null until a callback of the type is added.
  UpdateCollection* FindCollection(UpdateType updateType) const { return Find(updateType); }

  // Creates the type's collection on first use.
  void AddUpdateDelegate(const UpdateDelegate& callback, UpdateType updateType);
  // Removes an equal callback; the type's collection must exist.
  void RemoveUpdateDelegate(const UpdateDelegate& callback, UpdateType updateType);

  // Starts the routine on this host (its first step runs inside this call) and
  // records it under the executor while it runs. A routine that ended in its
  // first step is not recorded.
  platform::RoutineHandle CreateCoroutineForExecutor(platform::StepRoutine enumerator,
                                                     const std::shared_ptr<CoroutineExecutor>& executor);
  // Stops the executor's routine when the executor is still executing, and
  // forgets it.
  void CancelCoroutineExecutor(const std::shared_ptr<CoroutineExecutor>& executor);

  // Only executors start and stop routines on the host: the engine's own ways
  // are refused with NotSupportedException.
  platform::RoutineHandle StartRoutine(platform::StepRoutine routine) override;
  platform::RoutineHandle StartRoutine(std::string_view method) override;
  platform::RoutineHandle StartRoutine(std::string_view method, platform::Boxed argument) override;
  void StopRoutine(const platform::RoutineHandle& handle) override;
  void StopRoutine(std::string_view method) override;
  void StopAllRoutines() override;

 protected:
  void Tick() override;
  void LateTick() override;
  void FixedTick() override;

 private:
  friend class UpdateExecutor;

  // An executor's registration, removed again through its pass handler.
  void AddUpdateExecutor(UpdateExecutor& executor, const UpdateDelegate& run, UpdateType updateType);

  void Run(UpdateType updateType);
  UpdateCollection* Find(UpdateType updateType) const;
  UpdateCollection& FindOrCreate(UpdateType updateType);

  platform::OrderedMap<UpdateType, std::shared_ptr<UpdateCollection>> collectionsByType_;
  // The collections of the three known types, for the frame callbacks.
  UpdateCollection* known_[kUpdateTypeCount] = {};
  RoutineMap coroutinesByExecutor_;
  int maxConcurrentCoroutines_ = 0;
  int totalSpawnedCoroutines_ = 0;
};

}  // namespace tv::framework
