// The floating reward-offer button of the road scene. The game manager hands
// it the world and zone, then lets it show an offer; a press raises
// rewardPressed with the type on show and sends the button away. The button's
// flight across the screen joins it later; until then showing and hiding only
// switch its state.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/event.hpp"
#include "platform/engine/component.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"
#include "template/startup/experiment_mode.hpp"

namespace tv::game {

class AdvertUiController : public platform::Behaviour {
  TV_REFLECTABLE(AdvertUiController);

 public:
  using RewardType = tmpl::MetaDataStorageIdleRewardOpportunity::Type;

  AdvertUiController();
  ~AdvertUiController() override;

  // Type of the offer on show.
  RewardType currentRewardType = RewardType::Random;
  // Set by the game manager before an offer is shown.
  std::int32_t currentWorld = 0;
  std::int32_t currentZone = 0;

  // The button was pressed, with the type on show.
  platform::Event<RewardType> rewardPressed;

  // Offer1 to Offer10 show the offer and become the current type; any other
  // type does nothing. The experiment mode is not used.
  void DetermineAdvert(RewardType rewardType, std::optional<tmpl::ExperimentMode> experimentMode);
  // Sends the button away, not pressable (nothing while it is not showing).
  void HideOffer();
  void ToggleInteractable(bool toggle);
  // The button's click: rewardPressed(currentRewardType), then HideOffer. A
  // click while not interactable does nothing, as the engine's button ignores it.
  void RewardPressed();

  bool Showing() const { return showing_; }
  bool Interactable() const { return interactable_; }

 private:
  bool showing_ = false;
  bool interactable_ = false;
};

}  // namespace tv::game
