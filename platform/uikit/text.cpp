/*
 * Turns a text and its style into glyph quads for drawing and into preferred sizes for layout.
 * Setters ignore equal values and otherwise mark the graphic's vertices, its layout or everything
 * as dirty. When the geometry is rebuilt, OnPopulateMesh lays the text out with one generator and
 * the quads go both to the mesh and to the canvas renderer. Measuring uses a second generator with
 * the same settings, so that asking for a size leaves the drawn quads alone.
 */
#include "platform/uikit/text.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/set_if_different.hpp"

namespace tv::platform {

// The strings are the reflected names and need not match the members: resizeTextForBestFit_ is
// "bestFit", for instance. Changing a string changes the name under which the field is found.
TV_TYPE(tv::platform::Text, tv::platform::MaskableGraphic, "Engine")
  tv_b_.template Field<&Text::text_>("text", TV_PRIVATE);
  tv_b_.template Field<&Text::font_>("font", TV_PRIVATE);
  tv_b_.template Field<&Text::fontSize_>("fontSize", TV_PRIVATE);
  tv_b_.template Field<&Text::fontStyle_>("fontStyle", TV_PRIVATE);
  tv_b_.template Field<&Text::lineSpacing_>("lineSpacing", TV_PRIVATE);
  tv_b_.template Field<&Text::supportRichText_>("richText", TV_PRIVATE);
  tv_b_.template Field<&Text::alignment_>("alignment", TV_PRIVATE);
  tv_b_.template Field<&Text::horizontalOverflow_>("horizontalOverflow", TV_PRIVATE);
  tv_b_.template Field<&Text::verticalOverflow_>("verticalOverflow", TV_PRIVATE);
  tv_b_.template Field<&Text::resizeTextForBestFit_>("bestFit", TV_PRIVATE);
  tv_b_.template Field<&Text::resizeTextMinSize_>("minSize", TV_PRIVATE);
  tv_b_.template Field<&Text::resizeTextMaxSize_>("maxSize", TV_PRIVATE);
TV_TYPE_END

void Text::set_text(std::string value) {
  if (text_ == value) return;
  text_ = std::move(value);
  SetVerticesDirty();
  SetLayoutDirty();
}

// A new font can affect more than quads and size, so everything is marked and not just vertices
// and layout.
void Text::set_font(AssetRef<Font> value) {
  if (SetIfDifferent(font_, value)) SetAllDirty();
}
// The early return keeps a repeated assignment, such as one made every frame, from causing a new
// mesh and a new layout pass.
void Text::set_fontSize(int value) {
  if (!SetIfDifferent(fontSize_, value)) return;
  SetVerticesDirty();
  SetLayoutDirty();
}
void Text::set_fontStyle(FontStyle value) {
  if (!SetIfDifferent(fontStyle_, value)) return;
  SetVerticesDirty();
  SetLayoutDirty();
}
void Text::set_lineSpacing(float value) {
  if (!SetIfDifferent(lineSpacing_, value)) return;
  SetVerticesDirty();
  SetLayoutDirty();
}
void Text::set_supportRichText(bool value) {
  if (!SetIfDifferent(supportRichText_, value)) return;
  SetVerticesDirty();
  SetLayoutDirty();
}
void Text::set_alignment(TextAnchor value) {
  if (!SetIfDifferent(alignment_, value)) return;
  SetVerticesDirty();
  SetLayoutDirty();
}
void Text::set_horizontalOverflow(HorizontalWrapMode value) {
  if (SetIfDifferent(horizontalOverflow_, value)) SetVerticesDirty();
}
void Text::set_verticalOverflow(VerticalWrapMode value) {
  if (SetIfDifferent(verticalOverflow_, value)) SetVerticesDirty();
}
void Text::set_resizeTextForBestFit(bool value) {
  if (!SetIfDifferent(resizeTextForBestFit_, value)) return;
  SetVerticesDirty();
  SetLayoutDirty();
}
void Text::set_resizeTextMinSize(int value) {
  if (!SetIfDifferent(resizeTextMinSize_, value)) return;
  SetVerticesDirty();
  SetLayoutDirty();
}
void Text::set_resizeTextMaxSize(int value) {
  if (!SetIfDifferent(resizeTextMaxSize_, value)) return;
  SetVerticesDirty();
  SetLayoutDirty();
}

// Gathers everything the generator needs in one place, so that drawing and measuring differ only
// in the extents they pass. The font is handed over as a plain pointer.
TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.font = font_.get();
  s.fontSize = float(fontSize_);
  s.fontStyle = fontStyle_;
  s.lineSpacing = lineSpacing_;
  s.richText = supportRichText_;
  s.textAnchor = alignment_;
  s.horizontalOverflow = horizontalOverflow_;
  s.verticalOverflow = verticalOverflow_;
  s.resizeTextForBestFit = resizeTextForBestFit_;
  s.resizeTextMinSize = resizeTextMinSize_;
  s.resizeTextMaxSize = resizeTextMaxSize_;
  s.generationExtents = extents;
  // Without a RectTransform the pivot keeps the settings' own default.
  if (const RectTransform* rect = rectTransform()) s.pivot = rect->pivot();
  s.scaleFactor = pixelsPerUnit();
  s.color = color();
  return s;
}

// Zero extents leave no width to wrap to, which suits measuring unwrapped lines. The division
// turns the generator's scaled result back into canvas units.
float Text::preferredWidth() const {
  return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings(Vector2(0, 0))) / pixelsPerUnit();
}

// Wrapping depends on the current width, so the width must be settled before this is asked. An
// object without a RectTransform measures with a width of 0.
float Text::preferredHeight() const {
  const RectTransform* rect = rectTransform();
  const float width = rect ? rect->rect().width : 0.f;
  return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings(Vector2(width, 0))) / pixelsPerUnit();
}

// The base class is told even when the text is inactive; only an active and enabled text with a
// RectTransform asks for a layout rebuild.
void Text::SetLayoutDirty() {
  Graphic::SetLayoutDirty();
  if (!isActiveAndEnabled()) return;
  if (RectTransform* rect = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// The flag is cleared first and set again only by a successful OnPopulateMesh during the base
// call. Without that, a text that lost its font would go on sending its old glyphs to the
// renderer.
void Text::UpdateGeometry() {
  populated_ = false;
  Graphic::UpdateGeometry();
  static const std::vector<GlyphQuad> kNone;
  canvasRenderer().SetGlyphs(populated_ ? generator_.quads() : kNone);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  // Without a font there is nothing to draw, and nothing wrong either.
  if (!font_) return;
  const Rect r = GetPixelAdjustedRect();
  // A size that is not positive is reported against the widget.
  populated_ = generator_.Populate(text_, GetGenerationSettings(Vector2(r.width, r.height)), this);
  // White leaves the glyph colours as they are, since the graphic's colour already went in through
  // the settings.
  AddGlyphQuads(vh, generator_.quads(), Color::white);
}

void AddGlyphQuads(VertexHelper& vh, const std::vector<GlyphQuad>& glyphs, Color tint) {
  for (const GlyphQuad& q : glyphs) {
    const Color32 c(q.color * tint);
    // Indices count from the vertices already in the mesh, so quads can be appended: in an empty
    // mesh the second glyph starts at 4 and uses 4-5-6 and 6-7-4.
    const int start = vh.currentVertCount();
    vh.AddVert(Vector3(q.rect.xMin(), q.rect.yMin(), 0), c, Vector2(0, 0));
    vh.AddVert(Vector3(q.rect.xMin(), q.rect.yMax(), 0), c, Vector2(0, 1));
    vh.AddVert(Vector3(q.rect.xMax(), q.rect.yMax(), 0), c, Vector2(1, 1));
    vh.AddVert(Vector3(q.rect.xMax(), q.rect.yMin(), 0), c, Vector2(1, 0));
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
  }
}

}  // namespace tv::platform
