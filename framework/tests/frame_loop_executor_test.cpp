// Executors on the host: update executors, deferred actions, cancellation,
// reset, step routines and their flattening, and the start edge cases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/testing/allocation_scope.hpp"
#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/coroutine_executor.hpp"
#include "framework/execution/coroutine_wrapper.hpp"
#include "framework/execution/update_executor.hpp"
#include "framework/tests/frame_loop_fixture.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using platform::StepRoutine;
using ::testing::ElementsAre;

class ExecutorTest : public testing::FrameLoopTest {
 protected:
  // The set does not exist before the first start or after a Reset, and that counts as not being
  // in it. The lookup takes a handle to a non-const executor, hence the wrapping and the
  // const_cast.
  bool InSet(const IAsyncExecutor& executor) const {
    const auto* set = collection_.executors();
    return set && set->Contains(execution_detail::Borrowed(const_cast<IAsyncExecutor*>(&executor)));
  }
  // Routines the host holds a record of at this moment, not those ever started. It must return to
  // 0 whenever a routine's executor ends.
  int RecordedRoutines() { return AsyncExecutionHost::DebugInfo(Host()).CoroutineExecutors().Count(); }

  AsyncExecutorCollection collection_;
};

// Counts every report an executor makes.
template <class TExecutor>
struct Reports {
  // Each way of ending has its own counter, so a test can tell an end reported twice from one
  // reported through the wrong callback.
  int completed = 0, cancelled = 0, failed = 0, exceptions = 0;
  std::string exceptionMessage;

  // The handlers capture this, so a Reports must stay alive, and in place, for as long as the
  // executor can still report.
  void Attach(typename BaseExecutor<TExecutor>::Callbacks& callbacks) {
    callbacks.onComplete += [this](TExecutor&) { ++completed; };
    callbacks.onCancel += [this](TExecutor&) { ++cancelled; };
    callbacks.onFailed += [this](TExecutor&, const std::shared_ptr<IError>&) { ++failed; };
    callbacks.onException += [this](TExecutor&, std::exception_ptr e) {
      ++exceptions;
      // An exception_ptr gives no access to its message; it has to be thrown again and caught to
      // be read.
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        exceptionMessage = x.what();
      }
    };
  }
  // Comparing this with 1 shows that an executor ended exactly once, whichever way it ended.
  int total() const { return completed + cancelled + failed + exceptions; }
};

// ---- update executors --------------------------------------------------------

TEST_F(ExecutorTest, ReportRunsTheCallersHandlersThenTheCollectionsThenEndsExecution) {
  int calls = 0;
  // The callable is paired with an address. Tests that run several executors of this kind give
  // each one a different address.
  auto executor = UpdateExecutor::Create(UpdateDelegate(&calls, [&calls] {
                                           return ++calls == 2 ? UpdateState::Finished : UpdateState::Updating;
                                         }),
                                         UpdateType::PerFrame);
  std::vector<std::string> order;
  // Handlers run in the order they were added, and StartExecutor adds the collection's own, which
  // takes the executor out of the set. This handler comes before it and still finds the executor
  // there; the one added after the start does not.
  executor->callbacks()->onComplete += [&](UpdateExecutor& e) {
    order.push_back(std::string("caller: in set ") + (InSet(e) ? "yes" : "no") + ", executing " +
                    (e.IsExecuting() ? "yes" : "no"));
  };
  EXPECT_FALSE(executor->IsExecuting());
  collection_.StartExecutor(executor);
  executor->callbacks()->onComplete += [&](UpdateExecutor& e) {
    order.push_back(std::string("later: in set ") + (InSet(e) ? "yes" : "no") + ", executing " +
                    (e.IsExecuting() ? "yes" : "no"));
  };
  EXPECT_TRUE(executor->IsExecuting());
  EXPECT_TRUE(InSet(*executor));

  // The first call answers Updating and the second Finished, so the report comes in frame 2.
  // IsExecuting turns false only after the last handler has run.
  Frames(2);
  EXPECT_THAT(order, ElementsAre("caller: in set yes, executing yes", "later: in set no, executing yes"));
  EXPECT_FALSE(executor->IsExecuting());
  EXPECT_EQ(executor->currentUpdateState(), UpdateState::Finished);
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 0);
  // A further frame would raise calls to 3 if the registration had outlived the executor.
  Frames(1);
  EXPECT_EQ(calls, 2);
}

TEST_F(ExecutorTest, DeferredActionRunsOnceAtTheNextPassOfItsType) {
  std::vector<int> frames;
  std::shared_ptr<IAsyncExecutor> second;
  collection_.DeferExecution(
      [&] {
        frames.push_back(platform::Time::FrameCount());
        // Deferring from inside a pass adds a callback to the collection being walked. The
        // addition waits for that pass to end, so the frames are 1 and 2, not 1 and 1.
        second = collection_.DeferExecution([&] { frames.push_back(platform::Time::FrameCount()); },
                                            UpdateType::PerFrame);
      },
      UpdateType::PerFrame);

  Frames(4);
  EXPECT_THAT(frames, ElementsAre(1, 2));
  EXPECT_FALSE(second->IsExecuting());
  EXPECT_THROW_KIND_MSG(second->Cancel(), InvalidOperationException,
                        "Cannot cancel an update-executor that isn't currently executing.");
  // Actions that ran leave the set empty but in place; only Reset takes the set itself away.
  EXPECT_EQ(collection_.executors()->Count(), 0);
}

TEST_F(ExecutorTest, DeferredActionCancelledBeforeItsPassNeverRuns) {
  int runs = 0;
  std::shared_ptr<IAsyncExecutor> deferred = collection_.DeferExecution([&] { ++runs; }, UpdateType::LateFrame);
  // The test's own reference keeps the executor alive after the collection lets it go, so that the
  // second cancel below can be tried on it.
  EXPECT_TRUE(collection_.CancelExecutor(*deferred));
  Frames(2);
  EXPECT_EQ(runs, 0);
  EXPECT_THROW_KIND_MSG(deferred->Cancel(), InvalidOperationException,
                        "Cannot cancel an update-executor that isn't currently executing.");
}

TEST_F(ExecutorTest, CancelledBeforeItsTurnInThePassIsNotCalled) {
  std::vector<std::string> calls;
  // Declared before the canceller because that callback captures it by reference; it is filled in
  // further down, before anything runs.
  std::shared_ptr<UpdateExecutor> victim;
  auto canceller = UpdateExecutor::Create(UpdateDelegate(&calls, [&] {
                                            calls.push_back("canceller");
                                            // The canceller runs again in the second frame, when
                                            // the victim has already ended. Without this check
                                            // Cancel would throw there.
                                            if (victim->IsExecuting()) victim->Cancel();
                                            return UpdateState::Updating;
                                          }),
                                          UpdateType::PerFrame);
  victim = UpdateExecutor::Create(UpdateDelegate(&victim, [&] {
                                    calls.push_back("victim");
                                    return UpdateState::Updating;
                                  }),
                                  UpdateType::PerFrame);
  // Callbacks run in the order they were registered, so the canceller has to start first for the
  // victim to be cancelled ahead of its turn.
  collection_.StartExecutor(canceller);
  collection_.StartExecutor(victim);
  Frames(2);
  EXPECT_THAT(calls, ElementsAre("canceller", "canceller"));
}

TEST_F(ExecutorTest, UpdateExecutorRefusesCancelOutsideExecutionAndTheGenericFactory) {
  // Never started until the end of the test, which is the state in which Cancel must refuse.
  auto executor = UpdateExecutor::Create(UpdateDelegate(this, [] { return UpdateState::Updating; }),
                                         UpdateType::FixedStep);
  EXPECT_THROW_KIND_MSG(executor->Cancel(), InvalidOperationException,
                        "Cannot cancel an update-executor that isn't currently executing.");
  // The inherited factories have no callback or routine to hand over, so both executor types
  // refuse them and are made through their own Create.
  EXPECT_THROW_KIND_MSG(UpdateExecutor::CreateInstance<UpdateExecutor>(), InvalidOperationException,
                        "Cannot instantiate using this method.");
  EXPECT_THROW_KIND_MSG(CoroutineExecutor::CreateOwned<CoroutineExecutor>(), InvalidOperationException,
                        "Cannot instantiate using this method.");
  EXPECT_EQ(executor->debugInfo(), "[UpdateDelegate]");
  EXPECT_EQ(UpdateExecutor::DebugInfo(*executor).info(), "[UpdateDelegate]");
  EXPECT_EQ(DebugString(executor), "[UpdateExecutor]");

  Reports<UpdateExecutor> reports;
  reports.Attach(*executor->callbacks());
  collection_.StartExecutor(executor);
  // Disposing a running executor goes through the same cancellation as Cancel, including its
  // report, and leaves it not executing.
  executor->Dispose();  // cancels while executing
  EXPECT_EQ(reports.cancelled, 1);
  EXPECT_FALSE(executor->IsExecuting());
}

TEST_F(ExecutorTest, ResetCancelsEveryRunningExecutorOnceAndDropsTheSet) {
  auto first = UpdateExecutor::Create(UpdateDelegate(this, [] { return UpdateState::Updating; }), UpdateType::PerFrame);
  auto second = UpdateExecutor::Create(UpdateDelegate(&first, [] { return UpdateState::Updating; }),
                                       UpdateType::LateFrame);
  // The lambda object is gone at the end of this statement while the routine lives on. That works
  // because it captures nothing; a capture would dangle at the first resumption. Values have to be
  // passed as parameters, which are copied into the routine.
  auto routine = CoroutineExecutor::Create([]() -> StepRoutine {
    for (;;) co_yield nullptr;
  }());
  Reports<UpdateExecutor> a, b;
  Reports<CoroutineExecutor> c;
  a.Attach(*first->callbacks());
  b.Attach(*second->callbacks());
  c.Attach(*routine->callbacks());
  collection_.StartExecutor(first);
  collection_.StartExecutor(second);
  collection_.StartExecutor(routine);
  Frames(1);
  EXPECT_EQ(RecordedRoutines(), 1);

  collection_.Reset();
  EXPECT_EQ(a.cancelled, 1);
  EXPECT_EQ(b.cancelled, 1);
  EXPECT_EQ(c.cancelled, 1);
  // Together with the three single cancellations, a total of 3 rules out further reports of any
  // other kind.
  EXPECT_EQ(a.total() + b.total() + c.total(), 3);
  // After a Reset the set is null rather than empty, and the next start makes a new one, as the
  // deferred action below shows.
  EXPECT_EQ(collection_.executors(), nullptr);
  EXPECT_EQ(RecordedRoutines(), 0);
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 0);
  EXPECT_EQ(CallbackCount(UpdateType::LateFrame), 0);

  collection_.DeferExecution([] {}, UpdateType::PerFrame);
  ASSERT_NE(collection_.executors(), nullptr);
  EXPECT_EQ(collection_.executors()->Count(), 1);
}

TEST_F(ExecutorTest, AnExecutorNobodyKeepsIsFreedOnceItEnds) {
  // Only a weak reference is kept: the returned handle dies with this statement, so from here on
  // the collection's set decides how long the executor lives.
  std::weak_ptr<IAsyncExecutor> weak = collection_.DeferExecution([] {}, UpdateType::PerFrame);
  EXPECT_FALSE(weak.expired());  // the collection holds it while it runs
  Frames(1);
  EXPECT_TRUE(weak.expired());
}

// The executor's last reference goes inside its own callback (the reset drops
// the set that held it); the call still ends on a live object.
TEST_F(ExecutorTest, CancelledFromInsideItsOwnCallbackEndsSafely) {
  int calls = 0;
  std::weak_ptr<IAsyncExecutor> weak = collection_.DeferExecution(
      [&] {
        ++calls;
        // Reset cancels the executor whose callback is running right now. The second frame then
        // shows that nothing is left registered to call.
        collection_.Reset();
      },
      UpdateType::PerFrame);
  Frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(weak.expired());
}

// Cancelled and started again from inside its own callback: the registration
// stays where it was and the callback goes on at every pass.
TEST_F(ExecutorTest, CancelledAndStartedAgainInsideItsOwnCallbackRunsOn) {
  int calls = 0;
  std::shared_ptr<UpdateExecutor> executor;
  executor = UpdateExecutor::Create(UpdateDelegate(&calls,
                                                   [&] {
                                                     // Call 2 removes and adds the same callback within
                                                     // one pass, which cancel each other out. Four frames
                                                     // therefore give exactly four calls: none is lost to
                                                     // the restart and none is doubled.
                                                     if (++calls == 2) {
                                                       executor->Cancel();
                                                       collection_.StartExecutor(executor);
                                                     }
                                                     return UpdateState::Updating;
                                                   }),
                                    UpdateType::PerFrame);
  collection_.StartExecutor(executor);
  Frames(4);
  EXPECT_EQ(calls, 4);
  EXPECT_TRUE(executor->IsExecuting());
  EXPECT_TRUE(InSet(*executor));
  EXPECT_EQ(executor->currentUpdateState(), UpdateState::Updating);
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 1);

  // The restarted executor has to be cancellable like a fresh one, so the Reset must find it in
  // the set and drop its one registration.
  collection_.Reset();
  EXPECT_FALSE(executor->IsExecuting());
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 0);
  Frames(1);
  EXPECT_EQ(calls, 4);
}

// The callback ends its own executor and answers Finished: the executor keeps
// the answer, reports only the cancellation, and the pass goes on.
TEST_F(ExecutorTest, CallbackThatCancelsItsOwnExecutorAndFinishesReportsOnce) {
  std::vector<std::string> calls;
  std::shared_ptr<UpdateExecutor> self;
  self = UpdateExecutor::Create(UpdateDelegate(&self,
                                               [&] {
                                                 calls.push_back("self");
                                                 // The executor has ended by the time its callback
                                                 // returns. The Finished answer is still stored as
                                                 // its state, but must not lead to a completion
                                                 // report after the cancellation.
                                                 self->Cancel();
                                                 return UpdateState::Finished;
                                               }),
                                UpdateType::PerFrame);
  auto after = UpdateExecutor::Create(UpdateDelegate(&calls,
                                                     [&] {
                                                       calls.push_back("after");
                                                       return UpdateState::Updating;
                                                     }),
                                      UpdateType::PerFrame);
  Reports<UpdateExecutor> reports;
  reports.Attach(*self->callbacks());
  collection_.StartExecutor(self);
  collection_.StartExecutor(after);
  Frames(2);
  // Frame 1 calls both and frame 2 only the second, so the cancellation inside the pass did not
  // disturb the callback that follows it.
  EXPECT_THAT(calls, ElementsAre("self", "after", "after"));
  EXPECT_EQ(reports.cancelled, 1);
  EXPECT_EQ(reports.total(), 1);
  EXPECT_EQ(self->currentUpdateState(), UpdateState::Finished);
  EXPECT_FALSE(InSet(*self));
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 1);
}

// A pass started from a callback runs the executors through their own pass
// handlers: the one started just before it first, and one that finishes in
// there completes once and is skipped by the outer pass.
TEST_F(ExecutorTest, NestedPassRunsExecutorsOnceEachAndTheOuterPassSkipsThoseThatEnded) {
  std::vector<std::string> calls;
  bool nested = false;
  UpdateCollection* pass = nullptr;
  std::shared_ptr<UpdateExecutor> late;
  auto outer = UpdateExecutor::Create(UpdateDelegate(&calls,
                                                     [&] {
                                                       calls.push_back("outer");
                                                       // The inner pass calls this callback again. Without
                                                       // the flag each call would start another pass and
                                                       // the recursion would not end.
                                                       if (!nested) {
                                                         nested = true;
                                                         collection_.StartExecutor(late);
                                                         pass->Update();
                                                       }
                                                       return UpdateState::Updating;
                                                     }),
                                      UpdateType::PerFrame);
  auto finisher = UpdateExecutor::Create(UpdateDelegate(&nested,
                                                        [&] {
                                                          calls.push_back("finisher");
                                                          return UpdateState::Finished;
                                                        }),
                                         UpdateType::PerFrame);
  late = UpdateExecutor::Create(UpdateDelegate(&late,
                                               [&] {
                                                 calls.push_back("late");
                                                 return UpdateState::Updating;
                                               }),
                                UpdateType::PerFrame);
  Reports<UpdateExecutor> finished;
  finished.Attach(*finisher->callbacks());
  collection_.StartExecutor(outer);
  collection_.StartExecutor(finisher);
  // Looked up once two executors are registered, and before the first pass, because the outer
  // callback uses the pointer.
  pass = Host().FindCollection(UpdateType::PerFrame);

  pass->Update();
  // The outer callback starts "late" and the inner pass, which walks the new addition first, calls
  // late, outer and finisher. The finisher ends there, so the outer pass has nobody left to call
  // after its first entry.
  EXPECT_THAT(calls, ElementsAre("outer", "late", "outer", "finisher"));
  EXPECT_EQ(finished.completed, 1);
  EXPECT_EQ(finished.total(), 1);
  EXPECT_FALSE(InSet(*finisher));
  calls.clear();
  // Once settled, "late" stands behind "outer", as it was registered after it. Only inside the
  // nested pass did it come first.
  pass->Update();
  EXPECT_THAT(calls, ElementsAre("outer", "late"));
}

// An executor on callbacks nobody subscribed to is forgotten before the
// handlers subscribed after its start run, at every end, also when started
// again by this collection or another.
TEST_F(ExecutorTest, ExecutorStartedAgainIsForgottenAtEachEnd) {
  auto executor = UpdateExecutor::Create(UpdateDelegate(this, [] { return UpdateState::Updating; }),
                                         UpdateType::PerFrame);
  // Started before anything subscribes, so the collection's handler is the first in the list and
  // the one added below already finds the executor forgotten.
  collection_.StartExecutor(executor);
  std::vector<std::string> seen;
  executor->callbacks()->onCancel += [&](UpdateExecutor& e) { seen.push_back(InSet(e) ? "in set" : "forgotten"); };
  EXPECT_TRUE(collection_.CancelExecutor(*executor));

  // The second start must put the collection's handler ahead of the test's again, otherwise the
  // handler would see "in set" at this end.
  collection_.StartExecutor(executor);
  EXPECT_TRUE(InSet(*executor));
  EXPECT_TRUE(collection_.CancelExecutor(*executor));
  EXPECT_FALSE(InSet(*executor));

  AsyncExecutorCollection other;
  other.StartExecutor(executor);
  EXPECT_EQ(other.executors()->Count(), 1);
  // Cancelled on the executor itself rather than through a collection. The set that started it
  // last has to forget it all the same.
  EXPECT_TRUE(executor->Cancel());
  EXPECT_EQ(other.executors()->Count(), 0);
  EXPECT_THAT(seen, ElementsAre("forgotten", "forgotten", "forgotten"));
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 0);
}

// ---- costs once warm -------------------------------------------------------------

// Counted passes drive the host's collection directly, without the rest of
// the engine's frame.
class Counter : public FrameworkDataObject {
 public:
  // Answering Updating keeps the object registered, so ticks equals the number of passes it has
  // seen.
  UpdateState OnUpdate() override {
    ++ticks;
    return UpdateState::Updating;
  }
  int ticks = 0;
};

TEST_F(ExecutorTest, AnUnchangedPassOverRegisteredObjectsAllocatesNothingOnceWarm) {
  std::vector<std::shared_ptr<Counter>> objects;
  for (int i = 0; i < 100; ++i) {
    objects.push_back(FrameworkDataObject::CreateOwned<Counter>());
    objects.back()->RegisterForUpdate(UpdateType::PerFrame);
  }
  // The collection is fetched after the objects have registered, since the pointer is dereferenced
  // without a check.
  UpdateCollection& pass = *Host().FindCollection(UpdateType::PerFrame);
  pass.Update();
  // Counting starts only after one full pass, so buffers that grow on first use are not charged to
  // the two passes measured.
  const platform::testing::AllocationScope allocations;
  pass.Update();
  pass.Update();
  EXPECT_EQ(allocations.count(), 0u);
  // One warming pass and two counted ones make 3 ticks, which proves the counted passes did call
  // every object and were not free because they did nothing.
  for (const auto& object : objects) EXPECT_EQ(object->ticks, 3);
}

// Each action: the executor's engine control block and its entry in the set
// of running executors. Executor and callbacks come from their pools.
TEST_F(ExecutorTest, DeferredActionsCostAtMostTwoAllocationsEachOnceWarm) {
  constexpr int kActions = 200;
  int runs = 0;
  // One round defers 200 actions and runs them all in a single pass. They all end there, so the
  // second round can use again what the first one gave back.
  auto deferAndRun = [&] {
    for (int i = 0; i < kActions; ++i) collection_.DeferExecution([&runs] { ++runs; }, UpdateType::PerFrame);
    Host().FindCollection(UpdateType::PerFrame)->Update();
  };
  deferAndRun();  // warm: pools, slots, index and set take their size
  const platform::testing::AllocationScope scope;
  deferAndRun();
  // The count is taken before the checks, so that whatever they allocate stays out of it. The
  // limit is 2 * 200 = 400 for the round.
  const std::size_t allocations = scope.count();
  EXPECT_EQ(runs, 2 * kActions);
  EXPECT_LE(allocations, 2u * kActions);
  EXPECT_EQ(collection_.executors()->Count(), 0);
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 0);
}

// ---- step routines ---------------------------------------------------------------

StepRoutine YieldNothingTwice(int* steps) {
  // Three steps with two yields between them: the counter is 1 after the start, 2 and 3 after the
  // next two resumptions. The routine keeps only the pointer, so the counter must outlive it.
  ++*steps;
  co_yield nullptr;
  ++*steps;
  co_yield nullptr;
  ++*steps;
}

StepRoutine OnlyStepYieldsNested(int* steps) { co_yield YieldNothingTwice(steps); }

TEST_F(ExecutorTest, NestedRoutineStartsAtOnceAndTheExecutorCompletesInTheSecondFrame) {
  int steps = 0;
  auto executor = CoroutineExecutor::Create(OnlyStepYieldsNested(&steps));
  Reports<CoroutineExecutor> reports;
  reports.Attach(*executor->callbacks());
  collection_.StartExecutor(executor);
  // The start runs the outer routine up to its yield and goes straight into the nested one, so the
  // first step is done before any frame.
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(executor->IsExecuting());
  EXPECT_EQ(RecordedRoutines(), 1);

  Frames(1);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(reports.completed, 0);
  Frames(1);
  // The second resumption runs the nested routine's last step. The outer routine has nothing left
  // after it and ends in the same resumption, so no extra frame passes before the completion.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(reports.completed, 1);
  EXPECT_FALSE(executor->IsExecuting());
  EXPECT_EQ(RecordedRoutines(), 0);
  Frames(2);
  EXPECT_EQ(reports.total(), 1);
  EXPECT_EQ(engine().Routines().RunningCount(), 0u);
}

using Marks = std::vector<std::pair<std::string, int>>;

// Pairs each label with the frame it was reached in, so a test can check both the order of the
// steps and the frames that passed between them.
void Mark(Marks* marks, const char* what) { marks->emplace_back(what, platform::Time::FrameCount()); }

StepRoutine InnerWaits(Marks* marks) {
  Mark(marks, "inner start");
  co_yield platform::WaitSeconds{0.05f};
  Mark(marks, "inner end");
}

StepRoutine OuterWaits(Marks* marks) {
  Mark(marks, "outer start");
  co_yield InnerWaits(marks);
  Mark(marks, "outer resumed");
  co_yield platform::WaitFixedStep{};
  Mark(marks, "outer end");
}

// A routine yielding a nested routine yielding a wait: the engine waits for
// the nested wait, and the outer routine goes on in the same resumption in
// which the nested one ends.
TEST_F(ExecutorTest, FlatteningHandsNestedWaitsToTheEngine) {
  Marks marks;
  auto executor = CoroutineExecutor::Create(OuterWaits(&marks));
  Reports<CoroutineExecutor> reports;
  reports.Attach(*executor->callbacks());
  collection_.StartExecutor(executor);
  // More frames than the routine needs, so that a late step shows up as a wrong frame number
  // instead of a missing mark.
  Frames(6);
  ASSERT_EQ(marks.size(), 5u);
  EXPECT_EQ(marks[0], std::make_pair(std::string("outer start"), 0));
  EXPECT_EQ(marks[1], std::make_pair(std::string("inner start"), 0));
  EXPECT_EQ(marks[2].first, "inner end");
  // The waited time reaches 0.02, 0.04 and 0.06 s in frames 1, 2 and 3, and the third is the first
  // to cover 0.05 s.
  EXPECT_EQ(marks[2].second, 3);  // 0.05 s of 0.02 s frames
  EXPECT_EQ(marks[3], std::make_pair(std::string("outer resumed"), marks[2].second));
  EXPECT_EQ(marks[4].first, "outer end");
  // The wait for a fixed step begins in frame 3 and is over in the next frame, which makes this
  // frame 4.
  EXPECT_EQ(marks[4].second, marks[2].second + 1);
  EXPECT_EQ(reports.completed, 1);
}

StepRoutine EndsAtOnce(int* steps) {
  ++*steps;
  // Without a co_ keyword in its body this would be an ordinary function and not a routine.
  co_return;
}

StepRoutine NestedEndsAtOnce(int* steps) {
  co_yield EndsAtOnce(steps);
  ++*steps;
}

StepRoutine FailsAtOnce() {
  throw InvalidOperationException("first step failed");
  // Never reached, but it makes the function a coroutine. The exception is then thrown when the
  // routine is first advanced, not when the function is called to create it.
  co_return;
}

StepRoutine FailsLater() {
  co_yield nullptr;
  throw InvalidOperationException("later step failed");
}

// The routine ends inside the host's start, before the host has a handle: the
// executor completes once and the host records nothing.
TEST_F(ExecutorTest, RoutineEndingInItsFirstStepCompletesOnceAndIsNotRecorded) {
  // The unary plus turns both lambdas into plain function pointers. Each lambda has a type of its
  // own, so the braced list would otherwise have no common element type.
  for (auto make : {+[](int* s) { return EndsAtOnce(s); }, +[](int* s) { return NestedEndsAtOnce(s); }}) {
    int steps = 0;
    auto executor = CoroutineExecutor::Create(make(&steps));
    Reports<CoroutineExecutor> reports;
    reports.Attach(*executor->callbacks());
    collection_.StartExecutor(executor);
    // The completion is reported before StartExecutor returns, so the handlers have to be attached
    // before the start. The frames that follow must add no second report.
    EXPECT_EQ(reports.completed, 1);
    EXPECT_FALSE(executor->IsExecuting());
    EXPECT_FALSE(InSet(*executor));
    EXPECT_EQ(RecordedRoutines(), 0);
    Frames(2);
    EXPECT_EQ(reports.total(), 1);
    EXPECT_THROW_KIND_MSG(executor->Cancel(), InvalidOperationException,
                          "Cannot cancel a coroutine that isn't currently executing.");
  }
  AsyncExecutionHost::DebugInfo debug(Host());
  // Both routines count as spawned although neither was ever recorded as running, which is why the
  // largest concurrent number stays 0.
  EXPECT_EQ(debug.TotalSpawnedCoroutines(), 2);
  EXPECT_EQ(debug.MaxConcurrentCoroutines(), 0);
}

TEST_F(ExecutorTest, FailedStartIsReportedOnceThroughTheExceptionCallbacks) {
  // The refused start is also the engine's own routine error.
  ExpectError("The routine could not be started because the object 'AsyncExecutionHost' is inactive.");
  // The throw happens while StartExecutor runs. It is turned into a report on the executor, so the
  // call returns normally and nothing reaches the engine's log as an exception.
  auto failing = CoroutineExecutor::Create(FailsAtOnce());
  Reports<CoroutineExecutor> reports;
  reports.Attach(*failing->callbacks());
  collection_.StartExecutor(failing);
  EXPECT_EQ(reports.exceptions, 1);
  EXPECT_EQ(reports.exceptionMessage, "first step failed");
  EXPECT_FALSE(failing->IsExecuting());
  EXPECT_EQ(RecordedRoutines(), 0);
  EXPECT_TRUE(ReportedExceptions().empty());  // the executor reported it, not the engine

  // A host that cannot run routines refuses the start.
  Host().sceneObject().SetActive(false);
  int steps = 0;
  // Any routine would do here: the inactive host refuses before the first step, which the
  // untouched counter confirms.
  auto refused = CoroutineExecutor::Create(EndsAtOnce(&steps));
  Reports<CoroutineExecutor> refusal;
  refusal.Attach(*refused->callbacks());
  collection_.StartExecutor(refused);
  EXPECT_EQ(refusal.exceptions, 1);
  EXPECT_EQ(refusal.total(), 1);
  EXPECT_EQ(refusal.exceptionMessage,
            "The routine could not be started because the object 'AsyncExecutionHost' is inactive.");
  EXPECT_FALSE(refused->IsExecuting());
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(RecordedRoutines(), 0);
  Frames(2);
  EXPECT_EQ(reports.total() + refusal.total(), 2);
}

// After its start, a routine's exceptions are the engine's to report; the
// executor still runs until it is cancelled.
TEST_F(ExecutorTest, LaterRoutineExceptionIsReportedByTheEngine) {
  ExpectException("later step failed");
  auto executor = CoroutineExecutor::Create(FailsLater());
  Reports<CoroutineExecutor> reports;
  reports.Attach(*executor->callbacks());
  collection_.StartExecutor(executor);
  // The start runs up to the yield and frame 1 resumes into the throw. The second frame shows that
  // the failed routine is not resumed and its exception is not reported twice.
  Frames(2);
  EXPECT_THAT(ReportedExceptions(), ElementsAre("later step failed"));
  EXPECT_EQ(reports.total(), 0);
  EXPECT_TRUE(executor->IsExecuting());
  // The executor is not told that its routine has died, so it stays executing and recorded with
  // the host. Cancelling it is what ends it and removes the record.
  EXPECT_TRUE(executor->Cancel());
  EXPECT_EQ(reports.cancelled, 1);
  EXPECT_EQ(RecordedRoutines(), 0);
}

StepRoutine CountForever(int* steps) {
  for (;;) {
    ++*steps;
    co_yield nullptr;
  }
}

TEST_F(ExecutorTest, CancelledRoutineStopsAndIsForgotten) {
  int steps = 0;
  auto executor = CoroutineExecutor::Create(CountForever(&steps));
  collection_.StartExecutor(executor);
  Frames(2);
  // One step at the start and one in each of the two frames. The count must still be 3 after the
  // cancellation and two more frames.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(AsyncExecutionHost::DebugInfo(Host()).MaxConcurrentCoroutines(), 1);
  EXPECT_TRUE(collection_.CancelExecutor(*executor));
  // The cancelled executor gives up its engine handle, so it cannot reach a routine that has been
  // stopped.
  EXPECT_FALSE(executor->engineRoutine());
  Frames(2);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(RecordedRoutines(), 0);
  EXPECT_EQ(engine().Routines().RunningCount(), 0u);
  EXPECT_THROW_KIND_MSG(executor->Cancel(), InvalidOperationException,
                        "Cannot cancel a coroutine that isn't currently executing.");
  EXPECT_EQ(executor->debugInfo(), "[StepRoutine]");
}

TEST_F(ExecutorTest, RoutineMapNamesItsKeysByTheirDebugText) {
  AsyncExecutionHost::RoutineMap map;
  // An empty routine is enough, because the executor serves only as a key and is never started.
  auto executor = CoroutineExecutor::Create(StepRoutine());
  map.Add(executor, platform::RoutineHandle());
  // The same executor is added twice. The message names it by its debug text, so the type of the
  // key can be read from the error.
  EXPECT_THROW_KIND_MSG(map.Add(executor, platform::RoutineHandle()), ArgumentException,
                        "The key '[CoroutineExecutor]' already exists in this dictionary.");
}

// ---- advancing a routine by hand -----------------------------------------------------

StepRoutine WaitsAndNests(int* steps) {
  // This step and the three of the nested routine bring the counter to 4, which lets the test tell
  // how far each advance went.
  ++*steps;
  co_yield platform::WaitSeconds{1.f};
  co_yield YieldNothingTwice(steps);
  co_yield platform::WaitEndOfFrame{};
}

TEST(CoroutineWrapperTest, AdvancingHandsOutOnlyEngineWaits) {
  int steps = 0;
  CoroutineWrapper wrapper(WaitsAndNests(&steps));
  // A wrapper counts as updating from the moment it is made, before its first step has run.
  EXPECT_TRUE(wrapper.isUpdating());

  auto first = wrapper.Advance();
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(std::holds_alternative<platform::WaitSeconds>(*first));
  // An empty result covers both a yielded "nothing" and the end of the routine; isFinished tells
  // them apart. This advance passes the end of the wait and enters the nested routine, which
  // brings the counter to 2.
  EXPECT_FALSE(wrapper.Advance().has_value());  // the nested routine's first "nothing"
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(wrapper.Advance().has_value());
  // The nested routine's end is not handed out as a result of its own. One advance runs its last
  // step, returns to the outer routine and goes on to that routine's next wait.
  auto last = wrapper.Advance();  // nested ends, the outer goes on to its wait
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(std::holds_alternative<platform::WaitEndOfFrame>(*last));
  EXPECT_EQ(steps, 4);
  // The routine has nothing after its last wait, so this advance only ends it. Until then the
  // wrapper had no way to know it was finished.
  EXPECT_FALSE(wrapper.Advance().has_value());
  EXPECT_TRUE(wrapper.isFinished());
  EXPECT_FALSE(wrapper.isUpdating());
}

TEST(CoroutineWrapperTest, StepExceptionReachesTheCallerAndDisposeDropsTheStack) {
  CoroutineWrapper failing(FailsAtOnce());
  // Advanced by hand, the routine has no executor or engine to report to, so the exception goes
  // straight to whoever called Advance.
  EXPECT_THROW_KIND_MSG(failing.Advance(), InvalidOperationException, "first step failed");

  int steps = 0;
  CoroutineWrapper wrapper(CountForever(&steps));
  wrapper.Advance();
  // The routine itself would never end. Disposing makes the wrapper finished, and the advance
  // below returns empty without running another step, so the counter stays at 1.
  wrapper.Dispose();
  EXPECT_TRUE(wrapper.isFinished());
  EXPECT_FALSE(wrapper.Advance().has_value());
  EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace tv::framework
