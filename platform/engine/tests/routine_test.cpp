// Step routines: waits, nesting, stop rules, and driving a routine by hand.
#include "platform/engine/async_operation.hpp"
#include "platform/engine/tests/engine_test_support.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {
namespace {

// Records the frame (and phase) each step runs in.
class Runner : public Behaviour {
 public:
  // Each entry reads "what@frame phase", for example "a resumes@1 Routines", so one ElementsAre
  // checks order, frame number and phase together.
  std::vector<std::string> steps;
  int cleanedUp = 0;

  void Mark(const std::string& what) {
    steps.push_back(what + "@" + std::to_string(Time::FrameCount()) + " " + platform::ToString(Engine::Current().CurrentPhase()));
  }

  // Both parameters are taken by value because the coroutine frame outlives the call that creates
  // it; a reference to a temporary label would dangle after the first suspension. Passing the wait
  // in lets one routine serve the different wait kinds.
  StepRoutine Waits(Yield first, std::string label) {
    Mark(label + " begins");
    co_yield std::move(first);
    Mark(label + " resumes");
  }

  StepRoutine Forever(std::string label) {
    // A local of the coroutine body lives in the coroutine frame. The loop has no exit, so this
    // destructor runs only when the frame is destroyed from outside, and cleanedUp counts those
    // destructions.
    struct Cleanup {
      Runner* owner;
      ~Cleanup() { ++owner->cleanedUp; }  // runs while the owner is still in memory
    } cleanup{this};
    for (;;) {
      Mark(label);
      co_yield NextFrame{};
    }
  }

  StepRoutine Inner(int frames) {
    Mark("inner begins");
    // A yielded nullptr counts as a one-frame wait. With frames = 2 the routine suspends twice and
    // ends in the second frame after its start.
    for (int i = 0; i < frames; ++i) co_yield nullptr;
    Mark("inner ends");
  }

  StepRoutine Outer() {
    Mark("outer begins");
    // The routine itself is yielded, not a handle from StartRoutine, so Inner runs as part of this
    // routine and has no handle of its own.
    co_yield Inner(2);
    Mark("outer resumes");
  }

  StepRoutine Throws() {
    Mark("throws begins");
    // This wait moves the throw out of StartRoutine and into a later frame, where the engine is
    // the one resuming the routine.
    co_yield NextFrame{};
    throw InvalidOperationException("routine failed");
  }
};

class RoutineTest : public EngineTest {
 protected:
  Runner* MakeRunner(const char* name = "R") {
    Runner* r = SceneObject::Create(name)->AddComponent<Runner>();
    return r;
  }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndNextFrameResumesInTheRoutinePhase) {
  auto* r = MakeRunner();
  RoutineHandle h = r->StartRoutine(r->Waits(NextFrame{}, "a"));
  EXPECT_TRUE(h);
  EXPECT_TRUE(h.IsRunning());
  // StartRoutine runs the body up to its first co_yield before it returns. No frame has run yet,
  // hence frame 0 and the Idle phase.
  EXPECT_THAT(r->steps, ElementsAre("a begins@0 Idle"));
  Frame();
  EXPECT_THAT(r->steps, ElementsAre("a begins@0 Idle", "a resumes@1 Routines"));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, EachWaitKindResumesAtItsPoint) {
  auto* r = MakeRunner();
  Frame(0.01);  // 0.01 s in the fixed accumulator
  r->StartRoutine(r->Waits(WaitEndOfFrame{}, "eof"));
  r->StartRoutine(r->Waits(WaitFixedStep{}, "fixed"));
  r->StartRoutine(r->Waits(Boxed{}, "boxed"));
  r->steps.clear();
  // The accumulator now holds 0.01 + 0.005 = 0.015 s, too little for a fixed step. The next frame
  // brings it to 0.025 s, which is enough, so "fixed" resumes a frame later than the others.
  Frame(0.005);  // no fixed step yet
  // Phase order decides here, not start order: "eof" was started first but resumes after "boxed".
  EXPECT_THAT(r->steps, ElementsAre("boxed resumes@2 Routines", "eof resumes@2 EndOfFrame"));
  r->steps.clear();
  Frame(0.01);
  EXPECT_THAT(r->steps, ElementsAre("fixed resumes@3 Fixed"));
}

TEST_F(RoutineTest, WaitSecondsCountsScaledTimeAndRealSecondsDoNot) {
  auto* r = MakeRunner();
  Time::SetTimeScale(0.5f);
  r->StartRoutine(r->Waits(WaitSeconds{1.f}, "game"));
  r->StartRoutine(r->Waits(WaitRealSeconds{1.f}, "real"));
  r->steps.clear();
  // Eight frames of 0.125 s make 1 s of real time but only 0.5 s at scale 0.5, so the scaled wait
  // needs sixteen frames. 0.125 is exact in binary, so the sums carry no rounding error that could
  // shift the frame.
  for (int i = 0; i < 8; ++i) Frame(0.125);
  EXPECT_THAT(r->steps, ElementsAre("real resumes@8 Routines"));
  for (int i = 0; i < 8; ++i) Frame(0.125);
  EXPECT_THAT(r->steps, ElementsAre("real resumes@8 Routines", "game resumes@16 Routines"));
}

TEST_F(RoutineTest, WaitUntilChecksItsPredicateOncePerFrame) {
  auto* r = MakeRunner();
  int checks = 0;
  bool open = false;
  r->StartRoutine(r->Waits(WaitUntil{[&] {
                             ++checks;
                             return open;
                           }},
                           "until"));
  Frame();
  Frame();
  // Two frames give exactly two checks, so StartRoutine does not evaluate the predicate itself
  // when the routine first yields it.
  EXPECT_EQ(checks, 2);
  open = true;
  Frame();
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(r->steps.back(), "until resumes@3 Routines");
}

TEST_F(RoutineTest, YieldedRoutineRunsInlineAndTheParentResumesWhenItEnds) {
  auto* r = MakeRunner();
  RoutineHandle h = r->StartRoutine(r->Outer());
  // Inner starts within the same StartRoutine call. Frame 1 takes it to its second yield; frame 2
  // ends it and resumes Outer in the same phase, with no extra frame in between.
  EXPECT_THAT(r->steps, ElementsAre("outer begins@0 Idle", "inner begins@0 Idle"));
  Frame();
  EXPECT_TRUE(h.IsRunning());
  Frame();
  EXPECT_FALSE(h.IsRunning());  // ended in the second frame after its start
  EXPECT_THAT(r->steps, ElementsAre("outer begins@0 Idle", "inner begins@0 Idle", "inner ends@2 Routines",
                                    "outer resumes@2 Routines"));
}

TEST_F(RoutineTest, YieldingAHandleWaitsForThatRoutine) {
  auto* r = MakeRunner();
  RoutineHandle inner = r->StartRoutine(r->Inner(3));
  r->StartRoutine(r->Waits(inner, "waiter"));
  r->steps.clear();
  Frame();
  Frame();
  Frame();
  // Inner yields three times from frame 0 and so ends in frame 3. Its waiter resumes in that same
  // phase, after it.
  EXPECT_THAT(r->steps, ElementsAre("inner ends@3 Routines", "waiter resumes@3 Routines"));
  // A finished or empty handle waits a frame.
  r->StartRoutine(r->Waits(RoutineHandle{}, "empty"));
  Frame();
  EXPECT_EQ(r->steps.back(), "empty resumes@4 Routines");
}

// An operation whose readiness and progress the test sets by hand. The constructor argument is the
// latency in frames; with none given the operation completes in the frame after the one that
// starts it.
class LatentOperation : public AsyncOperation {
 public:
  using AsyncOperation::AsyncOperation;
  // True by default, so that latency alone decides completion unless a test holds the work back.
  bool ready = true;
  int completing = 0;
  void Progress(float p) { SetProgress(p); }

 protected:
  bool IsReadyToComplete() const override { return ready; }
  void OnCompleting() override { ++completing; }
};

TEST_F(RoutineTest, OperationsCompleteAfterTheirLatencyAndWakeTheirWaiters) {
  auto* r = MakeRunner();
  auto op = std::make_shared<LatentOperation>(2);
  op->ready = false;
  std::vector<std::string> events;
  op->completed += [&](AsyncOperation& done) {
    events.push_back("completed@" + std::to_string(Time::FrameCount()) + (done.isDone() ? " done" : ""));
  };
  engine().StartOperation(op);
  r->StartRoutine(r->Waits(op, "op"));
  r->steps.clear();
  op->Progress(0.5f);
  Frame();
  Frame();
  EXPECT_FALSE(op->isDone());  // latency reached but the work is not ready
  EXPECT_FLOAT_EQ(op->progress(), 0.5f);
  op->ready = true;
  // The latency of 2 has already passed, so it acts as a minimum: the operation completes in the
  // first frame that finds it ready, here frame 3. Completion moves progress from 0.5 to 1 and
  // resumes the waiting routine in the same phase.
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->completing, 1);
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_THAT(events, ElementsAre("completed@3 done"));
  EXPECT_THAT(r->steps, ElementsAre("op resumes@3 Routines"));

  // Subscribing after completion fires in the next routine phase.
  op->completed += [&](AsyncOperation&) { events.push_back("late@" + std::to_string(Time::FrameCount())); };
  // The operation is already done, yet adding a handler does not call it on the spot; the count
  // stays at 1 until the next frame.
  EXPECT_EQ(events.size(), 1u);
  Frame();
  EXPECT_THAT(events, ElementsAre("completed@3 done", "late@4"));
}

TEST_F(RoutineTest, LatencyCountsFramesAfterTheStartingFrame) {
  auto next = std::make_shared<LatentOperation>();
  auto same = std::make_shared<LatentOperation>(0);
  auto* r = SceneObject::Create("A")->AddComponent<Probe>();
  r->noteTicks = false;
  Frame();
  r->onTick = [&](Probe&) {
    // The tick hook runs every frame, so this guard starts the two operations once, in frame 2,
    // from inside a running frame.
    if (Time::FrameCount() != 2) return;
    Engine::Current().StartOperation(next);
    Engine::Current().StartOperation(same);
  };
  Frame();
  // The tick comes before the phase that completes operations, so a latency of 0 finishes within
  // frame 2 itself, while the default latency waits for frame 3.
  EXPECT_TRUE(same->isDone());
  EXPECT_FALSE(next->isDone());
  Frame();
  EXPECT_TRUE(next->isDone());
}

TEST_F(RoutineTest, RoutinesStopWithDeactivationAndDestructionButNotDisabling) {
  auto* r = MakeRunner("A");
  RoutineHandle h = r->StartRoutine(r->Forever("tick"));
  r->set_enabled(false);
  Frame();
  EXPECT_TRUE(h.IsRunning());
  // Two steps: one from inside StartRoutine and one from the frame that ran while the component
  // was disabled.
  EXPECT_EQ(r->steps.size(), 2u);
  r->sceneObject().SetActive(false);
  // Deactivation ends the routine and destroys its coroutine frame inside SetActive, before
  // another engine frame runs.
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(r->cleanedUp, 1);
  Frame();
  EXPECT_EQ(r->steps.size(), 2u);

  // Reactivation does not bring it back; a new start works again.
  r->sceneObject().SetActive(true);
  h = r->StartRoutine(r->Forever("again"));
  Frame();
  // Two old steps, plus one from the new start and one from the frame. If the first routine had
  // come back as well, there would be more.
  EXPECT_EQ(r->steps.size(), 4u);
  DestroyNow(&r->sceneObject());  // frames are destroyed before the memory is freed
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(r->cleanedUp, 2);
  // The component is gone by now, so this frame must find no routine of it left to advance.
  Frame();
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAnErrorAndGivesAnEmptyHandle) {
  ExpectError("The routine could not be started because the object 'Sleeper' is inactive.");
  auto* r = MakeRunner("Sleeper");
  r->sceneObject().SetActive(false);
  RoutineHandle h = r->StartRoutine(r->Waits(NextFrame{}, "never"));
  EXPECT_FALSE(h);
  EXPECT_FALSE(h.IsRunning());
  // The empty step list shows that the body was not entered, not even up to its first yield.
  EXPECT_TRUE(r->steps.empty());
  ASSERT_EQ(Log().Count(LogType::Error), 1u);
  auto e = Log().Entries().back();
  EXPECT_EQ(e.text, "The routine could not be started because the object 'Sleeper' is inactive.");
  EXPECT_EQ(e.context, static_cast<const LogContext*>(r));
}

TEST_F(RoutineTest, StopByHandleByNameAndAllAndFromInsideItself) {
  auto* r = MakeRunner();
  auto* other = MakeRunner("Other");
  RoutineHandle a = r->StartRoutine(r->Forever("a"));
  RoutineHandle b = r->StartRoutine(r->Forever("b"));
  RoutineHandle c = other->StartRoutine(other->Forever("c"));
  r->StopRoutine(c);  // not its routine: ignored
  EXPECT_TRUE(c.IsRunning());
  r->StopRoutine(a);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  r->StopAllRoutines();
  EXPECT_FALSE(b.IsRunning());
  EXPECT_TRUE(c.IsRunning());
  // Routines a and b each destroyed their Cleanup. Routine c belongs to the other Runner and
  // counts there.
  EXPECT_EQ(r->cleanedUp, 2);

  // A routine that stops itself ends when its step returns.
  struct SelfStopper {
    // The handle is passed by pointer because it gets its value only after StartRoutine returns.
    // The first yield makes sure the body reads it after that assignment.
    static StepRoutine Run(Runner* owner, RoutineHandle* self) {
      co_yield NextFrame{};
      owner->StopRoutine(*self);
      // Stopping from inside does not cut the current step short: the body runs on to its next
      // co_yield and is not resumed from there.
      owner->Mark("after stop");
      co_yield NextFrame{};
      owner->Mark("never");
    }
  };
  RoutineHandle self;
  self = r->StartRoutine(SelfStopper::Run(r, &self));
  Frame();
  EXPECT_FALSE(self.IsRunning());
  Frame();
  EXPECT_EQ(r->steps.back(), "after stop@1 Routines");
}

TEST_F(RoutineTest, AThrowingRoutineEndsAndIsLoggedWithItsOwner) {
  ExpectException("routine failed");
  auto* r = MakeRunner();
  RoutineHandle bad = r->StartRoutine(r->Throws());
  RoutineHandle good = r->StartRoutine(r->Forever("good"));
  Frame();
  EXPECT_FALSE(bad.IsRunning());
  // The good routine was started after the bad one, so it also shows that an exception does not
  // keep later routines from running in the same frame.
  EXPECT_TRUE(good.IsRunning());
  auto ex = Exceptions();
  ASSERT_EQ(ex.size(), 1u);
  EXPECT_EQ(ex[0].exceptionMessage, "routine failed");
  EXPECT_EQ(ex[0].context, static_cast<const LogContext*>(r));
  Frame();
  EXPECT_EQ(r->steps.back(), "good@2 Routines");
}

// The framework advances routines itself and forwards what they yield.
StepRoutine Frames(int n) {
  for (int i = 0; i < n; ++i) co_yield nullptr;
}

// Yields four different kinds of value in a fixed order; the test below steps through them one by
// one.
StepRoutine Authored(RoutineHandle other) {
  co_yield WaitSeconds{0.4f};
  co_yield other;
  co_yield Frames(1);
  co_yield std::make_shared<LatentOperation>();
}

StepRoutine Failing() {
  co_yield nullptr;
  throw FormatException("bad step");
}

TEST(StepRoutineTest, CanBeDrivenByHandAndTellsRoutinesFromHandles) {
  StepRoutine routine = Authored(RoutineHandle{});
  EXPECT_TRUE(routine.IsValid());
  EXPECT_FALSE(routine.IsDone());
  // Advance runs to the next co_yield and returns true, or returns false once the body has ended.
  // Nothing is waited for: the 0.4 s wait is only handed over as the current value.
  ASSERT_TRUE(routine.Advance());
  ASSERT_TRUE(std::holds_alternative<WaitSeconds>(routine.Current()));
  EXPECT_FLOAT_EQ(std::get<WaitSeconds>(routine.Current()).s, 0.4f);
  ASSERT_TRUE(routine.Advance());
  EXPECT_TRUE(std::holds_alternative<RoutineHandle>(routine.Current()));
  ASSERT_TRUE(routine.Advance());
  ASSERT_TRUE(std::holds_alternative<StepRoutine>(routine.Current()));
  // A nested routine is handed over unstarted, and whoever drives the outer one must advance it.
  // Moving it out makes this variable its owner.
  StepRoutine nested = std::move(std::get<StepRoutine>(routine.Current()));
  EXPECT_TRUE(nested.Advance());
  EXPECT_TRUE(std::holds_alternative<NextFrame>(nested.Current()));
  EXPECT_FALSE(nested.Advance());
  // The outer routine does not check that the nested one has finished; that order is up to the
  // driver.
  ASSERT_TRUE(routine.Advance());
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<AsyncOperation>>(routine.Current()));
  EXPECT_FALSE(routine.Advance());
  EXPECT_TRUE(routine.IsDone());
  EXPECT_FALSE(routine.Advance());

  // A default-constructed routine has no body, and advancing it returns false as if it had ended.
  StepRoutine empty;
  EXPECT_FALSE(empty.Advance());
}

TEST(StepRoutineTest, AdvanceRethrowsAndTheRoutineEnds) {
  StepRoutine routine = Failing();
  ASSERT_TRUE(routine.Advance());
  // The first Advance stops at the yield and the second reaches the throw. The exception goes to
  // the caller, and the routine then counts as done, so a further Advance returns false.
  EXPECT_THROW_KIND_MSG(routine.Advance(), FormatException, "bad step");
  EXPECT_TRUE(routine.IsDone());
  EXPECT_FALSE(routine.Advance());
}

}  // namespace
}  // namespace tv::platform::testing
