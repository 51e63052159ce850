/*
 * Starts executors on the host, keeps those running in a set and cancels them together. The
 * constructor fetches the host; an executor enters the set when it is started and leaves it
 * through Forget when it ends. Reset cancels the rest but leaves the collection usable, while
 * Dispose also gives up the host, after which a start throws.
 */
#include "framework/execution/async_executor_collection.hpp"

#include <utility>

#include "framework/root/hierarchy_helper.hpp"
#include "framework/objects/engine_report.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

AsyncExecutorCollection::AsyncExecutorCollection()
    : executionHandler_(&HierarchyHelper::GetChildOfTarvolinRoot<AsyncExecutionHost>()) {}

AsyncExecutorCollection::~AsyncExecutorCollection() {
  // An exception leaving a destructor would end the program, so one thrown while cancelling is
  // reported to the engine instead.
  try {
    Reset();
  } catch (...) {
    ReportToEngine(std::current_exception(), nullptr);
  }
}

AsyncExecutionHost& AsyncExecutorCollection::Host() const {
  // Dispose clears the reference, so a start after it ends here.
  if (!executionHandler_.IsAssigned()) throw ObjectDisposedException("Cannot access a disposed object.");
  return *executionHandler_;
}

namespace {

// The callbacks of a deferred action hold the action, and their update
// callback is bound to them: no callable of its own on the heap, and the
// callbacks' memory comes from the executors' pool.
class DeferredActionCallbacks final : public UpdateExecutor::Callbacks {
 public:
  // The update delegate holds this object's address, so the object must stay where it was built;
  // allocate_shared constructs it in place.
  explicit DeferredActionCallbacks(std::function<void()> action) : action_(std::move(action)) {
    onUpdate = UpdateDelegate(this, &DeferredActionCallbacks::Run);
  }

 private:
  UpdateState Run() {
    action_();
    // Finished after the first run is what makes the action run only once.
    return UpdateState::Finished;
  }

  std::function<void()> action_;
};

}  // namespace

namespace execution_detail {
void ForgetExecutor(AsyncExecutorCollection& collection, IAsyncExecutor& executor) { collection.Forget(executor); }
}  // namespace execution_detail

std::shared_ptr<IAsyncExecutor> AsyncExecutorCollection::DeferExecution(std::function<void()> action,
                                                                        UpdateType updateType) {
  // Refused at the call, since an empty function would otherwise throw only later, when the update
  // pass runs it.
  if (!action) throw ArgumentNullException("action");
  auto callbacks = std::allocate_shared<DeferredActionCallbacks>(
      execution_detail::PooledAllocator<DeferredActionCallbacks>(), std::move(action));
  auto executor = UpdateExecutor::Create(std::move(callbacks), updateType);
  StartExecutor(executor);
  return executor;
}

void AsyncExecutorCollection::Forget(IAsyncExecutor& executor) {
  // The handlers have only a reference while the set holds shared pointers, so Borrowed supplies
  // the key for the lookup. Without a set there is nothing to forget.
  if (executors_) executors_->Remove(execution_detail::Borrowed(&executor));
}

void AsyncExecutorCollection::Reset() {
  if (!executors_) return;
  {
    // Cancel can lead back to Forget, which removes the executor from this same set during the
    // walk. The inner scope ends the enumerator before the set is destroyed.
    ExecutorSet::Enumerator walk = executors_->GetEnumerator();
    while (walk.MoveNext()) walk.Current()->Cancel();
  }
  executors_.reset();
}

void AsyncExecutorCollection::Dispose() {
  // Cancelling comes first, while the collection still holds its host.
  Reset();
  executionHandler_.reset();
}

TV_TYPE(AsyncExecutorCollection, void, "Tarvolin", TV_INTERFACES(IDisposable))
  TV_METHOD(Reset)
  TV_METHOD(Dispose)
TV_TYPE_END

}  // namespace tv::framework
