// The roadside billboards that play while a reward's boost runs: five per
// world group, in the order of the offers Offer1 to Offer5 (first list) and
// Offer6 to Offer10 (second list). Every billboard is hidden on waking.
#pragma once

#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"

namespace tv::platform {
class Animator;
}

namespace tv::game {

class AdvertController : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(AdvertController);

 public:
  using RewardType = tmpl::MetaDataStorageIdleRewardOpportunity::Type;

  // Billboards are hidden this long after they stop, in game seconds.
  static constexpr float kHideDelaySeconds = 1.5f;

  AdvertController();
  ~AdvertController() override;

  // Authored; each animator has the bool "go".
  std::vector<platform::Ref<platform::Animator>> advertAnimatorsWorld1;
  std::vector<platform::Ref<platform::Animator>> advertAnimatorsWorld2;

  // Shows the billboard of an offer type and plays it; other types (and the
  // world) change nothing.
  void EnableAdvertReward(RewardType rewardType, int world);
  // Stops every billboard and hides them all kHideDelaySeconds later.
  void DisableAdvertReward();

 protected:
  void OnCreate() override;

 private:
  void HideAll();
  platform::StepRoutine HideAfterDelay();
};

}  // namespace tv::game
