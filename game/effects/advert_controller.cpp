/*
 * Shows and hides reward billboards through their scene objects and the animator bool "go".
 * Creation hides them all, enabling maps a reward type to one slot of the two lists, and disabling
 * clears "go" at once but leaves the hiding to a delayed routine. Empty slots are skipped
 * throughout.
 */
#include "game/effects/advert_controller.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::game {

TV_TYPE(AdvertController, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(advertAnimatorsWorld1)
  TV_FIELD(advertAnimatorsWorld2)
TV_TYPE_END

AdvertController::AdvertController() = default;
// Defined here because the header only forward declares Animator, which the lists refer to.
AdvertController::~AdvertController() = default;

void AdvertController::OnCreate() {
  FrameworkBehaviour::OnCreate();
  HideAll();
}

void AdvertController::EnableAdvertReward(RewardType rewardType, int world) {
  (void)world;
  // The distance from Offer1 relies on the ten offers having consecutive values: Offer7 gives 6,
  // so the second list at index 1.
  const int offer = static_cast<int>(rewardType) - static_cast<int>(RewardType::Offer1);
  if (offer < 0 || offer >= 10) return;
  const auto& list = offer < 5 ? advertAnimatorsWorld1 : advertAnimatorsWorld2;
  const auto index = static_cast<std::size_t>(offer % 5);
  // A list authored with fewer than five billboards ends the call here.
  if (index >= list.size()) return;
  if (platform::Animator* animator = list[index].get()) {
    animator->sceneObject().SetActive(true);
    animator->SetBool("go", true);
  }
}

void AdvertController::DisableAdvertReward() {
  for (const auto* list : {&advertAnimatorsWorld1, &advertAnimatorsWorld2}) {
    for (const auto& billboard : *list) {
      if (platform::Animator* animator = billboard.get()) animator->SetBool("go", false);
    }
  }
  // The objects stay active during the delay, which leaves the animators time to react to the
  // cleared bool.
  StartRoutine(HideAfterDelay());
}

void AdvertController::HideAll() {
  for (const auto* list : {&advertAnimatorsWorld1, &advertAnimatorsWorld2}) {
    for (const auto& billboard : *list) {
      if (platform::Animator* animator = billboard.get()) animator->sceneObject().SetActive(false);
    }
  }
}

platform::StepRoutine AdvertController::HideAfterDelay() {
  co_yield platform::WaitSeconds{kHideDelaySeconds};
  HideAll();
}

}  // namespace tv::game
