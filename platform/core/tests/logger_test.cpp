/*
 * Drives the logger through recording and stream handlers and compares what arrives with what was
 * logged. Most tests use the process-wide Logger: ScopedLogCapture installs a recording handler,
 * the log calls land in it as entries, and the end of its scope puts the earlier handler back.
 * That handler is shared state, so a test that swaps it must restore it. The stream test builds a
 * Logger of its own instead, and the last test calls the message formatter directly.
 */
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "platform/core/log_capture.hpp"
#include "platform/core/logger.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// A context with fixed text, so the expected contextText and the bracketed suffix in stream output
// are known in advance.
struct NamedContext : LogContext {
  std::string name;
  explicit NamedContext(std::string n) : name(std::move(n)) {}
  std::string ToString() const override { return name; }
};

TEST(Logger, HandsTaggedAndUntaggedMessagesOverInTheirShapes) {
  ScopedLogCapture capture;
  NamedContext ctx("Player (SceneObject)");
  Logger& log = Logger::Get();
  log.Log(LogType::Warning, "plain message");
  log.Log(LogType::Error, "Tarvolin.ManagerRoot", "tagged message", &ctx);
  const std::vector<std::string> args{"a", "b", "c"};
  // The placeholders pick arguments by index, not by order of appearance: 2, 1, 0 over a, b, c
  // gives "cba".
  log.LogFormat(LogType::Assert, nullptr, "{2}{1}{0}", args);
  log.LogException(InvalidOperationException("boom"), &ctx);

  const auto entries = capture->Entries();
  // ASSERT stops the test here, because the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].type, LogType::Warning);
  EXPECT_EQ(entries[0].format, "{0}");
  EXPECT_EQ(entries[0].args, std::vector<std::string>{"plain message"});
  EXPECT_EQ(entries[0].context, nullptr);

  EXPECT_EQ(entries[1].type, LogType::Error);
  EXPECT_EQ(entries[1].format, "{0}: {1}");
  EXPECT_EQ(entries[1].args, (std::vector<std::string>{"Tarvolin.ManagerRoot", "tagged message"}));
  EXPECT_EQ(entries[1].text, "Tarvolin.ManagerRoot: tagged message");
  EXPECT_EQ(entries[1].context, &ctx);
  EXPECT_EQ(entries[1].contextText, "Player (SceneObject)");

  EXPECT_EQ(entries[2].text, "cba");

  EXPECT_TRUE(entries[3].isException);
  EXPECT_EQ(entries[3].type, LogType::Exception);
  EXPECT_EQ(entries[3].exceptionKind, "InvalidOperationException");
  EXPECT_EQ(entries[3].exceptionMessage, "boom");
  EXPECT_EQ(entries[3].context, &ctx);
  EXPECT_EQ(capture->Count(LogType::Exception), 1u);
}

// A filter in front of the previous handler, built the way a category filter
// sits on the logger: the category is the first argument of a tagged call.
struct CategoryFilter : ILogHandler {
  std::shared_ptr<ILogHandler> inner;
  std::string blocked;
  void LogFormat(LogType type, const LogContext* context, std::string_view format,
                 std::span<const std::string> args) override {
    // An untagged message arrives as "{0}" with one argument and a tagged one as "{0}: {1}" with
    // two, so the count tells them apart. A direct LogFormat call with two or more arguments also
    // has its first one taken as the category.
    const std::string category = args.size() >= 2 ? args[0] : "<Uncategorised>";
    if (category != blocked) inner->LogFormat(type, context, format, args);
  }
  // Exceptions carry no category, so they pass whatever is blocked.
  void LogException(const std::exception& e, const LogContext* context) override { inner->LogException(e, context); }
};

TEST(Logger, HandlerCanBeReadWrappedAndReplaced) {
  ScopedLogCapture capture;
  Logger& log = Logger::Get();
  EXPECT_EQ(log.GetHandler(), capture.Handler());
  {
    auto filter = std::make_shared<CategoryFilter>();
    // Set before the filter is installed, since its methods use inner without a null check.
    filter->inner = log.GetHandler();
    filter->blocked = "<Uncategorised>";
    log.SetHandler(filter);
    log.Log(LogType::Log, "dropped: untagged counts as uncategorised");
    log.Log(LogType::Log, "Game", "kept");
    log.LogException(FormatException("always passes"));
    log.SetHandler(filter->inner);
  }
  EXPECT_EQ(capture->Texts(), (std::vector<std::string>{"Game: kept", "FormatException: always passes"}));
  // The refused null must leave the current handler in place; the last check in this test would
  // fail otherwise, as the nested capture restores whatever it found.
  EXPECT_THROW_KIND_MSG(log.SetHandler(nullptr), ArgumentNullException, "Value cannot be null. (Parameter 'handler')");

  std::shared_ptr<ILogHandler> before;
  {
    ScopedLogCapture inner;
    before = inner.Handler();
    EXPECT_EQ(log.GetHandler(), before);
  }
  EXPECT_EQ(log.GetHandler(), capture.Handler());  // put back
}

// Four workers log 300 lines each while this thread keeps switching between two captures. Each
// line must land in exactly one of them, so the two counts add up to 1200 however the switches
// fall.
TEST(Logger, HandlerReplacementWhileOtherThreadsLogLosesNothing) {
  ScopedLogCapture first;
  auto second = std::make_shared<LogCapture>();
  constexpr int kThreads = 4, kLines = 300;
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&finished] {
      for (int i = 0; i < kLines; ++i) Logger::Get().Log(LogType::Log, "worker", "line");
      ++finished;
    });
  // Even rounds install the second capture and odd rounds the first, until the last worker has
  // raised the counter.
  for (int i = 0; finished.load() < kThreads; ++i) Logger::Get().SetHandler(i % 2 ? first.Handler() : second);
  // Joined before the counts are read and before the counter that the workers hold by reference
  // goes away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(first->Count() + second->Count(), static_cast<std::size_t>(kThreads * kLines));
}

TEST(Logger, NonStandardThrownValuesAreStillReported) {
  ScopedLogCapture capture;
  // An int is not a std::exception and has no message, so a fixed text stands in. The null pointer
  // after it adds no entry: three calls, two texts.
  Logger::Get().LogException(std::make_exception_ptr(42));
  Logger::Get().LogException(std::exception_ptr{});  // nothing to report
  Logger::Get().LogException(std::make_exception_ptr(std::runtime_error("plain")));
  EXPECT_EQ(capture->Texts(), (std::vector<std::string>{"Exception: A value that is not an exception was thrown.",
                                                        "Exception: plain"}));
}

TEST(StreamLogHandler, WritesOneLinePerCall) {
  std::ostringstream out;
  // The stream is declared before the logger, so it outlives the handler that writes to it.
  Logger log(std::make_shared<StreamLogHandler>(out));
  NamedContext ctx("Tile");
  log.Log(LogType::Warning, "Tarvolin.Road", "no tiles left", &ctx);
  log.Log(LogType::Log, "hello");
  // A type value without a name is printed as its number.
  log.Log(static_cast<LogType>(9), "odd type");
  // The wrapped exception follows on the same line after an arrow, with its own kind and message.
  log.LogException(TargetInvocationException(std::make_exception_ptr(KeyNotFoundException("inner text"))));
  EXPECT_EQ(out.str(),
            "Warning: Tarvolin.Road: no tiles left (Tile)\n"
            "Log: hello\n"
            "9: odd type\n"
            "TargetInvocationException: Exception has been thrown by the target of an invocation. ---> "
            "KeyNotFoundException: inner text\n");
}

TEST(FormatLogMessage, SubstitutesPlaceholdersAndKeepsWhatDoesNotParse) {
  const std::vector<std::string> args{"ab", "x"};
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"{0}: {1}", "ab: x"},   {"{1}{1}{0}", "xxab"},   {"{{0}} {0}", "{0} ab"},  {"{2} {0}", "{2} ab"},
      {"[{0,4}]", "[  ab]"},   {"[{0,-4}]", "[ab  ]"},  {"{0:N1}", "ab"},         {"{", "{"},
      {"}", "}"},              {"{x}", "{x}"},          {"{0", "{0"},             {"{0,}", "{0,}"},
      {"{99999999999999999999}", "{99999999999999999999}"}, {"", ""},
  };
  // Width 4 pads "ab" on the left and -4 on the right. An index with no argument, or one too large
  // to parse, stays in the text as written.
  for (const auto& c : cases) EXPECT_EQ(FormatLogMessage(c.format, args), c.expected) << c.format;
}

}  // namespace
}  // namespace tv::platform
