/*
 * Measures the label's text for layout and turns it into glyphs for drawing, two paths that share
 * GetGenerationSettings but use separate generators. Setters mark the vertices, the layout or both
 * as out of date, depending on whether the preferred size can change. Layout then asks
 * preferredWidth and preferredHeight, while UpdateGeometry runs the pre-generation hook, has the
 * mesh populated and hands glyphs_ to the canvas renderer. Results such as characterCount_ and
 * fontSizeUsed_ describe the latest mesh pass, not the measuring.
 */
#include "platform/uikit/rich_text.hpp"

#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/set_if_different.hpp"
#include "platform/uikit/text.hpp"

namespace tv::platform {

// The text-area width, the kept height and the results of mesh generation are run-time state and
// are not registered.
TV_TYPE(tv::platform::RichTextLabel, tv::platform::MaskableGraphic, "Engine")
  tv_b_.template Field<&RichTextLabel::text_>("text", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::font_>("font", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::fontSize_>("fontSize", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::enableAutoSizing_>("enableAutoSizing", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::fontSizeMin_>("fontSizeMin", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::fontSizeMax_>("fontSizeMax", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::fontStyle_>("fontStyle", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::alignment_>("alignment", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::enableWordWrapping_>("enableWordWrapping", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::overflowMode_>("overflowMode", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::richText_>("richText", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::margin_>("margin", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::maxVisibleCharacters_>("maxVisibleCharacters", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::maxVisibleWords_>("maxVisibleWords", TV_PRIVATE);
  tv_b_.template Field<&RichTextLabel::fontStyleDecorations_>("fontStyleDecorations", TV_PRIVATE);
TV_TYPE_END

void RichTextLabel::set_text(std::string value) {
  if (text_ == value) return;
  text_ = std::move(value);
  SetVerticesDirty();
  SetLayoutDirty();
}

void RichTextLabel::set_font(AssetRef<RichTextFont> value) {
  if (SetIfDifferent(font_, value)) SetAllDirty();
}

// For properties that can move characters or change the preferred size: both the mesh and the
// layout are marked, and an equal value marks nothing.
#define TV_RICH_TEXT_LAYOUT_SETTER_(name, Type, field) \
  void RichTextLabel::set_##name(Type value) {         \
    if (!SetIfDifferent(field, value)) return;          \
    SetVerticesDirty();                                 \
    SetLayoutDirty();                                   \
  }
TV_RICH_TEXT_LAYOUT_SETTER_(fontSize, float, fontSize_)
TV_RICH_TEXT_LAYOUT_SETTER_(enableAutoSizing, bool, enableAutoSizing_)
TV_RICH_TEXT_LAYOUT_SETTER_(fontSizeMin, float, fontSizeMin_)
TV_RICH_TEXT_LAYOUT_SETTER_(fontSizeMax, float, fontSizeMax_)
TV_RICH_TEXT_LAYOUT_SETTER_(fontStyle, FontStyle, fontStyle_)
TV_RICH_TEXT_LAYOUT_SETTER_(alignment, TextAnchor, alignment_)
TV_RICH_TEXT_LAYOUT_SETTER_(enableWordWrapping, bool, enableWordWrapping_)
TV_RICH_TEXT_LAYOUT_SETTER_(richText, bool, richText_)
TV_RICH_TEXT_LAYOUT_SETTER_(margin, Vector4, margin_)
#undef TV_RICH_TEXT_LAYOUT_SETTER_

void RichTextLabel::set_overflowMode(TextOverflowModes value) {
  // Truncation affects what is drawn, not the preferred size, so no layout pass is asked for.
  if (SetIfDifferent(overflowMode_, value)) SetVerticesDirty();
}

// The visible limits filter finished glyphs in OnPopulateMesh. Revealing text step by step
// therefore never shifts it or triggers layout.
void RichTextLabel::set_maxVisibleCharacters(int value) {
  if (SetIfDifferent(maxVisibleCharacters_, value)) SetVerticesDirty();
}

void RichTextLabel::set_maxVisibleWords(int value) {
  if (SetIfDifferent(maxVisibleWords_, value)) SetVerticesDirty();
}

namespace {
// The bits kept in fontStyle_; the remaining ones live in fontStyleDecorations_. The casts here
// rely on FontStyle using the same bit values for bold and italic.
constexpr int kLayoutStyleBits = int(FontStyles::Bold) | int(FontStyles::Italic);
}  // namespace

FontStyles RichTextLabel::fontStyles() const { return FontStyles(int(fontStyle_) | fontStyleDecorations_); }

void RichTextLabel::set_fontStyles(FontStyles value) {
  const int bits = int(value);
  // Bold with Underline is 5: 5 & ~3 stores 4 as decoration, and 5 & 3 leaves 1 for the layout
  // style.
  const bool decorations = SetIfDifferent(fontStyleDecorations_, bits & ~kLayoutStyleBits);
  const FontStyle layout = FontStyle(bits & kLayoutStyleBits);
  if (layout != fontStyle_) {
    // Marks vertices and layout, which also covers a decoration changed in the same call.
    set_fontStyle(layout);
  } else if (decorations) {
    SetVerticesDirty();
  }
}

// Builds the settings for both paths; forLayout selects measuring. With auto sizing between 18 and
// 72, layout measures at 72 with best fit off, while the mesh pass lets the generator choose a
// size within those limits.
TextGenerationSettings RichTextLabel::GetGenerationSettings(Vector2 extents, bool forLayout) const {
  TextGenerationSettings s;
  s.font = font_ ? &font_->metrics() : nullptr;
  // Layout asks for the room the text wants at its largest allowed size.
  s.fontSize = enableAutoSizing_ && forLayout ? fontSizeMax_ : fontSize_;
  s.fontStyle = fontStyle_;
  s.richText = richText_;
  s.textAnchor = alignment_;
  s.horizontalOverflow = enableWordWrapping_ ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  s.verticalOverflow =
      overflowMode_ == TextOverflowModes::Truncate ? VerticalWrapMode::Truncate : VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = enableAutoSizing_ && !forLayout;
  // The generator takes whole sizes, so a limit of 18.5 becomes 19.
  s.resizeTextMinSize = int(std::lround(fontSizeMin_));
  s.resizeTextMaxSize = int(std::lround(fontSizeMax_));
  s.generationExtents = extents;
  // A pivot at the lower-left corner is what OnPopulateMesh counts on when it adds its origin to
  // the quads.
  s.pivot = Vector2(0, 0);
  s.color = color();
  return s;
}

float RichTextLabel::EffectiveTextAreaWidth() const {
  // Zero is a valid width here, and a width set by the caller is used as it is, without taking off
  // margins. Otherwise a rectangle 200 wide with margins of 10 and 20 gives 170.
  if (textAreaWidth_ >= 0) return textAreaWidth_;
  const RectTransform* rect = rectTransform();
  const float width = rect ? rect->rect().width : 0.f;
  return std::max(0.f, width - margin_.x - margin_.z);
}

// Measured anew on each call, with no width to wrap in; the left and right margins are added back.
// Without a font the result is 0, margins included.
float RichTextLabel::preferredWidth() const {
  if (!font_) return 0;
  return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings(Vector2(0, 0), true)) + margin_.x + margin_.z;
}

float RichTextLabel::preferredHeight() const {
  // set_textAreaWidth does not clear this kept value, so a caller measuring at another width must
  // also call SetPreferredHeightDirty.
  if (!preferredHeightDirty_) return preferredHeight_;
  preferredHeightDirty_ = false;
  preferredHeight_ =
      font_ ? layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings(Vector2(EffectiveTextAreaWidth(), 0),
                                                                               true)) +
                  margin_.y + margin_.w
            : 0.f;
  return preferredHeight_;
}

void RichTextLabel::SetLayoutDirty() {
  // Marked first, so a callback that asks for the height below gets a fresh measurement.
  preferredHeightDirty_ = true;
  Graphic::SetLayoutDirty();
  // An inactive label asks for no rebuild, but its callbacks still run.
  if (isActiveAndEnabled()) {
    if (RectTransform* rect = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
  }
  dirtyLayout_.Invoke();
}

void RichTextLabel::OnRectChanged() {
  // A new width can wrap the text into a different number of lines.
  preferredHeightDirty_ = true;
  MaskableGraphic::OnRectChanged();
}

void RichTextLabel::UpdateGeometry() {
  // Comes first so that sizes changed by the hook go into this very mesh.
  OnPreGenerateMesh();
  populated_ = false;
  Graphic::UpdateGeometry();
  // populated_ stays false if generation failed or did not run. The empty list is still passed on,
  // so the renderer does not keep glyphs of an earlier text.
  if (!populated_) glyphs_.clear();
  canvasRenderer().SetGlyphs(glyphs_);
}

void RichTextLabel::OnPopulateMesh(VertexHelper& vh) {
  // Results are reset before the early returns, so a label without a font reports no characters
  // and no overflow.
  glyphs_.clear();
  characterCount_ = 0;
  overflowing_ = false;
  fontSizeUsed_ = fontSize_;
  if (!font_) return;
  const Rect r = GetPixelAdjustedRect();
  const Vector2 area(std::max(0.f, r.width - margin_.x - margin_.z), std::max(0.f, r.height - margin_.y - margin_.w));
  populated_ = generator_.Populate(text_, GetGenerationSettings(area, false), this);
  if (!populated_) return;
  characterCount_ = generator_.characterCount();
  overflowing_ = !generator_.fits();
  fontSizeUsed_ = generator_.fontSizeUsedForBestFit();
  // The generator lays out from the text area's lower-left corner; the area sits inside the margins.
  const Vector2 origin(r.xMin() + margin_.x, r.yMin() + margin_.w);
  // Glyphs come in text order and white space has none, so a gap in the
  // character indices is where a new word starts.
  int word = -1;
  // -2 makes the first quad start word 0 even at index 0. For "ab cd" the indices 0, 1, 3, 4 give
  // words 0, 0, 1, 1, so a word limit of 1 shows "ab".
  int previousIndex = -2;
  for (const GlyphQuad& q : generator_.quads()) {
    if (q.characterIndex != previousIndex + 1) ++word;
    previousIndex = q.characterIndex;
    // Hidden glyphs are just skipped; characterCount_ and overflowing_ still describe the whole
    // text.
    if (q.characterIndex >= maxVisibleCharacters_ || word >= maxVisibleWords_) continue;
    GlyphQuad moved = q;
    moved.rect.x += origin.x;
    moved.rect.y += origin.y;
    glyphs_.push_back(moved);
  }
  // White, because color() already went into the generation settings.
  AddGlyphQuads(vh, glyphs_, Color::white);
}

}  // namespace tv::platform
