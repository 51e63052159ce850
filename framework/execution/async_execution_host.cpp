/*
 * Keeps an update collection for each update type in use and runs the matching one from each
 * engine pass; it also starts and stops step routines on behalf of executors. An ordered map owns
 * the collections, while a small array of plain pointers gives the frame callbacks direct access
 * to the known types. Both are filled together in FindOrCreate. Routines are recorded by executor,
 * so that a cancel can find the handle to stop.
 */
#include "framework/execution/async_execution_host.hpp"

#include <algorithm>
#include <utility>

#include "framework/execution/coroutine_executor.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

namespace {
[[noreturn]] void Refuse() { throw NotSupportedException("Method is not supported in the Tarvolin engine."); }
}  // namespace

AsyncExecutionHost::AsyncExecutionHost() = default;
AsyncExecutionHost::~AsyncExecutionHost() = default;

UpdateCollection* AsyncExecutionHost::Find(UpdateType updateType) const {
  // For a known type the array's answer is final, null included; the map is searched only for
  // other values.
  if (IsKnownUpdateType(updateType)) return known_[static_cast<int>(updateType)];
  const std::shared_ptr<UpdateCollection>* found = collectionsByType_.Find(updateType);
  return found ? found->get() : nullptr;
}

UpdateCollection& AsyncExecutionHost::FindOrCreate(UpdateType updateType) {
  UpdateCollection* collection = Find(updateType);
  if (!collection) {
    std::shared_ptr<UpdateCollection> created = FrameworkDataObject::CreateOwned<UpdateCollection>();
    // The plain pointer is taken before the move below empties the shared pointer; it stays valid
    // because the map then owns the collection.
    collection = created.get();
    collectionsByType_.TryAdd(updateType, std::move(created));
    // Without this, Find would go on answering null for a known type, and its frame callback would
    // have nothing to run.
    if (IsKnownUpdateType(updateType)) known_[static_cast<int>(updateType)] = collection;
  }
  return *collection;
}

void AsyncExecutionHost::AddUpdateDelegate(const UpdateDelegate& callback, UpdateType updateType) {
  FindOrCreate(updateType).AddDelegate(callback);
}

void AsyncExecutionHost::AddUpdateExecutor(UpdateExecutor& executor, const UpdateDelegate& run,
                                           UpdateType updateType) {
  FindOrCreate(updateType).AddExecutor(executor, run);
}

void AsyncExecutionHost::RemoveUpdateDelegate(const UpdateDelegate& callback, UpdateType updateType) {
  UpdateCollection* collection = Find(updateType);
  // Removal does not create a collection: a type that never had a callback is an error here.
  if (!collection) execution_detail::ThrowKeyNotFound(updateType);
  collection->RemoveDelegate(callback);
}

void AsyncExecutionHost::Run(UpdateType updateType) {
  // Indexes the array without a range check, so only known types may be passed, as the three frame
  // callbacks do. A type without a collection is skipped.
  if (UpdateCollection* collection = known_[static_cast<int>(updateType)]) collection->Update();
}

void AsyncExecutionHost::Tick() { Run(UpdateType::PerFrame); }
void AsyncExecutionHost::LateTick() { Run(UpdateType::LateFrame); }
void AsyncExecutionHost::FixedTick() { Run(UpdateType::FixedStep); }

platform::RoutineHandle AsyncExecutionHost::CreateCoroutineForExecutor(
    platform::StepRoutine enumerator, const std::shared_ptr<CoroutineExecutor>& executor) {
  // The qualified call is needed, because this class's own StartRoutine throws. The first step
  // runs here, before the routine is recorded.
  platform::RoutineHandle handle = Behaviour::StartRoutine(std::move(enumerator));
  if (!handle) return handle;
  // Counts routines that end in their first step too, unlike the concurrent maximum below.
  ++totalSpawnedCoroutines_;
  // A routine that ended in its first step has already reported; nothing to keep.
  if (!handle.IsRunning()) return handle;
  // A routine that could not be recorded would keep running with no way for
  // CancelCoroutineExecutor to find it, so it is stopped before the error goes on.
  try {
    coroutinesByExecutor_.Add(executor, handle);
  } catch (...) {
    Behaviour::StopRoutine(handle);
    throw;
  }
  // A high-water mark: with two routines recorded a third raises it to 3, and later removals do
  // not lower it.
  maxConcurrentCoroutines_ = std::max(maxConcurrentCoroutines_, coroutinesByExecutor_.Count());
  return handle;
}

void AsyncExecutionHost::CancelCoroutineExecutor(const std::shared_ptr<CoroutineExecutor>& executor) {
  platform::RoutineHandle handle;
  // The lookup comes first, so an executor without a recorded routine is not asked whether it is
  // executing.
  if (coroutinesByExecutor_.TryGetValue(executor, handle) && executor->IsExecuting()) Behaviour::StopRoutine(handle);
  coroutinesByExecutor_.Remove(executor);
}

// Since these are overrides, calls through a Behaviour reference are refused as well; the executor
// methods above get past them with qualified calls.
platform::RoutineHandle AsyncExecutionHost::StartRoutine(platform::StepRoutine) { Refuse(); }
platform::RoutineHandle AsyncExecutionHost::StartRoutine(std::string_view) { Refuse(); }
platform::RoutineHandle AsyncExecutionHost::StartRoutine(std::string_view, platform::Boxed) { Refuse(); }
void AsyncExecutionHost::StopRoutine(const platform::RoutineHandle&) { Refuse(); }
void AsyncExecutionHost::StopRoutine(std::string_view) { Refuse(); }
void AsyncExecutionHost::StopAllRoutines() { Refuse(); }

bool AsyncExecutionHost::DebugInfo::TryGetDebugInfoForUpdateType(UpdateType updateType,
                                                                 UpdateCollection::DebugInfo& info) const {
  UpdateCollection* collection = host_.Find(updateType);
  if (!collection) return false;
  // Assigned only once the collection is found, which leaves the caller's value alone on failure.
  info = UpdateCollection::DebugInfo(*collection);
  return true;
}

TV_TYPE(AsyncExecutionHost, platform::Behaviour, "Tarvolin", TV_CALLBACKS(Tick | LateTick | FixedTick))
TV_TYPE_END

}  // namespace tv::framework
