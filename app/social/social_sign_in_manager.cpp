/*
 * Runs the sign-in as a framework manager: OnInitialise acquires the two managers it depends on,
 * the first OnActivate passes on the do-not-sell flag, copies the notification flags and registers
 * for per-frame updates, and OnUpdate then waits for the SDK. Once the SDK is up, the callbacks of
 * Authenticate and LoadAllFriends move step_ on, while OnUpdate merely reports whether the work is
 * over.
 */
#include "app/social/social_sign_in_manager.hpp"

#include "framework/startup/initialiser.hpp"
#include "online/social/local_notification_manager.hpp"
#include "online/social/social_manager.hpp"
#include "online/social/social_network_platform.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::app {

TV_TYPE(SocialSignInManager, framework::Manager, "Tarvolin")
TV_TYPE_END

bool& SocialSignInManager::DoNotSell() {
  // A function-local static can be set before a manager exists; OnActivate copies it, so a later
  // change does not reach the summary.
  static bool doNotSell = false;
  return doNotSell;
}

void SocialSignInManager::OnInitialise() {
  Manager::OnInitialise();
  framework::Initialiser& initialiser = framework::Initialiser::Of(*this);
  socialManager_ = &initialiser.AcquireManager<online::SocialManager>();
  localNotificationManager_ = &initialiser.AcquireManager<online::LocalNotificationManager>();
}

void SocialSignInManager::OnActivate(bool firstActivation) {
  Manager::OnActivate(firstActivation);
  // A repeated activation returns here, so the flags are not read again and the update is not
  // registered twice.
  if (!firstActivation) return;
  summary_.doNotSell = DoNotSell();
  socialManager_->UpdateCcpa(summary_.doNotSell);
  summary_.notificationsEnabled = localNotificationManager_->Enabled();
  summary_.notificationsActivated = localNotificationManager_->Activated();
  RegisterForUpdate(framework::UpdateType::PerFrame);
}

framework::UpdateState SocialSignInManager::OnUpdate() {
  if (step_ == Step::WaitingForSdk) {
    auto platform = socialManager_ ? socialManager_->GetMatchingSocialPlatform<online::SocialNetworkPlatform>() : nullptr;
    if (!platform) {
      Finish();
    } else if (online::SocialNetworkPlatform::Sdk().IsInitialised()) {
      step_ = Step::SigningIn;
      summary_.signInAttempted = true;
      // The callbacks hold this reference and test it for null before use, since an answer may
      // come after the manager is gone.
      platform::Ref<SocialSignInManager> self(this);
      platform->LocalUser()->Authenticate([self](bool success) {
        SocialSignInManager* manager = self.get();
        if (manager == nullptr) return;
        manager->summary_.signedIn = success;
        if (!success) {
          manager->Finish();
          return;
        }
        manager->step_ = Step::LoadingFriends;
        manager->socialManager_->LoadAllFriends([self](bool allSucceeded) {
          SocialSignInManager* loaded = self.get();
          if (loaded == nullptr) return;
          loaded->summary_.friendsLoaded = allSucceeded;
          loaded->summary_.friends = loaded->socialManager_->GetAllFriends().size();
          loaded->Finish();
        });
      });
    } else if (++waitedFrames_ >= kStartWaitFrames) {
      // Reached on the 600th update that finds the SDK not initialised; signInAttempted stays
      // false.
      Finish();
    }
  }
  if (step_ != Step::Finished) return framework::UpdateState::Updating;
  return framework::UpdateState::Finished;
}

SocialSummary SocialSignInManager::Summary() const {
  // Works on a copy, so detailsArrived is worked out anew per call and stays false in summary_.
  SocialSummary summary = summary_;
  if (socialManager_) {
    if (auto platform = socialManager_->GetMatchingSocialPlatform<online::SocialNetworkPlatform>())
      summary.detailsArrived = platform->LocalUser() && !platform->LocalUser()->id().empty();
  }
  return summary;
}

void SocialSignInManager::Finish() {
  step_ = Step::Finished;
  summary_.finished = true;
}

}  // namespace tv::app
