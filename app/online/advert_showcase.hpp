// What the main job reports of adverts: this run's rewarded videos completed
// with a reward (rv) and interstitials shown (int), read from the advert
// network stand-in's record of shows, and whether the game's advert manager
// became ready. The game's own advert policy decides what is shown.
#pragma once

#include <string>

namespace tv::platform {
class Engine;
}

namespace tv::app {

class AdvertShowcase {
 public:
  struct Counts {
    int rewardedVideos = 0;  // watched to the end: the reward is granted
    int interstitials = 0;   // on screen (closed early or not)
  };

  // Before the engine goes: takes the counts and the advert manager's state.
  void Read(platform::Engine& engine);
  const Counts& counts() const { return counts_; }
  bool ready() const { return ready_; }
  // "adverts: rv=1 int=2 ready=yes" (never the identifier).
  std::string Line() const;

 private:
  Counts counts_;
  bool ready_ = false;
};

}  // namespace tv::app
