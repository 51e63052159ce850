/*
 * Steers a point through a list of targets in an area. Trigger or Hide has to fill the list before
 * Step moves anything; each Step then checks for arrival, counts down the pause, adjusts the speed
 * and moves, in that order. Distances and speeds are relative to the scale taken from the area, so
 * the same settings suit areas of different size. The caller holds the position and passes it in
 * each frame.
 */
#include "template/ui/random_reward_route.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv::tmpl {

using platform::Vector2;

namespace {

Vector2 Centre(const RandomRewardRoute::Corners& corners) {
  return (corners[0] + corners[1] + corners[2] + corners[3]) / 4.f;
}

struct Box {
  Vector2 min, max;
};

Box BoxOf(const RandomRewardRoute::Corners& corners) {
  // Starts from a corner, not from zero, so the origin is not drawn into the box.
  Box box{corners[0], corners[0]};
  for (const Vector2& c : corners) {
    box.min = Vector2::Min(box.min, c);
    box.max = Vector2::Max(box.max, c);
  }
  return box;
}

}  // namespace

float RandomRewardRoute::ScaleOf(const Corners& corners) {
  const Box box = BoxOf(corners);
  return std::min(box.max.x - box.min.x, box.max.y - box.min.y);
}

Vector2 RandomRewardRoute::StartPoint(const Corners& corners, Vector2 pointer, float scale, float inset) {
  std::size_t farthest = 0;
  // Below any distance, so the first corner is taken even when the pointer is right on it.
  float farthestDistance = -1;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const float distance = Vector2::Distance(corners[i], pointer);
    if (distance > farthestDistance) {
      farthest = i;
      farthestDistance = distance;
    }
  }
  const Vector2 corner = corners[farthest];
  return corner + (corner - Centre(corners)).normalized() * scale * inset;
}

Vector2 RandomRewardRoute::Trigger(const Corners& corners, Vector2 pointer, platform::Random& random) {
  scale_ = ScaleOf(corners);
  startPoint_ = StartPoint(corners, pointer, scale_, settings.inset);
  const Box box = BoxOf(corners);
  // A box from (0, 0) to (800, 600) has scale 600; with an inset of 0.1 the margin is 60, so x is
  // drawn from 60 to 740 and y from 60 to 540.
  const float margin = settings.inset * scale_;
  // The start point counts as the one before the first target, so that target too is kept at a
  // distance.
  Vector2 previous = startPoint_;
  for (Vector2& point : pointList_) {
    int draws = 0;
    do {
      // x first, then y: the order the generator is drawn in is part of a reproducible run.
      point.x = random.Range(box.min.x + margin, box.max.x - margin);
      point.y = random.Range(box.min.y + margin, box.max.y - margin);
      ++draws;
    } while (Vector2::Distance(point, previous) <= kMinimumSeparation * scale_ && draws < kMaximumDraws);
    previous = point;
  }
  pointCount_ = kPointCount;
  targetPoint_ = 0;
  heading_ = (Centre(corners) - startPoint_).normalized();
  waitTimer_ = 0;
  return startPoint_;
}

Vector2 RandomRewardRoute::Step(Vector2 position, float deltaTime, platform::Random& random) {
  if (pointCount_ == 0) return position;
  const float distance = Vector2::Distance(position, pointList_[targetPoint_]);
  if (distance / scale_ < kArrivalDistance) {
    waitTimer_ = random.Range(settings.waitTimeMinimum, settings.waitTimeMaximum);
    // Moving on at once means one pause is drawn per arrival. After Hide the only point is its own
    // successor, so each further step there draws a new pause and Waiting stays true.
    targetPoint_ = (targetPoint_ + 1) % pointCount_;
  }
  if (waitTimer_ > 0) {
    waitTimer_ -= deltaTime;
    return position;
  }
  // Time to stop against time to arrive; at speed 0 the second is infinite, so it speeds up.
  if (speed_ / settings.deceleration > (distance / scale_) / speed_) {
    // At speed 0.6 and deceleration 0.3 stopping takes 2 seconds; with 0.9 scales to go, arriving
    // takes 1.5, so it slows down.
    speed_ -= settings.deceleration * deltaTime;
  } else {
    speed_ += settings.acceleration * deltaTime;
  }
  // Minimum first, then maximum: limits authored the wrong way round give the maximum, no fault.
  if (speed_ < settings.minimumSpeed) speed_ = settings.minimumSpeed;
  if (speed_ > settings.maximumSpeed) speed_ = settings.maximumSpeed;
  const Vector2 moved = position + heading_ * scale_ * speed_ * deltaTime;
  const Vector2 toTarget = (pointList_[targetPoint_] - moved).normalized();
  // Raising to the power of the frame time makes the turn nearly independent of the frame rate:
  // with 0.2, one second keeps 0.2 of the old heading, and two half seconds keep about 0.447 each,
  // which multiply to 0.2.
  heading_ = Vector2::Lerp(heading_, toTarget, 1 - std::pow(settings.headingSmoothing, deltaTime)).normalized();
  return moved;
}

void RandomRewardRoute::Hide(const Corners& corners, Vector2 pointer) {
  // A route hidden before its first flight measures the area now.
  if (pointCount_ == 0) scale_ = ScaleOf(corners);
  startPoint_ = StartPoint(corners, pointer, scale_, settings.inset);
  // Heading and speed stay as they are, so the button curves away from its present course instead
  // of jumping.
  pointList_[0] = startPoint_;
  pointCount_ = 1;
  targetPoint_ = 0;
  waitTimer_ = 0;
}

bool RandomRewardRoute::Waiting() const { return waitTimer_ > std::numeric_limits<float>::denorm_min(); }

}  // namespace tv::tmpl
