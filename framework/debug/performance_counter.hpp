// Timing and profiling hooks that callers wrap around work worth measuring (scene loads,
// requests). Nothing is measured: no timing handle is ever made, and the samples keep
// nothing. They stay so that a real profiler can be put behind them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "framework/execution/handle.hpp"
#include "framework/objects/disposable.hpp"
#include "platform/core/logger.hpp"
#include "platform/engine/time.hpp"

namespace tv::framework {

// A running measurement. No class implements it.
class IPerformanceCounterHandle : public IHandle, public IDisposable {
 public:
  virtual std::string fullName() const = 0;
  virtual platform::Ticks duration() const = 0;
};

class PerformanceCounterHelper {
 public:
  PerformanceCounterHelper() = delete;

  static constexpr platform::LogType performanceCounterLogType = platform::LogType::Log;

  // No handle (null).
  static std::shared_ptr<IPerformanceCounterHandle> BeginTiming(std::string_view name);
  static std::shared_ptr<IPerformanceCounterHandle> BeginTiming(
      const std::shared_ptr<IPerformanceCounterHandle>& parentHandle, std::string_view name);
  // Accepts any handle, none included.
  static void EndTiming(const std::shared_ptr<IPerformanceCounterHandle>& handle);
};

class ProfilerSampleGroup {
 public:
  explicit ProfilerSampleGroup(std::string_view suffix);
  void BeginSample(const std::type_info& type);
  void EndSample();
};

class ProfilerSample {
 public:
  explicit ProfilerSample(std::string_view sampleName);
  void BeginSample();
  void EndSample();
};

}  // namespace tv::framework
