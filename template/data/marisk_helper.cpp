/*
 * Places the publisher's objects in the scene. The cross-promotion helper instantiates a canvas
 * once at start, then copies the placeholder's screen position to that canvas's first child on
 * each update. The loader does its work once, at creation, and then removes itself.
 */
#include "template/data/marisk_helper.hpp"

#include "framework/root/hierarchy_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "ui/input/rect_transform_extensions.hpp"

namespace tv::tmpl::MariskHelper {

TV_TYPE(MariskCrossPromo, framework::FrameworkBehaviour, "MariskHelper")
  TV_FIELD(canvas)
  TV_FIELD(rectTransform)
  TV_FIELD(canvasCrossPromoPrefab)
  TV_FIELD(canvasCrossPromo)
  TV_FIELD(mariskCrossPromo)
TV_TYPE_END

TV_TYPE(PelmoryLoader, framework::FrameworkBehaviour, "MariskHelper")
  TV_FIELD(pelmoryPrefab)
TV_TYPE_END

void MariskCrossPromo::OnStart() {
  framework::FrameworkBehaviour::OnStart();
  const platform::SceneObject* prefab = canvasCrossPromoPrefab.get();
  if (!prefab) throw UnassignedReferenceException("The variable canvasCrossPromoPrefab of MariskCrossPromo has not been assigned.");
  platform::SceneObject* instance = platform::Instantiate(*prefab);
  canvasCrossPromo = platform::Ref<platform::Canvas>(instance->GetComponent<platform::Canvas>());
  auto* child = dynamic_cast<platform::RectTransform*>(instance->transform().GetChild(0));
  if (!child) throw InvalidCastException("Specified cast is not valid.");
  mariskCrossPromo = platform::Ref<platform::RectTransform>(child);
  // Registered last, so a start that throws above leaves no per-frame update behind.
  RegisterForUpdate(framework::UpdateType::PerFrame);
}

framework::UpdateState MariskCrossPromo::OnUpdate() {
  platform::RectTransform* view = mariskCrossPromo.get();
  platform::RectTransform* placeholder = rectTransform.get();
  // Either reference may be empty; that frame is then skipped, but the update stays registered.
  if (view && placeholder) {
    const platform::Vector2 position = ui::RectTransformExtensions::GetScreenPosition(*placeholder, canvas.get());
    ui::RectTransformExtensions::SetScreenPosition(*view, canvasCrossPromo.get(), position, placeholder->pivot());
  }
  return framework::UpdateState::Updating;
}

void PelmoryLoader::OnCreate() {
  framework::FrameworkBehaviour::OnCreate();
  const platform::SceneObject* prefab = pelmoryPrefab.get();
  if (prefab) platform::Instantiate(*prefab);
  // The loader's object goes whether or not a prefab was assigned, so the error for a missing one
  // comes after this call. Throwing first would leave the loader in the scene. The test below uses
  // the local pointer and so reads no member after the removal.
  framework::HierarchyHelper::Destroy(&sceneObject());
  if (!prefab) throw UnassignedReferenceException("The variable pelmoryPrefab of PelmoryLoader has not been assigned.");
}

}  // namespace tv::tmpl::MariskHelper
