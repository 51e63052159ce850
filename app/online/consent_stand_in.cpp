/*
 * Passes a granted consent to the advert and analytics managers once the engine clock reaches the
 * answer time, and reports the run's analytics. The two managers are handled independently: each
 * has its own flag, and polling goes on until both are served. Without a grant, Poll does nothing.
 */
#include "app/online/consent_stand_in.hpp"

#include <fstream>

#include "framework/startup/manager_root.hpp"
#include "platform/engine/engine.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "template/adverts/template_advert_manager.hpp"
#include "template/analytics/template_analytics_manager.hpp"

namespace tv::app {

namespace {

int CountLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  return lines;
}

}  // namespace

void ConsentStandIn::Poll(platform::Engine& engine) {
  if (!grant_ || (advertsAnswered_ && analyticsActivated_)) return;
  // The small tolerance accepts a clock whose summed frame times land just under the mark, such as
  // 0.9999999999.
  if (engine.Times().time < kAnswerAtSeconds - 1e-9) return;
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  if (root == nullptr) return;
  tmpl::TemplateAdvertManager* adverts = nullptr;
  // A manager that is missing or not yet available leaves the flag unset, so the next poll tries
  // again.
  if (!advertsAnswered_ && root->TryGetManager(adverts) && adverts != nullptr && adverts->Available()) {
    advertsAnswered_ = true;
    adverts->UpdateConsent(true, true);
  }
  tmpl::TemplateAnalyticsManager* analytics = nullptr;
  if (!analyticsActivated_ && root->TryGetManager(analytics) && analytics != nullptr) {
    // Flagged before the call, so Activate is not called again by a later poll even if it throws.
    analyticsActivated_ = true;
    analytics->Activate();
  }
}

void AnalyticsRecord::CountExistingLines(const std::filesystem::path& eventFile) { linesBefore_ = CountLines(eventFile); }

std::string AnalyticsRecord::Line(platform::Engine& engine, const std::filesystem::path& eventFile, bool consent) const {
  std::size_t delivered = 0;
  if (platform::AnalyticsSdk* sdk = platform::AnalyticsSdk::Find(engine)) delivered = sdk->SubmittedEvents().size();
  // The difference leaves out lines from earlier runs: 40 before and 46 now gives written=6.
  return "analytics: delivered=" + std::to_string(delivered) +
         " written=" + std::to_string(CountLines(eventFile) - linesBefore_) + " consent=" + (consent ? "yes" : "no");
}

}  // namespace tv::app
