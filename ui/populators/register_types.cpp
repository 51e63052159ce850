/*
 * Runs eight family registration functions in turn on one registry, so that a program can add
 * these families with a single call.
 */
#include "ui/populators/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/register_image_populator_types.hpp"
#include "ui/populators/register_text_populator_types.hpp"
#include "ui/populators/register_toggle_populator_types.hpp"
#include "ui/populators/register_button_populator_types.hpp"
#include "ui/populators/register_animation_populator_types.hpp"
#include "ui/populators/register_list_populator_types.hpp"
#include "ui/populators/register_transform_populator_types.hpp"
#include "ui/populators/register_selector_populator_types.hpp"

namespace tv::ui::populators {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterImagePopulatorTypes(r);
  RegisterTextPopulatorTypes(r);
  RegisterTogglePopulatorTypes(r);
  RegisterButtonPopulatorTypes(r);
  RegisterAnimationPopulatorTypes(r);
  // This call also brings in ProgressSmoothing and its direction enum, which the progress
  // populator shares; a separate Add for them elsewhere would name the same types twice.
  RegisterListPopulatorTypes(r);
  RegisterTransformPopulatorTypes(r);
  RegisterSelectorPopulatorTypes(r);
}

}  // namespace tv::ui::populators
