#include "platform/uikit/sorting_group.hpp"

#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"

namespace tv::platform {

SortingGroup* SortingGroupOf(const Canvas& canvas) {
  for (const SceneObject* o = &canvas.sceneObject(); o != nullptr; o = o->parent()) {
    if (o != &canvas.sceneObject()) {
      // The canvas above: from here on its order (and its groups) speak for this one.
      const auto* above = o->GetComponent<Canvas>();
      if (above != nullptr && above->isActiveAndEnabled()) return nullptr;
    }
    auto* group = o->GetComponent<SortingGroup>();
    if (group != nullptr && group->isActiveAndEnabled()) return group;
  }
  return nullptr;
}

}  // namespace tv::platform
