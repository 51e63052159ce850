/*
 * Adds the reflected types of the animate and animator populator headers to the registry it is
 * given, one line for each type.
 */
#include "ui/populators/register_animation_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/animate_populators.hpp"
#include "ui/populators/animator_populators.hpp"

namespace tv::ui::populators {

// Only the types named here are added, so a new populator in those headers needs its own line.
void RegisterAnimationPopulatorTypes(platform::TypeRegistry& r) {
  r.Add<UiAnimatePopulatorCurve>();
  r.Add<UiAnimatePopulatorAlpha>();
  r.Add<UiAnimatePopulatorScale>();
  r.Add<UiAnimatePopulatorShaderFloatProperty>();
  r.Add<Ui3dAnimatePopulatorShaderFloatProperty>();
  r.Add<UiAnimatePopulatorSingleClip>();
  r.Add<UiAnimatorPopulator>();
  r.Add<Ui3dMeshPopulator>();
}

}  // namespace tv::ui::populators
