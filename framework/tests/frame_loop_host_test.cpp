// The framework root object, the host under it, and what the host refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/coroutine_executor.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "framework/root/tarvolin_root.hpp"
#include "framework/tests/frame_loop_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using HostTest = testing::FrameLoopTest;

// Drives the framework's root object and the execution host beneath it through a stepped engine.
// The root and host come into being when something first asks for them, here a collection, Host()
// or HierarchyHelper; work given to a collection then runs on the host as Frames advances the
// engine. The remaining tests cover the limits: a second root is refused, the engine's own routine
// calls throw, and destroying the host or root ends what depended on it.
TEST_F(HostTest, RootAndHostAreMadeOnFirstNeedAndKeptAcrossSceneLoads) {
  platform::Scene& level = engine().CreateScene("Level");
  engine().SetActiveScene(level);
  // Instance() only reports the root and does not make one, so this check has to come before
  // anything asks for the host.
  EXPECT_EQ(TarvolinRoot::Instance(), nullptr);

  AsyncExecutorCollection collection;  // asks for the host
  TarvolinRoot* root = TarvolinRoot::Instance();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(&HierarchyHelper::tarvolinRoot(), root);
  platform::SceneObject& rootObject = root->sceneObject();
  EXPECT_EQ(rootObject.name(), "Tarvolin");
  EXPECT_TRUE(rootObject.IsKeptAcrossLoads());

  AsyncExecutionHost* host = collection.executionHandler();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->sceneObject().name(), "AsyncExecutionHost");
  EXPECT_EQ(host->sceneObject().parent(), &rootObject);
  EXPECT_EQ(&HierarchyHelper::GetChildOfTarvolinRoot<AsyncExecutionHost>(), host);
  // A count of one shows that the lookup above found the existing host instead of adding a second.
  EXPECT_EQ(rootObject.childCount(), 1u);

  int runs = 0;
  // The work is queued only after the scene that was active at the root's creation has closed, so
  // runs reaching 1 proves the surviving host still executes passes.
  engine().CloseScene(level);
  collection.DeferExecution([&] { ++runs; }, UpdateType::PerFrame);
  Frames(1);
  EXPECT_EQ(TarvolinRoot::Instance(), root);
  EXPECT_EQ(runs, 1);
}

TEST_F(HostTest, OnlyOneRootCanExist) {
  // The refusal is reported through the engine and not thrown out of Add, which still returns the
  // refused component for the test to destroy.
  ExpectException("You can only ever instantiate one TarvolinRoot.");
  TarvolinRoot& first = HierarchyHelper::tarvolinRoot();
  TarvolinRoot* second = &Add<TarvolinRoot>("Another root");
  EXPECT_THAT(ReportedExceptions(), ElementsAre("You can only ever instantiate one TarvolinRoot."));
  EXPECT_EQ(TarvolinRoot::Instance(), &first);

  // Destroying the refused one leaves the first in place.
  platform::DestroyNow(second);
  EXPECT_EQ(TarvolinRoot::Instance(), &first);
  EXPECT_EQ(&HierarchyHelper::tarvolinRoot(), &first);
}

TEST_F(HostTest, RootListensToUnhandledExceptionsWhilePlaying) {
  // Must be read before the root exists, because making the root replaces the process-wide
  // terminate handler; the last check compares against this value.
  const std::terminate_handler before = std::get_terminate();
  TarvolinRoot& root = HierarchyHelper::tarvolinRoot();
  ASSERT_NE(root.exceptionHandler(), nullptr);
  EXPECT_TRUE(root.exceptionHandler()->IsSubscribed());
  EXPECT_NE(std::get_terminate(), before);

  platform::DestroyNow(&root.sceneObject());
  EXPECT_EQ(TarvolinRoot::Instance(), nullptr);
  EXPECT_EQ(std::get_terminate(), before);
}

TEST_F(HostTest, RootMadeWhileNotPlayingHasNoExceptionHandler) {
  // Playing has to be off before the first tarvolinRoot() call, since that call creates the root.
  engine().Device().Application().SetPlaying(false);
  EXPECT_EQ(HierarchyHelper::tarvolinRoot().exceptionHandler(), nullptr);
}

TEST_F(HostTest, EngineWaysOfStartingAndStoppingRoutinesAreRefused) {
  AsyncExecutionHost& host = Host();
  platform::RoutineHandle handle;
  const std::vector<std::function<void()>> refused = {
      [&] { host.StartRoutine(platform::StepRoutine()); },
      [&] { host.StartRoutine("Run"); },
      [&] { host.StartRoutine("Run", platform::Boxed()); },
      [&] { host.StopRoutine("Run"); },
      [&] { host.StopRoutine(handle); },
      [&] { host.StopAllRoutines(); },
  };
  for (const auto& call : refused) {
    EXPECT_THROW_KIND_MSG(call(), NotSupportedException, "Method is not supported in the Tarvolin engine.");
  }
  // Through the engine's own type as well.
  platform::Behaviour& asBehaviour = host;
  // The call dispatches to the host's override, so a base reference meets the same refusal.
  EXPECT_THROW_KIND_MSG(asBehaviour.StopAllRoutines(), NotSupportedException,
                        "Method is not supported in the Tarvolin engine.");
}

TEST_F(HostTest, DebugInfoReportsCollectionsAndRoutines) {
  AsyncExecutionHost& host = Host();
  AsyncExecutionHost::DebugInfo debug(host);
  UpdateCollection::DebugInfo info;
  EXPECT_FALSE(debug.TryGetDebugInfoForUpdateType(UpdateType::LateFrame, info));

  AsyncExecutorCollection collection;
  collection.DeferExecution([] {}, UpdateType::LateFrame);
  collection.DeferExecution([] {}, UpdateType::LateFrame);
  // The routine never finishes, so it is still listed below. Its lambda captures nothing: the
  // closure dies at the end of this statement while the coroutine lives on, and captures would
  // dangle.
  auto routine = CoroutineExecutor::Create([]() -> platform::StepRoutine {
    for (;;) co_yield nullptr;
  }());
  collection.StartExecutor(routine);

  ASSERT_TRUE(debug.TryGetDebugInfoForUpdateType(UpdateType::LateFrame, info));
  EXPECT_EQ(info.Delegates().Count(), 2);
  EXPECT_EQ(info.TotalDelegates(), 2);
  auto keys = debug.CoroutineExecutors();
  EXPECT_THAT(keys.possibleElements(), ElementsAre(routine));
  EXPECT_EQ(debug.TotalSpawnedCoroutines(), 1);

  Frames(1);
  // info is not fetched again, yet its count falls from 2 to 0, so it reads the live collection
  // and not a snapshot.
  EXPECT_EQ(info.Delegates().Count(), 0);
  EXPECT_EQ(info.MaxDelegates(), 0);  // both finished during the only pass
}

// The host goes with the engine's quit; executors still running then end
// without it.
TEST_F(HostTest, ExecutorsOutliveTheirHostSafely) {
  AsyncExecutorCollection collection;
  // Holding the shared pointer lets the test query the executor after the collection has been
  // reset.
  std::shared_ptr<IAsyncExecutor> deferred = collection.DeferExecution([] {}, UpdateType::PerFrame);
  auto routine = CoroutineExecutor::Create([]() -> platform::StepRoutine {
    for (;;) co_yield nullptr;
  }());
  collection.StartExecutor(routine);
  // No frame has run yet, so both executors are still pending when their host disappears.
  platform::DestroyNow(&Host().sceneObject());
  Frames(1);

  EXPECT_EQ(collection.executionHandler(), nullptr);
  // Reset has to end both executors although there is no host left to withdraw them from.
  collection.Reset();
  EXPECT_FALSE(deferred->IsExecuting());
  EXPECT_FALSE(routine->IsExecuting());
  EXPECT_THAT(ReportedExceptions(), IsEmpty());
}

}  // namespace
}  // namespace tv::framework
