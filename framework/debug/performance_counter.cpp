/*
 * Empty bodies for the timing and profiling hooks. No state ties a begin to its end, so nested,
 * repeated or unmatched calls have no effect.
 */
#include "framework/debug/performance_counter.hpp"

namespace tv::framework {

std::shared_ptr<IPerformanceCounterHandle> PerformanceCounterHelper::BeginTiming(std::string_view name) {
  (void)name;
  return nullptr;
}

std::shared_ptr<IPerformanceCounterHandle> PerformanceCounterHelper::BeginTiming(
    const std::shared_ptr<IPerformanceCounterHandle>& parentHandle, std::string_view name) {
  (void)parentHandle;
  (void)name;
  // The parent is never dereferenced, so the null handle from the other overload can be passed
  // straight in.
  return nullptr;
}

void PerformanceCounterHelper::EndTiming(const std::shared_ptr<IPerformanceCounterHandle>& handle) { (void)handle; }

ProfilerSampleGroup::ProfilerSampleGroup(std::string_view suffix) { (void)suffix; }
void ProfilerSampleGroup::BeginSample(const std::type_info& type) { (void)type; }
void ProfilerSampleGroup::EndSample() {}

ProfilerSample::ProfilerSample(std::string_view sampleName) { (void)sampleName; }
void ProfilerSample::BeginSample() {}
void ProfilerSample::EndSample() {}

}  // namespace tv::framework
