// What the main job does with adverts until the game template drives them:
// activate once the manager exists, grant consent one second in (unless told
// not to), then show a rewarded video, an interstitial and the banner.
#pragma once

#include <cstdint>
#include <string>

namespace tv::platform {
class Engine;
}

namespace tv::app {

class WorkoutAdvertManager;

class AdvertShowcase {
 public:
  explicit AdvertShowcase(bool grantConsent) : grantConsent_(grantConsent) {}

  // Once per frame, before the engine steps.
  void Poll(platform::Engine& engine);
  // "adverts: requested=.. shown=.. rewarded=.. hour-rewarded=.." (never the identifier).
  std::string Line() const;

 private:
  void Request(WorkoutAdvertManager& adverts);
  void Show(WorkoutAdvertManager& adverts);

  bool grantConsent_;
  bool activated_ = false;
  bool consentAsked_ = false;
  bool bannerShown_ = false;
  bool bannerOnScreen_ = false;
  bool rewardedShown_ = false;
  bool interstitialShown_ = false;
  int requested_ = 0;
  int shown_ = 0;
  int rewarded_ = 0;
  int failed_ = 0;
  std::int32_t hourRewarded_ = 0;
  bool ready_ = false;
};

}  // namespace tv::app
