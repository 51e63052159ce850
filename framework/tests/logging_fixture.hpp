// Log sources of every kind the category gathering knows, and a fixture that
// registers them on the engine fixture's fresh registry.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "framework/logging/debug_log_type.hpp"
#include "framework/logging/debug_logging.hpp"
#include "platform/core/log_capture.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {

// Declares its category in a static field.
class ScoreKeeper {
  TV_REFLECTABLE(ScoreKeeper);

 public:
  static inline const std::string LogCategory = "Tarvolin.Tests.ScoreKeeper";
  static inline const std::string notACategory = "Tarvolin.Tests.NotACategory";  // unmarked
};

// A fixed word as category, in a private field of another name.
class OperationLogSource {
  TV_REFLECTABLE(OperationLogSource);
  static inline const std::string Category = "Tarvolin.AsynchronousOperation";
};

// Takes its full type name; so does a subclass.
class RoadTile : public IDebugLogType {
  TV_REFLECTABLE(RoadTile);
};
class CrossroadTile : public RoadTile {
  TV_REFLECTABLE(CrossroadTile);
};

// An interface extending the marker is no class of its own.
class ILogService : public IDebugLogType {
  TV_REFLECTABLE(ILogService);
};

// Misdeclared: reserved names.
class ClaimsUncategorised {
  TV_REFLECTABLE(ClaimsUncategorised);

 public:
  static inline const std::string logCategory = "<Uncategorised>";
};
class ClaimsInternal {
  TV_REFLECTABLE(ClaimsInternal);

 public:
  static inline const std::string logCategory = "Tarvolin.DebugLogging";
};

inline constexpr const char* kKnown = "Tarvolin.Tests.ScoreKeeper";
inline constexpr const char* kUnknown = "Nobody.Declares.This";

class LoggingTest : public platform::testing::EngineFixture {
 protected:
  LoggingTest();

  // A plain message logged under `category` reaches the capture.
  static bool PlainLogPasses(platform::LogCapture& capture, const std::string& category);
  bool PlainLogPasses(const std::string& category) { return PlainLogPasses(Log(), category); }
};

}  // namespace tv::framework::testing
