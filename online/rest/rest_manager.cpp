/*
 * Makes REST clients and request queues, and carries answers onto the execution manager's queue.
 * Worker threads hand finished work to the relay; OnRegister points the relay at the current
 * execution manager, and shutdown detaches it so that later answers are dropped. A request queue
 * sends one entry at a time: the head's response or cancel action runs, then the head is removed
 * and the next entry is sent. The timeout conversions that clients and requests use are here as
 * well.
 */
#include "online/rest/rest_manager.hpp"

#include <cmath>
#include <limits>

#include "framework/startup/initialiser.hpp"
#include "online/rest/http_library_client.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/net/scripted_transport.hpp"

namespace tv::online {

TV_TYPE(RestManager, framework::Manager, "Tarvolin")
TV_TYPE_END

bool RestManager::MainThreadRelay::Enqueue(std::shared_ptr<framework::IExecutable> execution) {
  // Held through the enqueue, so once Retarget returns no worker is still using the previous
  // execution manager.
  std::lock_guard lock(mutex_);
  if (executionManager_ == nullptr) return false;
  try {
    executionManager_->EnqueueExecution(std::move(execution));
    return true;
  } catch (const InvalidOperationException&) {
    return false;  // the queue has shut down: nobody would run it
  }
}

void RestManager::MainThreadRelay::Retarget(framework::ExecutionManager* executionManager) {
  std::lock_guard lock(mutex_);
  executionManager_ = executionManager;
}

RestManager::~RestManager() {
  // The relay is null if the manager was never registered. Requests in flight share it and can
  // outlive the manager, so it must stop pointing at the execution manager.
  if (relay_) relay_->Detach();
}

std::shared_ptr<RestManager::IClient> RestManager::CreateClient(std::string_view url, SubSystem subSystem,
                                                                bool persistDeactivate) {
  if (subSystem != SubSystem::HttpLibrary) {
    throw NotImplementedException("Rest SubSystem " + std::to_string(static_cast<std::int32_t>(subSystem)) +
                                  " is not implemented");
  }
  auto client = CreateManagedObject<RestManager, HttpLibraryClient>(url, platform::RestTransport(platform::Engine::Current()));
  if (persistDeactivate) PersistManagedObject(framework::ManagedHandle(client.get()));
  return client;
}

std::shared_ptr<RestManager::RequestQueue> RestManager::CreateQueue() {
  return CreateManagedObject<RestManager, RequestQueue>();
}

void RestManager::OnRegister() {
  Manager::OnRegister();
  auto& executionManager = framework::Initialiser::Of(*this).AcquireManager<framework::ExecutionManager>();
  executionManager_ = framework::ManagerRef<framework::ExecutionManager>(executionManager);
  // Persisted clients keep their requests across cycles: their answers go to
  // whichever queue the manager has now.
  if (relay_) {
    relay_->Retarget(&executionManager);
  } else {
    relay_ = std::make_shared<MainThreadRelay>(&executionManager);
  }
}

void RestManager::OnShutdown() {
  Manager::OnShutdown();  // clients cancel their requests first
  // The execution manager may go with this cycle; answers still on their way are dropped.
  if (relay_) relay_->Detach();
}

// Drops the fraction and clamps, because casting NaN or an out-of-range double to an integer is
// undefined. 1.9999 gives 1999, 3000000 would give 3000000000 and is capped at 2147483647, and NaN
// gives 0.
std::int32_t RestManager::SecondsToMilliseconds(float seconds) {
  const double milliseconds = std::trunc(static_cast<double>(seconds) * 1000.0);
  if (std::isnan(milliseconds)) return 0;
  if (milliseconds >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (milliseconds <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(milliseconds);
}

float RestManager::MillisecondsToSeconds(std::int32_t milliseconds) { return static_cast<float>(milliseconds) / 1000.0f; }

const char* ToString(RestManager::RequestMethod method) noexcept {
  switch (method) {
    case RestManager::RequestMethod::Get: return "Get";
    case RestManager::RequestMethod::Post: return "Post";
    case RestManager::RequestMethod::Put: return "Put";
    case RestManager::RequestMethod::Delete: return "Delete";
    case RestManager::RequestMethod::Head: return "Head";
    case RestManager::RequestMethod::Options: return "Options";
    case RestManager::RequestMethod::Patch: return "Patch";
    case RestManager::RequestMethod::Merge: return "Merge";
  }
  return "Unknown";
}

const char* ToString(RestManager::ResponseStatus status) noexcept {
  switch (status) {
    case RestManager::ResponseStatus::Completed: return "Completed";
    case RestManager::ResponseStatus::Exception: return "Exception";
    case RestManager::ResponseStatus::Error: return "Error";
    case RestManager::ResponseStatus::TimedOut: return "TimedOut";
  }
  return "Unknown";
}

// ---- request queue ----

std::shared_ptr<framework::IHandle> RestManager::RequestQueue::QueueRequest(const std::shared_ptr<IRequest>& request,
                                                                            ResponseAction responseAction,
                                                                            CancelAction cancelAction) {
  auto entry = std::make_shared<Request>();
  entry->sendRequest = request;
  entry->responseAction = std::move(responseAction);
  entry->cancelAction = std::move(cancelAction);
  return Enqueue(entry);
}

std::shared_ptr<framework::IHandle> RestManager::RequestQueue::Enqueue(const std::shared_ptr<Request>& entry) {
  // Queue and entry own each other while the entry waits; RemoveHead or Cancel breaks the cycle.
  entry->queue_ = shared_from_this();
  // The stored position lets Cancel erase the entry without a search.
  entry->queueNode_ = queue_.insert(queue_.end(), entry);
  entry->queued_ = true;
  // A new entry at the front means nothing was being sent, so it starts now; otherwise the
  // completion of those ahead will reach it.
  if (queue_.front() == entry) Process();
  return entry;
}

// With A and B queued, A is sent; its completion removes A and calls Process again, which sends B.
void RestManager::RequestQueue::Process() {
  if (queue_.empty()) return;
  std::shared_ptr<Request> head = queue_.front();
  std::weak_ptr<Request> weakHead = head;
  head->Send([queue = shared_from_this(), weakHead] {
    auto entry = weakHead.lock();
    // RemoveHead refuses an entry that isn't at the front, so a repeated completion of A can't
    // drop B.
    if (entry && queue->RemoveHead(entry.get())) queue->Process();
  });
}

bool RestManager::RequestQueue::RemoveHead(const Request* entry) {
  if (queue_.empty() || queue_.front().get() != entry) return false;
  std::shared_ptr<Request> removed = queue_.front();  // alive until its flags are cleared
  queue_.pop_front();
  removed->queued_ = false;
  removed->queue_.reset();
  return true;
}

RestManager::CancelAction RestManager::RequestQueue::Request::WrapCancel(const std::function<void()>& completedAction) {
  auto self = shared_from_this();
  // completedAction runs whether the cancel action returns or throws, so a failing callback can't
  // stall the queue.
  return [self, completedAction] {
    try {
      if (self->cancelAction) self->cancelAction();
    } catch (...) {
      completedAction();
      throw;
    }
    completedAction();
  };
}

void RestManager::RequestQueue::Request::Send(std::function<void()> completedAction) {
  auto self = shared_from_this();
  ResponseAction wrapper = [self, completedAction](const std::shared_ptr<IResponse<>>& response) {
    try {
      if (self->responseAction) self->responseAction(response);
    } catch (...) {
      completedAction();
      throw;
    }
    completedAction();
  };
  // For an already aborted request this call runs the cancel action before it returns, so the
  // entry may have left the queue by the time the handle is stored.
  auto handle = sendRequest->Send(std::move(wrapper), WrapCancel(completedAction));
  sendHandle_ = std::move(handle);
}

// A sent entry passes the call to its request and leaves the queue through its callbacks. A
// waiting entry is taken out here, so the queue doesn't send it. An entry in neither state answers
// false.
bool RestManager::RequestQueue::Request::Cancel() {
  if (sendHandle_) return sendHandle_->Cancel();
  if (queued_ && queue_) {
    // The erase and reset below drop references to the entry and the queue; these two copies keep
    // both alive until the function returns.
    auto keep = shared_from_this();
    auto queue = queue_;
    if (cancelAction) cancelAction();
    queue->queue_.erase(queueNode_);
    queued_ = false;
    queue_.reset();
    return true;
  }
  return false;
}

}  // namespace tv::online
