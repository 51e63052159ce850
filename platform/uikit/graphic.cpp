/*
 * Turns changes to a UI graphic into work for the canvas update. A mark such as SetVerticesDirty
 * sets a flag and calls Queue, which registers the graphic with the current engine's
 * CanvasUpdateRegistry. Rebuild then answers the vertex flag with a new mesh, built in one shared
 * helper, and the material flag with a new material and texture; both end up in the graphic's own
 * renderer. Disabling empties that renderer and drops the flags, so enabling marks everything
 * again. Clipping and culling in MaskableGraphic go straight to the renderer and need no rebuild.
 */
#include "platform/uikit/graphic.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/raycast_filter.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Graphic, tv::platform::Behaviour, "Engine", TV_ABSTRACT)
  tv_b_.template Field<&Graphic::color_>("color", TV_PRIVATE);
  tv_b_.template Field<&Graphic::raycastTarget_>("raycastTarget", TV_PRIVATE);
  tv_b_.template Field<&Graphic::material_>("material", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::MaskableGraphic, tv::platform::Graphic, "Engine", TV_ABSTRACT)
  tv_b_.template Field<&MaskableGraphic::maskable_>("maskable", TV_PRIVATE);
TV_TYPE_END

// ---- Graphic ---------------------------------------------------------------------

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

Canvas* Graphic::canvas() const { return Canvas::Of(sceneObject()); }

void Graphic::set_color(Color value) {
  if (color_ == value) return;
  color_ = value;
  SetVerticesDirty();
}

Material* Graphic::material() const {
  if (Material* own = material_.get()) return own;
  return defaultMaterial();
}

void Graphic::set_material(AssetRef<Material> value) {
  if (material_ == value) return;
  material_ = std::move(value);
  SetMaterialDirty();
}

// Null when no engine is current, as the default material belongs to that engine's registry.
Material* Graphic::defaultMaterial() const {
  Engine* engine = Engine::TryCurrent();
  return engine ? CanvasUpdateRegistry::Of(*engine).defaultMaterial() : nullptr;
}

// Asks the virtual material(), so a subclass that picks another material also changes the texture
// found here.
Texture2D* Graphic::mainTexture() const {
  if (Material* m = material(); m && m->mainTexture()) return m->mainTexture().get();
  Engine* engine = Engine::TryCurrent();
  return engine ? CanvasUpdateRegistry::Of(*engine).whiteTexture() : nullptr;
}

void Graphic::Queue() {
  // Only a live, enabled graphic waits for the canvas update; enabling marks everything anyway.
  if (!isActiveAndEnabled() || IsDestroyed()) return;
  if (Engine* engine = Engine::TryCurrent()) CanvasUpdateRegistry::Of(*engine).RegisterForRebuild(*this);
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
  layoutDirty_ = true;
  Queue();
}

void Graphic::SetVerticesDirty() {
  verticesDirty_ = true;
  Queue();
}

void Graphic::SetMaterialDirty() {
  materialDirty_ = true;
  Queue();
}

// Each flag is cleared before its update runs, so a mark made while the mesh is being built stays
// set instead of being wiped afterwards. Layout dirt is left alone here; RebuildLayout clears it.
void Graphic::Rebuild() {
  if (verticesDirty_) {
    verticesDirty_ = false;
    UpdateGeometry();
  }
  if (materialDirty_) {
    materialDirty_ = false;
    UpdateMaterial();
  }
}

VertexHelper& Graphic::SharedVertexHelper() {
  static VertexHelper helper;
  return helper;
}

void Graphic::UpdateGeometry() {
  VertexHelper& vh = SharedVertexHelper();
  // The helper still holds whatever the last graphic built in it.
  vh.Clear();
  if (rectTransform()) {
    const Rect r = rectTransform()->rect();
    // A rectangle with a negative width or height gets no mesh, while a size of zero still reaches
    // OnPopulateMesh.
    if (r.width >= 0 && r.height >= 0) OnPopulateMesh(vh);
  }
  // Runs even when nothing was populated, so an empty helper replaces the old mesh.
  renderer_.SetMesh(vh);
}

void Graphic::UpdateMaterial() {
  renderer_.SetMaterial(materialForRendering());
  renderer_.SetTexture(mainTexture());
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c(color());
  // Indices count from the vertices already in the helper. With 4 there, the quad's triangles are
  // 4-5-6 and 6-7-4.
  const int start = vh.currentVertCount();
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(0, 0));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(0, 1));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(1, 1));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(1, 0));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

Rect Graphic::GetPixelAdjustedRect() const {
  const RectTransform* rect = rectTransform();
  return rect ? rect->rect() : Rect();
}

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::OnDisable() {
  if (CanvasUpdateRegistry* registry = CanvasUpdateRegistry::Current()) registry->Unregister(*this);
  renderer_.Clear();
  // Drawn again in full when it comes back.
  verticesDirty_ = materialDirty_ = layoutDirty_ = false;
}

void Graphic::OnDestroy() {
  if (CanvasUpdateRegistry* registry = CanvasUpdateRegistry::Current()) registry->Unregister(*this);
}

void Graphic::OnRectChanged() {
  SetLayoutDirty();
  SetVerticesDirty();
}

void Graphic::OnTransformParentChanged() { SetAllDirty(); }

// The rectangle test comes first, then each filter on the object may veto the hit; a single
// refusal is enough. With no filters the rectangle alone decides.
bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  const RectTransform* rect = rectTransform();
  if (!rect || !RectGeometry::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera)) return false;
  const SceneObject& object = sceneObject();
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if (c->IsDestroyed()) continue;
    auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
    if (!filter) continue;
    auto* behaviour = dynamic_cast<Behaviour*>(c);
    // A disabled filter has no say. A filter that is not a Behaviour cannot be disabled, so it is
    // always asked.
    if (behaviour && !behaviour->isActiveAndEnabled()) continue;
    if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
  }
  return true;
}

// ---- MaskableGraphic ---------------------------------------------------------------

void MaskableGraphic::set_maskable(bool value) {
  if (maskable_ == value) return;
  maskable_ = value;
  SetMaterialDirty();
}

void MaskableGraphic::SetClipRect(Rect clipRect, bool validRect) {
  if (validRect) {
    canvasRenderer().EnableRectClipping(clipRect);
  } else {
    canvasRenderer().DisableRectClipping();
  }
}

// Without a valid clip rectangle the graphic counts as outside and is culled. With one, it is
// culled when its world rectangle, taken from corners 0 and 2, does not overlap it: a clip from x
// 0 to 100 culls a graphic from 150 to 200. A graphic without a rectangle transform is kept as
// long as the clip is valid.
void MaskableGraphic::Cull(Rect clipRect, bool validRect) {
  const RectTransform* rect = rectTransform();
  bool outside = !validRect;
  if (validRect && rect) {
    RectTransform::Corners corners;
    rect->GetWorldCorners(corners);
    const Rect own = Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    outside = !clipRect.Overlaps(own);
  }
  canvasRenderer().cull = outside;
}

}  // namespace tv::platform
