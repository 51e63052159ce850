// A graphic that draws nothing and only catches input, except through its
// holes: a touch inside a hole passes through.
#pragma once

#include <vector>

#include "platform/engine/object.hpp"
#include "platform/uikit/graphic.hpp"

namespace tv::platform {
class RectTransform;
}

namespace tv::ui {

class NonDrawingGraphic : public platform::Graphic {
  TV_REFLECTABLE(NonDrawingGraphic);

 public:
  NonDrawingGraphic() = default;

  std::vector<platform::Ref<platform::RectTransform>> holeList;

  // Duplicates allowed.
  void AddHole(platform::RectTransform* rectTransform);
  // Every occurrence.
  void RemoveHole(platform::RectTransform* rectTransform);
  // Nothing to draw: material and vertex changes need no work.
  void SetMaterialDirty() override {}
  void SetVerticesDirty() override {}

  bool Raycast(platform::Vector2 screenPoint, const platform::Camera* eventCamera) const override;
};

}  // namespace tv::ui
