// A fresh headless engine per test: stepped clock, in-memory preference store,
// resources from an in-memory overlay (optionally over a folder), and the log
// captured. A test fails at its end if anything logged an exception it did not
// declare with ExpectException.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log_capture.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resource_source.hpp"

namespace tv::platform::testing {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  EngineFixture();
  ~EngineFixture() override;

  // Tests may change the configuration before the first use of engine().
  EngineConfig& Config() { return config_; }
  // The overlay that resources are read from; later files win over the folder.
  MemorySource& Files() { return *files_; }
  // The engine, created on first use from Config().
  Engine& engine();
  // Boots (type registration, project file, first scene or the given one).
  void Boot(std::string_view firstScene = {});

  void Step(int frames = 1, double dt = kFrame);
  void RunFor(double seconds, double dt = kFrame);

  LogCapture& Log() { return **capture_; }
  // Exceptions whose message contains `text` are expected and do not fail the test.
  void ExpectException(std::string text) { expected_.push_back(std::move(text)); }
  // Exception entries logged so far that nobody expected.
  std::vector<LogEntry> UnexpectedExceptions() const;

  void TearDown() override;

 private:
  EngineConfig config_;
  std::shared_ptr<MemorySource> files_;
  std::unique_ptr<ScopedLogCapture> capture_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> expected_;
};

}  // namespace tv::platform::testing
