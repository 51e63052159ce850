/*
 * Adds the image, button and sprite widgets and the scene object disabler to the type registry
 * passed in by the caller.
 */
#include "ui/widgets/register_widget_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/widgets/anti_button.hpp"
#include "ui/widgets/image_effects.hpp"
#include "ui/widgets/scene_object_disabler.hpp"
#include "ui/widgets/sprite_reference.hpp"
#include "ui/widgets/tarvolin_button.hpp"
#include "ui/widgets/tarvolin_image.hpp"
#include "ui/widgets/tarvolin_image_sheet.hpp"

namespace tv::ui {

// Nothing is returned or kept here; a widget added to the list also needs its header among the
// includes.
void RegisterWidgetTypes(platform::TypeRegistry& r) {
  r.Add<SpriteReference>();
  r.Add<TarvolinImage>();
  r.Add<TarvolinImageSheet>();
  r.Add<SkewImage>();
  r.Add<GradientImage>();
  r.Add<GreyscaleImage>();
  r.Add<AutoAdjustImage>();
  r.Add<TarvolinButton>();
  r.Add<AntiButton>();
  r.Add<SceneObjectDisabler>();
}

}  // namespace tv::ui
