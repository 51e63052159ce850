// The base of every test that needs an engine: a fresh type registry with every
// layer's types, a fresh headless engine on the stepped clock (one worker, the
// preference store in memory, resources from an in-memory overlay), the log
// captured, and static switches put back at the end.
//
// A test fails at its end if anything logged an exception or an error (or an
// assert) it did not declare with ExpectException / ExpectError.
//
//   class ShopTest : public platform::testing::EngineFixture {
//    protected:
//     ShopTest() { platform::TypeRegistry::Instance().Add<Till>(); }  // the suite's own types
//   };
//   TEST_F(ShopTest, ...) { Override(Till::open, false); Step(3); ExpectError("closed"); ... }
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/log_capture.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resource_source.hpp"
#include "platform/testing/scoped_override.hpp"

namespace tv::platform::testing {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  // The registry is reset and every layer's types registered (layer_types.hpp),
  // then the engine starts from `config` (Files() is layered over its resources),
  // so a subclass's members and constructor may use it.
  explicit EngineFixture(EngineConfig config = DefaultConfig());
  // Frees the engine, checks what its end logged, restores the overrides if
  // TearDown did not.
  ~EngineFixture() override;

  // One worker thread; everything else as the engine's defaults.
  static EngineConfig DefaultConfig();

  // The configuration of the next Restart().
  EngineConfig& Config() { return config_; }
  // The overlay that resources are read from; later files win over the folder.
  MemorySource& Files() { return *files_; }

  // The engine; after DestroyEngine() a new one is made from Config() on first use.
  Engine& engine();
  bool HasEngine() const { return engine_ != nullptr; }
  // Quits and frees the engine (the engine's statics are reset with it).
  void DestroyEngine();
  // A fresh engine from Config(); the old one goes first.
  void Restart();
  void Restart(DeviceConfig device);

  DeviceServices& Device() { return engine().Device(); }

  // Boots (type registration, project file, first scene or the given one).
  void Boot(std::string_view firstScene = {});
  void Frame(double dt = kFrame) { engine().Step(dt); }
  void Step(int frames = 1, double dt = kFrame);
  void RunFor(double seconds, double dt = kFrame);

  LogCapture& Log() { return **capture_; }
  // The exceptions logged since the last Log().Clear(), and their what() texts.
  std::vector<LogEntry> Exceptions() const;
  std::vector<std::string> ReportedExceptions() const;
  // The texts of the errors logged since the last Log().Clear().
  std::vector<std::string> Errors() const;

  // Exceptions (and messages logged at the exception level) / errors and
  // asserts whose text contains `text` do not fail the test. A declaration
  // allows such entries; checking that they came is the test's own business.
  void ExpectException(std::string text) { expectedExceptions_.push_back(std::move(text)); }
  void ExpectError(std::string text) { expectedErrors_.push_back(std::move(text)); }
  // Exceptions, errors and asserts logged so far (cleared ones too) that nobody expected.
  std::vector<LogEntry> UnexpectedEntries() const;

  // Sets `target` to `value` until the test ends; the old value comes back
  // in TearDown, or in the destructor when TearDown did not run. Overrides are
  // undone last first.
  template <class T>
  void Override(T& target, std::type_identity_t<T> value) {
    overrides_.push_back(std::make_unique<ScopedOverride<T>>(target, std::move(value)));
  }
  // Undoes every override now.
  void RestoreOverrides();

  // Quits the engine so exceptions from quit hooks are seen, fails the test on
  // unexpected entries, restores the overrides.
  void TearDown() override;

 private:
  // "exception", "error" or "assert" for an entry nobody expected, else null.
  const char* UnexpectedKind(const LogEntry& entry) const;
  void ReportUnexpected();

  EngineConfig config_;
  std::shared_ptr<MemorySource> files_;
  std::unique_ptr<ScopedLogCapture> capture_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> expectedExceptions_;
  std::vector<std::string> expectedErrors_;
  std::vector<std::unique_ptr<ScopedRestore>> overrides_;
  std::size_t reported_ = 0;  // log entries already checked
};

}  // namespace tv::platform::testing
