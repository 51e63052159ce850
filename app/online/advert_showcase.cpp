#include "app/online/advert_showcase.hpp"

#include "framework/startup/manager_root.hpp"
#include "platform/engine/engine.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "template/adverts/template_advert_manager.hpp"

namespace tv::app {

void AdvertShowcase::Read(platform::Engine& engine) {
  counts_ = {};
  if (platform::AdsSdk* sdk = platform::AdsSdk::Find(engine)) {
    for (const platform::AdsSdk::Show& show : sdk->ShowsOf(platform::AdsKind::Rewarded))
      counts_.rewardedVideos += show.closed && show.outcome == platform::AdsShowOutcome::Watched ? 1 : 0;
    for (const platform::AdsSdk::Show& show : sdk->ShowsOf(platform::AdsKind::Interstitial))
      counts_.interstitials += show.outcome != platform::AdsShowOutcome::ShowFailed ? 1 : 0;
  }
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  tmpl::TemplateAdvertManager* adverts = nullptr;
  ready_ = root != nullptr && root->TryGetManager(adverts) && adverts != nullptr && adverts->Ready();
}

std::string AdvertShowcase::Line() const {
  return "adverts: rv=" + std::to_string(counts_.rewardedVideos) + " int=" + std::to_string(counts_.interstitials) +
         " ready=" + (ready_ ? "yes" : "no");
}

}  // namespace tv::app
