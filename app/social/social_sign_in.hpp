// The main job's own use of the social services, on the managers the game's
// start-up acquired: once the social-login SDK has started it signs the player
// in to the social network, loads the friends of every platform, passes the
// do-not-sell flag on and reads the local-notification flags, keeping a
// summary for the job to print. The summary holds counts and flags only,
// never the token or an id.
//
//   SocialSignIn social(doNotSell);
//   for (...) { social.Poll(); engine.Step(dt); }
//   social.Summary();
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tv::online {
class SocialManager;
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

class SocialSignIn {
 public:
  // Frames to wait for the SDK to start before giving the sign-in up.
  static constexpr std::uint32_t kStartWaitFrames = 600;

  explicit SocialSignIn(bool doNotSell) { summary_.doNotSell = doNotSell; }
  ~SocialSignIn() { *alive_ = false; }
  SocialSignIn(const SocialSignIn&) = delete;
  SocialSignIn& operator=(const SocialSignIn&) = delete;

  // Before each frame: starts once the social and local-notification managers
  // are mapped, then follows the sign-in.
  void Poll();

  // The details are read at the moment of asking: they may arrive after the friends.
  SocialSummary Summary() const;
  bool Started() const { return started_; }

 private:
  enum class Step { WaitingForSdk, SigningIn, LoadingFriends, Finished };

  void Start();
  void Finish();
  static online::SocialManager* Social();

  SocialSummary summary_;
  bool started_ = false;
  Step step_ = Step::WaitingForSdk;
  std::uint32_t waitedFrames_ = 0;
  // Answers that come after the job let go of the driver find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tv::app
