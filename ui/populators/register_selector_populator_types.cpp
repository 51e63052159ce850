/*
 * Adds the selector populators to the caller's registry, in pairs where a populator has a nested
 * State: the record first, then the class that declares it.
 */
#include "ui/populators/register_selector_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/selector_animation_populators.hpp"
#include "ui/populators/selector_populators.hpp"

namespace tv::ui::populators {

void RegisterSelectorPopulatorTypes(platform::TypeRegistry& r) {
  r.Add<UiSelectorPopulatorAlpha::State>();
  r.Add<UiSelectorPopulatorAlpha>();
  r.Add<UiSelectorPopulatorAnimation::State>();
  r.Add<UiSelectorPopulatorAnimation>();
  // A type in its own right, with no State line; it is placed just before the animator populator's
  // pair.
  r.Add<SelectorAnimator>();
  r.Add<UiSelectorPopulatorAnimator::State>();
  r.Add<UiSelectorPopulatorAnimator>();
  // This populator has two nested records, and both precede it.
  r.Add<UiSelectorPopulatorBoolAnimator::AnimationTrigger>();
  r.Add<UiSelectorPopulatorBoolAnimator::State>();
  r.Add<UiSelectorPopulatorBoolAnimator>();
  r.Add<UiSelectorPopulatorEnable::State>();
  r.Add<UiSelectorPopulatorEnable>();
  r.Add<UiSelectorPopulatorImage::State>();
  r.Add<UiSelectorPopulatorImage>();
  r.Add<UiSelectorPopulatorImageColour::State>();
  r.Add<UiSelectorPopulatorImageColour>();
  r.Add<UiSelectorPopulatorPrefab::State>();
  r.Add<UiSelectorPopulatorPrefab>();
  // The one selector populator in this list that is added without a State record.
  r.Add<UiSelectorPopulatorScrollView>();
  r.Add<UiSelectorPopulatorSlide::State>();
  r.Add<UiSelectorPopulatorSlide>();
  r.Add<UiParticleSelectorActivatePopulator::State>();
  r.Add<UiParticleSelectorActivatePopulator>();
}

}  // namespace tv::ui::populators
