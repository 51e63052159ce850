// A slider bound to its node: the node's value shown on the slider in every
// frame, every change of the slider handed to the node (which stores it and
// runs its value-changed action). The range comes from the node once, at
// setup: a minimum or maximum changed later leaves the slider's range alone.
#pragma once

#include <memory>

#include "platform/uikit/slider.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"

namespace tv::ui::populators {

class UiSliderPopulator : public UiPopulator {
  TV_REFLECTABLE(UiSliderPopulator);

 public:
  UiSliderPopulator() = default;
  ~UiSliderPopulator() override;

  // May be none.
  platform::AssetRef<UiDataStorageNodeSlider> sliderData;
  platform::Ref<platform::Slider> slider;
  std::unique_ptr<FloatValue> sliderValue;
  std::unique_ptr<FloatValue> maximumValue;
  std::unique_ptr<FloatValue> minimumValue;

  platform::Slider* SliderComponent() const { return slider.get(); }

  UiDataStorageNode* Node() const override { return sliderData.get(); }
  // None clears the binding, another kind is an invalid cast; after setup the
  // values are rebuilt over the new node (the range stays as it was set).
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;
  void Initialise();

 private:
  void MakeValues();
  void OnSliderValueChanged(float value);

  platform::Ref<platform::Slider> listening_;
};

}  // namespace tv::ui::populators
