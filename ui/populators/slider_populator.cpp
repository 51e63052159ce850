/*
 * Copies the node's value to the slider on refresh and hands the slider's change events back to
 * the node. A successful Setup builds the value wrappers, fixes the range and subscribes, in that
 * order. Register rebuilds the wrappers later without touching range or subscription, and Shutdown
 * unsubscribes.
 */
#include "ui/populators/slider_populator.hpp"

#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiSliderPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(sliderData)
  TV_FIELD(slider)
TV_TYPE_END

UiSliderPopulator::~UiSliderPopulator() = default;

void UiSliderPopulator::Register(UiDataStorageNode* node) {
  sliderData = BindNode<UiDataStorageNodeSlider>(node);
  if (!WasSetup()) return;
  if (sliderData && slider) {
    MakeValues();
  } else {
    // Without this value Refresh returns early, so the slider stays where it last stood.
    sliderValue.reset();
  }
}

bool UiSliderPopulator::Setup() {
  if (!slider || !sliderData) return false;
  Initialise();
  return true;
}

// Reads the widget's present numbers as the second argument, so a rebuild after setup takes the
// slider as it then stands, not as authored.
void UiSliderPopulator::MakeValues() {
  UiDataStorageNodeSlider& node = *sliderData;
  platform::Slider& widget = *slider;
  sliderValue = std::make_unique<FloatValue>(node.value, widget.value());
  maximumValue = std::make_unique<FloatValue>(node.maximumValue, widget.maxValue());
  minimumValue = std::make_unique<FloatValue>(node.minimumValue, widget.minValue());
}

void UiSliderPopulator::Initialise() {
  MakeValues();
  // Once: the range is the node's as the panel opened. Set before listening:
  // the range clamping the widget's authored value is no change of the
  // user's, and reported it would overwrite the node's own value.
  slider->set_minValue(minimumValue->Value());
  slider->set_maxValue(maximumValue->Value());
  // The subscribed slider is remembered apart from the public field, so Shutdown detaches from the
  // right one even if the field was reassigned.
  listening_ = slider;
  listening_->onValueChanged += platform::Delegate<void(float)>(this, &UiSliderPopulator::OnSliderValueChanged);
}

void UiSliderPopulator::Refresh() {
  platform::Slider* widget = slider.get();
  if (widget == nullptr || !sliderValue) return;
  widget->set_value(sliderValue->Value());
}

void UiSliderPopulator::Shutdown() {
  if (platform::Slider* widget = listening_.get()) {
    widget->onValueChanged -= platform::Delegate<void(float)>(this, &UiSliderPopulator::OnSliderValueChanged);
  }
  listening_ = {};
}

void UiSliderPopulator::OnSliderValueChanged(float value) {
  if (UiDataStorageNodeSlider* node = sliderData.get()) node->OnSliderChanged(value);
}

}  // namespace tv::ui::populators
