#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/execution/execution_queue.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using ::testing::ElementsAre;

// Runs a script against a queue and returns what ran, "|" closing each frame.
// Tokens: "A" queues item A (one object per letter, so "A A" queues it twice),
// "-A" marks A, "P" processes a frame, "S" shuts the queue down. "A:-B" queues an
// item A that marks B when it runs, "A:+B" one that queues B, "A:!" one that throws.
class Script {
 public:
  std::string Run(const std::string& script) {
    std::istringstream tokens(script);
    for (std::string token; tokens >> token;) Step(token);
    return ran_;
  }
  ExecutionQueue queue;

 private:
  void Step(const std::string& token) {
    if (token == "P") {
      queue.Process();
      ran_ += '|';
    } else if (token == "S") {
      queue.Shutdown();
    } else if (token[0] == '-') {
      queue.Remove(Item(token.substr(1)));
    } else if (token[0] == '+') {
      queue.Enqueue(Item(token.substr(1)));
    } else {
      const auto colon = token.find(':');
      if (colon != std::string::npos) effects_[token.substr(0, colon)] = token.substr(colon + 1);
      queue.Enqueue(Item(token.substr(0, colon)));
    }
  }

  std::shared_ptr<IExecutable> Item(const std::string& name) {
    auto& item = items_[name];
    if (!item) {
      item = MakeExecutableAction([this, name] {
        ran_ += name;
        const std::string effect = effects_[name];
        if (effect == "!") throw std::runtime_error("item failed");
        if (!effect.empty()) Step(effect);
      });
    }
    return item;
  }

  std::map<std::string, std::shared_ptr<IExecutable>> items_;
  std::map<std::string, std::string> effects_;
  std::string ran_;
};

TEST(ExecutionQueue, BatchesAndRemovalMarks) {
  struct Case {
    const char* what;
    const char* script;
    const char* ran;
  };
  const Case cases[] = {
      {"one frame runs everything queued before it, in order", "A B C P P", "ABC||"},
      {"the same object queued twice runs twice", "A B A P", "ABA|"},
      {"queued by an item: next frame", "A:+B C P P", "AC|B|"},
      {"a throwing item does not stop the rest", "A:! B P", "AB|"},
      {"removed before the frame: skipped, the others run", "A B C -B P", "AC|"},
      {"a mark skips every copy in its batch", "A B A -A P", "B|"},
      {"a mark is used up by its batch", "A -A P A P", "|A|"},
      {"removed during the batch: still runs", "A:-B B P", "AB|"},
      {"... and the mark carries over to the next batch", "A:-B B P B C P B P", "AB|C|B|"},
      {"removing an item that already ran carries over too", "A B:-A P A P", "AB||"},
      {"an item removing itself still finishes", "A:-A B P", "AB|"},
      {"empty frames keep the marks", "-A P P A B P", "||B|"},
      {"a mark for something never queued harms nothing", "-Z A P", "A|"},
      {"shutdown drops pending items", "A B S P", "|"},
      {"removal after shutdown does nothing, nor does Process", "S -A P", "|"},
  };
  for (const Case& c : cases) {
    Script script;
    EXPECT_EQ(script.Run(c.script), c.ran) << c.what << ": " << c.script;
  }
}

TEST(ExecutionQueue, AnyKindOfThrownValueIsDropped) {
  ExecutionQueue queue;
  std::vector<int> ran;
  queue.Enqueue(MakeExecutableAction([&] { ran.push_back(1); throw InvalidOperationException("x"); }));
  queue.Enqueue(MakeExecutableAction([&] { ran.push_back(2); throw 42; }));
  queue.Enqueue(MakeExecutableAction(std::function<void()>()));  // empty callback
  queue.Enqueue(nullptr);
  queue.Enqueue(MakeExecutableAction([&] { ran.push_back(3); }));
  queue.Process();
  EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

TEST(ExecutionQueue, ActionsGetTheValuesCapturedWhenMade) {
  ExecutionQueue queue;
  std::string seen;
  std::string name = "fan";
  auto one = MakeExecutableAction(name, [&](const std::string& v) { seen += v + ";"; });
  auto two = MakeExecutableAction(3, name, [&](int n, const std::string& v) { seen += std::to_string(n) + v; });
  name = "changed";
  EXPECT_EQ(one->Value(), "fan");
  EXPECT_EQ(two->FirstValue(), 3);
  EXPECT_EQ(two->SecondValue(), "fan");
  queue.Enqueue(one);
  queue.Enqueue(two);
  queue.Process();
  EXPECT_EQ(seen, "fan;3fan");
}

TEST(ExecutionQueue, ShutdownRejectsNewWorkAndReleasesPendingItems) {
  ExecutionQueue queue;
  bool ran = false;
  auto pending = MakeExecutableAction([&] { ran = true; });
  std::weak_ptr<IExecutable> watch = pending;
  queue.Enqueue(std::move(pending));
  queue.Shutdown();
  EXPECT_TRUE(queue.IsShutdown());
  EXPECT_TRUE(watch.expired());
  EXPECT_THROW_KIND_MSG(queue.Enqueue(MakeExecutableAction([] {})), InvalidOperationException,
                        "Execution Queue has been shutdown and will no longer process the queue");
  queue.Process();
  EXPECT_FALSE(ran);

  // A worker thread gets the error on its own thread, where it must catch it.
  std::string caught;
  std::thread worker([&] {
    try {
      queue.Enqueue(MakeExecutableAction([] {}));
    } catch (const InvalidOperationException& e) {
      caught = e.what();
    }
  });
  worker.join();
  EXPECT_EQ(caught, ExecutionQueue::kShutdownMessage);
}

TEST(ExecutionQueue, ItemsRunWithoutTheLockHeld) {
  ExecutionQueue queue;
  bool second = false;
  // The item waits for another thread's Enqueue to finish: with the lock held
  // while items run this would never return.
  queue.Enqueue(MakeExecutableAction([&] {
    std::thread producer([&] { queue.Enqueue(MakeExecutableAction([&] { second = true; })); });
    producer.join();
  }));
  queue.Process();
  EXPECT_FALSE(second);
  queue.Process();
  EXPECT_TRUE(second);
}

// Four producers take turns through a shared counter, so the order in which
// their Enqueue calls take the lock is known; the frame must run that order.
TEST(ExecutionQueue, ProducerThreadsInLockOrder) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 200;
  ExecutionQueue queue;
  std::vector<int> ran;
  std::atomic<int> turn{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int k = 0; k < kPerProducer; ++k) {
        const int mine = k * kProducers + (kProducers - 1 - p);  // producer 3 goes first
        for (int now = turn.load(); now != mine; now = turn.load()) turn.wait(now);
        queue.Enqueue(MakeExecutableAction([&ran, mine] { ran.push_back(mine); }));
        turn.store(mine + 1);
        turn.notify_all();
      }
    });
  }
  for (auto& t : producers) t.join();
  queue.Process();
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kProducers * kPerProducer));
  for (int i = 0; i < static_cast<int>(ran.size()); ++i) ASSERT_EQ(ran[i], i);
}

// Free-running producers while the main thread keeps processing: nothing lost,
// nothing run twice, each producer's items in its own order.
TEST(ExecutionQueue, ProducersAndConsumerAtOnce) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 5000;
  ExecutionQueue queue;
  std::array<std::vector<int>, kProducers> ran;
  std::atomic<int> finished{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int k = 0; k < kPerProducer; ++k) queue.Enqueue(MakeExecutableAction([&ran, p, k] { ran[p].push_back(k); }));
      finished.fetch_add(1);
    });
  }
  while (finished.load() < kProducers) queue.Process();
  for (auto& t : producers) t.join();
  queue.Process();
  for (int p = 0; p < kProducers; ++p) {
    ASSERT_EQ(ran[p].size(), static_cast<std::size_t>(kPerProducer)) << p;
    for (int k = 0; k < kPerProducer; ++k) ASSERT_EQ(ran[p][k], k) << p;
  }
}

TEST(ExecutionQueue, ItemThatProcessesRunsTheNextBatchInside) {
  // Not something the frame does, but it must not corrupt the running batch.
  ExecutionQueue queue;
  std::string ran;
  queue.Enqueue(MakeExecutableAction([&] {
    ran += "A";
    queue.Enqueue(MakeExecutableAction([&] { ran += "C"; }));
    queue.Process();
  }));
  queue.Enqueue(MakeExecutableAction([&] { ran += "B"; }));
  queue.Process();
  EXPECT_EQ(ran, "ACB");
}

}  // namespace
}  // namespace tv::framework
