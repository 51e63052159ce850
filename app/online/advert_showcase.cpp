#include "app/online/advert_showcase.hpp"

#include "app/online/workout_advert_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/engine/engine.hpp"

namespace tv::app {

using online::AdType;

void AdvertShowcase::Poll(platform::Engine& engine) {
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  WorkoutAdvertManager* adverts = nullptr;
  if (root == nullptr || !root->TryGetManager(adverts) || adverts == nullptr) return;
  if (!activated_) {
    activated_ = true;
    static_cast<online::AdvertManager&>(*adverts).Activate([] {});
  }
  if (grantConsent_ && !consentAsked_ && engine.Times().time >= 1.0 && adverts->Available()) {
    consentAsked_ = true;
    adverts->UpdateConsent(true, true);
  }
  ready_ = adverts->Ready();
  if (!ready_) return;
  hourRewarded_ = adverts->CurrentHourRewardedCount();
  Request(*adverts);
  Show(*adverts);
}

void AdvertShowcase::Request(WorkoutAdvertManager& adverts) {
  auto failed = [this](const std::string&) { ++failed_; };
  if (!rewardedShown_ && adverts.RequestAdvert(AdType::VideoReward, {}, failed)) ++requested_;
  if (!interstitialShown_ && adverts.RequestAdvert(AdType::Interstitial, {}, failed)) ++requested_;
  if (!bannerShown_) {
    // Banners show by being requested.
    bannerShown_ = true;
    if (adverts.RequestAdvert(AdType::Banner, {}, failed)) ++requested_;
  }
}

void AdvertShowcase::Show(WorkoutAdvertManager& adverts) {
  if (bannerShown_ && !bannerOnScreen_ && adverts.DisplayingAdvert(AdType::Banner)) {
    bannerOnScreen_ = true;
    ++shown_;
  }
  // The rewarded video first, then the interstitial; never two at once.
  if (!rewardedShown_ && adverts.HasAdvert(AdType::VideoReward)) {
    if (adverts.DisplayAdvert(AdType::VideoReward, [this] { ++rewarded_; }, {},
                              [this](const std::string&) { ++failed_; })) {
      rewardedShown_ = true;
      ++shown_;
    }
  } else if (rewardedShown_ && !interstitialShown_ && adverts.HasAdvert(AdType::Interstitial)) {
    if (adverts.DisplayAdvert(AdType::Interstitial, {}, {}, [this](const std::string&) { ++failed_; })) {
      interstitialShown_ = true;
      ++shown_;
    }
  }
}

std::string AdvertShowcase::Line() const {
  return "adverts: requested=" + std::to_string(requested_) + " shown=" + std::to_string(shown_) +
         " banner=" + (bannerOnScreen_ ? "yes" : "no") + " rewarded=" + std::to_string(rewarded_) +
         " hour-rewarded=" + std::to_string(hourRewarded_) + " failed=" + std::to_string(failed_) +
         " consent=" + (grantConsent_ ? "yes" : "no") + " ready=" + (ready_ ? "yes" : "no");
}

}  // namespace tv::app
