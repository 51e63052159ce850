// Main-thread deliveries and worker tasks gated to frame boundaries.
#include <atomic>
#include <thread>

#include "platform/core/main_thread.hpp"
#include "platform/engine/tests/engine_test_support.hpp"

namespace tv::platform::testing {
namespace {

using DispatcherTest = EngineTest;

TEST_F(DispatcherTest, DeliveriesFromAnyThreadRunInOrderAtTheNextPump) {
  std::vector<std::string> seen;
  std::thread other([&] {
    engine().Dispatcher().Post([&] { seen.push_back("from thread"); });
  });
  // Joining here settles the order: the thread's delivery is queued ahead of the two posted below.
  other.join();
  // The 2 holds this delivery back two pumps beyond the next one, so it runs in the third Frame().
  engine().Dispatcher().Post([&] { seen.push_back("later"); }, 2);
  engine().Dispatcher().Post([&] {
    seen.push_back(MainThread::IsMainThread() ? "main" : "not main");
    // Posted during the pump: waits for the next one.
    engine().Dispatcher().Post([&] { seen.push_back("posted in pump"); });
  });
  // The held-back delivery counts as pending too, and posting alone runs nothing.
  EXPECT_EQ(engine().Dispatcher().PendingCount(), 3u);
  EXPECT_TRUE(seen.empty());
  Frame();
  EXPECT_THAT(seen, ElementsAre("from thread", "main"));
  Frame();
  EXPECT_THAT(seen, ElementsAre("from thread", "main", "posted in pump"));
  Frame();
  EXPECT_THAT(seen, ElementsAre("from thread", "main", "posted in pump", "later"));
}

TEST_F(DispatcherTest, AThrowingDeliveryIsLoggedAndTheRestRun) {
  ExpectException("delivery failed");
  int ran = 0;
  engine().Dispatcher().Post([] { throw InvalidOperationException("delivery failed"); });
  // Queued behind the throwing delivery: ran reaches 1 only if the same pump carries on after the
  // exception.
  engine().Dispatcher().Post([&] { ++ran; });
  Frame();
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(Exceptions().size(), 1u);
  EXPECT_EQ(Exceptions()[0].exceptionMessage, "delivery failed");
}

TEST_F(DispatcherTest, WorkerTasksPostedInAFrameRunOnAWorkerDuringTheNextPump) {
  // Atomic because the task writes both on a worker thread and the test reads them on the main
  // thread; -1 means the task has not run.
  std::atomic<int> ranInFrame{-1};
  std::atomic<bool> onWorker{false};
  auto* p = SceneObject::Create("A")->AddComponent<Probe>();
  p->noteTicks = false;
  Frame();
  p->onTick = [&](Probe&) {
    // Posts a single task, from frame 2; the tick in frame 3 must not queue another.
    if (Time::FrameCount() != 2) return;
    engine().Workers().Post([&] {
      ranInFrame = Time::FrameCount();
      onWorker = !MainThread::IsMainThread();
    });
  };
  Frame();
  // The pump comes before the ticks in a frame, so a task posted by frame 2's tick is not due
  // until frame 3.
  EXPECT_EQ(ranInFrame, -1);
  Frame();
  // The driver waited for it inside frame 3's pump.
  EXPECT_EQ(ranInFrame, 3);
  EXPECT_TRUE(onWorker);
}

}  // namespace
}  // namespace tv::platform::testing
