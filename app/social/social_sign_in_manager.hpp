// The main job's own use of the social services: once the social-login SDK has
// started it signs the player in to the social network, loads the friends of
// every platform, passes the do-not-sell flag on and reads the
// local-notification flags, keeping a summary for the job to print. The
// summary holds counts and flags only, never the token or an id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"

namespace tv::online {
class SocialManager;
class LocalNotificationManager;
}  // namespace tv::online

namespace tv::app {

struct SocialSummary {
  bool signInAttempted = false;
  bool signedIn = false;
  bool detailsArrived = false;  // the player's name and id came back
  bool friendsLoaded = false;
  std::size_t friends = 0;
  bool doNotSell = false;
  bool notificationsEnabled = false;
  bool notificationsActivated = false;
  bool finished = false;
};

class SocialSignInManager : public framework::Manager {
  TV_REFLECTABLE(SocialSignInManager);

 public:
  // The job's choice, set before boot.
  static bool& DoNotSell();
  // Frames to wait for the SDK to start before giving the sign-in up.
  static constexpr std::uint32_t kStartWaitFrames = 600;

  SocialSignInManager() = default;

  // The details are read at the moment of asking: they may arrive after the friends.
  SocialSummary Summary() const;

 protected:
  void OnInitialise() override;
  void OnActivate(bool firstActivation) override;
  framework::UpdateState OnUpdate() override;

 private:
  enum class Step { WaitingForSdk, SigningIn, LoadingFriends, Finished };

  void Finish();

  framework::ManagerRef<online::SocialManager> socialManager_;
  framework::ManagerRef<online::LocalNotificationManager> localNotificationManager_;
  SocialSummary summary_;
  Step step_ = Step::WaitingForSdk;
  std::uint32_t waitedFrames_ = 0;
};

}  // namespace tv::app
