// How a shown progress follows its target: at once, or smoothed so that a
// fixed fraction of the remaining distance is left after each second (at any
// frame rate), optionally only for moves in one direction. Shared by the
// progress populator and the object-template controller's fill images.
//
//   ProgressSmoothing s;
//   s.smoothing = 0.1f;                  // 10 percent of the way left after one second
//   shown = s.Evaluate(shown, target);   // once per frame
#pragma once

#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::ui::populators {

class ProgressSmoothing {
  TV_REFLECTABLE(ProgressSmoothing);

 public:
  enum class SmoothingDirection { Both = 0, Positive = 1, Negative = 2 };
  TV_NESTED_ENUM(SmoothingDirection, Both, Positive, Negative)

  bool inverted = false;
  // The fraction of the remaining distance left after one second.
  float smoothing = 0;
  SmoothingDirection smoothingDirection = SmoothingDirection::Both;

  // The target (1 - target when inverted), approached from `current` at the
  // engine's scaled frame time.
  float Evaluate(float current, float target) const;
  // The same for a given frame time.
  float Evaluate(float current, float target, float deltaTime) const;

  // One frame from `current` towards `target` (already inverted where that
  // applies). Smoothing applies when `smoothing` is above 0 for `Both`, and
  // for moves in the direction named otherwise (no distance counts as
  // rising); a move it does not apply to, and a smoothing that would make no
  // number, arrives at once.
  static float Smooth(float current, float target, float smoothing, SmoothingDirection direction, float deltaTime);
};

}  // namespace tv::ui::populators
