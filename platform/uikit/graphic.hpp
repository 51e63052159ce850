// UI graphics: a colour, whether raycasts may hit it, the material it is
// drawn with, and the canvas that draws it. A graphic's mesh is built into its
// canvas renderer in the canvas-update phase, and only when something marked
// it dirty (vertices, material or layout); the render phase records what the
// renderers hold (canvas_update.hpp). Nothing is rasterised headless.
#pragma once

#include <string>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/material.hpp"
#include "platform/uikit/canvas_renderer.hpp"
#include "platform/uikit/vertex_helper.hpp"

namespace tv::platform {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Behaviour {
  TV_REFLECTABLE(Graphic);

 public:
  virtual Color color() const { return color_; }
  // Marks the vertices dirty on a change.
  virtual void set_color(Color value);
  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool value) { raycastTarget_ = value; }
  // The material it is drawn with: its own, else the default one.
  virtual Material* material() const;
  const AssetRef<Material>& materialRef() const { return material_; }
  // Marks the material dirty on a change.
  virtual void set_material(AssetRef<Material> value);
  // What it draws with when it has no material of its own (the toolkit's default UI material).
  virtual Material* defaultMaterial() const;
  // The material handed to the renderer.
  virtual Material* materialForRendering() const { return material(); }
  // The texture handed to the renderer: the material's, else the white texture.
  virtual Texture2D* mainTexture() const;

  // Dirt. Each mark queues the graphic for the next canvas update.
  virtual void SetAllDirty();
  virtual void SetLayoutDirty();
  virtual void SetVerticesDirty();
  virtual void SetMaterialDirty();
  bool layoutDirty() const { return layoutDirty_; }
  bool verticesDirty() const { return verticesDirty_; }
  bool materialDirty() const { return materialDirty_; }
  // Rebuilds what is dirty into the renderer (the canvas update calls it).
  virtual void Rebuild();
  // The layout pass of the canvas update: clears the layout dirt.
  void RebuildLayout() { layoutDirty_ = false; }

  CanvasRenderer& canvasRenderer() { return renderer_; }
  const CanvasRenderer& canvasRenderer() const { return renderer_; }
  // Its rectangle (what a pixel-perfect canvas would round).
  Rect GetPixelAdjustedRect() const;

  // The object's rectangle transform, when it has one.
  RectTransform* rectTransform() const;
  // The nearest enabled canvas on the object or above it.
  Canvas* canvas() const;

  // Whether a raycast at the screen point (seen through the camera, none for
  // an overlay) hits it: by default, whether its rectangle holds the point
  // and every enabled raycast filter on its object lets it through.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

 protected:
  Graphic() = default;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnRectChanged() override;
  void OnTransformParentChanged() override;

  // Fills the renderer's mesh from OnPopulateMesh.
  virtual void UpdateGeometry();
  // Hands the renderer the material for rendering and the main texture.
  virtual void UpdateMaterial();
  // By default one quad over the rectangle in the graphic's colour:
  // bottom left, top left, top right, bottom right; triangles 0-1-2, 2-3-0.
  virtual void OnPopulateMesh(VertexHelper& vh);

  // Shared by every graphic (main thread only): the helper meshes are built in.
  static VertexHelper& SharedVertexHelper();

 private:
  friend class CanvasUpdateRegistry;
  void Queue();

  Color color_ = Color::white;
  bool raycastTarget_ = true;
  AssetRef<Material> material_;
  CanvasRenderer renderer_;
  bool layoutDirty_ = false, verticesDirty_ = false, materialDirty_ = false;
  bool queued_ = false;
};

// A graphic that masks and rectangular clips can cut: the clip rectangle it
// was given goes to its renderer.
class MaskableGraphic : public Graphic {
  TV_REFLECTABLE(MaskableGraphic);

 public:
  bool maskable() const { return maskable_; }
  void set_maskable(bool value);
  // A clip rectangle in canvas space, or none when `validRect` is false.
  virtual void SetClipRect(Rect clipRect, bool validRect);
  // Whether a clip rectangle cuts it away entirely.
  virtual void Cull(Rect clipRect, bool validRect);

 protected:
  MaskableGraphic() = default;

 private:
  bool maskable_ = true;
};

}  // namespace tv::platform

// The toolkit's sprite image and text live in their own headers; most users
// of graphics want them too.
#include "platform/uikit/image.hpp"
#include "platform/uikit/text.hpp"
