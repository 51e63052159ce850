#include "framework/execution/async_executor_collection.hpp"

#include <utility>

#include "framework/root/hierarchy_helper.hpp"
#include "framework/objects/engine_report.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

AsyncExecutorCollection::AsyncExecutorCollection()
    : executionHandler_(&HierarchyHelper::GetChildOfTarvolinRoot<AsyncExecutionHost>()) {}

AsyncExecutorCollection::~AsyncExecutorCollection() {
  try {
    Reset();
  } catch (...) {
    ReportToEngine(std::current_exception(), nullptr);
  }
}

AsyncExecutionHost& AsyncExecutorCollection::Host() const {
  if (!executionHandler_.IsAssigned()) throw ObjectDisposedException("Cannot access a disposed object.");
  return *executionHandler_;
}

std::shared_ptr<IAsyncExecutor> AsyncExecutorCollection::DeferExecution(std::function<void()> action,
                                                                        UpdateType updateType) {
  if (!action) throw ArgumentNullException("action");
  auto executor = UpdateExecutor::Create(UpdateDelegate([run = std::move(action)] {
                                           run();
                                           return UpdateState::Finished;
                                         }),
                                         updateType);
  StartExecutor(executor);
  return executor;
}

void AsyncExecutorCollection::Forget(IAsyncExecutor& executor) {
  if (executors_) executors_->Remove(execution_detail::Borrowed(&executor));
}

void AsyncExecutorCollection::Reset() {
  if (!executors_) return;
  {
    ExecutorSet::Enumerator walk = executors_->GetEnumerator();
    while (walk.MoveNext()) walk.Current()->Cancel();
  }
  executors_.reset();
}

void AsyncExecutorCollection::Dispose() {
  Reset();
  executionHandler_.reset();
}

TV_TYPE(AsyncExecutorCollection, void, "Tarvolin", TV_INTERFACES(IDisposable))
  TV_METHOD(Reset)
  TV_METHOD(Dispose)
TV_TYPE_END

}  // namespace tv::framework
