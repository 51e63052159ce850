// The main-thread queue as a manager: work queued from anywhere runs in the
// next frame, and nothing is accepted after shutdown.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/services/execution_manager.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

class ExecutionManagerTest : public ManagerTest {
 protected:
  ExecutionManagerTest() {
    // The cycle runs before the manager is looked up, so every test starts with an execution
    // manager that is already open for work.
    initialiser.RunCycle();
    executions = &initialiser.GetManager<ExecutionManager>();
  }

  TestInitialiser& initialiser = NewInitialiser();
  ExecutionManager* executions = nullptr;
  // Queued callbacks write here through a reference, and the order of the entries is the order in
  // which they ran.
  std::vector<std::string> ran;
};

TEST_F(ExecutionManagerTest, QueuedWorkRunsInTheNextFrameInQueueOrder) {
  executions->EnqueueExecution([&] { ran.push_back("action"); });
  executions->EnqueueExecution(std::string("value"), [&](const std::string& v) { ran.push_back(v); });
  executions->EnqueueExecution(1, std::string("two"),
                               [&](const int& a, const std::string& b) { ran.push_back(std::to_string(a) + b); });
  auto item = MakeExecutableAction([&] {
    ran.push_back("item");
    // Queued while the queue is being run, so it waits for the following frame. The first Frame
    // ends with "item", and only the second adds this entry.
    executions->EnqueueExecution([&] { ran.push_back("queued by an item"); });
  });
  executions->EnqueueExecution(item);
  EXPECT_THAT(ran, IsEmpty());
  Frame();
  EXPECT_THAT(ran, ElementsAre("action", "value", "1two", "item"));
  Frame();
  EXPECT_EQ(ran.back(), "queued by an item");
}

TEST_F(ExecutionManagerTest, ARemovedItemIsSkipped) {
  auto removed = MakeExecutableAction([&] { ran.push_back("removed"); });
  executions->EnqueueExecution([&] { ran.push_back("kept"); });
  executions->EnqueueExecution(removed);
  // Removal takes the same item object that was queued, which is why this test keeps it in a
  // variable instead of queueing a bare lambda.
  executions->RemoveExecution(removed);
  Frame();
  EXPECT_THAT(ran, ElementsAre("kept"));
}

TEST_F(ExecutionManagerTest, WorkFromProducerThreadsRunsOnTheMainThreadInEachProducersOrder) {
  constexpr int kProducers = 4;
  constexpr int kItems = 250;
  // One list for each producer, sized before the threads start, so the outer vector does not move
  // while callbacks refer to it.
  std::vector<std::vector<int>> seen(kProducers);
  const auto mainThread = std::this_thread::get_id();
  std::atomic<bool> offMain{false};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kItems; ++i) {
        executions->EnqueueExecution(i, [&, p](const int& value) {
          if (std::this_thread::get_id() != mainThread) offMain = true;
          seen[static_cast<std::size_t>(p)].push_back(value);
        });
      }
    });
  }
  // All producers are joined first, so the single Frame below finds all 4 x 250 items queued.
  for (auto& producer : producers) producer.join();
  Frame();
  EXPECT_FALSE(offMain);
  for (const auto& values : seen) {
    ASSERT_EQ(values.size(), static_cast<std::size_t>(kItems));
    // Checks the order within one producer only. How the producers' items interleave is up to the
    // scheduler.
    for (int i = 0; i < kItems; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], i);
  }
}

TEST_F(ExecutionManagerTest, AfterShutdownNothingIsAcceptedAndPendingWorkNeverRuns) {
  executions->EnqueueExecution([&] { ran.push_back("pending"); });
  initialiser.RunCycle();  // the same initialiser acquires the framework managers again: still open
  auto* standalone = platform::SceneObject::Create("ExecutionManager")->AddComponent<ExecutionManager>();
  {
    BaseManager::Activation activation(*standalone);
    activation.InitialiseInitialiser(&initialiser, true);
    // Accepted, since the manager is still open, but the shutdown comes before the next frame and
    // the item is dropped.
    standalone->EnqueueExecution([&] { ran.push_back("never"); });
    activation.ShutdownInitialiser();
  }
  const char* message = "Execution Queue has been shutdown and will no longer process the queue";
  EXPECT_THROW_KIND_MSG(standalone->EnqueueExecution([] {}), InvalidOperationException, message);
  std::string fromWorker;
  std::thread worker([&] {
    // Caught inside the worker, because an exception that leaves a thread's function ends the
    // program. The text is compared on the main thread after the join.
    try {
      standalone->EnqueueExecution([] {});
    } catch (const InvalidOperationException& e) {
      fromWorker = e.what();
    }
  });
  worker.join();
  EXPECT_EQ(fromWorker, message);
  Frame();
  // "pending" was queued on the fixture's own manager, which stayed open, so it runs. "never" was
  // on the standalone manager and does not appear.
  EXPECT_THAT(ran, ElementsAre("pending"));
}

}  // namespace
}  // namespace tv::framework::testing
