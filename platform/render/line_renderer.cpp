/*
 * Stores a line's points and registers the component's fields for reflection. Single points are
 * reached by checked index, while the count and the whole list can be replaced at once.
 */
#include "platform/render/line_renderer.hpp"

#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::LineRenderer, tv::platform::Behaviour, "Engine")
  TV_FIELD(useWorldSpace)
  TV_FIELD(startWidth)
  TV_FIELD(endWidth)
  TV_FIELD(startColor)
  TV_FIELD(endColor)
  TV_FIELD(sharedMaterial)
  tv_b_.template Field<&LineRenderer::positions_>("positions", TV_PRIVATE);
TV_TYPE_END

namespace {

// The negative test comes first because the cast would turn -1 into a huge number. With three
// points, 0 to 2 pass; with none, every index throws.
void CheckIndex(int index, std::size_t count) {
  if (index < 0 || std::size_t(index) >= count) {
    throw IndexOutOfRangeException("Index " + std::to_string(index) + " is out of bounds (positionCount " +
                                   std::to_string(count) + ").");
  }
}

}  // namespace

void LineRenderer::set_positionCount(int count) {
  if (count < 0) throw ArgumentOutOfRangeException("positionCount must not be negative.", "count");
  // Growing from 2 to 4 keeps both points and appends two at the origin; shrinking drops points
  // from the end.
  positions_.resize(std::size_t(count), Vector3(0, 0, 0));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  CheckIndex(index, positions_.size());
  positions_[std::size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  CheckIndex(index, positions_.size());
  return positions_[std::size_t(index)];
}

// Replaces the whole list, so positionCount follows the argument's size.
void LineRenderer::SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }

}  // namespace tv::platform
