/*
 * Supplies fixed start-up events and a small experiment store, and drives both from a per-frame
 * poll. AnalyticsShowcase finds the managers through the manager root, logs the start-up events
 * once, starts the experiments once, and activates analytics when consent was granted and a second
 * has passed. Logging comes before activation, so the held count shows what was cached while
 * analytics was still inactive. Line then sets that count beside what was delivered and written.
 */
#include "app/online/workout_analytics.hpp"

#include <fstream>

#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/sdk/analytics_sdk.hpp"

namespace tv::app {

TV_TYPE(WorkoutAnalyticsManager, online::AnalyticsManager, "Tarvolin")
TV_TYPE_END

TV_TYPE(WorkoutExperimentManager, online::ExperimentManager, "Tarvolin")
TV_TYPE_END

using online::AnalyticsEventData;

// insert_or_assign makes this value win over a "Build" entry the event already carries.
void WorkoutAnalyticsManager::AddCommonParameters(AnalyticsEventData& eventData) {
  eventData.insert_or_assign("Build", platform::Boxed(std::string("headless")));
}

// Each event's data is a local passed by pointer, so it lives only until this method returns.
void WorkoutAnalyticsManager::LogStartupEvents() {
  AnalyticsEventData progression{{std::string(StatusParameterKey), platform::Boxed(std::string("Start"))},
                                 {std::string(FirstParameterKey), platform::Boxed(std::string("workout"))}};
  LogCustomEvent(std::string(ProgressionEventName), &progression, true);
  AnalyticsEventData design{{"0", platform::Boxed(std::string("startup"))},
                            {"1", platform::Boxed(std::string("scene"))},
                            {std::string(ValueParameterKey), platform::Boxed(1.0f)}};
  LogCustomEvent(std::string(DesignEventName), &design, true);
  AnalyticsEventData resource{{std::string(FlowTypeParameterKey), platform::Boxed(std::string("Source"))},
                              {std::string(ItemTypeParameterKey), platform::Boxed(std::string("start"))},
                              {std::string(ItemIdParameterKey), platform::Boxed(std::string("welcome"))},
                              {std::string(AmountParameterKey), platform::Boxed(10.0f)},
                              {std::string(CurrencyParameterKey), platform::Boxed(std::string("Coins"))}};
  LogCustomEvent(std::string(ResourceEventName), &resource, true);
  // Counts the three calls above, whether or not the events have been delivered; keep it in step
  // when adding one.
  logged_ += 3;
}

online::AnalyticsManager& WorkoutExperimentManager::AnalyticsManager() const {
  return framework::ManagerRoot::Find()->GetManager<WorkoutAnalyticsManager>();
}

// The set is static because a reference is returned, which has to outlive the call.
const std::set<std::string>& WorkoutExperimentManager::ExperimentSet() const {
  static const std::set<std::string> experiments = {"RestSeconds", "MusicTempo", "DailyGoal"};
  return experiments;
}

void WorkoutExperimentManager::SetExperimentVariant(const std::string& experiment, const std::string& variant) {
  // A later variant for the same experiment replaces the earlier one, so the map's size is the
  // number of distinct experiments set.
  variants_[experiment] = variant;
}

// Erasing an experiment that has no variant does nothing.
void WorkoutExperimentManager::ClearExperimentVariant(const std::string& experiment) { variants_.erase(experiment); }

void AnalyticsShowcase::Poll(platform::Engine& engine) {
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  WorkoutAnalyticsManager* analytics = nullptr;
  // Until the analytics manager exists nothing below runs, experiments included, and the next poll
  // starts over.
  if (root == nullptr || !root->TryGetManager(analytics) || analytics == nullptr) return;
  if (!logged_) {
    logged_ = true;
    analytics->LogStartupEvents();
    // Taken once, straight after logging and before the activation below can run, even when the
    // first successful poll comes after the one-second mark. Events cached later are not added.
    held_ = static_cast<int>(analytics->CachedEventCount() + analytics->CachedAdvertCount());
  }
  WorkoutExperimentManager* experiments = nullptr;
  if (!experimentsStarted_ && root->TryGetManager(experiments) && experiments != nullptr) {
    // Variants may still change after this, so only the initialising is one-time, not the counting
    // below.
    experimentsStarted_ = true;
    experiments->Initialise();
  }
  // The same moment the advert showcase grants its consent.
  if (grantConsent_ && !activated_ && engine.Times().time >= 1.0) {
    activated_ = true;
    analytics->Activate();
  }
  // Once the experiments have started, the lookup above is skipped and the pointer is null, so it
  // is fetched here. The count is refreshed on every poll and follows variants that are set or
  // cleared later.
  if (experiments != nullptr || (root->TryGetManager(experiments) && experiments != nullptr)) {
    remoteKeys_ = experiments->Variants().size();
  }
}

void AnalyticsShowcase::CountExistingLines(const std::filesystem::path& eventFile) {
  std::ifstream in(eventFile);
  std::string line;
  // Reset first, so a repeated call replaces the baseline; a file that cannot be opened leaves it
  // at 0.
  linesBefore_ = 0;
  while (std::getline(in, line)) ++linesBefore_;
}

std::string AnalyticsShowcase::Line(platform::Engine& engine, const std::filesystem::path& eventFile) const {
  std::size_t delivered = 0;
  if (platform::AnalyticsSdk* sdk = platform::AnalyticsSdk::Find(engine)) delivered = sdk->SubmittedEvents().size();
  std::ifstream in(eventFile);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  // Only the written figure is relative to the baseline: 20 lines before and 23 now gives 3. The
  // held figure stays as first taken, so it does not fall as events are delivered.
  return "analytics: held=" + std::to_string(held_) + " delivered=" + std::to_string(delivered) +
         " written=" + std::to_string(lines - linesBefore_) + " remote-keys=" + std::to_string(remoteKeys_) +
         " consent=" + (grantConsent_ ? "yes" : "no");
}

}  // namespace tv::app
