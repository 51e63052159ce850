/*
 * Answers requests from a table of scripted routes instead of a network, paced by engine frames.
 * Send records the request, works out its answer and queues it with a due frame; the platform
 * phase hook calls DeliverDue, which hands the due answers to a worker thread and blocks until
 * their callbacks have run. One mutex guards the shared state, and batchReady_ passes a batch
 * across: set when it is handed over, cleared by the worker. Shutdown sends the rest out as
 * aborted through the same path.
 */
#include "platform/net/scripted_transport.hpp"

#include <algorithm>

#include "platform/core/main_thread.hpp"
#include "platform/net/web_request.hpp"

namespace tv::platform {

// Compares the whole text, case included, and only the star is special, so "?" in an address is
// literal. For "a*c" and "abcc" the star first takes "b", the "c" matches too early, and the star
// then grows to "bc" so the last "c" fits.
bool MatchesPattern(std::string_view pattern, std::string_view text) noexcept {
  // Greedy match with backtracking to the last star.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

ScriptedTransport& ScriptedTransport::Install(Engine& engine) {
  MainThread::Assert("ScriptedTransport::Install");
  if (auto* existing = engine.FindService<ScriptedTransport>()) return *existing;
  auto& transport = engine.AddService(std::unique_ptr<ScriptedTransport>(new ScriptedTransport(engine)));
  engine.AddPhaseHook(Phase::PlatformPump, [&transport, &engine] { transport.DeliverDue(engine.Times().frameCount); });
  return transport;
}

ScriptedTransport::ScriptedTransport(Engine& engine) : engine_(engine) {
  std::lock_guard lock(mutex_);
  frame_ = engine_.Times().frameCount;
}

ScriptedTransport::~ScriptedTransport() { Shutdown(); }

void ScriptedTransport::Route(std::string method, std::string urlPattern, ScriptedRoute route) {
  std::lock_guard lock(mutex_);
  routes_.push_back({std::move(method), {std::move(urlPattern), std::move(route)}});
}

void ScriptedTransport::ClearRoutes() {
  std::lock_guard lock(mutex_);
  routes_.clear();
}

HttpResponse ScriptedTransport::Answer(const HttpRequest& request) const {
  HttpResponse response;
  const ScriptedRoute* route = nullptr;
  // Searches from the newest route back, so a later Route overrides an earlier one that matches
  // the same request. Send holds the mutex during this call.
  for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
    if (MatchesPattern(it->first, request.method) && MatchesPattern(it->second.first, request.url)) {
      route = &it->second.second;
      break;
    }
  }
  if (route == nullptr) {
    response.outcome = HttpOutcome::Completed;
    response.status = 404;
    response.headers.emplace_back("Content-Type", "text/plain");
    response.body = "Not Found";
  } else if (route->timeOut) {
    response.outcome = HttpOutcome::ConnectionError;
    response.timedOut = true;
    response.error = "Operation timed out";
  } else if (!route->networkError.empty()) {
    response.outcome = HttpOutcome::ConnectionError;
    response.error = route->networkError;
  } else {
    response.outcome = HttpOutcome::Completed;
    response.status = route->status;
    response.headers = route->headers;
    if (request.method != "HEAD") response.body = route->body;
  }
  response.bytesReceived = response.body.size();
  // A limit of 0 means none, and a body of exactly the limit passes. Above it the whole answer is
  // replaced, not cut short.
  if (request.maxBodyBytes > 0 && response.body.size() > request.maxBodyBytes) {
    response = HttpResponse{};
    response.outcome = HttpOutcome::ConnectionError;
    response.bodyTooLarge = true;
    response.error = "The response body is larger than the limit of " + std::to_string(request.maxBodyBytes) + " bytes";
  }
  return response;
}

std::shared_ptr<HttpCall> ScriptedTransport::Send(HttpRequest request, HttpCall::Callback callback) {
  std::unique_lock lock(mutex_);
  if (stopping_) {
    lock.unlock();
    auto refused = MakeCall(std::move(request), std::move(callback), false);
    HttpResponse response;
    response.outcome = HttpOutcome::Aborted;
    response.error = "The transport has shut down";
    Finish(*refused, std::move(response));
    return refused;
  }
  int delay = 1;
  for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
    if (MatchesPattern(it->first, request.method) && MatchesPattern(it->second.first, request.url)) {
      delay = it->second.second.delayFrames;
      break;
    }
  }
  records_.push_back({request.method, request.url, request.headers, request.body, frame_});
  Pending pending;
  // The answer is fixed now, so routes changed later do not affect it. It has to be made before
  // the request is moved into MakeCall.
  pending.response = Answer(request);
  // A request sent in frame 10 with a delay of 3 is due in frame 13. A delay of 0 or less counts
  // as 1, which makes it due in frame 11.
  pending.due = frame_ + static_cast<std::uint64_t>(std::max(1, delay));
  pending.call = MakeCall(std::move(request), std::move(callback), true);
  auto call = pending.call;
  pending_.push_back(std::move(pending));
  if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  return call;
}

void ScriptedTransport::OnAbortRequested(const std::shared_ptr<HttpCall>& call) {
  // Answered in the next platform phase; the mark is all it takes.
  (void)call;
}

void ScriptedTransport::DeliverDue(std::uint64_t frame) {
  std::unique_lock lock(mutex_);
  frame_ = frame;
  if (stopping_ || pending_.empty()) return;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= frame || it->call->AbortRequested()) {
      batch_.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (batch_.empty()) return;
  batchReady_ = true;
  wake_.notify_all();
  // Waiting releases the mutex so the worker can take the batch. The pumping thread stands still
  // until the callbacks return, so a callback must never wait for that thread.
  done_.wait(lock, [&] { return !batchReady_; });
}

void ScriptedTransport::RunBatch(std::vector<Pending>& batch) {
  for (Pending& pending : batch) Finish(*pending.call, std::move(pending.response));
  batch.clear();
}

void ScriptedTransport::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return batchReady_ || stopping_; });
    // Tested before stopping_ so that Shutdown's last batch is delivered before the thread ends.
    if (batchReady_) {
      std::vector<Pending> batch;
      batch.swap(batch_);
      // Callbacks run without the mutex, so they may call Send or Route. The flag is cleared only
      // afterwards, because whoever waits on done_ takes that as the sign that the callbacks have
      // run.
      lock.unlock();
      RunBatch(batch);
      lock.lock();
      batchReady_ = false;
      done_.notify_all();
      continue;
    }
    if (stopping_) return;
  }
}

void ScriptedTransport::Shutdown() {
  std::unique_lock lock(mutex_);
  if (stopped_) return;
  // Set before the last batch goes out, so a Send from one of its callbacks is refused rather than
  // queued with nobody to deliver it.
  stopping_ = true;
  for (Pending& pending : pending_) {
    pending.response = HttpResponse{};
    pending.response.outcome = HttpOutcome::Aborted;
    pending.response.error = "The transport has shut down";
    batch_.push_back(std::move(pending));
  }
  pending_.clear();
  if (worker_.joinable()) {
    if (!batch_.empty()) {
      batchReady_ = true;
      wake_.notify_all();
      done_.wait(lock, [&] { return !batchReady_; });
    }
    wake_.notify_all();
    // The worker needs the mutex to leave its wait, so joining with it held would deadlock.
    lock.unlock();
    worker_.join();
    lock.lock();
  }
  stopped_ = true;
}

std::vector<ScriptedTransport::Record> ScriptedTransport::Requests() const {
  std::lock_guard lock(mutex_);
  return records_;
}

int ScriptedTransport::Hits(std::string_view method, std::string_view urlPattern) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const Record& record) {
    return MatchesPattern(method, record.method) && MatchesPattern(urlPattern, record.url);
  }));
}

std::size_t ScriptedTransport::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

bool ScriptedTransport::IsWorkerThread() const {
  std::lock_guard lock(mutex_);
  // Before the first Send there is no worker, and an empty thread's id equals that of no running
  // thread.
  return worker_.get_id() == std::this_thread::get_id();
}

IHttpTransport& RestTransport(Engine& engine) {
  // A RestClient keeps the transport it was built with, so the scripted one must be installed
  // before a client is given this result.
  if (auto* scripted = engine.FindService<ScriptedTransport>()) return *scripted;
  return WebRequest::Transport(engine);
}

}  // namespace tv::platform
