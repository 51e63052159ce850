// What the render phase saw of the UI: the canvases in drawing order (sort
// order, then the order they were enabled in), and for each the renderers of
// its active graphics in hierarchy order with their mesh (in the graphic's
// own space, with the matrix to world space), texture, material, tint,
// alpha (the renderer's times the canvas groups'), clip rectangle and, for
// a text, its glyphs (code point, rectangle in the graphic's space, font). Tests
// assert it; a window build would draw it. Recording reuses the storage of
// the previous frame, so a frame of the same shape allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/matrix4x4.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/material.hpp"
#include "platform/render/texture.hpp"
#include "platform/uikit/glyph_quad.hpp"
#include "platform/uikit/vertex_helper.hpp"

namespace tv::platform {

class Canvas;
class Graphic;

struct RendererSnapshot {
  Ref<Graphic> graphic;
  Matrix4x4 localToWorld;
  std::size_t firstVertex = 0, vertexCount = 0;
  std::size_t firstIndex = 0, indexCount = 0;
  // The characters of a text graphic (none for other graphics).
  std::size_t firstGlyph = 0, glyphCount = 0;
  Ref<Texture2D> texture;
  Ref<Material> material;
  Color tint = Color::white;
  float alpha = 1;
  bool clipping = false;
  Rect clipRect;
};

struct CanvasSnapshot {
  Ref<Canvas> canvas;
  int sortingOrder = 0;
  std::size_t firstRenderer = 0, rendererCount = 0;
};

class FrameSnapshot {
 public:
  // The frame it was recorded in (0: none yet).
  std::uint64_t frame = 0;
  std::vector<CanvasSnapshot> canvases;
  std::vector<RendererSnapshot> renderers;
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  std::vector<GlyphQuad> glyphs;

  std::span<const RendererSnapshot> RenderersOf(const CanvasSnapshot& canvas) const {
    return std::span<const RendererSnapshot>(renderers).subspan(canvas.firstRenderer, canvas.rendererCount);
  }
  std::span<const UIVertex> VerticesOf(const RendererSnapshot& r) const {
    return std::span<const UIVertex>(vertices).subspan(r.firstVertex, r.vertexCount);
  }
  // Indices into VerticesOf(r).
  std::span<const int> IndicesOf(const RendererSnapshot& r) const {
    return std::span<const int>(indices).subspan(r.firstIndex, r.indexCount);
  }
  std::span<const GlyphQuad> GlyphsOf(const RendererSnapshot& r) const {
    return std::span<const GlyphQuad>(glyphs).subspan(r.firstGlyph, r.glyphCount);
  }
  // The renderer of that graphic, or none.
  const RendererSnapshot* Find(const Graphic& graphic) const;
  // Renderers with something to draw.
  std::size_t DrawingRendererCount() const;

  void Clear();
};

}  // namespace tv::platform
