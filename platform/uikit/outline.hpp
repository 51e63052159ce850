// The toolkit's outline effect on a graphic of the same object: an edge of
// `effectDistance` in `effectColor` (its alpha times the graphic's when
// useGraphicAlpha is set). Headless nothing is drawn; a change marks the
// graphic's vertices dirty, as the effect rebuilds its mesh.
#pragma once

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class Outline : public Behaviour {
  TV_REFLECTABLE(Outline);

 public:
  Outline() = default;

  Color effectColor() const { return effectColor_; }
  void set_effectColor(Color value);
  Vector2 effectDistance() const { return effectDistance_; }
  void set_effectDistance(Vector2 value);
  bool useGraphicAlpha = true;

 private:
  void MarkGraphic();

  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
};

}  // namespace tv::platform
