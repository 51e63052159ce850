// Platform deliveries to the main thread (simulated SDK events, web-request
// states, keyboard changes). Any thread may post; the engine runs what is due
// in the platform pump at the start of each frame, in posting order. This is
// the platform's own queue, separate from any queue the game keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace tv::platform {

class MainThreadDispatcher {
 public:
  using Delivery = std::function<void()>;

  // Runs at the next pump, or `delayFrames` pumps later. Thread-safe.
  void Post(Delivery delivery, uint32_t delayFrames = 0);
  std::size_t PendingCount() const;

  // Engine: runs every delivery due by `frame`, posted before this pump began.
  // Deliveries posted while it runs wait for the next pump. An exception from
  // a delivery goes to `onError`; the pump goes on with the next one.
  void Pump(uint64_t frame, const std::function<void(std::exception_ptr)>& onError);
  // The frame number the next pump will have (set by the engine each frame).
  void SetCurrentFrame(uint64_t frame);
  // Drops everything pending (engine shutdown).
  void Clear();

 private:
  struct Entry {
    uint64_t dueFrame;
    Delivery run;
  };
  mutable std::mutex lock_;
  uint64_t frame_ = 0;  // frame of the last begin; a post now is due at frame_ + 1 + delay
  std::vector<Entry> queue_;
  std::vector<Entry> running_;
};

}  // namespace tv::platform
