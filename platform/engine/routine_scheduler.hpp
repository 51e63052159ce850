// Runs the step routines of behaviours and completes engine operations.
// Owned by the engine; behaviours start and stop routines through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/async_operation.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {

class Behaviour;
class Engine;

namespace detail {
struct RoutineRecord {
  uint64_t id = 0;
  Behaviour* owner = nullptr;
  std::vector<StepRoutine> stack;  // nested routines run inline; the top is back()
  std::string method;              // the name it was started by, if any
  uint64_t stamp = 0;              // frame (or fixed / end-of-frame point) when the current wait began
  double until = 0;                // deadline of a seconds wait
  bool executing = false;
  bool stopRequested = false;
  bool finished = false;
};
}  // namespace detail

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine);
  ~RoutineScheduler();

  // Runs the first step now. The owner must be alive and active in hierarchy.
  RoutineHandle Start(Behaviour& owner, StepRoutine routine, std::string method = {});
  // Only routines of `owner` are stopped.
  void Stop(const RoutineHandle& handle, const Behaviour& owner);
  void StopByMethod(Behaviour& owner, std::string_view method);
  void StopAll(Behaviour& owner);

  void StartOperation(std::shared_ptr<AsyncOperation> operation);
  // A handler subscribed after completion: it runs in the next routine phase.
  void DeferCompletedHandler(AsyncOperation& operation, AsyncOperation::Handler handler);

  // Phase 6: operations due this frame complete, then routines resume in start order.
  void RunRoutinePhase();
  // Phase 3, after each fixed step's pass.
  void RunFixedPoint();
  // Phase 11.
  void RunEndOfFrame();

  std::size_t RunningCount() const;
  std::size_t PendingOperationCount() const { return operations_.size(); }
  // Destroys every coroutine frame without running it further.
  void Clear();
  void Reserve(std::size_t routines);

 private:
  enum class Point { Routine, Fixed, EndOfFrame };
  void Resume(detail::RoutineRecord& r);
  void BeginWait(detail::RoutineRecord& r);
  bool Ready(detail::RoutineRecord& r);
  void Finish(detail::RoutineRecord& r);
  void RequestStop(detail::RoutineRecord& r);
  void RunPoint(Point point);
  void Compact();
  void CompleteOperations();

  Engine& engine_;
  std::vector<std::shared_ptr<detail::RoutineRecord>> records_;
  std::vector<std::shared_ptr<AsyncOperation>> operations_;
  struct LateHandler {
    std::shared_ptr<AsyncOperation> keep;
    AsyncOperation* operation;
    AsyncOperation::Handler handler;
  };
  std::vector<LateHandler> lateHandlers_;
  std::vector<LateHandler> lateRunning_;
  uint64_t nextId_ = 1;
  uint64_t fixedPoints_ = 0, endPoints_ = 0;
  int iterating_ = 0;
  bool dirty_ = false;
};

}  // namespace tv::platform
