// An area of a panel that hides what lies behind it: its image's screen
// rectangle, while the image is shown fully opaque (every canvas group above
// at alpha 1 and, when named, the material's alpha property at 1).
#pragma once

#include <string>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class CanvasGroup;
class Image;
}  // namespace tv::platform

namespace tv::ui {

class Occluder : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(Occluder);

 public:
  Occluder() = default;

  platform::Ref<platform::Image> image;
  std::string imageAlphaShaderProperty;

  // The product of the listed groups' alphas (1 for none).
  float Alpha() const;
  // True with the image's screen rectangle when it occludes; false with a zero rectangle.
  bool GetOccludedArea(platform::Rect& area) const;
  const std::vector<platform::Ref<platform::CanvasGroup>>& CanvasGroupList() const { return canvasGroupList; }

 protected:
  // The groups are read when it is enabled as well as on every change, so an
  // occluder under a transparent group at load does not count as opaque.
  void OnEnable() override;
  void OnCanvasGroupChanged() override;
  void OnTransformParentChanged() override;

 private:
  void RefillCanvasGroups();
  std::vector<platform::Ref<platform::CanvasGroup>> canvasGroupList;
};

}  // namespace tv::ui
