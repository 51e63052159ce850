/*
 * Carries a progress value from a data node to a bar or fill image. Setup seeds currentProgress
 * from a widget; each Refresh then reads the node, inverts and smooths the value, and writes the
 * result through Show. Because currentProgress is both the value last shown and the start of the
 * next step, smoothing continues across a change of node.
 */
#include "ui/populators/progress_populators.hpp"

#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/time.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiProgressPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(progressData)
  TV_FIELD(progressBar)
  TV_FIELD(filledImage)
  TV_FIELD(filledTarvolinImage)
  TV_FIELD(inverted)
  TV_FIELD(smoothing)
  TV_FIELD(smoothingDirection)
  TV_RUNTIME_FIELD(currentProgress)
TV_TYPE_END

UiProgressPopulator::~UiProgressPopulator() = default;

void UiProgressPopulator::Register(UiDataStorageNode* node) {
  progressData = BindNode<UiDataStorageNodeProgress>(node);
  // Before set-up only the node is stored; Setup builds the wrapper once currentProgress has been
  // read from a widget.
  if (!WasSetup()) return;
  if (progressData) {
    progress = std::make_unique<FloatValue>(progressData->progressValue, currentProgress);
  } else {
    progress.reset();
  }
}

bool UiProgressPopulator::Setup() {
  if (!progressData || (!progressBar && !filledImage && !filledTarvolinImage)) return false;
  // Read first because the wrapper below takes it, and so that smoothing starts at what the widget
  // shows.
  currentProgress = WidgetProgress();
  progress = std::make_unique<FloatValue>(progressData->progressValue, currentProgress);
  return true;
}

float UiProgressPopulator::WidgetProgress() const {
  if (const ProgressBarScaler* bar = progressBar.get()) return bar->progress;
  if (const platform::Image* image = filledImage.get()) return image->fillAmount();
  if (const TarvolinImage* image = filledTarvolinImage.get()) return image->fillAmount();
  return 0;
}

void UiProgressPopulator::Refresh() {
  UiDataStorageNodeProgress* node = progressData.get();
  if (node == nullptr) return;
  float target = node->Progress();
  // A target that is no number would stick to the bar for good: the bar keeps what it shows.
  if (std::isnan(target)) return;
  // Inverted before smoothing, since currentProgress is already in shown terms: progress 0.25
  // gives the target 0.75.
  if (inverted) target = 1 - target;
  currentProgress =
      ProgressSmoothing::Smooth(currentProgress, target, smoothing, smoothingDirection, platform::Time::DeltaTime());
  Show(currentProgress);
}

void UiProgressPopulator::Show(float value) const {
  if (ProgressBarScaler* bar = progressBar.get()) bar->progress = value;
  if (platform::Image* image = filledImage.get()) image->set_fillAmount(value);
  if (TarvolinImage* image = filledTarvolinImage.get()) image->set_fillAmount(value);
}

}  // namespace tv::ui::populators
