/*
 * Adds the transform, screen position, rectangle and layout populators to the caller's registry,
 * one line for each type.
 */
#include "ui/populators/register_transform_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/layout_populators.hpp"
#include "ui/populators/transform_populators.hpp"

namespace tv::ui::populators {

void RegisterTransformPopulatorTypes(platform::TypeRegistry& r) {
  // The list starts with the base transform populator, ahead of the UI and 3D ones. Each needs its
  // own Add, as adding one type here does not stand in for another.
  r.Add<UiBaseTransformPopulator>();
  r.Add<UiTransformPopulator>();
  r.Add<Ui3dTransformPopulator>();
  r.Add<UiScreenPositionPopulator>();
  r.Add<UiScreenPositionAndRotationPopulator>();
  r.Add<UiScreenRectanglePopulator>();
  r.Add<UiRectTransformPopulator>();
  r.Add<UiRectTransformFollowerPopulator>();
  r.Add<UiTransformInsetPopulator>();
  r.Add<UiLayoutGroupPopulator>();
  r.Add<UiRadialLayoutGroupPopulator>();
  r.Add<UiResizableLayoutElementPopulator>();
  r.Add<UiAspectRatioFitterPopulator>();
  r.Add<UiSortingGroupPopulator>();
}

}  // namespace tv::ui::populators
