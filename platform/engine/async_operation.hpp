// An engine operation that finishes on a later frame (scene loads, resource
// requests, web requests, unloads). Routines may wait for one by yielding it.
//
// Once started with Engine::StartOperation, an operation completes in the
// routine phase of the frame `latencyFrames` frames later (default 1: the next
// frame), or later while IsReadyToComplete() says no. Completion runs the
// subclass's OnCompleting(), flips isDone and fires `completed`. A handler
// subscribed after completion runs in the next routine phase.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/core/delegate.hpp"
#include "platform/core/event.hpp"

namespace tv::platform {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  using Handler = Delegate<void(AsyncOperation&)>;

  explicit AsyncOperation(uint32_t latencyFrames = 1) : latencyFrames_(latencyFrames) {}
  virtual ~AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  uint32_t latencyFrames() const { return latencyFrames_; }
  // Takes effect for an operation not yet started or still counting.
  void SetLatencyFrames(uint32_t frames) { latencyFrames_ = frames; }

  class CompletedEvent {
   public:
    CompletedEvent& operator+=(Handler handler);
    template <class F>
      requires(!std::is_convertible_v<F &&, Handler>) && std::is_invocable_v<std::decay_t<F>&, AsyncOperation&>
    CompletedEvent& operator+=(F&& callable) {
      return *this += Handler(std::forward<F>(callable));
    }
    CompletedEvent& operator-=(const Handler& handler) {
      event_.Remove(handler);
      return *this;
    }
    std::size_t Count() const { return event_.Count(); }

   private:
    friend class AsyncOperation;
    friend class RoutineScheduler;
    explicit CompletedEvent(AsyncOperation& owner) : owner_(owner) {}
    AsyncOperation& owner_;
    Event<AsyncOperation&> event_;
  };
  CompletedEvent completed{*this};

 protected:
  void SetProgress(float progress) { progress_ = progress; }
  // Holds completion back while the work is not finished.
  virtual bool IsReadyToComplete() const { return true; }
  // The subclass's own completion work, just before isDone turns true.
  virtual void OnCompleting() {}

 private:
  friend class RoutineScheduler;
  bool done_ = false;
  bool started_ = false;
  float progress_ = 0.f;
  uint32_t latencyFrames_;
  uint64_t startFrame_ = 0;
};

}  // namespace tv::platform
