// One pass of an update collection: changes during the walk, nested walks,
// callback identity and callbacks that throw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/execution/update_collection.hpp"
#include "framework/tests/frame_loop_fixture.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A callback target that records its calls by name.
struct Probe {
  std::string name;
  std::vector<std::string>* calls = nullptr;
  std::function<UpdateState()> body;

  UpdateState Run() {
    calls->push_back(name);
    return body ? body() : UpdateState::Updating;
  }
  UpdateState Other() { return UpdateState::Updating; }
  UpdateDelegate Callback() { return UpdateDelegate(this, &Probe::Run); }
};

class UpdateCollectionTest : public testing::FrameLoopTest {
 protected:
  Probe& MakeProbe(std::string name) {
    probes_.push_back(Probe{std::move(name), &calls_, {}});
    return probes_.back();
  }
  Probe& Register(std::string name) {
    Probe& probe = MakeProbe(std::move(name));
    collection_->AddDelegate(probe.Callback());
    return probe;
  }
  std::vector<std::string> Pass() {
    calls_.clear();
    collection_->Update();
    return calls_;
  }

  std::shared_ptr<UpdateCollection> collection_ = FrameworkDataObject::CreateOwned<UpdateCollection>();
  std::deque<Probe> probes_;
  std::vector<std::string> calls_;
};

TEST_F(UpdateCollectionTest, CallsInInsertionOrderAndDropsFinishedAfterThePass) {
  Register("a");
  Probe& b = Register("b");
  Register("c");
  b.body = [] { return UpdateState::Finished; };

  EXPECT_THAT(Pass(), ElementsAre("a", "b", "c"));
  EXPECT_EQ(collection_->Count(), 2);
  EXPECT_THAT(Pass(), ElementsAre("a", "c"));

  // Registered again, it walks last.
  collection_->AddDelegate(b.Callback());
  EXPECT_THAT(Pass(), ElementsAre("a", "c", "b"));
}

TEST_F(UpdateCollectionTest, ChangesDuringAPassTakeEffectAfterIt) {
  Probe& a = Register("a");
  Register("b");
  Register("c");
  Probe& added = MakeProbe("added");
  a.body = [&] {
    collection_->AddDelegate(added.Callback());
    collection_->RemoveDelegate(probes_[2].Callback());  // "c", not reached yet
    return UpdateState::Updating;
  };

  EXPECT_THAT(Pass(), ElementsAre("a", "b"));
  EXPECT_EQ(collection_->Count(), 3);
  a.body = nullptr;
  EXPECT_THAT(Pass(), ElementsAre("a", "b", "added"));
}

TEST_F(UpdateCollectionTest, RemovedAndAddedBackBeforeItsTurnStillRunsOnce) {
  Probe& a = Register("a");
  Probe& b = Register("b");
  a.body = [&] {
    collection_->RemoveDelegate(b.Callback());
    collection_->AddDelegate(b.Callback());
    return UpdateState::Updating;
  };
  EXPECT_THAT(Pass(), ElementsAre("a", "b"));
  EXPECT_EQ(collection_->Count(), 2);
}

TEST_F(UpdateCollectionTest, EqualityIsTheSameObjectAndTheSameMethod) {
  Probe& a = Register("a");
  Probe& other = MakeProbe("other");

  // Adding an equal callback again keeps one entry but counts the request.
  collection_->AddDelegate(UpdateDelegate(&a, &Probe::Run));
  EXPECT_EQ(collection_->Count(), 1);
  EXPECT_EQ(collection_->totalDelegates(), 2);

  // Another object, or another method of the same object, is another callback.
  collection_->RemoveDelegate(UpdateDelegate(&other, &Probe::Run));
  collection_->RemoveDelegate(UpdateDelegate(&a, &Probe::Other));
  EXPECT_EQ(collection_->Count(), 1);

  // A separately made delegate bound to the same pair removes it.
  collection_->RemoveDelegate(UpdateDelegate(&a, &Probe::Run));
  EXPECT_EQ(collection_->Count(), 0);
}

// A pass started inside a pass walks the logical contents (pending additions
// first); what the inner pass changes still waits for the outer release.
TEST_F(UpdateCollectionTest, NestedPassWalksTheLogicalContentsAndChangesWaitForTheOuterRelease) {
  Probe& a = Register("a");
  Probe& b = Register("b");
  Probe& late = MakeProbe("late");
  bool started = false;
  bool inner = false;
  a.body = [&] {
    if (!started) {
      started = true;
      collection_->AddDelegate(late.Callback());
      inner = true;
      collection_->Update();
      inner = false;
      EXPECT_EQ(collection_->Count(), 2);  // a and late; b left during the inner pass
    }
    return UpdateState::Updating;
  };
  b.body = [&] {
    if (inner) collection_->RemoveDelegate(b.Callback());
    return UpdateState::Updating;
  };

  // Outer: a, inner (late, a, b), then b is skipped: it left before its turn.
  EXPECT_THAT(Pass(), ElementsAre("a", "late", "a", "b"));
  EXPECT_THAT(Pass(), ElementsAre("a", "late"));
}

TEST_F(UpdateCollectionTest, StatisticsCountRequestsAndTheLargestSettledSize) {
  for (const char* name : {"a", "b", "c"}) Register(name);
  Pass();
  EXPECT_EQ(collection_->maxDelegates(), 3);
  collection_->RemoveDelegate(probes_[0].Callback());
  Pass();
  EXPECT_EQ(collection_->maxDelegates(), 3);
  EXPECT_EQ(collection_->totalDelegates(), 3);
}

TEST_F(UpdateCollectionTest, ThrowingCallbackEndsThePassButItsChangesStillApply) {
  Probe& a = Register("a");
  Probe& thrower = Register("thrower");
  Register("c");
  Probe& added = MakeProbe("added");
  a.body = [&] {
    collection_->AddDelegate(added.Callback());
    return UpdateState::Updating;
  };
  thrower.body = []() -> UpdateState { throw std::runtime_error("step failed"); };

  calls_.clear();
  EXPECT_THROW(collection_->Update(), std::runtime_error);
  EXPECT_THAT(calls_, ElementsAre("a", "thrower"));
  // The walk was released: the addition applied, the thrower stays, and the
  // statistics of an incomplete pass are not taken.
  EXPECT_EQ(collection_->Count(), 4);
  EXPECT_EQ(collection_->maxDelegates(), 0);

  a.body = nullptr;
  calls_.clear();
  EXPECT_THROW(collection_->Update(), std::runtime_error);
  EXPECT_THAT(calls_, ElementsAre("a", "thrower"));
}

// Through the host: the engine reports the exception with the host, every
// frame, and the callbacks before the thrower still run.
TEST_F(UpdateCollectionTest, HostPassThatThrowsIsReportedByTheEngineEveryFrame) {
  ExpectException("broken callback");
  AsyncExecutionHost& host = Host();
  Probe& before = MakeProbe("before");
  Probe& thrower = MakeProbe("thrower");
  Probe& after = MakeProbe("after");
  thrower.body = []() -> UpdateState { throw InvalidOperationException("broken callback"); };
  host.AddUpdateDelegate(before.Callback(), UpdateType::PerFrame);
  host.AddUpdateDelegate(thrower.Callback(), UpdateType::PerFrame);
  host.AddUpdateDelegate(after.Callback(), UpdateType::PerFrame);

  Frames(2);
  EXPECT_THAT(calls_, ElementsAre("before", "thrower", "before", "thrower"));
  EXPECT_THAT(ReportedExceptions(), ElementsAre("broken callback", "broken callback"));
  for (const auto& entry : Log().Entries()) {
    if (entry.isException) {
      EXPECT_EQ(entry.context, static_cast<const platform::LogContext*>(&host));
    }
  }
  UpdateCollection::DebugInfo info;
  ASSERT_TRUE(AsyncExecutionHost::DebugInfo(host).TryGetDebugInfoForUpdateType(UpdateType::PerFrame, info));
  EXPECT_EQ(info.MaxDelegates(), 0);
}

TEST_F(UpdateCollectionTest, HostRunsEachTypeInItsOwnPass) {
  AsyncExecutionHost& host = Host();
  Probe& perFrame = MakeProbe("per-frame");
  Probe& late = MakeProbe("late");
  Probe& fixed = MakeProbe("fixed");
  host.AddUpdateDelegate(late.Callback(), UpdateType::LateFrame);
  host.AddUpdateDelegate(perFrame.Callback(), UpdateType::PerFrame);
  host.AddUpdateDelegate(fixed.Callback(), UpdateType::FixedStep);

  Frames(2);
  EXPECT_THAT(calls_, ElementsAre("fixed", "per-frame", "late", "fixed", "per-frame", "late"));
  EXPECT_THROW_KIND_MSG(host.RemoveUpdateDelegate(perFrame.Callback(), static_cast<UpdateType>(5)),
                        KeyNotFoundException, "The given key '5' was not present in the dictionary.");
}

TEST_F(UpdateCollectionTest, AnUnchangedPassAllocatesNothingOnceWarm) {
  for (int i = 0; i < 100; ++i) Register("p" + std::to_string(i));
  calls_.reserve(1000);
  collection_->Update();  // warm: the snapshot buffer gets its capacity
  const platform::testing::AllocationScope allocations;
  collection_->Update();
  collection_->Update();
  EXPECT_EQ(allocations.count(), 0u);
}

// The collection against a plain model of its rules over a long run of
// registrations and removals, outside passes and from callbacks during them,
// with enough callbacks that the index grows and holes are squeezed out.
TEST_F(UpdateCollectionTest, FollowsAPlainModelThroughALongRunOfChanges) {
  constexpr int kProbes = 300;
  std::vector<Probe*> probe;
  for (int i = 0; i < kProbes; ++i) probe.push_back(&MakeProbe(std::to_string(i)));

  // The model: registration order, and during a pass the additions (in order)
  // and the settled callbacks that left.
  std::vector<int> settled, added;
  std::set<int> leaving;
  bool inPass = false;
  auto isSettled = [&](int i) { return std::find(settled.begin(), settled.end(), i) != settled.end(); };
  auto addedAt = [&](int i) { return std::find(added.begin(), added.end(), i); };
  auto contains = [&](int i) { return isSettled(i) ? leaving.count(i) == 0 : addedAt(i) != added.end(); };
  auto modelAdd = [&](int i) {
    if (!inPass) {
      if (!isSettled(i)) settled.push_back(i);
    } else if (isSettled(i)) {
      leaving.erase(i);
    } else if (addedAt(i) == added.end()) {
      added.push_back(i);
    }
  };
  auto modelRemove = [&](int i) {
    if (!inPass) {
      settled.erase(std::remove(settled.begin(), settled.end(), i), settled.end());
    } else if (isSettled(i)) {
      leaving.insert(i);
    } else if (auto at = addedAt(i); at != added.end()) {
      added.erase(at);
    }
  };

  enum class Act { Nothing, Add, Remove, Finish };
  struct Script {
    Act act = Act::Nothing;
    int target = 0;
  };
  std::vector<Script> script(kProbes);
  for (int i = 0; i < kProbes; ++i) {
    probe[i]->body = [&, i] {
      const Script& step = script[i];
      if (step.act == Act::Add) collection_->AddDelegate(probe[step.target]->Callback());
      if (step.act == Act::Remove) collection_->RemoveDelegate(probe[step.target]->Callback());
      return step.act == Act::Finish ? UpdateState::Finished : UpdateState::Updating;
    };
  }

  std::mt19937 random(20240611u);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 1500; ++step) {
    const int choice = pick(10);
    if (choice < 4) {
      const int i = pick(kProbes);
      collection_->AddDelegate(probe[i]->Callback());
      modelAdd(i);
    } else if (choice < 7) {
      const int i = pick(kProbes);
      collection_->RemoveDelegate(probe[i]->Callback());
      modelRemove(i);
    } else {
      for (Script& each : script) {
        const int roll = pick(20);
        each = roll == 0   ? Script{Act::Add, pick(kProbes)}
               : roll == 1 ? Script{Act::Remove, pick(kProbes)}
               : roll == 2 ? Script{Act::Finish, 0}
                           : Script{};
      }
      std::vector<std::string> expected;
      inPass = true;
      for (int i : std::vector<int>(settled)) {
        if (!contains(i)) continue;
        expected.push_back(std::to_string(i));
        const Script& each = script[i];
        if (each.act == Act::Add) modelAdd(each.target);
        if (each.act == Act::Remove) modelRemove(each.target);
        if (each.act == Act::Finish) modelRemove(i);
      }
      inPass = false;
      settled.erase(std::remove_if(settled.begin(), settled.end(), [&](int i) { return leaving.count(i) != 0; }),
                    settled.end());
      settled.insert(settled.end(), added.begin(), added.end());
      added.clear();
      leaving.clear();
      ASSERT_EQ(Pass(), expected) << "pass at step " << step;
    }
    ASSERT_EQ(collection_->Count(), static_cast<int>(settled.size())) << "step " << step;
    if (step % 100 == 0) {
      UpdateCollection::DelegateView view = UpdateCollection::DebugInfo(*collection_).Delegates();
      for (int i = 0; i < kProbes; ++i) ASSERT_EQ(view.Contains(probe[i]->Callback()), isSettled(i)) << i;
    }
  }
  for (Script& each : script) each = Script{};
  std::vector<std::string> order;
  for (int i : settled) order.push_back(std::to_string(i));
  EXPECT_EQ(Pass(), order);
}

}  // namespace
}  // namespace tv::framework
