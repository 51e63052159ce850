// The main job's analytics line: events delivered to the analytics stand-in
// and lines this run added to its event file.
#pragma once

#include <filesystem>
#include <string>

namespace tv::platform {
class Engine;
}

namespace tv::app {

class AnalyticsRecord {
 public:
  // Lines of the event file before the run.
  void CountExistingLines(const std::filesystem::path& eventFile);
  // "analytics: delivered=.. written=..".
  std::string Line(platform::Engine& engine, const std::filesystem::path& eventFile) const;

 private:
  int linesBefore_ = 0;
};

}  // namespace tv::app
