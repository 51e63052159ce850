/*
 * Finds which canvas governs an object, fits screen-space roots to the screen, gathers the
 * graphics a canvas draws, and combines group settings up the parent chain. Enabled canvases
 * register in the engine's toolkit state, whose canvas-update hook calls FitToScreen; the last
 * fitted size is kept, so repeated calls return early until something changes. Group setters store
 * a value and then notify the subtree, while the static group queries walk upward afresh on each
 * call and cache nothing.
 */
#include "platform/uikit/canvas.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/sorting_group.hpp"
#include "platform/uikit/toolkit_hooks.hpp"
#include "platform/uikit/toolkit_state.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Canvas, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&Canvas::renderMode_>("renderMode", TV_PRIVATE);
  tv_b_.template Field<&Canvas::sortingOrder_>("sortingOrder", TV_PRIVATE);
  tv_b_.template Field<&Canvas::overrideSorting_>("overrideSorting", TV_PRIVATE);
  tv_b_.template Field<&Canvas::worldCamera_>("worldCamera", TV_PRIVATE);
  tv_b_.template Field<&Canvas::scaleFactor_>("scaleFactor", TV_PRIVATE);
  tv_b_.template Field<&Canvas::referencePixelsPerUnit_>("referencePixelsPerUnit", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::CanvasGroup, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&CanvasGroup::alpha_>("alpha", TV_PRIVATE);
  tv_b_.template Field<&CanvasGroup::interactable_>("interactable", TV_PRIVATE);
  tv_b_.template Field<&CanvasGroup::blocksRaycasts_>("blocksRaycasts", TV_PRIVATE);
  tv_b_.template Field<&CanvasGroup::ignoreParentGroups_>("ignoreParentGroups", TV_PRIVATE);
TV_TYPE_END

// ---- Canvas ------------------------------------------------------------------

Canvas* Canvas::Of(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    // An inactive object is passed over rather than ending the search, because an ancestor further
    // up may still be active and carry an enabled canvas.
    if (!o->IsActiveInHierarchy()) continue;
    auto* canvas = o->GetComponent<Canvas>();
    if (canvas && canvas->isActiveAndEnabled()) return canvas;
  }
  return nullptr;
}

// The search starts at the parent, so this canvas's own enabled state plays no part, and a
// disabled canvas above does not make it nested.
bool Canvas::isRootCanvas() const {
  SceneObject* parent = sceneObject().parent();
  return !parent || Of(*parent) == nullptr;
}

// Jumps from canvas to canvas instead of object to object. With no enabled canvas above, the
// result is this canvas itself.
Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  for (SceneObject* parent = sceneObject().parent(); parent;) {
    Canvas* above = Of(*parent);
    if (!above) break;
    root = above;
    parent = above->sceneObject().parent();
  }
  return const_cast<Canvas*>(root);
}

int Canvas::renderOrder() const {
  if (const SortingGroup* group = SortingGroupOf(*this)) return group->sortingOrder();
  if (overrideSorting_ || isRootCanvas()) return sortingOrder_;
  // Not being a root guarantees a parent and an enabled canvas above, so neither pointer is null
  // here. The recursion climbs until an override, a sorting group or a root settles it: a nested
  // canvas with order 5 and no override under a plain root with order 2 draws at 2.
  return Of(*sceneObject().parent())->renderOrder();
}

void Canvas::set_worldCamera(Camera* camera) { worldCamera_ = Ref<Camera>(camera); }

void Canvas::set_renderMode(RenderMode mode) {
  renderMode_ = mode;
  // Spoils the remembered size, since FitToScreen would otherwise return early on an unchanged
  // screen. A disabled canvas is fitted later, by OnEnable.
  fittedWidth_ = -1;
  if (isActiveAndEnabled()) FitToScreen();
}

void Canvas::set_scaleFactor(float factor) {
  scaleFactor_ = factor;
  fittedWidth_ = -1;
  if (isActiveAndEnabled()) FitToScreen();
}

void Canvas::FitToScreen() {
  if (renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  auto* rect = dynamic_cast<RectTransform*>(&transform());
  Engine* engine = Engine::TryCurrent();
  if (!rect || !engine) return;
  const UiToolkitState& state = UiToolkitState::Of(*engine);
  const int width = state.screenWidth();
  const int height = state.screenHeight();
  if (width == fittedWidth_ && height == fittedHeight_) return;
  fittedWidth_ = width;
  fittedHeight_ = height;
  // A zero or negative factor counts as 1, which keeps the divisions below finite.
  const float scale = scaleFactor_ > 0 ? scaleFactor_ : 1;
  rect->set_localRotation(Quaternion::identity);
  rect->set_localScale(Vector3(scale, scale, 1));
  rect->set_pivot(Vector2(0.5f, 0.5f));
  // A 1920x1080 screen at scale 2 gives a size delta of 960x540, which the local scale doubles
  // back to full size. The centred pivot then goes to (960, 540).
  rect->set_sizeDelta(Vector2(width / scale, height / scale));
  rect->set_localPosition(Vector3(width * 0.5f, height * 0.5f, 0));
}

void Canvas::OnEnable() {
  fittedWidth_ = -1;
  FitToScreen();
  if (Engine* engine = Engine::TryCurrent()) UiToolkitState::Add(UiToolkitState::Of(*engine).canvases, this);
}

void Canvas::OnDisable() {
  if (UiToolkitState* state = UiToolkitState::Current()) UiToolkitState::Remove(state->canvases, this);
}

namespace {

// Walks depth first, so a parent's graphics precede its children's. Disabled graphics are
// collected too; callers filter them.
void CollectGraphics(const SceneObject& object, const Canvas& canvas, std::vector<Graphic*>& out) {
  if (!object.IsActiveInHierarchy()) return;
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if (c->IsDestroyed()) continue;
    // This needs a pass of its own before any graphic is added: the nested canvas may come after a
    // graphic in the component list, and that graphic would then belong to both canvases.
    if (auto* nested = dynamic_cast<Canvas*>(c); nested && nested != &canvas && nested->isActiveAndEnabled()) return;
  }
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if (c->IsDestroyed()) continue;
    if (auto* graphic = dynamic_cast<Graphic*>(c)) out.push_back(graphic);
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) CollectGraphics(*object.GetChild(i), canvas, out);
}

}  // namespace

void Canvas::GetGraphics(std::vector<Graphic*>& out) const {
  out.clear();
  CollectGraphics(sceneObject(), *this, out);
}

// ---- CanvasGroup -------------------------------------------------------------

void CanvasGroup::Changed() {
  if (!sceneObject().IsActiveInHierarchy()) return;
  uikit_detail::SendToSubtree<&uikit_detail::ToolkitHooks::CanvasGroupChanged>(sceneObject());
}

// Like the other setters, this notifies even when the value is unchanged, so setting it each frame
// costs a walk of the subtree each time.
void CanvasGroup::set_alpha(float value) {
  alpha_ = value;
  Changed();
}
void CanvasGroup::set_interactable(bool value) {
  interactable_ = value;
  Changed();
}
void CanvasGroup::set_blocksRaycasts(bool value) {
  blocksRaycasts_ = value;
  Changed();
}
void CanvasGroup::set_ignoreParentGroups(bool value) {
  ignoreParentGroups_ = value;
  Changed();
}

void CanvasGroup::OnEnable() { Changed(); }
void CanvasGroup::OnDisable() { Changed(); }

namespace {

// Visits the enabled groups from the object up, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const SceneObject& object, F&& visit) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
      auto* group = dynamic_cast<CanvasGroup*>(o->GetComponentAt(i));
      if (!group || group->IsDestroyed() || !group->isActiveAndEnabled()) continue;
      // The group is visited before its ignore flag is read, so one that ignores its parents still
      // counts itself. A visitor returns false to end the walk early.
      if (!visit(*group) || group->ignoreParentGroups()) return;
    }
  }
}

}  // namespace

float CanvasGroup::AlphaAt(const SceneObject& object) {
  float alpha = 1;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    // Alphas multiply without clamping: 0.5 inside 0.5 gives 0.25. An object under no enabled
    // group keeps 1.
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
  bool blocks = true;
  // The assignment is intended: it records the verdict and also tells the walk whether to go on,
  // so the first false ends it and stands.
  ForEachGroup(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts(); });
  return blocks;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
  bool interactable = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return interactable = g.interactable(); });
  return interactable;
}

}  // namespace tv::platform
