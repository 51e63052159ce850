// The program's physical-size canvas scaler: panels are authored for a
// 1080 x 1920 portrait phone. Phones from 4 to 6 inches keep the toolkit's
// factor; larger screens show the UI bigger, up to one and a half times at 10
// inches, so a tablet's buttons keep a finger's size.
#pragma once

#include "ui/screen/vexel_canvas_scaler.hpp"

namespace tv::app {

class WorkoutCanvasScaler final : public ui::VexelCanvasScaler {
  TV_REFLECTABLE(WorkoutCanvasScaler);

 public:
  WorkoutCanvasScaler() = default;

  ScaleValues DefaultScaleValues() const override;
  platform::Vector2 DefaultReferenceResolution() const override;
};

}  // namespace tv::app
