#include "app/ui/workout_canvas_scaler.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::app {

TV_TYPE(WorkoutCanvasScaler, ui::VexelCanvasScaler, "Tarvolin")
TV_TYPE_END

// The smallest size's multiplier equals the reference's, so the curve is flat
// at 1 over the phone range.
ui::VexelCanvasScaler::ScaleValues WorkoutCanvasScaler::DefaultScaleValues() const {
  return ScaleValues(4, 1, 10, 1.5f, 6);
}

platform::Vector2 WorkoutCanvasScaler::DefaultReferenceResolution() const { return {1080, 1920}; }

}  // namespace tv::app
