/*
 * Keeps the state of one reward offer: whether it shows, whether it can be pressed, and its type.
 * DetermineAdvert sets all three, and ToggleInteractable changes only whether a press counts.
 */
#include "game/hud/advert_ui_controller.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

TV_TYPE(AdvertUiController, platform::Behaviour, "Tarvolin")
  TV_FIELD(currentRewardType)
  TV_FIELD(currentWorld)
  TV_FIELD(currentZone)
TV_TYPE_END

AdvertUiController::AdvertUiController() = default;
AdvertUiController::~AdvertUiController() = default;

void AdvertUiController::DetermineAdvert(RewardType rewardType, std::optional<tmpl::ExperimentMode> experimentMode) {
  (void)experimentMode;
  if (rewardType < RewardType::Offer1 || rewardType > RewardType::Offer10) return;
  showing_ = true;
  interactable_ = true;
  currentRewardType = rewardType;
}

void AdvertUiController::HideOffer() {
  if (!showing_) return;
  showing_ = false;
  interactable_ = false;
}

void AdvertUiController::ToggleInteractable(bool toggle) { interactable_ = toggle; }

void AdvertUiController::RewardPressed() {
  if (!interactable_) return;
  // The event goes out while the offer still counts as showing; HideOffer then clears both flags,
  // so a second press does nothing.
  rewardPressed(currentRewardType);
  HideOffer();
}

}  // namespace tv::game
