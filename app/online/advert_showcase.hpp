// The main job's adverts. Until the game's own offers and menus ask for
// adverts, the job asks the game manager at a player's moments: one rewarded
// video 20 s after the game started (a press on an offer) and an interstitial
// at a break every 30 s. The game's advert policy decides what is shown (its
// switches, pacing and requests); the job only asks.
//
// It reports this run's rewarded videos completed with a reward (rv) and
// interstitials shown (int), read from the advert network stand-in's record of
// shows, and whether the game's advert manager became ready.
#pragma once

#include <string>

namespace tv::platform {
class Engine;
}

namespace tv::app {

class AdvertShowcase {
 public:
  static constexpr double kRewardedVideoAfterSeconds = 20;
  static constexpr double kBreakEverySeconds = 30;

  struct Counts {
    int rewardedVideos = 0;  // watched to the end: the reward is granted
    int interstitials = 0;   // on screen (closed early or not)
  };

  // Before each frame. A failure inside the game's policy is logged as an
  // exception (and so fails the run); the job plays on.
  void Poll(platform::Engine& engine);
  // Before the engine goes: takes the counts and the advert manager's state.
  void Read(platform::Engine& engine);

  const Counts& counts() const { return counts_; }
  bool ready() const { return ready_; }
  // What the job asked for, and how often the policy agreed to show it.
  int rewardedAsked() const { return rewardedAsked_; }
  int breaksAsked() const { return breaksAsked_; }
  // "adverts: rv=1 int=2 asked-rv=1 asked-int=3 ready=yes" (never the identifier).
  std::string Line() const;

 private:
  Counts counts_;
  bool ready_ = false;
  double startedAt_ = -1;
  bool rewardedDone_ = false;
  int rewardedAsked_ = 0;
  int breaksAsked_ = 0;
  int breaksAccepted_ = 0;
  int rewardedAccepted_ = 0;
};

}  // namespace tv::app
