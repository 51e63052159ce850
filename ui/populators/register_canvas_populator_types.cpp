#include "ui/populators/register_canvas_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/canvas_populators.hpp"
#include "ui/populators/enable_populators.hpp"
#include "ui/populators/progress_populators.hpp"
#include "ui/populators/scroll_populators.hpp"

namespace tv::ui::populators {

// The progress smoothing itself comes with the list family, whose template controller uses it too.
void RegisterCanvasPopulatorTypes(platform::TypeRegistry& r) {
  r.Add<UiCanvasPopulator>();
  r.Add<UiCanvasGroupPopulator>();
  r.Add<UiCanvasGroupCombinedPopulator>();
  r.Add<UiScrollViewPopulator>();
  r.Add<UiScrollViewPageSnapPopulator>();
  r.Add<UiEnablePopulator>();
  r.Add<UiOnboardingPopulator>();
  r.Add<UiProgressPopulator>();
}

}  // namespace tv::ui::populators
