#include "app/ui/register_demo_types.hpp"

#include "app/ui/demo_populators.hpp"
#include "app/ui/demo_startup_initialiser.hpp"
#include "app/ui/workout_canvas_scaler.hpp"
#include "platform/core/reflect/registry.hpp"

namespace tv::app {

void RegisterDemoTypes(platform::TypeRegistry& r) {
  // The value record first: the indicator holds it in a field.
  r.Add<DemoIndicatorPopulator::Look>();
  r.Add<DemoButtonPopulator>();
  r.Add<DemoTextPopulator>();
  r.Add<DemoIndicatorPopulator>();
  r.Add<WorkoutCanvasScaler>();
  r.Add<DemoStartupInitialiser>();
}

}  // namespace tv::app
