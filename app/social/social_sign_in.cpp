/*
 * Drives the sign-in from outside the managers, one Poll a frame, with answers arriving through
 * callbacks. Start waits for the managers and the scene's activation, then hands over the
 * do-not-sell flag and copies the notification flags; from there step_ moves from waiting for the
 * SDK through signing in and loading friends to finished. A missing platform, a refused sign-in
 * and a timeout all end in Finish, so finished in the summary means over, not successful.
 */
#include "app/social/social_sign_in.hpp"

#include "framework/startup/manager_root.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "online/social/local_notification_manager.hpp"
#include "online/social/social_manager.hpp"
#include "online/social/social_network_platform.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::app {

// Looks the manager up afresh on each call instead of keeping a pointer, so callers have to handle
// null even after an earlier call succeeded.
online::SocialManager* SocialSignIn::Social() {
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  online::SocialManager* social = nullptr;
  return root != nullptr && root->TryGetManager(social) ? social : nullptr;
}

void SocialSignIn::Start() {
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  online::SocialManager* social = Social();
  online::LocalNotificationManager* notifications = nullptr;
  if (social == nullptr || root == nullptr || !root->TryGetManager(notifications) || notifications == nullptr) return;
  // After the cycle's activation, as a manager of the cycle would start.
  const auto* initialiser = platform::SceneObject::FindFirstOfType<framework::SceneInitialiser>();
  // Returning with started_ still false makes the next Poll try again, and these waits do not
  // count towards kStartWaitFrames.
  if (initialiser == nullptr || !initialiser->activated()) return;
  started_ = true;
  social->UpdateCcpa(summary_.doNotSell);
  summary_.notificationsEnabled = notifications->Enabled();
  summary_.notificationsActivated = notifications->Activated();
}

void SocialSignIn::Poll() {
  if (!started_) Start();
  if (!started_ || step_ != Step::WaitingForSdk) return;
  online::SocialManager* social = Social();
  auto platform = social != nullptr ? social->GetMatchingSocialPlatform<online::SocialNetworkPlatform>() : nullptr;
  if (!platform) {
    Finish();
  } else if (online::SocialNetworkPlatform::Sdk().IsInitialised()) {
    // Set before Authenticate, so an answer given inside the call is not overwritten by this step.
    step_ = Step::SigningIn;
    summary_.signInAttempted = true;
    std::weak_ptr<bool> alive = alive_;
    platform->LocalUser()->Authenticate([this, alive](bool success) {
      // The weak pointer is tested before any member is touched; once the driver is destroyed,
      // alive_ has no owner left.
      if (alive.expired()) return;
      summary_.signedIn = success;
      online::SocialManager* signedInTo = Social();
      if (!success || signedInTo == nullptr) {
        Finish();
        return;
      }
      step_ = Step::LoadingFriends;
      signedInTo->LoadAllFriends([this, alive](bool allSucceeded) {
        if (alive.expired()) return;
        summary_.friendsLoaded = allSucceeded;
        if (online::SocialManager* loaded = Social()) summary_.friends = loaded->GetAllFriends().size();
        Finish();
      });
    });
  } else if (++waitedFrames_ >= kStartWaitFrames) {
    Finish();
  }
}

SocialSummary SocialSignIn::Summary() const {
  SocialSummary summary = summary_;
  if (online::SocialManager* social = Social()) {
    if (auto platform = social->GetMatchingSocialPlatform<online::SocialNetworkPlatform>())
      summary.detailsArrived = platform->LocalUser() && !platform->LocalUser()->id().empty();
  }
  return summary;
}

void SocialSignIn::Finish() {
  step_ = Step::Finished;
  summary_.finished = true;
}

}  // namespace tv::app
