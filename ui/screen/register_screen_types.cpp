/*
 * Adds the screen components and the value records they hold to a type registry, in one fixed
 * sequence. A new component of this kind needs its own line here.
 */
#include "ui/screen/register_screen_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/screen/camera_viewport_fitter.hpp"
#include "ui/screen/deprecated_resolution_converter.hpp"
#include "ui/screen/tarvolin_ratio_fitter.hpp"
#include "ui/screen/tarvolin_canvas_scaler.hpp"
#include "ui/screen/ui_adjust.hpp"
#include "ui/screen/ui_adjust_scene_controller.hpp"
#include "ui/screen/vexel_canvas_scaler.hpp"

namespace tv::ui {

void RegisterScreenTypes(platform::TypeRegistry& r) {
  // Value records first: the components hold them in their fields.
  r.Add<VexelCanvasScaler::ScaleValues>();
  // Comes before UiAdjustInfo<AnchorInfo>, which holds one as its delta.
  r.Add<AnchorInfo>();
  r.Add<UiAdjustInfo<float>>();
  r.Add<UiAdjustInfo<platform::Vector3>>();
  r.Add<UiAdjustInfo<AnchorInfo>>();
  r.Add<UiAdjustInfo<platform::AssetRef<platform::AnimationClip>>>();
  r.Add<VexelCanvasScaler>();
  r.Add<TarvolinCanvasScaler>();
  r.Add<TarvolinAspectRatioFitter>();
  r.Add<CameraViewportFitter>();
  r.Add<DeprecatedResolutionConverter>();
  // Bases precede the types derived from them: this one before all the adjusters, UiAdjustFloat
  // before the height and match adjusters, UiAdjustVector3 before the two position adjusters.
  r.Add<UiAdjustComponent>();
  r.Add<UiAdjustFloat>();
  r.Add<UiAdjustVector3>();
  r.Add<UiAdjustAnchoredPosition>();
  r.Add<UiAdjustLocalPosition>();
  r.Add<UiAdjustRectHeight>();
  r.Add<UiAdjustCanvasScalerWidthHeightMatch>();
  r.Add<UiAdjustUiAnchor>();
  r.Add<UiAdjustAnimation>();
  r.Add<UiAdjustSceneController>();
}

}  // namespace tv::ui
