/*
 * Adds the prefab, particle and list populators to the caller's registry, together with the
 * progress smoothing type and its direction enum.
 */
#include "ui/populators/register_list_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/list_populators.hpp"
#include "ui/populators/particle_populators.hpp"
#include "ui/populators/prefab_populators.hpp"

namespace tv::ui::populators {

void RegisterListPopulatorTypes(platform::TypeRegistry& r) {
  // The controller goes in ahead of the smoothing type and of the populators below.
  r.Add<UiPrefabController>();
  // Shared with the progress populator.
  r.AddEnum<ProgressSmoothing::SmoothingDirection>(r.Add<ProgressSmoothing>());
  r.Add<UiPrefabPopulator>();
  r.Add<UiParticlePrefabPopulator>();
  r.Add<UiParticlesPopulator>();
  r.Add<UiListOrderPopulator>();
  r.Add<UiListPopulator>();
}

}  // namespace tv::ui::populators
