/*
 * Decides whether a screen point hits an invisible input area. The holes are tested first, and a
 * point in one that counts is refused; any other point is left to the base graphic's own test.
 */
#include "ui/input/non_drawing_graphic.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

TV_TYPE(NonDrawingGraphic, platform::Graphic, "Tarvolin.UI")
  TV_FIELD(holeList)
TV_TYPE_END

void NonDrawingGraphic::AddHole(platform::RectTransform* rectTransform) { holeList.emplace_back(rectTransform); }

void NonDrawingGraphic::RemoveHole(platform::RectTransform* rectTransform) {
  std::erase_if(holeList, [&](const auto& hole) { return hole.raw() == rectTransform; });
}

bool NonDrawingGraphic::Raycast(platform::Vector2 screenPoint, const platform::Camera* eventCamera) const {
  for (const auto& entry : holeList) {
    const platform::RectTransform* hole = entry.get();
    // A hole whose reference no longer resolves is skipped, so the area it covered catches input
    // again.
    if (!hole || !platform::RectGeometry::RectangleContainsScreenPoint(*hole, screenPoint, eventCamera)) continue;
    // With a camera, a hole counts only up to the far clip plane: at a far plane of 100, a hole at
    // depth 100 lets the point through and one at 120 is ignored. Without a camera there is no
    // depth test.
    if (!eventCamera || eventCamera->WorldToScreenPoint(hole->position()).z <= eventCamera->farClipPlane()) {
      return false;
    }
  }
  return platform::Graphic::Raycast(screenPoint, eventCamera);
}

}  // namespace tv::ui
