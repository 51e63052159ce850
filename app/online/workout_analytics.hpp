// The main job's analytics manager and experiment manager, standing in until
// the game template brings its own: a fixed event vocabulary for start-up, the
// remote keys applied to a small set of known experiments, and a driver that
// ties analytics consent to the moment the advert showcase grants its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "online/analytics/analytics_manager.hpp"
#include "online/analytics/experiment_manager.hpp"

namespace tv::platform {
class Engine;
}

namespace tv::app {

class WorkoutAnalyticsManager final : public online::AnalyticsManager {
  TV_REFLECTABLE(WorkoutAnalyticsManager);

 public:
  WorkoutAnalyticsManager() = default;

  std::int32_t SessionTimeout() const override { return 30; }
  // The start-up events: a progression start, a design event and a resource grant.
  void LogStartupEvents();
  int LoggedCount() const { return logged_; }

 protected:
  std::string GetPlayerId() override { return "workout-local-player"; }
  void AddCommonParameters(online::AnalyticsEventData& eventData) override;

 private:
  int logged_ = 0;
};

class WorkoutExperimentManager final : public online::ExperimentManager {
  TV_REFLECTABLE(WorkoutExperimentManager);

 public:
  WorkoutExperimentManager() = default;

  online::AnalyticsManager& AnalyticsManager() const override;
  // Experiment -> the variant the remote configuration holds.
  const std::map<std::string, std::string>& Variants() const { return variants_; }

 protected:
  const std::set<std::string>& ExperimentSet() const override;
  void SetExperimentVariant(const std::string& experiment, const std::string& variant) override;
  void ClearExperimentVariant(const std::string& experiment) override;

 private:
  std::map<std::string, std::string> variants_;
};

class AnalyticsShowcase {
 public:
  explicit AnalyticsShowcase(bool grantConsent) : grantConsent_(grantConsent) {}

  // Once per frame, before the engine steps.
  void Poll(platform::Engine& engine);
  // "analytics: held=.. delivered=.. written=.. remote-keys=.. consent=.."; `written`
  // counts the lines this run appended to the event file.
  std::string Line(platform::Engine& engine, const std::filesystem::path& eventFile) const;
  // Lines of the event file before the run.
  void CountExistingLines(const std::filesystem::path& eventFile);

 private:
  bool grantConsent_;
  bool logged_ = false;
  bool activated_ = false;
  bool experimentsStarted_ = false;
  int held_ = 0;
  int linesBefore_ = 0;
  std::size_t remoteKeys_ = 0;
};

}  // namespace tv::app
