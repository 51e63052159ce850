/*
 * Checks the category filter that DebugLogging puts in front of the engine's log handler. A
 * message goes from Logger to the filter, which takes the category from the first of several
 * arguments, looks up that category's flags for the message's type, and either drops the call or
 * hands it to the handler behind it. Categories are gathered through reflection when the filter is
 * installed, and the first DebugLogging operation installs it. The flags per category are shared
 * state that the tests change and then observe through the captured log.
 */
#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/logging/debug_logging.hpp"
#include "framework/tests/logging_fixture.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using platform::Logger;
using platform::TypeOf;
using ::testing::ElementsAre;
using Flags = DebugLogging::LogTypeFlags;

// The order is that of the columns in the filter table below, which is indexed by position in this
// array. Reordering it would shift the expectations of every row.
constexpr std::array kTypes{LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception};

class DebugLoggingTest : public LoggingTest {};

TEST_F(DebugLoggingTest, CategoriesComeFromMarkedFieldsAndLogSourceClasses) {
  // As the first DebugLogging call of the test, this gathers twice: once to install the filter and
  // once for its own result.
  const DebugLogging::CategorySet categories = DebugLogging::Categories();
  // The framework's own log sources (its behaviours, data objects and managers) are among them;
  // later libraries add their own.
  EXPECT_THAT(categories, ::testing::IsSupersetOf({
                              "<Uncategorised>", "Tarvolin.DebugLogging", "Tarvolin.Tests.ScoreKeeper",
                              "Tarvolin.AsynchronousOperation", "Tarvolin.Tests.RoadTile", "Tarvolin.Tests.CrossroadTile",
                              "Tarvolin.FrameworkBehaviour", "Tarvolin.FrameworkDataObject", "Tarvolin.TarvolinRoot",
                              "Tarvolin.UpdateCollection", "Tarvolin.UpdateExecutor", "Tarvolin.CoroutineExecutor",
                              "Tarvolin.BaseManager", "Tarvolin.Manager", "Tarvolin.NotificationManager",
                              "Tarvolin.BaseNotificationObject", "Tarvolin.ExecutionManager",
                              "Tarvolin.DebugLoggingConfigurationManager", "Tarvolin.SaveGameManager",
                              "Tarvolin.ApplicationConfiguration"}));
  // The constant must stay equal to the reflected name of the class, or the module's own messages
  // would be logged under a category that the filter doesn't know.
  EXPECT_EQ(DebugLogging::internalCategory, TypeOf<DebugLogging>().FullName());

  // Reported under the module's own category while gathering (before the filter
  // is in place, and again on this second gathering).
  std::vector<std::string> errors;
  for (const auto& e : Log().Entries())
    if (e.type == LogType::Error) errors.push_back(e.text);
  // Two reserved names are refused in each gathering, so two gatherings give four errors, in the
  // same order both times.
  EXPECT_THAT(errors, ElementsAre("Tarvolin.DebugLogging: Cannot use <Uncategorised> as a category name",
                                  "Tarvolin.DebugLogging: Cannot use Tarvolin.DebugLogging as a category name",
                                  "Tarvolin.DebugLogging: Cannot use <Uncategorised> as a category name",
                                  "Tarvolin.DebugLogging: Cannot use Tarvolin.DebugLogging as a category name"));
}

// The new filter wraps whatever handler was current, here the test's capture, and a second
// registration returns the same object instead of wrapping the filter in itself.
TEST_F(DebugLoggingTest, InstallationOrderShowsInTheLog) {
  const auto handler = DebugLogging::RegisterHandler();
  EXPECT_EQ(Logger::Get().GetHandler(), handler);
  EXPECT_EQ(handler->defaultHandler().get(), &Log());
  EXPECT_EQ(DebugLogging::RegisterHandler(), handler);  // once installed, kept

  // Logged while the module's category still passed everything...
  const auto entries = Log().Entries();
  // Taking back() of an empty vector is undefined, so the test stops here if nothing was captured.
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().type, LogType::Log);
  EXPECT_EQ(entries.back().format, "{0}: {1}");
  EXPECT_THAT(entries.back().args, ElementsAre("Tarvolin.DebugLogging", "Registered handler"));
  // ...which stops plain messages once installed.
  EXPECT_FALSE(PlainLogPasses("Tarvolin.DebugLogging"));

  // Known categories start with everything but plain messages, while the fallback entry starts
  // with all five types. An unknown category therefore passes more than a known one does.
  Flags expected(true);
  expected.log = false;
  for (const char* c : {"Tarvolin.DebugLogging", kKnown, "Tarvolin.Tests.RoadTile", "Tarvolin.AsynchronousOperation"})
    EXPECT_EQ(handler->Entry(c), expected) << c;
  EXPECT_EQ(handler->Entry("<Uncategorised>"), Flags(true));
}

// Before any DebugLogging call every message reaches the engine's handler; the
// first call of any operation puts the filter in front of it.
TEST_F(DebugLoggingTest, EveryOperationInstallsTheFilterFirst) {
  const RoadTile tile;
  const std::vector<std::pair<const char*, std::function<void()>>> operations{
      {"RegisterHandler", [] { DebugLogging::RegisterHandler(); }},
      {"EmbedHandler", [] { DebugLogging::EmbedHandler(std::make_shared<platform::LogCapture>()); }},
      {"Categories", [] { DebugLogging::Categories(); }},
      {"GetLogCategory(type)", [] { DebugLogging::GetLogCategory(TypeOf<ScoreKeeper>()); }},
      {"GetLogCategory(object)", [&] { DebugLogging::GetLogCategory(tile); }},
      {"EnableCategory", [] { DebugLogging::EnableCategory(kUnknown, LogType::Log, true); }},
      {"EnableCategorySet", [] { DebugLogging::EnableCategorySet({kUnknown}, Flags(true), true); }},
  };
  for (const auto& [name, operation] : operations) {
    // A new capture for each operation, so that the filter installed by the operation before
    // doesn't count. The probe that follows proves that plain messages of a known category get
    // through again.
    platform::ScopedLogCapture fresh;
    EXPECT_TRUE(PlainLogPasses(*fresh, kKnown)) << name;  // no filter yet
    operation();
    // The cast tells the filter from a plain handler: it gives null when the current handler is of
    // another class.
    EXPECT_NE(std::dynamic_pointer_cast<DebugLogging::Handler>(Logger::Get().GetHandler()), nullptr) << name;
    EXPECT_FALSE(PlainLogPasses(*fresh, kKnown)) << name;
  }
}

// Rows: how the category is given; columns: Error, Assert, Warning, Log, Exception.
TEST_F(DebugLoggingTest, FilterTableAfterInstallation) {
  // Every row is logged at every level; the ones that pass are the table's subject.
  for (const char* text : {": m", "m: {1}", "Tarvolin.Tests.ScoreKeeper: 3"}) {
    // These texts cover the messages of all the rows. Tagged rows end in ": m"; a lone argument
    // leaves its second placeholder unfilled and gives "m: {1}"; with three arguments the format
    // ignores the last and gives "Tarvolin.Tests.ScoreKeeper: 3".
    ExpectError(text);
    ExpectException(text);
  }
  DebugLogging::RegisterHandler();
  struct Row {
    const char* name;
    std::vector<std::string> args;  // one argument: no tag
    std::array<bool, 5> passes;
  };
  // Rows fall into two groups. Known categories block plain messages, and whatever resolves to
  // "<Uncategorised>" passes all five types. An interface is not a category by itself, so its name
  // counts as unknown. The last row has three arguments and is still judged by the first, which is
  // a known category.
  const std::vector<Row> rows{
      {"declared in a field", {kKnown, "m"}, {true, true, true, false, true}},
      {"fixed word", {"Tarvolin.AsynchronousOperation", "m"}, {true, true, true, false, true}},
      {"IDebugLogType class", {"Tarvolin.Tests.RoadTile", "m"}, {true, true, true, false, true}},
      {"its subclass", {"Tarvolin.Tests.CrossroadTile", "m"}, {true, true, true, false, true}},
      {"the module itself", {"Tarvolin.DebugLogging", "m"}, {true, true, true, false, true}},
      {"interface only", {"Tarvolin.Tests.ILogService", "m"}, {true, true, true, true, true}},
      {"unknown tag", {kUnknown, "m"}, {true, true, true, true, true}},
      {"<Uncategorised> as tag", {"<Uncategorised>", "m"}, {true, true, true, true, true}},
      {"no tag", {"m"}, {true, true, true, true, true}},
      {"two arguments, no tag", {kKnown, "3", "extra"}, {true, true, true, false, true}},
  };
  for (const Row& row : rows) {
    for (std::size_t t = 0; t < kTypes.size(); ++t) {
      // Cleared before each call, so the count is 1 or 0 and belongs to this row and type alone.
      Log().Clear();
      Logger::Get().LogFormat(kTypes[t], nullptr, "{0}: {1}", row.args);
      EXPECT_EQ(Log().Count(), row.passes[t] ? 1u : 0u) << row.name << ", type " << static_cast<int>(kTypes[t]);
    }
  }
  Log().Clear();
  // A lone argument uses the "<Uncategorised>" entry, which has all its flags set, so the message
  // is stopped by its type and not by its category.
  Logger::Get().LogFormat(static_cast<LogType>(7), nullptr, "{0}", std::array<std::string, 1>{"m"});
  EXPECT_EQ(Log().Count(), 0u) << "a type outside the five passes nothing";
}

// The filter hands on the format and arguments separately instead of the finished text, so a
// handler behind it can still tell the category from the message. The context arrives as the same
// pointer, which means the object must outlive the captured entries.
TEST_F(DebugLoggingTest, PassingCallsAreHandedOnUnchanged) {
  DebugLogging::RegisterHandler();
  struct Context : platform::LogContext {
    std::string ToString() const override { return "Burden"; }
  } context;
  Log().Clear();
  Logger::Get().Log(LogType::Warning, kKnown, "rope is slack", &context);
  Logger::Get().Log(LogType::Log, "tap faster");
  const auto entries = Log().Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].type, LogType::Warning);
  EXPECT_EQ(entries[0].format, "{0}: {1}");
  EXPECT_THAT(entries[0].args, ElementsAre(kKnown, "rope is slack"));
  EXPECT_EQ(entries[0].text, "Tarvolin.Tests.ScoreKeeper: rope is slack");
  EXPECT_EQ(entries[0].context, &context);
  EXPECT_EQ(entries[1].format, "{0}");
  EXPECT_THAT(entries[1].args, ElementsAre("tap faster"));
}

// LogException gets through even with the exception flag of "<Uncategorised>" cleared. A formatted
// message of type Exception is judged like any other and is stopped here, because the flags of its
// category are all off. One entry is left of the two calls.
TEST_F(DebugLoggingTest, ExceptionsAlwaysPass) {
  ExpectException("winch jammed");
  DebugLogging::EnableCategory("<Uncategorised>", LogType::Exception, false);
  for (LogType t : kTypes) DebugLogging::EnableCategory(kKnown, t, false);
  Log().Clear();
  Logger::Get().LogException(std::runtime_error("winch jammed"));
  Logger::Get().LogFormat(LogType::Exception, nullptr, "{0}: {1}", std::array<std::string, 2>{kKnown, "as message"});
  ASSERT_EQ(Log().Count(), 1u);
  EXPECT_TRUE(Log().Entries()[0].isException);
  EXPECT_EQ(Log().Entries()[0].exceptionMessage, "winch jammed");
}

// A known category starts with four flags set. The loop clears three, so the entry must still hold
// the exception flag each time; clearing that one leaves it empty.
TEST_F(DebugLoggingTest, ClearingEveryFlagRemovesTheEntry) {
  const auto handler = DebugLogging::RegisterHandler();
  for (LogType t : {LogType::Warning, LogType::Error, LogType::Assert}) {
    DebugLogging::EnableCategory(kKnown, t, false);
    EXPECT_FALSE(handler->Entry(kKnown).Empty());
  }
  DebugLogging::EnableCategory(kKnown, LogType::Exception, false);
  EXPECT_TRUE(handler->Entry(kKnown).Empty());
  // With the entry gone, a fallback to "<Uncategorised>" would let these types through. The
  // category must stay silenced instead.
  for (LogType t : kTypes) EXPECT_FALSE(handler->CategoryEnabled(kKnown, t));
  // A known category never falls back to "<Uncategorised>".
  EXPECT_TRUE(handler->CategoryEnabled(kUnknown, LogType::Warning));

  // Enabling a type after removal starts from an empty entry, so plain messages come back without
  // the earlier flags.
  DebugLogging::EnableCategory(kKnown, LogType::Log, true);
  Flags onlyLog;
  onlyLog.log = true;
  EXPECT_EQ(handler->Entry(kKnown), onlyLog);
  EXPECT_TRUE(PlainLogPasses(kKnown));
}

// The last argument chooses between replacing the flags and adding to them. The entry goes from
// plain, to plain plus warning, to warning alone. A strict union with empty flags would leave
// warning set, yet the entry is removed.
TEST_F(DebugLoggingTest, CategorySetReplacesOrUnites) {
  const auto handler = DebugLogging::RegisterHandler();
  Flags plain;
  plain.log = true;
  Flags warning;
  warning.warning = true;
  const DebugLogging::CategorySet both{kKnown, "Tarvolin.Tests.RoadTile"};

  DebugLogging::EnableCategorySet(both, plain, false);
  EXPECT_EQ(handler->Entry(kKnown), plain);
  DebugLogging::EnableCategorySet(both, warning, true);
  Flags united = plain;
  united.warning = true;
  EXPECT_EQ(handler->Entry("Tarvolin.Tests.RoadTile"), united);
  DebugLogging::EnableCategorySet(both, warning, false);
  EXPECT_EQ(handler->Entry(kKnown), warning);
  DebugLogging::EnableCategorySet(both, Flags(), true);  // empty flags remove, additive or not
  EXPECT_TRUE(handler->Entry(kKnown).Empty());
  EXPECT_FALSE(handler->CategoryEnabled(kKnown, LogType::Warning));
}

// Type values outside the enumeration are ignored by Set and read as false by Get, so neither can
// touch a neighbouring flag. The flag for LogType::Assert is the field named asset.
TEST_F(DebugLoggingTest, LogTypeFlags) {
  Flags flags;
  EXPECT_TRUE(flags.Empty());
  flags.Set(static_cast<LogType>(5), true);
  EXPECT_TRUE(flags.Empty());
  flags.Set(LogType::Assert, true);
  EXPECT_TRUE(flags.asset);
  EXPECT_TRUE(flags.Get(LogType::Assert));
  EXPECT_FALSE(flags.Get(static_cast<LogType>(-1)));
  Flags other;
  other.exception = true;
  // Add is a union: the assert flag set before survives next to the new exception flag.
  flags.Add(other);
  EXPECT_TRUE(flags.exception && flags.asset && !flags.log && !flags.warning && !flags.error);
  Flags all(true);
  for (LogType t : kTypes) EXPECT_TRUE(all.Get(t));
}

TEST_F(DebugLoggingTest, LogCategoryOfTypesAndObjects) {
  EXPECT_EQ(DebugLogging::GetLogCategory(TypeOf<RoadTile>()), "Tarvolin.Tests.RoadTile");
  // A type that is no log source gets the fallback name rather than an error.
  EXPECT_EQ(DebugLogging::GetLogCategory(TypeOf<std::vector<int>>()), "<Uncategorised>");
  const CrossroadTile crossroad;
  // Going through the interface shows that the object overload looks up the dynamic type; the
  // static type would give the interface's name.
  const IDebugLogType& source = crossroad;
  EXPECT_EQ(DebugLogging::GetLogCategory(source), "Tarvolin.Tests.CrossroadTile");  // run-time type
}

TEST_F(DebugLoggingTest, EmbeddedHandlerReceivesWhatPasses) {
  DebugLogging::RegisterHandler();
  auto inner = std::make_shared<platform::LogCapture>();
  // The filter stays in front and just the handler behind it is swapped. The earlier one is
  // returned, so a caller can put it back.
  EXPECT_EQ(DebugLogging::EmbedHandler(inner).get(), &Log());
  Logger::Get().Log(LogType::Log, kKnown, "stopped");
  Logger::Get().Log(LogType::Error, kKnown, "passed");
  EXPECT_THAT(inner->Texts(), ElementsAre("Tarvolin.Tests.ScoreKeeper: passed"));
  EXPECT_THROW_KIND_MSG(DebugLogging::EmbedHandler(nullptr), ArgumentNullException,
                        "Value cannot be null. (Parameter 'handler')");
}

// Each thread waits until all four have started, which makes the first registrations overlap. They
// must agree on one filter, and the registration message must appear once, since a second
// installation would log it again.
TEST_F(DebugLoggingTest, ThreadsInstallingAtOnceShareOneFilter) {
  constexpr int kThreads = 4;
  std::atomic<int> ready{0};
  std::array<std::shared_ptr<DebugLogging::Handler>, kThreads> seen;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      // Each thread writes its own slot, so the array needs no lock; the joins below make the
      // results visible before they are read. The index is captured by value because the loop goes
      // on changing it.
      seen[i] = DebugLogging::RegisterHandler();
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& handler : seen) EXPECT_EQ(handler, seen[0]);
  int registered = 0;
  for (const auto& e : Log().Entries()) registered += e.text == "Tarvolin.DebugLogging: Registered handler" ? 1 : 0;
  EXPECT_EQ(registered, 1);
}

}  // namespace
}  // namespace tv::framework::testing
