/*
 * Slides a knob and its fill between their off and on looks by one shared fraction, sliderAlpha.
 * Initialise records the off look, Press passes the click to the node, and each Refresh reads the
 * state back and moves sliderAlpha towards it, so a change made by game code slides just like a
 * click.
 */
#include "ui/populators/button_switch_populator.hpp"

#include <algorithm>

#include "framework/device/time_helper.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::populators {

TV_TYPE(UiSwitchPopulator, UiInteractablePopulator, "Tarvolin.UI")
  TV_FIELD(switchData)
  TV_FIELD(slider)
  TV_FIELD(sliderOffset)
  TV_FIELD(fillFitter)
  TV_FIELD(fillRatio)
  TV_FIELD(slideDuration)
TV_TYPE_END

void UiSwitchPopulator::Register(UiDataStorageNode* node) { switchData = BindNode<UiDataStorageNodeSwitch>(node); }

void UiSwitchPopulator::Initialise() {
  UiInteractablePopulator::Initialise();
  stateValue = std::make_unique<BooleanValue>(switchData->state, switchData->DefaultState());
  // The knob must be in its off position here, as every later position is measured from it.
  if (platform::RectTransform* knob = slider.get()) sliderPosition = knob->anchoredPosition();
  if (platform::AspectRatioFitter* fitter = fillFitter.get()) fillAspectRatio = fitter->aspectRatio();
}

void UiSwitchPopulator::Refresh() {
  UiInteractablePopulator::Refresh();
  UiManager* manager = switchData ? switchData->Manager() : nullptr;
  // A node outside any panel slides on the frame time the UI manager would use.
  const float dt = manager ? manager->DeltaTime() : framework::TimeHelper::CappedUnscaledDeltaTime();
  // No duration: the knob jumps.
  const float step = slideDuration > 0 ? dt / slideDuration : 1.0f;
  // At the default 0.25 s, a frame of 0.05 s gives a step of 0.2, so a full slide takes five
  // frames. A flip part way turns back from where the knob is.
  sliderAlpha = std::clamp(sliderAlpha + (stateValue->Value() ? step : -step), 0.0f, 1.0f);
  if (platform::RectTransform* knob = slider.get()) {
    const platform::Vector2 size = knob->rect().size();
    knob->set_anchoredPosition(sliderPosition + platform::Vector2(size.x * sliderOffset.x, size.y * sliderOffset.y) *
                                                    sliderAlpha);
  }
  if (platform::AspectRatioFitter* fitter = fillFitter.get()) {
    fitter->set_aspectRatio(platform::Mathf::Lerp(fillAspectRatio, fillRatio, sliderAlpha));
  }
}

void UiSwitchPopulator::Press(platform::PointerEventData* data) {
  if (UiDataStorageNodeSwitch* node = switchData.get()) node->OnPressed(data);
}

}  // namespace tv::ui::populators
