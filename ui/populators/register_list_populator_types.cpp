#include "ui/populators/register_list_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/list_populators.hpp"
#include "ui/populators/particle_populators.hpp"
#include "ui/populators/prefab_populators.hpp"

namespace tv::ui::populators {

void RegisterListPopulatorTypes(platform::TypeRegistry& r) {
  r.Add<UiPrefabController>();
  r.AddEnum<UiPrefabController::Progress::SmoothingDirection>(r.Add<UiPrefabController::Progress>());
  r.Add<UiPrefabPopulator>();
  r.Add<UiParticlePrefabPopulator>();
  r.Add<UiParticlesPopulator>();
  r.Add<UiListOrderPopulator>();
  r.Add<UiListPopulator>();
}

}  // namespace tv::ui::populators
