#include <atomic>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/delegate.hpp"
#include "platform/core/event.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// Records calls into a shared log so tests can check order across objects.
struct Listener {
  std::string name;
  std::vector<std::string>* log;
  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { log->push_back(name + "-other:" + std::to_string(v)); }
  int Twice(int v) const { return 2 * v; }
};

struct BaseA {
  virtual ~BaseA() = default;
  int a = 1;
};
struct BaseB {
  virtual ~BaseB() = default;
  virtual int Id() { return 10; }
};
struct Derived : BaseA, BaseB {
  int Id() override { return 20; }
};

int FreeTriple(int v) { return 3 * v; }
int FreeQuad(int v) { return 4 * v; }

using IntDelegate = Delegate<void(int)>;

TEST(Delegate, IdentityIsObjectAndMethod) {
  std::vector<std::string> log;
  Listener a{"a", &log}, b{"b", &log};
  EXPECT_EQ(IntDelegate(&a, &Listener::OnValue), IntDelegate(&a, &Listener::OnValue));
  EXPECT_NE(IntDelegate(&a, &Listener::OnValue), IntDelegate(&b, &Listener::OnValue));  // same method, other object
  EXPECT_NE(IntDelegate(&a, &Listener::OnValue), IntDelegate(&a, &Listener::OnOther));  // same object, other method
  EXPECT_EQ(IntDelegate(&a, &Listener::OnValue).Hash(), IntDelegate(&a, &Listener::OnValue).Hash());
  std::unordered_set<IntDelegate> set{IntDelegate(&a, &Listener::OnValue), IntDelegate(&a, &Listener::OnValue),
                                      IntDelegate(&b, &Listener::OnValue)};
  EXPECT_EQ(set.size(), 2u);

  IntDelegate(&b, &Listener::OnValue)(7);
  EXPECT_EQ(log, std::vector<std::string>{"b:7"});
  EXPECT_EQ(IntDelegate(&a, &Listener::OnValue).Target(), &a);
}

TEST(Delegate, FunctionsKeysAndOwnedCallables) {
  using D = Delegate<int(int)>;
  const Listener l{"l", nullptr};
  EXPECT_EQ(D(&l, &Listener::Twice)(5), 10);  // const method on a const object
  EXPECT_EQ(D(&FreeTriple)(5), 15);
  EXPECT_EQ(D(&FreeTriple), D(&FreeTriple));
  EXPECT_NE(D(&FreeTriple), D(&FreeQuad));

  // A keyed lambda is identified by its key alone.
  int key1 = 0, key2 = 0;
  EXPECT_EQ(D(&key1, [](int v) { return v; }), D(&key1, [](int v) { return -v; }));
  EXPECT_NE(D(&key1, [](int v) { return v; }), D(&key2, [](int v) { return v; }));
  // A keyed delegate never equals a member delegate on the same address.
  EXPECT_NE(D(&l, [](int v) { return v; }), D(&l, &Listener::Twice));

  // An unkeyed callable is its own identity: copies are equal, remakes are not.
  int calls = 0;
  auto counter = [&calls](int v) { return calls += v; };
  D owned(counter);
  D copy = owned;
  EXPECT_EQ(owned, copy);
  EXPECT_NE(owned, D(counter));
  copy(2);
  owned(3);
  EXPECT_EQ(calls, 5);  // copies share the one stored callable
}

TEST(Delegate, BindsThroughBaseClassesAndVirtualDispatch) {
  Derived d;
  Delegate<int()> viaBase(&d, &BaseB::Id);  // adjusts to the BaseB subobject
  EXPECT_EQ(viaBase(), 20);
  EXPECT_EQ(viaBase.Target(), static_cast<BaseB*>(&d));
  EXPECT_EQ(viaBase, Delegate<int()>(static_cast<BaseB*>(&d), &BaseB::Id));
}

TEST(Delegate, EmptyIsClearError) {
  IntDelegate empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty, IntDelegate(nullptr));
  EXPECT_EQ(IntDelegate(static_cast<void (*)(int)>(nullptr)), empty);
  EXPECT_THROW_KIND_MSG(empty(1), NullReferenceException, "Object reference not set to an instance of an object.");
  Listener* none = nullptr;
  EXPECT_THROW_KIND_MSG(IntDelegate(none, &Listener::OnValue), ArgumentNullException,
                        "Value cannot be null. (Parameter 'target')");
}

class EventTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  Listener a{"a", &log}, b{"b", &log}, c{"c", &log};
  Event<int> event;
};

TEST_F(EventTest, RaisesInSubscriptionOrderAndRemovesTheLastEqualEntry) {
  event(0);  // no subscriber: nothing happens
  event += IntDelegate(&a, &Listener::OnValue);
  event += IntDelegate(&b, &Listener::OnValue);
  event += IntDelegate(&a, &Listener::OnValue);
  event += IntDelegate(&c, &Listener::OnValue);
  event(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1", "c:1"}));

  // The later "a" goes: "a b c" is left, not "b a c".
  EXPECT_TRUE(event.Remove(IntDelegate(&a, &Listener::OnValue)));
  log.clear();
  event(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2", "c:2"}));

  EXPECT_FALSE(event.Remove(IntDelegate(&a, &Listener::OnOther)));
  event -= IntDelegate(&a, &Listener::OnValue);
  event -= IntDelegate(&b, &Listener::OnValue);
  event -= IntDelegate(&c, &Listener::OnValue);
  EXPECT_TRUE(event.IsEmpty());
  EXPECT_FALSE(event.Remove(IntDelegate(&c, &Listener::OnValue)));
  log.clear();
  event(3);
  EXPECT_TRUE(log.empty());
}

// Subscribers that change the event while it is being raised.
struct Mutator {
  Event<int>* event;
  std::vector<std::string>* log;
  IntDelegate victim, newcomer;
  void RemoveVictim(int v) {
    log->push_back("remove:" + std::to_string(v));
    *event -= victim;
  }
  void AddNewcomer(int v) {
    log->push_back("add:" + std::to_string(v));
    *event += newcomer;
  }
};

TEST_F(EventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  Mutator m{&event, &log, IntDelegate(&c, &Listener::OnValue), IntDelegate(&b, &Listener::OnValue)};
  event += IntDelegate(&a, &Listener::OnValue);
  event += IntDelegate(&m, &Mutator::RemoveVictim);
  event += IntDelegate(&m, &Mutator::AddNewcomer);
  event += IntDelegate(&c, &Listener::OnValue);

  event(1);  // c was removed before its turn, yet this raise still reaches it; b is not called yet
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "remove:1", "add:1", "c:1"}));
  log.clear();
  event(2);  // now without c and with b at the end
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "remove:2", "add:2", "b:2"}));
}

struct Thrower {
  void Throw(int) { throw InvalidOperationException("stop here"); }
};

TEST_F(EventTest, AnExceptionPropagatesAndStopsTheChain) {
  Thrower t;
  event += IntDelegate(&a, &Listener::OnValue);
  event += IntDelegate(&t, &Thrower::Throw);
  event += IntDelegate(&b, &Listener::OnValue);
  EXPECT_THROW_KIND_MSG(event(1), InvalidOperationException, "stop here");
  EXPECT_EQ(log, std::vector<std::string>{"a:1"});
  EXPECT_EQ(event.Count(), 3u);  // nothing was unsubscribed by the failure
}

TEST_F(EventTest, CopiesShareTheListAtTheTimeOfCopying) {
  event += IntDelegate(&a, &Listener::OnValue);
  Event<int> copy = event;
  copy += IntDelegate(&b, &Listener::OnValue);
  event -= IntDelegate(&a, &Listener::OnValue);
  copy(1);
  event(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
  copy = event;
  EXPECT_TRUE(copy.IsEmpty());
}

TEST(MulticastDelegate, NonVoidResultIsTheLastSubscribers) {
  MulticastDelegate<int(int)> m;
  EXPECT_THROW_KIND_MSG(m(1), NullReferenceException, "Object reference not set to an instance of an object.");
  std::vector<int> seen;
  m += [&seen](int v) { seen.push_back(v); return v + 1; };
  m += Delegate<int(int)>(&FreeTriple);
  EXPECT_EQ(m(5), 15);
  EXPECT_EQ(seen, std::vector<int>{5});
}

// Subscribers come and go from several threads while the main thread raises;
// every change must land (none lost to a race) and no raise may see a torn list.
TEST(Event, ConcurrentSubscribeUnsubscribeAndRaise) {
  constexpr int kThreads = 4, kRounds = 400;
  Event<> event;
  std::atomic<int> calls{0};
  std::vector<int> keys(kThreads);
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const Delegate<void()> d(&keys[t], [&calls] { calls.fetch_add(1, std::memory_order_relaxed); });
      for (int i = 0; i < kRounds; ++i) {
        event += d;
        event += d;
        EXPECT_TRUE(event.Remove(d));
      }
    });
  }
  std::thread raiser([&] {
    while (!done.load()) event();
  });
  for (auto& th : threads) th.join();
  done = true;
  raiser.join();
  EXPECT_EQ(event.Count(), static_cast<std::size_t>(kThreads * kRounds));
  for (int t = 0; t < kThreads; ++t)
    EXPECT_TRUE(event.Contains(Delegate<void()>(&keys[t], [] {})));
  calls = 0;
  event();
  EXPECT_EQ(calls.load(), kThreads * kRounds);
}

}  // namespace
}  // namespace tv::platform
