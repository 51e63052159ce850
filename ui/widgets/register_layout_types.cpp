/*
 * Adds the layout elements and then the layout groups to the registry the caller passes in.
 */
#include "ui/widgets/register_layout_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/widgets/layout_elements.hpp"
#include "ui/widgets/layout_groups.hpp"

namespace tv::ui {

// Each type is named by its class, so a new one needs its header included above as well as a line
// here.
void RegisterLayoutTypes(platform::TypeRegistry& r) {
  r.Add<PixelLayoutElement>();
  r.Add<PointLayoutElement>();
  r.Add<IPhoneXNotchLayoutElement>();
  r.Add<ScaledLayoutElement>();
  r.Add<ResizableLayoutElement>();
  r.Add<TarvolinLayoutGroup>();
  r.Add<ScaledTarvolinLayoutGroup>();
  r.Add<ScaledHorizontalLayoutGroup>();
  r.Add<ScaledVerticalLayoutGroup>();
  r.Add<TarvolinGridLayoutGroup>();
  r.Add<RadialLayoutGroup>();
}

}  // namespace tv::ui
