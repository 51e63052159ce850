// The wandering path of a floating reward button, in screen units and free of
// widgets, so any offer button can fly it:
//
//   RandomRewardRoute route;                        // the authored settings
//   Vector2 at = route.Trigger(corners, pointer, random);  // just outside the far corner
//   each frame: at = route.Step(at, deltaTime, random);
//   route.Hide(corners, pointer);                   // then fly out; Arrived() once there
//
// Trigger picks five points inside the area (each at least half the area's
// smaller side from the one before) and heads for the area's centre. Each
// step eases the speed up, or down when stopping takes longer than arriving,
// and turns the heading smoothly towards the point; at a point the button
// pauses, then heads for the next, round and round. The speed starts at 0 and
// the stop-or-go test divides by it: IEEE division makes that "go".
#pragma once

#include <array>
#include <cstddef>

#include "platform/core/maths/vector.hpp"
#include "platform/core/random.hpp"

namespace tv::tmpl {

class RandomRewardRoute {
 public:
  // Bottom left, top left, top right, bottom right: the area's screen corners.
  using Corners = std::array<platform::Vector2, 4>;

  static constexpr std::size_t kPointCount = 5;
  // Draws of a point too near the one before, at most; the last is kept.
  static constexpr int kMaximumDraws = 100;
  // A point is reached within this fraction of the scale.
  static constexpr float kArrivalDistance = 0.01f;
  // Each point lies farther than this fraction of the scale from the one before.
  static constexpr float kMinimumSeparation = 0.5f;

  struct Settings {
    // Seconds of pause at each point reached, uniform in this range.
    float waitTimeMinimum = 2.5f;
    float waitTimeMaximum = 5.0f;
    // Area sizes per second.
    float minimumSpeed = 0.05f;
    float maximumSpeed = 1.0f;
    // Speed change per second.
    float acceleration = 0.15f;
    float deceleration = 0.3f;
    // Margin of the points from the edges, and how far beyond a corner the
    // button starts, as fractions of the scale.
    float inset = 0.1f;
    // The share of the old heading left after a second of turning.
    float headingSmoothing = 0.2f;
  };

  Settings settings;

  // The smaller side of the corners' bounding box.
  static float ScaleOf(const Corners& corners);
  // Just outside the corner farthest from the pointer (the first of equals),
  // `scale` x `inset` out along the line from the area's centre.
  static platform::Vector2 StartPoint(const Corners& corners, platform::Vector2 pointer, float scale, float inset);

  // A new flight: the scale, five points, the first point as target, the
  // heading towards the centre, no pause. Answers the start point, where the
  // button goes now.
  platform::Vector2 Trigger(const Corners& corners, platform::Vector2 pointer, platform::Random& random);
  // One frame from `position`: the position to show the button at.
  platform::Vector2 Step(platform::Vector2 position, float deltaTime, platform::Random& random);
  // From now on the only point is the start point as seen from the pointer
  // now; no pause, so the button sets off at once.
  void Hide(const Corners& corners, platform::Vector2 pointer);
  // Paused at a point: the hiding flight ends when this becomes true.
  bool Waiting() const;

  const std::array<platform::Vector2, kPointCount>& pointList() const { return pointList_; }
  std::size_t pointCount() const { return pointCount_; }
  std::size_t targetPoint() const { return targetPoint_; }
  platform::Vector2 target() const { return pointList_[targetPoint_]; }
  float waitTimer() const { return waitTimer_; }
  platform::Vector2 heading() const { return heading_; }
  float speed() const { return speed_; }
  float scale() const { return scale_; }
  platform::Vector2 startPoint() const { return startPoint_; }

 private:
  std::array<platform::Vector2, kPointCount> pointList_{};
  std::size_t pointCount_ = 0;
  std::size_t targetPoint_ = 0;
  float waitTimer_ = 0;
  platform::Vector2 heading_;
  float speed_ = 0;
  float scale_ = 0;
  platform::Vector2 startPoint_;
};

}  // namespace tv::tmpl
