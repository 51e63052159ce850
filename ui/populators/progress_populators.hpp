// A progress node shown in a bar or a fill image, optionally inverted and
// smoothed (ProgressSmoothing). Polled: the node's Progress is read every frame.
//
//   progressBar / filledImage / filledTarvolinImage   whichever are present all show the same value
#pragma once

#include <memory>

#include "platform/engine/object.hpp"
#include "platform/uikit/image.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"
#include "ui/populators/progress_smoothing.hpp"
#include "ui/widgets/progress_bar_scaler.hpp"
#include "ui/widgets/tarvolin_image.hpp"

namespace tv::ui::populators {

class UiProgressPopulator : public UiPopulator {
  TV_REFLECTABLE(UiProgressPopulator);

 public:
  using SmoothingDirection = ProgressSmoothing::SmoothingDirection;

  UiProgressPopulator() = default;
  ~UiProgressPopulator() override;

  platform::AssetRef<UiDataStorageNodeProgress> progressData;
  platform::Ref<ProgressBarScaler> progressBar;
  platform::Ref<platform::Image> filledImage;
  platform::Ref<TarvolinImage> filledTarvolinImage;
  // Shows 1 - progress.
  bool inverted = false;
  // The fraction of the remaining distance left after one second; 0 jumps.
  float smoothing = 0;
  SmoothingDirection smoothingDirection = SmoothingDirection::Both;
  // What the widgets show; starts at the first present widget's value.
  float currentProgress = 0;
  // Over the node's progressValue, defaulting to the widget's value at set-up.
  std::unique_ptr<FloatValue> progress;

  UiDataStorageNode* Node() const override { return progressData.get(); }
  // None clears the binding, another kind is an invalid cast.
  void Register(UiDataStorageNode* node) override;

 protected:
  // Needs the node and at least one widget.
  bool Setup() override;
  void Refresh() override;

 private:
  // The first present widget's value: bar, else image fill, else framework image fill.
  float WidgetProgress() const;
  void Show(float value) const;
};

}  // namespace tv::ui::populators
