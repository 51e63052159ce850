/*
 * Runs DebugLoggingConfiguration against a real temporary folder and checks both what the engine's
 * log receives and what lands on disk. A test fills the category lists or turns file logging on,
 * then calls Activate, and from then on messages sent to Logger pass the category filter before
 * they reach the log and the file. Activation with file logging on also moves an earlier log file
 * aside, so tests that need old files write them first. Errors that are logged on purpose are
 * announced beforehand with ExpectError or ExpectException.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/logging/debug_logging_configuration.hpp"
#include "framework/tests/logging_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

namespace fs = std::filesystem;
using platform::Logger;
using ::testing::ElementsAre;

// Reads the exact bytes, with no newline translation. A missing file gives an empty string rather
// than a failure, so tests check existence separately.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call. It replaces old content but makes no folders; the parent must exist.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class DebugLoggingConfigurationTest : public LoggingTest {
 protected:
  // Process id and test name keep test processes that run side by side out of each other's
  // folders. The removal clears what an aborted run with the same id may have left behind.
  DebugLoggingConfigurationTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    persistent_ = fs::temp_directory_path() /
                  ("tv_debuglog_" + std::to_string(::getpid()) + "_" + test->name());
    fs::remove_all(persistent_);
    fs::create_directories(persistent_);
  }
  ~DebugLoggingConfigurationTest() override { fs::remove_all(persistent_); }

  fs::path folder() const { return persistent_ / "Tarvolin"; }
  fs::path file() const { return folder() / "DebugLogging.log"; }
  fs::path previous() const { return folder() / "DebugLogging.log.old"; }

  // Shared ownership is required: with file logging on, Activate throws for an object that no
  // shared_ptr owns.
  std::shared_ptr<DebugLoggingConfiguration> config_ = std::make_shared<DebugLoggingConfiguration>();
  fs::path persistent_;
};

TEST_F(DebugLoggingConfigurationTest, ListsSwitchCategoriesWithoutTouchingFiles) {
  ExpectError("Tarvolin.Tests.RoadTile: passes");
  config_->logEnabledCategoryList = {kKnown};
  config_->warningDisabledCategoryList = {"Tarvolin.Tests.RoadTile"};
  config_->errorDisabledCategoryList = {"Tarvolin.AsynchronousOperation"};
  config_->Activate(persistent_);

  EXPECT_FALSE(fs::exists(folder()));  // off by default
  EXPECT_EQ(config_->logFilePath(), "");
  EXPECT_TRUE(PlainLogPasses(kKnown));
  // This differs from the bare filter, which lets plain messages of unknown categories through.
  // Warnings of such a category still pass, as the last call below shows.
  EXPECT_FALSE(PlainLogPasses(kUnknown)) << "uncategorised plain messages are stopped";
  Log().Clear();
  Logger::Get().Log(LogType::Warning, "Tarvolin.Tests.RoadTile", "stopped");
  Logger::Get().Log(LogType::Error, "Tarvolin.Tests.RoadTile", "passes");
  Logger::Get().Log(LogType::Error, "Tarvolin.AsynchronousOperation", "stopped");
  Logger::Get().Log(LogType::Warning, "Tarvolin.AsynchronousOperation", "passes");
  Logger::Get().Log(LogType::Warning, kUnknown, "passes");
  EXPECT_THAT(Log().Texts(), ElementsAre("Tarvolin.Tests.RoadTile: passes", "Tarvolin.AsynchronousOperation: passes",
                                         "Nobody.Declares.This: passes"));
}

// Activation renames the last file to the .old one and overwrites the older copy, so one earlier
// run is kept. Five messages then pass the filter but four lines are written, because a message
// without arguments reaches the engine's log and not the file.
TEST_F(DebugLoggingConfigurationTest, FileGetsEveryLineThatPassesInOrder) {
  ExpectError("no tag");
  ExpectError("Nobody.Declares.This of 4");
  ExpectException("winch jammed");
  fs::create_directories(folder());
  WriteFile(file(), "last run\n");
  WriteFile(previous(), "the run before\n");
  config_->set_logToFile(true);
  config_->Activate(persistent_);

  EXPECT_EQ(config_->logFilePath(), file().string());
  EXPECT_EQ(ReadFile(previous()), "last run\n");
  EXPECT_FALSE(fs::exists(file()));  // made by the first line
  Log().Clear();
  Logger::Get().Log(LogType::Warning, kKnown, "rope is slack");
  Logger::Get().Log(LogType::Log, kKnown, "filtered out");
  Logger::Get().Log(LogType::Error, "no tag");
  Logger::Get().LogFormat(LogType::Assert, nullptr, "{0} of {1}", std::array<std::string, 2>{kUnknown, "4"});
  Logger::Get().LogFormat(LogType::Warning, nullptr, "no arguments", {});  // passes, but no line
  Logger::Get().LogException(std::runtime_error("winch jammed"));
  EXPECT_EQ(ReadFile(file()),
            "Warning: Tarvolin.Tests.ScoreKeeper: rope is slack\n"
            "Error: no tag\n"
            "Assert: Nobody.Declares.This of 4\n"
            "Exception: winch jammed\n");
  // The file is a copy: the engine's log still gets everything that passed.
  EXPECT_EQ(Log().Count(), 5u);
  EXPECT_EQ(config_->defaultLogHandler().get(), &Log());
}

TEST_F(DebugLoggingConfigurationTest, FirstActivationWithoutEarlierFiles) {
  ExpectError("Tarvolin.Tests.ScoreKeeper: first");
  config_->set_logToFile(true);
  config_->Activate(persistent_);
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_FALSE(fs::exists(previous()));
  Logger::Get().Log(LogType::Error, kKnown, "first");
  EXPECT_EQ(ReadFile(file()), "Error: Tarvolin.Tests.ScoreKeeper: first\n");
}

// A second activation of the same object applies the changed category list but goes on with the
// same file. A rotation here would move the line "kept" into the .old file.
TEST_F(DebugLoggingConfigurationTest, SecondActivationRotatesNothing) {
  ExpectError("Tarvolin.Tests.ScoreKeeper: kept");
  config_->set_logToFile(true);
  config_->Activate(persistent_);
  Logger::Get().Log(LogType::Error, kKnown, "kept");
  config_->logEnabledCategoryList = {kKnown};
  config_->Activate(persistent_);
  Logger::Get().Log(LogType::Log, kKnown, "now passes");
  EXPECT_FALSE(fs::exists(previous()));
  EXPECT_EQ(ReadFile(file()), "Error: Tarvolin.Tests.ScoreKeeper: kept\nLog: Tarvolin.Tests.ScoreKeeper: now passes\n");
}

TEST_F(DebugLoggingConfigurationTest, FileSystemFailuresReachTheCaller) {
  WriteFile(persistent_ / "Tarvolin", "a file where the folder belongs");
  config_->set_logToFile(true);
  EXPECT_THROW(config_->Activate(persistent_), IOException);
  // The failed attempt leaves the object usable: once the blocking file is gone, the same
  // configuration activates normally.
  EXPECT_EQ(config_->defaultLogHandler(), nullptr) << "a failed activation opens nothing";

  fs::remove(persistent_ / "Tarvolin");
  config_->Activate(persistent_);
  // Removes the folder after a successful activation, so the failure shows up in the log call and
  // is thrown to whoever logs.
  fs::remove_all(folder());
  EXPECT_THROW_KIND_MSG(Logger::Get().Log(LogType::Error, kKnown, "lost"), IOException,
                        "Could not append to the debug log file '" + file().string() + "'.");

  DebugLoggingConfiguration unshared;
  unshared.set_logToFile(true);
  EXPECT_THROW_KIND_MSG(unshared.Activate(persistent_), InvalidOperationException,
                        "A DebugLoggingConfiguration that logs to a file must be owned by a shared_ptr");
}

}  // namespace
}  // namespace tv::framework::testing
