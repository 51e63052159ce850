// The road HUD as the road's controller sees it: the tap area, tap markers,
// money texts and the tutorial text. Only the tap area is worked out here;
// the markers, texts and tutorial are the HUD's own components and are not
// drawn by this class.
#pragma once

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::game {

class UiController : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(UiController);

 public:
  // Taps count between a strip at the bottom and one at the top of the screen (pixels).
  static constexpr float kTapAreaBottom = 280;
  static constexpr int kTapAreaTopMargin = 150;

  UiController();
  ~UiController() override;

  // True when kTapAreaBottom < y < screen height - kTapAreaTopMargin (y from the
  // bottom, the height a whole number of pixels); x is not looked at.
  bool IsTouchInTapArea(platform::Vector2 tapPosition) const;
  // The same rule on the current screen, for callers without a HUD.
  static bool TapAreaContains(platform::Vector2 tapPosition);
  // A tap marker at the point, and the tutorial text hidden.
  void EnableTap(platform::Vector2 tapPosition);
  // A rising money text of the amount.
  void EnableMoney(double amount);
  void ToggleTutorial(bool toggle);
  // No money text shows afterwards.
  void DisableUi();
};

}  // namespace tv::game
