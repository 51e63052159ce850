// The operation value's forwarding rules, the two error kinds' report of an
// unhandled failure, and the cancel/dispose helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/objects/disposable_helper.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/execution/standard_errors.hpp"
#include "framework/execution/handle_helper.hpp"
#include "framework/tests/logging_fixture.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records every report it receives, with its argument.
class Recorder : public IAsynchronousOperation<>, public IAsynchronousOperation<std::string> {
 public:
  void OnComplete() override { log.push_back("complete"); }
  void OnComplete(const std::string& data) override { log.push_back("complete " + data); }
  void OnFailed(const std::shared_ptr<IError>& error) override {
    // Compares pointers, not contents, so a forwarder that wrapped or copied the error would show
    // up as "other error". The expected pointer has to be in lastError before the report is made.
    log.push_back(error == lastError ? "failed (same error)" : "failed (other error)");
  }
  void OnException(std::exception_ptr exception) override {
    // Two exception_ptr values are equal only when they refer to the same exception object, so an
    // equal message is not enough.
    log.push_back(exception == lastException ? "exception (same)" : "exception (other)");
  }
  void OnCancel() override { log.push_back("cancel"); }

  std::vector<std::string> log;
  std::shared_ptr<IError> lastError;
  std::exception_ptr lastException;
};

// Stands in for an error whose Log would write a line. The count shows whether an operation fell
// back to logging or left the failure to a handler.
class CountingError : public IError {
 public:
  void Log() override { ++logged; }
  int logged = 0;
};

// Each call makes a separate exception object, so a test that checks identity must keep one result
// instead of calling this twice.
std::exception_ptr Boom() { return std::make_exception_ptr(InvalidOperationException("boom")); }

// Every report once, with arguments the recorder recognises.
template <class Operation>
void ReportAll(Operation& operation, Recorder& recorder) {
  // Both expected values are stored before anything is reported, because the recorder compares at
  // the moment a report arrives.
  recorder.lastError = std::make_shared<CountingError>();
  recorder.lastException = Boom();
  operation.OnFailed(recorder.lastError);
  operation.OnException(recorder.lastException);
  operation.OnCancel();
}

TEST(DefaultAsynchronousOperationTest, CompletionAloneLogsAFailureAndIgnoresTheRest) {
  int completed = 0;
  // Only completion has a callback. With nothing in failedAction, OnFailed falls back to the
  // error's own Log, which is why the count becomes 1.
  DefaultAsynchronousOperation<> operation([&] { ++completed; });
  auto error = std::make_shared<CountingError>();
  operation.OnComplete();
  operation.OnFailed(error);
  operation.OnException(Boom());  // dropped
  operation.OnCancel();           // ignored
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(error->logged, 1);

  // A handled failure is not logged.
  operation.failedAction += [](const std::shared_ptr<IError>&) {};
  // The same error is reported again, now with a handler in place. The count stays at 1, where a
  // second fallback would have made it 2.
  operation.OnFailed(error);
  EXPECT_EQ(error->logged, 1);
}

TEST(DefaultAsynchronousOperationTest, AnEmptyOperationIgnoresEverythingButFailure) {
  DefaultAsynchronousOperation<int> operation;
  auto error = std::make_shared<CountingError>();
  operation.OnComplete(3);
  operation.OnCancel();
  operation.OnException(Boom());
  operation.OnFailed(nullptr);  // nothing to log
  operation.OnFailed(error);
  EXPECT_EQ(error->logged, 1);
}

TEST(DefaultAsynchronousOperationTest, ForwardingReachesTheSameReportWithTheSameArgument) {
  auto plainTarget = std::make_shared<Recorder>();
  // Recorder implements both the plain and the string interface, so the cast states which one is
  // the forwarding target.
  DefaultAsynchronousOperation<> plain{std::shared_ptr<IAsynchronousOperation<>>(plainTarget)};
  plain.OnComplete();
  ReportAll(plain, *plainTarget);
  EXPECT_THAT(plainTarget->log, ElementsAre("complete", "failed (same error)", "exception (same)", "cancel"));

  auto dataTarget = std::make_shared<Recorder>();
  DefaultAsynchronousOperation<std::string> withData{std::shared_ptr<IAsynchronousOperation<std::string>>(dataTarget)};
  withData.OnComplete("result");
  ReportAll(withData, *dataTarget);
  EXPECT_THAT(dataTarget->log, ElementsAre("complete result", "failed (same error)", "exception (same)", "cancel"));
  // A forwarded failure counts as handled: the target received it, so the error itself was not
  // asked to log.
  EXPECT_EQ(std::static_pointer_cast<CountingError>(dataTarget->lastError)->logged, 0);

  // A null target is refused when the operation is built, not later when the first report arrives.
  EXPECT_THROW_KIND_MSG(DefaultAsynchronousOperation<>{std::shared_ptr<IAsynchronousOperation<>>()},
                        ArgumentNullException, "Value cannot be null. (Parameter 'other')");
}

TEST(DefaultAsynchronousOperationTest, CompletionWithAFailureTargetSplitsTheReports) {
  auto target = std::make_shared<Recorder>();
  std::vector<std::string> completions;
  // The callback takes completion and the target takes the other three reports. The target's log
  // therefore holds no "complete done", although Recorder would have written one.
  DefaultAsynchronousOperation<std::string> operation(
      [&](const std::string& data) { completions.push_back(data); }, target);
  operation.OnComplete("done");
  ReportAll(operation, *target);
  EXPECT_THAT(completions, ElementsAre("done"));
  EXPECT_THAT(target->log, ElementsAre("failed (same error)", "exception (same)", "cancel"));
}

TEST(DefaultAsynchronousOperationTest, CallbacksRunInSubscriptionOrderAndCanBeRemoved) {
  std::vector<std::string> calls;
  DefaultAsynchronousOperation<int> operation([&](int value) { calls.push_back("first " + std::to_string(value)); });
  // Kept in a named delegate because the same value must be given to += and later to -=. Closures
  // have no equality of their own, so a second, identical lambda could not name the one to remove.
  const platform::Delegate<void(const int&)> second(&calls, [&](int value) {
    calls.push_back("second " + std::to_string(value));
  });
  operation.completionAction += second;
  operation.OnComplete(1);
  operation.completionAction -= second;
  operation.OnComplete(2);
  // Value 1 reaches both callbacks in the order they were added. Value 2 comes after the removal
  // and reaches only the first.
  EXPECT_THAT(calls, ElementsAre("first 1", "second 1", "first 2"));
}

TEST(DefaultAsynchronousOperationTest, ACopyIsASnapshotOfTheCallbacks) {
  std::vector<std::string> calls;
  DefaultAsynchronousOperation<> original([&] { calls.push_back("shared"); });
  DefaultAsynchronousOperation<> copy = original;
  // From here the two operations differ: this callback belongs to the copy alone, and the cancel
  // callback on the next line to the original alone.
  copy.completionAction += [&] { calls.push_back("copy only"); };
  original.cancelAction += [&] { calls.push_back("original cancel"); };

  original.OnComplete();
  copy.OnComplete();
  copy.OnCancel();
  original.OnCancel();
  // The original's completion gives the first "shared". The copy's gives the second "shared" and
  // "copy only". The copy's cancel adds nothing, because that callback was added to the original
  // after the copy was made.
  EXPECT_THAT(calls, ElementsAre("shared", "shared", "copy only", "original cancel"));

  // Assignment snapshots too.
  calls.clear();
  original = copy;
  // Clearing the source after the assignment shows that the two share no list: the original still
  // runs both callbacks.
  copy.completionAction.Clear();
  original.OnComplete();
  EXPECT_THAT(calls, ElementsAre("shared", "copy only"));
}

// Neither OnException nor OnComplete swallows what a callback throws. Even a callback that handles
// an exception may throw another one, and the caller of the report gets that second one.
TEST(DefaultAsynchronousOperationTest, WhatACallbackThrowsReachesTheReporter) {
  DefaultAsynchronousOperation<> operation;
  operation.exceptionAction += [](std::exception_ptr) { throw ArgumentException("rethrown differently"); };
  operation.completionAction += [] { throw NotSupportedException("no"); };
  EXPECT_THROW_KIND_MSG(operation.OnException(Boom()), ArgumentException, "rethrown differently");
  EXPECT_THROW_KIND_MSG(operation.OnComplete(), NotSupportedException, "no");
}

TEST(DefaultAsynchronousOperationTest, ConcurrentSubscriptionsAreNotLost) {
  DefaultAsynchronousOperation<> operation;
  int calls = 0;  // only the main thread reports
  auto subscribe = [&] {
    for (int i = 0; i < 500; ++i) operation.completionAction += [&calls] { ++calls; };
  };
  // Two threads add 500 callbacks each to the same delegate without a lock of their own. An update
  // that overwrote the other thread's would leave the count below 1000.
  std::thread other(subscribe);
  subscribe();
  // The join has to come before OnComplete. It ensures that all subscriptions are in, and it lets
  // the callbacks use a plain int.
  other.join();
  operation.OnComplete();
  EXPECT_EQ(calls, 1000);
}

using ErrorLogTest = LoggingTest;

TEST_F(ErrorLogTest, AnUnhandledFailureWritesOneErrorLineUnderTheErrorsCategory) {
  ExpectError("Tarvolin.FileManager: Cannot read save.json");
  ExpectError("Tarvolin.Tests.RoadTile: tile missing");
  ExpectError("Tarvolin.AsynchronousOperation: InvalidOperationException: boom");
  struct Case {
    std::shared_ptr<IError> error;
    std::string line;
  };
  // Passed as the log source instead of a category string. The expected line shows that the
  // category is then derived from the object's type.
  const RoadTile tile;
  const std::vector<Case> cases = {
      {std::make_shared<LogError>("Tarvolin.FileManager", "Cannot read save.json"),
       "Tarvolin.FileManager: Cannot read save.json"},
      {std::make_shared<LogError>(tile, "tile missing"), "Tarvolin.Tests.RoadTile: tile missing"},
      {std::make_shared<ExceptionError>(Boom()), "Tarvolin.AsynchronousOperation: InvalidOperationException: boom"},
  };
  for (const Case& c : cases) {
    // Clearing before each case lets the checks expect exactly one entry and read it at index 0.
    Log().Clear();
    // Has a completion callback but no failure handler, so OnFailed leads to the error's own Log.
    DefaultAsynchronousOperation<> operation([] {});
    operation.OnFailed(c.error);
    const auto entries = Log().Entries();
    // An assertion that stops the test, because the lines below read entries[0], which does not
    // exist in an empty list.
    ASSERT_EQ(entries.size(), 1u) << c.line;
    EXPECT_EQ(entries[0].type, platform::LogType::Error);
    EXPECT_EQ(entries[0].text, c.line);
  }
  // The exception error's category is a known one.
  EXPECT_TRUE(DebugLogging::Categories().contains("Tarvolin.AsynchronousOperation"));
}

class FakeHandle {
 public:
  bool Cancel() {
    // Counted before the throw, so a failed attempt is counted too.
    ++cancels;
    if (throws) throw InvalidOperationException("already finished");
    return true;
  }
  int cancels = 0;
  bool throws = false;
};

class FakeDisposable {
 public:
  explicit FakeDisposable(int& disposals) : disposals_(disposals) {}
  void Dispose() { ++disposals_; }

 private:
  // Refers to a counter owned by the test, so the number can still be read after the helper has
  // released the object. The counter must outlive the object.
  int& disposals_;
};

TEST(HandleHelperTest, CancelAndMakeDefaultCancelsOnceAndClears) {
  std::shared_ptr<FakeHandle> empty;
  HandleHelper::CancelAndMakeDefault(empty);
  HandleHelper::Cancel(empty);
  EXPECT_EQ(empty, nullptr);

  auto handle = std::make_shared<FakeHandle>();
  // A second reference to the same handle. When the helper clears held, handle keeps the object
  // alive and its count readable.
  auto held = handle;
  HandleHelper::Cancel(held);
  EXPECT_EQ(handle->cancels, 1);
  EXPECT_NE(held, nullptr);
  // Cancel alone left the reference set, so this cancels the same handle again and the count goes
  // from 1 to 2. The repeat below finds a null reference and leaves it at 2.
  HandleHelper::CancelAndMakeDefault(held);
  EXPECT_EQ(handle->cancels, 2);
  EXPECT_EQ(held, nullptr);
  HandleHelper::CancelAndMakeDefault(held);
  EXPECT_EQ(handle->cancels, 2);

  // A failing cancel passes on and leaves the reference set.
  handle->throws = true;
  held = handle;
  // The reference is cleared only after Cancel has returned. When Cancel throws, the caller still
  // holds the handle.
  EXPECT_THROW_KIND_MSG(HandleHelper::CancelAndMakeDefault(held), InvalidOperationException, "already finished");
  EXPECT_EQ(held, handle);
}

TEST(DisposableHelperTest, DisposeAndMakeDefaultDisposesOnceAndClears) {
  int disposals = 0;
  auto held = std::make_shared<FakeDisposable>(disposals);
  DisposableHelper::DisposeAndMakeDefault(held);
  // The first call already cleared held, so this one has nothing to dispose and the count stays at
  // 1.
  DisposableHelper::DisposeAndMakeDefault(held);
  EXPECT_EQ(disposals, 1);
  EXPECT_EQ(held, nullptr);

  // The helper takes a unique_ptr as well. Clearing it destroys the object, and the count goes
  // from 1 to 2.
  auto owned = std::make_unique<FakeDisposable>(disposals);
  DisposableHelper::DisposeAndMakeDefault(owned);
  EXPECT_EQ(disposals, 2);
  EXPECT_EQ(owned, nullptr);
}

}  // namespace
}  // namespace tv::framework::testing
