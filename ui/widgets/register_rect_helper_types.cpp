/*
 * Adds four helper components to the caller's type registry; it keeps no state, and a new helper
 * needs both its include and its line here.
 */
#include "ui/widgets/register_rect_helper_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/widgets/add_scene_to_build.hpp"
#include "ui/widgets/prefab_trimmer.hpp"
#include "ui/widgets/progress_bar_scaler.hpp"
#include "ui/widgets/rect_transform_follower.hpp"

namespace tv::ui {

void RegisterRectHelperTypes(platform::TypeRegistry& r) {
  r.Add<RectTransformFollower>();
  r.Add<ProgressBarScaler>();
  r.Add<PrefabTrimmer>();
  r.Add<AddSceneToBuild>();
}

}  // namespace tv::ui
