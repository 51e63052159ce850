// A line through a list of points (two unless set otherwise), in world space or
// in the object's local space. Nothing is drawn headless; the points, widths and
// colours are kept for whoever reads them.
#pragma once

#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/render/material.hpp"

namespace tv::platform {

class LineRenderer : public Behaviour {
  TV_REFLECTABLE(LineRenderer);

 public:
  LineRenderer() = default;

  int positionCount() const { return int(positions_.size()); }
  // Extra points start at the origin; negative counts are refused.
  void set_positionCount(int count);
  // IndexOutOfRangeException outside 0 .. positionCount - 1.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  // Replaces every point (the count follows the list).
  void SetPositions(const std::vector<Vector3>& positions);
  const std::vector<Vector3>& positions() const { return positions_; }

  bool useWorldSpace = true;
  float startWidth = 1.f;
  float endWidth = 1.f;
  Color startColor{1.f, 1.f, 1.f, 1.f};
  Color endColor{1.f, 1.f, 1.f, 1.f};
  AssetRef<Material> sharedMaterial;

 private:
  std::vector<Vector3> positions_{Vector3(0, 0, 0), Vector3(0, 0, 1)};
};

}  // namespace tv::platform
