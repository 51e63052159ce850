/*
 * Gives the two screen-occlusion notifications their reflection descriptions and adds them, along
 * with the folder's occluder, graphic, raycaster and input module types, to the registry the
 * caller passes in.
 */
#include "ui/input/register_input_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/input/graphic_raycaster.hpp"
#include "ui/input/non_drawing_graphic.hpp"
#include "ui/input/occluder.hpp"
#include "ui/input/occlusion_notifications.hpp"
#include "ui/input/rect_transform_extensions.hpp"
#include "ui/input/standalone_input_module_extended.hpp"

namespace tv::ui {

// Neither notification has a reflected base, hence void; INotification is their one declared tie.
TV_TYPE(ScreenHasBecomeOccludedByUiNotification, void, "Tarvolin.UI", TV_INTERFACES(framework::INotification))
TV_TYPE_END
TV_TYPE(ScreenHasStoppedBeingOccludedByUiNotification, void, "Tarvolin.UI", TV_INTERFACES(framework::INotification))
TV_TYPE_END

void RegisterInputTypes(platform::TypeRegistry& r) {
  r.Add<Occluder>();
  r.Add<NonDrawingGraphic>();
  r.Add<GraphicRaycaster>();
  r.Add<StandaloneInputModuleExtended>();
  r.Add<ScreenHasBecomeOccludedByUiNotification>();
  r.Add<ScreenHasStoppedBeingOccludedByUiNotification>();
}

}  // namespace tv::ui
