// What a graphic last handed its canvas for drawing: the mesh, the texture,
// the glyphs of a text, the material, the separate alpha texture of a split atlas, the cross-fade
// colour and alpha, and the clip rectangle. The render phase reads it into the
// frame snapshot; a window build would draw from it. Headless nothing else
// happens with it.
#pragma once

#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/material.hpp"
#include "platform/render/texture.hpp"
#include "platform/uikit/glyph_quad.hpp"
#include "platform/uikit/vertex_helper.hpp"

namespace tv::platform {

class CanvasRenderer {
 public:
  CanvasRenderer() = default;

  // Copies the helper's mesh, reusing this renderer's storage.
  void SetMesh(const VertexHelper& helper) { helper.FillMesh(mesh_); }
  const UiMesh& mesh() const { return mesh_; }
  // The characters a text drew, reusing this renderer's storage.
  void SetGlyphs(const std::vector<GlyphQuad>& glyphs) { glyphs_.assign(glyphs.begin(), glyphs.end()); }
  const std::vector<GlyphQuad>& glyphs() const { return glyphs_; }

  void SetTexture(Texture2D* texture) { texture_ = Ref<Texture2D>(texture); }
  Texture2D* GetTexture() const { return texture_.get(); }
  void SetAlphaTexture(Texture2D* texture) { alphaTexture_ = Ref<Texture2D>(texture); }
  Texture2D* GetAlphaTexture() const { return alphaTexture_.get(); }
  void SetMaterial(Material* material) { material_ = Ref<Material>(material); }
  Material* GetMaterial() const { return material_.get(); }

  void SetColor(Color color) { color_ = color; }
  Color GetColor() const { return color_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  float GetAlpha() const { return alpha_; }

  void EnableRectClipping(Rect clipRect) {
    clipRect_ = clipRect;
    hasRectClipping_ = true;
  }
  void DisableRectClipping() { hasRectClipping_ = false; }
  bool hasRectClipping() const { return hasRectClipping_; }
  Rect clipRect() const { return clipRect_; }

  // Skipped when drawing (a clipped-away graphic).
  bool cull = false;

  // Forgets the mesh (a disabled graphic draws nothing).
  void Clear() {
    mesh_.Clear();
    glyphs_.clear();
  }

 private:
  UiMesh mesh_;
  std::vector<GlyphQuad> glyphs_;
  Ref<Texture2D> texture_;
  Ref<Texture2D> alphaTexture_;
  Ref<Material> material_;
  Color color_ = Color::white;
  float alpha_ = 1;
  Rect clipRect_;
  bool hasRectClipping_ = false;
};

}  // namespace tv::platform
