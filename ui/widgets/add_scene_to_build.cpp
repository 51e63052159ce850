/*
 * Registers the marker behaviour for reflection, with no fields or logic.
 */
#include "ui/widgets/add_scene_to_build.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(AddSceneToBuild, framework::FrameworkBehaviour, "Tarvolin.UI")
TV_TYPE_END

}  // namespace tv::ui
