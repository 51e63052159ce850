/*
 * Exercises the worker pool in its gated and free-running modes, then the main-thread check. In
 * the gated tests Post queues a task, and RunGated releases the queued batch, waits for it and
 * returns how many tasks ran, so results can be read straight afterwards without polling. What the
 * pool's tasks write is atomic or sits in a locked Trace, because workers write it and the test
 * thread reads it.
 */
#include <atomic>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "platform/core/log_capture.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/thread_pool.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// Thread-safe record of what ran.
struct Trace {
  std::mutex mutex;
  std::vector<std::string> lines;
  void Add(std::string line) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
  }
  // Returns a copy made under the lock, so the caller can compare it even while workers go on
  // adding lines.
  std::vector<std::string> Get() {
    std::lock_guard lock(mutex);
    return lines;
  }
};

TEST(ThreadPoolGated, TasksWaitForTheBatchAndRunInOrderOnAWorker) {
  ThreadPool pool(1);
  Trace trace;
  std::atomic<bool> onWorker{true};
  // The index is captured by value because the loop is over by the time the tasks run; the pool,
  // trace and flag outlive RunGated and go by reference.
  for (int i = 0; i < 3; ++i)
    pool.Post([&, i] {
      // This is a separate load and store, which is enough with one worker; with several, two
      // tasks could overwrite each other's result.
      onWorker = onWorker && pool.IsWorkerThread() && !MainThread::IsMainThread();
      trace.Add("task" + std::to_string(i));
    });
  EXPECT_EQ(pool.PendingCount(), 3u);
  EXPECT_TRUE(trace.Get().empty());
  EXPECT_EQ(pool.RunGated(), 3u);
  EXPECT_EQ(trace.Get(), (std::vector<std::string>{"task0", "task1", "task2"}));
  EXPECT_TRUE(onWorker);
  EXPECT_FALSE(pool.IsWorkerThread());
  EXPECT_EQ(pool.RunGated(), 0u);  // nothing new
}

TEST(ThreadPoolGated, ATaskPostedDuringABatchWaitsForTheNext) {
  // With two workers one is idle while "first" runs, so it is the batch boundary that holds the
  // follow-up back, not a lack of threads.
  ThreadPool pool(2);
  Trace trace;
  pool.Post([&] {
    trace.Add("first");
    pool.Post([&] { trace.Add("follow-up"); });
  });
  EXPECT_EQ(pool.RunGated(), 1u);
  EXPECT_EQ(trace.Get(), std::vector<std::string>{"first"});
  EXPECT_EQ(pool.PendingCount(), 1u);
  EXPECT_EQ(pool.RunGated(), 1u);
  EXPECT_EQ(trace.Get(), (std::vector<std::string>{"first", "follow-up"}));
}

TEST(ThreadPoolGated, ABatchRunsOnAllWorkersAndTheCallWaitsForAllOfThem) {
  constexpr int kWorkers = 4;
  ThreadPool pool(kWorkers);
  std::latch together(kWorkers);  // only passes when every worker holds a task at once
  std::atomic<int> finished{0};
  for (int i = 0; i < kWorkers; ++i)
    pool.Post([&] {
      // If the tasks ran one after another, the first would block here for good, so a regression
      // shows up as a hang and not as a failed check.
      together.arrive_and_wait();
      ++finished;
    });
  EXPECT_EQ(pool.RunGated(), static_cast<std::size_t>(kWorkers));
  EXPECT_EQ(finished.load(), kWorkers);
}

TEST(ThreadPool, AThrowingTaskIsReportedAndTheWorkerGoesOn) {
  ScopedLogCapture capture;
  ThreadPool pool(1);
  std::atomic<bool> after{false};
  pool.Post([] { throw InvalidOperationException("task failed"); });
  pool.Post([] { throw 7; });
  pool.Post([&] { after = true; });
  // Tasks that throw count as run: two failures and the last task make 3.
  EXPECT_EQ(pool.RunGated(), 3u);
  EXPECT_TRUE(after);
  const auto entries = capture->Entries();
  // One worker takes the tasks in posting order, so entry 0 belongs to the first throw. The
  // assertion ends the test before a shorter list is indexed.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].type, LogType::Exception);
  EXPECT_EQ(entries[0].exceptionKind, "InvalidOperationException");
  EXPECT_EQ(entries[0].exceptionMessage, "task failed");
  EXPECT_EQ(entries[1].text, "Exception: A value that is not an exception was thrown.");
}

TEST(ThreadPool, FreeRunningTasksRunWithoutAGate) {
  ThreadPool pool(3, ThreadPoolMode::FreeRunning);
  std::atomic<int> ran{0};
  for (int i = 0; i < 50; ++i) pool.Post([&] { ++ran; });
  pool.WaitIdle();
  EXPECT_EQ(ran.load(), 50);
  EXPECT_EQ(pool.RunGated(), 0u);
  EXPECT_EQ(pool.PendingCount(), 0u);
}

TEST(ThreadPool, ShutdownFinishesWhatWasPostedAndRefusesMore) {
  std::atomic<int> ran{0};
  ThreadPool pool(2);
  pool.Post([&] { ++ran; });
  pool.Post([&] { ++ran; });
  pool.Shutdown();  // the gated tasks still run: a pending file write is not lost
  EXPECT_EQ(ran.load(), 2);
  EXPECT_FALSE(pool.Post([&] { ++ran; }));
  pool.Shutdown();
  EXPECT_EQ(ran.load(), 2);
}

TEST(ThreadPool, CallsThatWouldWaitForThemselvesAreRefusedOnWorkers) {
  ThreadPool pool(1);
  Trace trace;
  pool.Post([&] {
    // Records the refusal's message. A call that is not refused adds nothing, so the list
    // comparison below then fails.
    auto refused = [&](auto call) {
      try {
        call();
      } catch (const InvalidOperationException& e) {
        trace.Add(e.what());
      }
    };
    refused([&] { pool.RunGated(); });
    refused([&] { pool.WaitIdle(); });
    refused([&] { pool.Shutdown(); });
  });
  pool.RunGated();
  EXPECT_EQ(trace.Get(), (std::vector<std::string>{"RunGated cannot be called from a worker of the same pool.",
                                                   "WaitIdle cannot be called from a worker of the same pool.",
                                                   "Shutdown cannot be called from a worker of the same pool."}));
  EXPECT_THROW_KIND_MSG(ThreadPool(0), ArgumentOutOfRangeException,
                        "Specified argument was out of the range of valid values. (Parameter 'workers')");
}

TEST(MainThread, IdentifiesTheThreadThatSetIt) {
  // The main-thread identity is static state shared with other tests, hence the clearing here and
  // again at the end.
  MainThread::Clear();
  EXPECT_FALSE(MainThread::IsMainThread());
  MainThread::Assert("Unset");  // nothing to check against yet
  MainThread::Set();
  EXPECT_TRUE(MainThread::IsMainThread());
  MainThread::Assert("SetActive");

  // Starts as true so that the check below fails unless the other thread really stored false.
  bool otherIsMain = true;
  std::string message;
  std::thread other([&] {
    otherIsMain = MainThread::IsMainThread();
    try {
      MainThread::Assert("SetActive");
    } catch (const InvalidOperationException& e) {
      message = e.what();
    }
  });
  // Joining orders the other thread's plain writes before the reads below.
  other.join();
  EXPECT_FALSE(otherIsMain);
  if constexpr (MainThread::kChecksEnabled) {
    EXPECT_EQ(message, "SetActive can only be called from the main thread.");
  } else {
    EXPECT_EQ(message, "");
  }
  MainThread::Clear();
}

}  // namespace
}  // namespace tv::platform
