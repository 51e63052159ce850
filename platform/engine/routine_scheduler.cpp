/*
 * Runs behaviours' coroutines as records, each a stack of nested StepRoutines whose top is stepped
 * until it yields a wait. Start runs the first step at once; after that RunPoint goes through the
 * records at the routine, fixed or end-of-frame point and resumes those whose wait is over. The
 * executing, stopRequested and finished flags let a routine be stopped during its own step, and
 * finished records stay listed until Compact, so index loops hold. Operations complete before
 * routines resume in the routine phase, so a routine waiting on one can go on in the same frame.
 */
#include "platform/engine/routine_scheduler.hpp"

#include <algorithm>

#include "platform/core/reflect/type_builder.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

using detail::RoutineRecord;

// False as soon as a stop is requested, even while the current step is still running, and false
// once the record is gone.
bool RoutineHandle::IsRunning() const {
  auto r = record_.lock();
  return r && !r->finished && !r->stopRequested;
}

StepRoutine& StepRoutine::operator=(StepRoutine&& other) noexcept {
  if (this != &other) {
    if (h_) h_.destroy();
    h_ = std::exchange(other.h_, {});
  }
  return *this;
}

StepRoutine::~StepRoutine() {
  if (h_) h_.destroy();
}

bool StepRoutine::Advance() {
  if (!h_ || h_.done()) return false;
  h_.resume();
  if (auto error = std::exchange(h_.promise().error, nullptr)) std::rethrow_exception(error);
  return !h_.done();
}

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Reserve(std::size_t routines) {
  records_.reserve(routines);
  operations_.reserve(routines);
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, StepRoutine routine, std::string method) {
  auto record = std::make_shared<RoutineRecord>();
  record->id = nextId_++;
  record->owner = &owner;
  record->method = std::move(method);
  record->stack.reserve(4);
  record->stack.push_back(std::move(routine));
  records_.push_back(record);
  ++owner.routineCount_;
  RoutineHandle handle(record, record->id);
  Resume(*record);
  return handle;
}

void RoutineScheduler::RequestStop(RoutineRecord& r) {
  if (r.finished) return;
  if (r.executing) {
    // Its frame is running further up the stack: end it when the step returns.
    r.stopRequested = true;
    return;
  }
  Finish(r);
}

void RoutineScheduler::Stop(const RoutineHandle& handle, const Behaviour& owner) {
  auto r = handle.record_.lock();
  if (r && r->owner == &owner) RequestStop(*r);
}

void RoutineScheduler::StopByMethod(Behaviour& owner, std::string_view method) {
  if (!owner.routineCount_) return;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    RoutineRecord& r = *records_[i];
    if (r.owner == &owner && !r.finished && r.method == method) RequestStop(r);
  }
}

void RoutineScheduler::StopAll(Behaviour& owner) {
  if (!owner.routineCount_) return;
  // The size is read on each pass and stopping does not erase, so routines that a destroyed
  // frame's destructors start for this owner are reached too.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    RoutineRecord& r = *records_[i];
    if (r.owner == &owner && !r.finished) RequestStop(r);
  }
}

void RoutineScheduler::Finish(RoutineRecord& r) {
  if (r.finished) return;
  // Marked first, so a stop requested from a destructor below returns at once instead of finishing
  // the record twice.
  r.finished = true;
  r.stopRequested = false;
  // Destroying the frames runs the routines' local destructors now, while the
  // owner is still in memory.
  auto frames = std::move(r.stack);
  r.stack.clear();
  frames.clear();
  if (r.owner && r.owner->routineCount_) --r.owner->routineCount_;
  dirty_ = true;  // the record leaves the list at the next compaction
}

void RoutineScheduler::Resume(RoutineRecord& r) {
  // While this is set a stop only leaves a request, since a coroutine frame must not be destroyed
  // while it runs.
  r.executing = true;
  for (;;) {
    bool alive = false;
    try {
      alive = r.stack.back().Advance();
    } catch (...) {
      r.executing = false;
      engine_.ReportException(std::current_exception(), r.owner);
      Finish(r);
      return;
    }
    if (r.stopRequested) break;
    if (!alive) {
      r.stack.pop_back();
      if (r.stack.empty()) break;
      continue;  // the parent goes on in the same resumption
    }
    Yield& y = r.stack.back().Current();
    if (auto* nested = std::get_if<StepRoutine>(&y)) {
      // The child is moved out of the parent's yield slot, which is then overwritten; when the
      // child ends, the parent resumes past that yield.
      StepRoutine child = std::move(*nested);
      y = NextFrame{};
      r.stack.push_back(std::move(child));
      continue;  // its first step runs now
    }
    BeginWait(r);
    break;
  }
  r.executing = false;
  if (r.stopRequested || r.stack.empty()) Finish(r);
}

// Stamps the wait so that it cannot end at the point where it began. WaitSeconds of 0.5 at time
// 2.0 sets until to 2.5 and ends in the first later frame whose time has reached it.
void RoutineScheduler::BeginWait(RoutineRecord& r) {
  const Yield& y = r.stack.back().Current();
  const FrameTimes& t = engine_.Times();
  if (std::holds_alternative<WaitFixedStep>(y)) {
    r.stamp = fixedPoints_;
  } else if (std::holds_alternative<WaitEndOfFrame>(y)) {
    r.stamp = endPoints_;
  } else {
    r.stamp = t.frameCount;
    if (auto* s = std::get_if<WaitSeconds>(&y)) r.until = t.time + double(s->s);
    else if (auto* rs = std::get_if<WaitRealSeconds>(&y)) r.until = t.realTime + double(rs->s);
  }
}

bool RoutineScheduler::Ready(RoutineRecord& r) {
  Yield& y = r.stack.back().Current();
  const FrameTimes& t = engine_.Times();
  if (std::holds_alternative<WaitSeconds>(y)) return t.time >= r.until;
  if (std::holds_alternative<WaitRealSeconds>(y)) return t.realTime >= r.until;
  // An empty predicate, a null operation or a routine no longer running counts as ready, so such a
  // wait lasts only until the next frame's routine phase.
  if (auto* until = std::get_if<WaitUntil>(&y)) return !until->done || until->done();
  if (auto* op = std::get_if<std::shared_ptr<AsyncOperation>>(&y)) return !*op || (*op)->isDone();
  if (auto* other = std::get_if<RoutineHandle>(&y)) return !other->IsRunning();
  return true;  // next frame, boxed values
}

void RoutineScheduler::RunPoint(Point point) {
  // A wait is due at the first point after the one during which it began:
  // routine-phase waits count frames, the other two count their own points.
  uint64_t now = 0;
  // A routine that yields NextFrame in frame 10 is stamped 10, so frame 10 skips it and frame 11
  // resumes it. The other counters rise before the loop: a fixed wait begun after point 5 is
  // stamped 5 and due at point 6.
  switch (point) {
    case Point::Routine: now = engine_.Times().frameCount; break;
    case Point::Fixed: now = ++fixedPoints_; break;
    case Point::EndOfFrame: now = ++endPoints_; break;
  }
  // Counts nesting, so that if a step reaches RunPoint again only the outermost pass compacts and
  // the indices here stay valid.
  ++iterating_;
  // Routines started during this point are not resumed by it.
  const std::size_t n = records_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineRecord& r = *records_[i];
    if (r.finished || r.executing || r.stamp >= now) continue;
    const Yield& y = r.stack.back().Current();
    const bool fixedWait = std::holds_alternative<WaitFixedStep>(y);
    const bool endWait = std::holds_alternative<WaitEndOfFrame>(y);
    if ((point == Point::Fixed) != fixedWait || (point == Point::EndOfFrame) != endWait) continue;
    bool ready = false;
    try {
      ready = Ready(r);
    } catch (...) {
      // A wait predicate that throws ends its routine like a throwing step.
      engine_.ReportException(std::current_exception(), r.owner);
      Finish(r);
      continue;
    }
    if (ready) Resume(r);
  }
  --iterating_;
  if (!iterating_ && dirty_) Compact();
}

void RoutineScheduler::CompleteOperations() {
  // Handlers subscribed after completion, in subscription order.
  lateRunning_.swap(lateHandlers_);
  // The lists were swapped first, so a handler deferred by one of these waits for the next routine
  // phase.
  for (auto& h : lateRunning_) {
    try {
      h.handler(*h.operation);
    } catch (...) {
      engine_.ReportException(std::current_exception(), nullptr);
    }
  }
  lateRunning_.clear();

  const uint64_t frame = engine_.Times().frameCount;
  const std::size_t n = operations_.size();
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    AsyncOperation& op = *operations_[i];
    if (op.done_) continue;
    // Started in frame 10 with a latency of 1, an operation is due from frame 11, or later if it
    // is not yet ready.
    if (frame < op.startFrame_ + op.latencyFrames_ || !op.IsReadyToComplete()) continue;
    try {
      op.OnCompleting();
    } catch (...) {
      engine_.ReportException(std::current_exception(), nullptr);
    }
    // Reached even when OnCompleting threw, so waiting routines are released. It is set before the
    // event, so handlers see a finished operation.
    op.done_ = true;
    op.progress_ = 1.f;
    any = true;
    try {
      op.completed.event_.Invoke(op);
    } catch (...) {
      engine_.ReportException(std::current_exception(), nullptr);
    }
  }
  if (any) {
    std::erase_if(operations_, [](const std::shared_ptr<AsyncOperation>& op) { return op->done_; });
  }
}

void RoutineScheduler::RunRoutinePhase() {
  CompleteOperations();
  RunPoint(Point::Routine);
}

void RoutineScheduler::RunFixedPoint() { RunPoint(Point::Fixed); }

void RoutineScheduler::RunEndOfFrame() { RunPoint(Point::EndOfFrame); }

void RoutineScheduler::StartOperation(std::shared_ptr<AsyncOperation> operation) {
  if (!operation || operation->started_) return;
  operation->started_ = true;
  operation->startFrame_ = engine_.Times().frameCount;
  operations_.push_back(std::move(operation));
}

void RoutineScheduler::DeferCompletedHandler(AsyncOperation& operation, AsyncOperation::Handler handler) {
  // The locked pointer keeps a shared operation alive until its handler has run.
  lateHandlers_.push_back({operation.weak_from_this().lock(), &operation, std::move(handler)});
}

AsyncOperation::CompletedEvent& AsyncOperation::CompletedEvent::operator+=(Handler handler) {
  if (owner_.done_) {
    if (auto* engine = Engine::TryCurrent()) {
      engine->Routines().DeferCompletedHandler(owner_, std::move(handler));
      return *this;
    }
  }
  event_.Add(std::move(handler));
  return *this;
}

std::size_t RoutineScheduler::RunningCount() const {
  std::size_t n = 0;
  for (const auto& r : records_) n += r->finished ? 0 : 1;
  return n;
}

void RoutineScheduler::Compact() {
  std::erase_if(records_, [](const std::shared_ptr<RoutineRecord>& r) { return r->finished; });
  dirty_ = false;
}

void RoutineScheduler::Clear() {
  // Raised so that a RunPoint reached from a frame's destructor cannot compact the list under this
  // loop.
  ++iterating_;
  for (auto& r : records_) {
    r->stopRequested = false;
    r->executing = false;
    Finish(*r);
  }
  --iterating_;
  records_.clear();
  operations_.clear();
  lateHandlers_.clear();
  dirty_ = false;
}

}  // namespace tv::platform

TV_TYPE(tv::platform::StepRoutine, void, "Engine")
TV_TYPE_END

TV_TYPE(tv::platform::RoutineHandle, void, "Engine", TV_STRUCT)
  TV_METHOD(IsRunning)
TV_TYPE_END
