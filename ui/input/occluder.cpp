/*
 * Reports the screen rectangle an image hides, provided nothing makes it see-through. The canvas
 * groups that affect it are cached in a list, rebuilt on enabling and on group or parent changes,
 * while their alpha values are read afresh at each query.
 */
#include "ui/input/occluder.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/input/rect_transform_extensions.hpp"

namespace tv::ui {

TV_TYPE(Occluder, framework::FrameworkBehaviour, "Tarvolin.UI")
  TV_FIELD(image)
  TV_FIELD(imageAlphaShaderProperty)
TV_TYPE_END

float Occluder::Alpha() const {
  float alpha = 1;
  // Nested groups multiply: two at 0.5 give 0.25. References that no longer resolve are skipped
  // and count as 1.
  for (const auto& group : canvasGroupList) {
    if (group) alpha *= group->alpha();
  }
  return alpha;
}

bool Occluder::GetOccludedArea(platform::Rect& area) const {
  // Cleared first, so each early return below leaves the zero rectangle.
  area = platform::Rect();
  platform::Image* shown = image.get();
  // The comparison is exact, so a group still fading at 0.99 stops the occlusion.
  if (Alpha() != 1.f || !shown) return false;
  platform::Canvas* canvas = shown->canvas();
  if (!canvas || !shown->isActiveAndEnabled()) return false;
  // An empty property name skips the material test altogether.
  if (!imageAlphaShaderProperty.empty()) {
    platform::Material* material = shown->material();
    if (!material || material->GetFloat(imageAlphaShaderProperty) != 1.f) return false;
  }
  platform::RectTransform* rect = shown->rectTransform();
  if (!rect) return false;
  area = RectTransformExtensions::GetScreenRectangle(*rect, canvas);
  return true;
}

void Occluder::RefillCanvasGroups() {
  canvasGroupList.clear();
  // Starts at this object itself and climbs to the root, so a group beside the occluder counts as
  // well.
  for (platform::SceneObject* o = &sceneObject(); o; o = o->parent()) {
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
      platform::Component* c = o->GetComponentAt(i);
      if (c->IsDestroyed()) continue;
      if (auto* group = dynamic_cast<platform::CanvasGroup*>(c)) canvasGroupList.emplace_back(group);
    }
  }
}

void Occluder::OnEnable() {
  framework::FrameworkBehaviour::OnEnable();
  RefillCanvasGroups();
}

void Occluder::OnCanvasGroupChanged() { RefillCanvasGroups(); }

// A new parent means a different chain of ancestors, so the cached groups may no longer apply.
void Occluder::OnTransformParentChanged() { RefillCanvasGroups(); }

}  // namespace tv::ui
