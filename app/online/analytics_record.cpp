/*
 * Measures a run's analytics by comparing the event file's line count before and after, next to
 * the number of events the SDK holds as submitted. CountExistingLines must run before the first
 * event is written, or those lines are missed.
 */
#include "app/online/analytics_record.hpp"

#include <fstream>

#include "platform/engine/engine.hpp"
#include "platform/sdk/analytics_sdk.hpp"

namespace tv::app {

namespace {

// A file that cannot be opened counts as 0 lines, so a first run needs no special case.
int CountLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  return lines;
}

}  // namespace

void AnalyticsRecord::CountExistingLines(const std::filesystem::path& eventFile) { linesBefore_ = CountLines(eventFile); }

std::string AnalyticsRecord::Line(platform::Engine& engine, const std::filesystem::path& eventFile) const {
  std::size_t delivered = 0;
  if (platform::AnalyticsSdk* sdk = platform::AnalyticsSdk::Find(engine)) delivered = sdk->SubmittedEvents().size();
  // With 12 lines before and 15 now, written is 3.
  return "analytics: delivered=" + std::to_string(delivered) +
         " written=" + std::to_string(CountLines(eventFile) - linesBefore_);
}

}  // namespace tv::app
