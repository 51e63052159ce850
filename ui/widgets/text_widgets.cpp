/*
 * Implements texts that adjust their own font or size at run time. With a font group, TextElement
 * remembers its first font and size, then searches again when its text, rectangle or parent
 * changes, probing sizes through a text generator and writing the winner back to itself; its
 * preferred sizes still come from the remembered pair. TarvolinRichText puts overrides in front of
 * the base's font, colour and material, and copies a mirrored label's text when that label's
 * layout is marked. The scaled texts recompute their sizes from unscaled targets during layout or
 * before mesh generation.
 */
#include "ui/widgets/text_widgets.hpp"

#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::ui {

using platform::AssetRef;
using platform::Font;
using platform::TextGenerationSettings;
using platform::TextGenerator;
using platform::Vector2;

TV_TYPE(tv::ui::FontGroup, tv::framework::FrameworkDataObject, "Tarvolin.UI")
  tv_b_.template Field<&FontGroup::fontsBySize>("fontsBySize");
TV_TYPE_END

TV_TYPE(tv::ui::TextElement, tv::platform::Text, "Tarvolin.UI")
  tv_b_.template Field<&TextElement::bestFitFontGroup>("bestFitFontGroup");
TV_TYPE_END

TV_TYPE(tv::ui::TarvolinRichText, tv::platform::RichTextLabel, "Tarvolin.UI")
  tv_b_.template Field<&TarvolinRichText::mirrorText>("mirrorText");
TV_TYPE_END

TV_TYPE(tv::ui::ScaledText, tv::platform::Text, "Tarvolin.UI")
  tv_b_.template Field<&ScaledText::referenceTransform>("referenceTransform");
  tv_b_.template Field<&ScaledText::mode>("mode");
  tv_b_.template Field<&ScaledText::targetSize>("targetSize");
  tv_b_.template Field<&ScaledText::targetFontSize>("targetFontSize");
TV_TYPE_END

TV_TYPE(tv::ui::ScaledRichText, tv::ui::TarvolinRichText, "Tarvolin.UI",
        TV_INTERFACES(tv::platform::ISerialisationCallbacks))
  tv_b_.template Field<&ScaledRichText::referenceTransform>("referenceTransform");
  tv_b_.template Field<&ScaledRichText::mode>("mode");
  tv_b_.template Field<&ScaledRichText::targetSize>("targetSize");
  tv_b_.template Field<&ScaledRichText::targetFontSize>("targetFontSize");
  tv_b_.template Field<&ScaledRichText::targetFontMinimumSize>("targetFontMinimumSize");
  tv_b_.template Field<&ScaledRichText::targetFontMaximumSize>("targetFontMaximumSize");
TV_TYPE_END


// ---- FontGroup -------------------------------------------------------------------

AssetRef<Font> FontGroup::GetBestFontForSize(int size) const {
  if (fontsBySize.empty()) throw tv::InvalidOperationException("A font group needs at least one font.");
  if (fontsBySize.front()->fontSize >= size) return fontsBySize.front();
  // Binary search of the sizes; a miss lands on the first larger one.
  int lo = 0, hi = int(fontsBySize.size()) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int difference = size - fontsBySize[std::size_t(mid)]->fontSize;
    if (difference == 0) return fontsBySize[std::size_t(mid)];
    if (difference > 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // lo is now the first font larger than size, or one past the end. With fonts for 12, 20 and 32,
  // size 24 ends at lo 2 and gives 32, while 40 ends at lo 3 and falls back to the last.
  return lo < int(fontsBySize.size()) ? fontsBySize[std::size_t(lo)] : fontsBySize.back();
}

// ---- TextElement -----------------------------------------------------------------

bool TextElement::EnsureInitialised() {
  // False on the call that captures the font, because UpdateInitialFont has then already fitted
  // the current text; RefitIfReady relies on this to avoid fitting twice.
  if (initialFont_) return true;
  UpdateInitialFont();
  return false;
}

void TextElement::UpdateInitialFont() {
  // Must be read before the first fit, which overwrites the widget's font and size.
  initialFont_ = fontRef();
  initialFontSize_ = fontSize();
  if (bestFitFontGroup) RefreshBestFit(text());
}

void TextElement::set_text(std::string value) {
  if (value == text()) return;
  // The base still holds the old text here, so the new value is handed to the fit directly.
  if (EnsureInitialised() && bestFitFontGroup) RefreshBestFit(value);
  platform::Text::set_text(std::move(value));
}

float TextElement::preferredWidth() const {
  // Measured with the settings the initial font gives, without touching the widget's own.
  TextGenerationSettings s = platform::Text::GetGenerationSettings(Vector2(0, 0));
  // The fitted size depends on the rectangle, so measuring with it would let layout and fitting
  // feed each other.
  if (initialFont_) {
    s.font = initialFont_.get();
    s.fontSize = float(initialFontSize_);
  }
  return const_cast<TextElement*>(this)->cachedTextGeneratorForLayout().GetPreferredWidth(text(), s);
}

float TextElement::preferredHeight() const {
  const platform::RectTransform* rect = rectTransform();
  TextGenerationSettings s = platform::Text::GetGenerationSettings(Vector2(rect ? rect->rect().width : 0.f, 0));
  if (initialFont_) {
    s.font = initialFont_.get();
    s.fontSize = float(initialFontSize_);
  }
  return const_cast<TextElement*>(this)->cachedTextGeneratorForLayout().GetPreferredHeight(text(), s);
}

void TextElement::OnEnable() {
  platform::Text::OnEnable();
  EnsureInitialised();
}

void TextElement::OnDisable() {
  cachedTextGeneratorForBestFit_.reset();
  platform::Text::OnDisable();
}

void TextElement::RefitIfReady() {
  if (isActiveAndEnabled() && EnsureInitialised() && bestFitFontGroup) RefreshBestFit(text());
}

void TextElement::OnRectChanged() {
  platform::Text::OnRectChanged();
  RefitIfReady();
}

void TextElement::OnTransformParentChanged() {
  platform::Text::OnTransformParentChanged();
  RefitIfReady();
}

void TextElement::RefreshBestFit(const std::string& value) {
  if (!cachedTextGeneratorForBestFit_) cachedTextGeneratorForBestFit_ = std::make_unique<TextGenerator>(int(value.size()));
  RefreshBestFit(*cachedTextGeneratorForBestFit_, value);
}

void TextElement::RefreshBestFit(TextGenerator& generator, const std::string& value) {
  const platform::Rect r = GetPixelAdjustedRect();
  const Vector2 extents(r.width, r.height);
  // An empty rectangle fits no text, so the size is left alone and only a font is chosen for it.
  if (extents.x <= 0 || extents.y <= 0) {
    set_font(bestFitFontGroup->GetBestFontForSize(fontSize()));
  } else {
    const int s0 = fontSize();
    AssetRef<Font> best = FindBestFont(generator, value, extents);
    const int size =
        FindLargestFontSizeFittingBounds(generator, best, resizeTextMinSize(), resizeTextMaxSize(), value, extents);
    // The search gives 0 or less when nothing fits down to a minimum of 1 or lower; the size from
    // before the probes is then put back.
    if (size >= 1) {
      set_font(best);
      set_fontSize(size);
      // The last probe may have used another size, so the generator is filled again with the
      // chosen one.
      generator.Populate(value, GetGenerationSettings(best, size, extents), this);
    } else {
      set_font(bestFitFontGroup->GetBestFontForSize(s0));
      set_fontSize(s0);
    }
  }
  SetAllDirty();
}

AssetRef<Font> TextElement::FindBestFont(TextGenerator& generator, const std::string& value, Vector2 extents) {
  const auto& fonts = bestFitFontGroup->fonts();
  // The first font that overflows at its own size can be shrunk to fit. With fonts for 12, 20 and
  // 32 and a rectangle that holds size 22 at most, the result is 32, which the size search then
  // takes down to 22.
  for (const AssetRef<Font>& f : fonts) {
    if (CompareFontToExtents(generator, f, f->fontSize, value, extents) > 0) return f;
  }
  return fonts.back();
}

int TextElement::FindLargestFontSizeFittingBounds(TextGenerator& generator, const AssetRef<Font>& f, int minFontSize,
                                                  int maxFontSize, const std::string& value, Vector2 extents) {
  // Binary search in which sizes below minFontSize count as fitting and sizes above maxFontSize as
  // too large. From 10 to 40 with 22 as the largest fit it probes 25, 17, 21, 23 and 22, then
  // returns 22. When nothing fits, the result is one below the given minimum.
  for (;;) {
    if (minFontSize > maxFontSize) return minFontSize - 1;
    const int mid = (minFontSize + maxFontSize) / 2;
    if (CompareFontToExtents(generator, f, mid, value, extents) < 0) {
      if (mid >= maxFontSize) return mid;
      minFontSize = mid + 1;
    } else {
      if (minFontSize >= mid) return minFontSize - 1;
      maxFontSize = mid - 1;
    }
  }
}

int TextElement::CompareFontToExtents(TextGenerator& generator, const AssetRef<Font>& f, int size,
                                      const std::string& value, Vector2 extents) {
  // Probing changes the widget itself; RefreshBestFit sets the final font and size afterwards.
  set_font(f);
  set_fontSize(size);
  // A failed layout counts as not fitting, as does one that leaves characters undrawn.
  if (!generator.Populate(value, GetGenerationSettings(f, size, extents))) return 1;
  return generator.characterCountVisible() < generator.characterCount() ? 1 : -1;
}

TextGenerationSettings TextElement::GetGenerationSettings(const AssetRef<Font>& f, int size, Vector2 extents) const {
  TextGenerationSettings s = platform::Text::GetGenerationSettings(extents);
  s.font = f.get();
  s.fontSize = float(size);
  // The search is ours: the generator lays out at the size it is given.
  s.resizeTextForBestFit = false;
  return s;
}

// ---- TarvolinRichText ----------------------------------------------------------------

void TarvolinRichText::SetOverrideMaterial(platform::Material* material) {
  if (material == overrideMaterial_.get()) return;
  overrideMaterial_ = platform::Ref<platform::Material>(material);
  SetMaterialDirty();
}

void TarvolinRichText::set_overrideFontAsset(platform::AssetRef<platform::RichTextFont> font) {
  if (font.get() == overrideFontAsset_.get()) return;
  // Saved only when an override begins, so going from one override to another keeps the authored
  // font.
  if (!overrideFontAsset_) fontBeforeOverride_ = fontRef();
  overrideFontAsset_ = font;
  set_font(font ? std::move(font) : fontBeforeOverride_);
  if (!overrideFontAsset_) fontBeforeOverride_.reset();
}

void TarvolinRichText::set_overrideFontColour(std::optional<platform::Color> colour) {
  const bool same = colour.has_value() == overrideFontColour_.has_value() && (!colour || *colour == *overrideFontColour_);
  if (same) return;
  overrideFontColour_ = colour;
  SetVerticesDirty();
}

platform::Color TarvolinRichText::color() const {
  return overrideFontColour_ ? *overrideFontColour_ : platform::RichTextLabel::color();
}

platform::Material* TarvolinRichText::materialForRendering() const {
  if (platform::Material* m = overrideMaterial_.get()) return m;
  return platform::RichTextLabel::materialForRendering();
}

void TarvolinRichText::SetLayoutDirty() {
  platform::RichTextLabel::SetLayoutDirty();
  // Raised after the base has handled the mark; labels that mirror this one listen here and pull
  // the text.
  OnLayoutDirty.Invoke();
}

void TarvolinRichText::Mirror() {
  if (mirrorText) set_text(mirrorText->text());
}

float TarvolinRichText::GetPreferredHeight(float width) {
  const float previous = textAreaWidth();
  // The text area excludes the margins: a width of 200 with margins of 8 and 12 leaves 180.
  // Without the mark on the next line, a height cached for the former width could come back.
  set_textAreaWidth(width - margin().x - margin().z);
  SetPreferredHeightDirty();
  const float height = preferredHeight();
  // The out-of-date mark stays, so the next ordinary query measures afresh.
  set_textAreaWidth(previous);
  SetPreferredHeightDirty();
  return height;
}

void TarvolinRichText::OnCreate() {
  platform::RichTextLabel::OnCreate();
  if (!mirrorText) return;
  set_text(mirrorText->text());
  // mirrorText is a public field and can be reassigned; the source subscribed to is kept so that
  // OnDestroy removes the delegate from the right label.
  subscribedTo_ = mirrorText;
  mirrorText->OnLayoutDirty.Add(platform::Delegate<void()>(this, &TarvolinRichText::Mirror));
}

void TarvolinRichText::OnDestroy() {
  if (TarvolinRichText* source = subscribedTo_.get()) {
    source->OnLayoutDirty.Remove(platform::Delegate<void()>(this, &TarvolinRichText::Mirror));
  }
  subscribedTo_ = {};
  platform::RichTextLabel::OnDestroy();
}

// ---- ScaledText ------------------------------------------------------------------

float ScaledText::Scale() const { return LayoutScale(referenceTransform, mode, targetSize); }

void ScaledText::CalculateLayoutInputHorizontal() {
  platform::Text::CalculateLayoutInputHorizontal();
  // Truncated, not rounded: 14 at scale 1.25 gives 17. Starting from targetFontSize keeps repeated
  // passes from compounding the scale.
  set_fontSize(int(float(targetFontSize) * Scale()));
}

void ScaledText::CalculateLayoutInputVertical() {
  platform::Text::CalculateLayoutInputVertical();
  set_fontSize(int(float(targetFontSize) * Scale()));
}

// ---- ScaledRichText ----------------------------------------------------------------

float ScaledRichText::Scale() const { return LayoutScale(referenceTransform, mode, targetSize); }

void ScaledRichText::OnAfterLoad() {
  // Zero means no target was set, and the label's loaded size becomes the unscaled one. This has
  // to happen before OnPreGenerateMesh overwrites those sizes with scaled values.
  if (targetFontSize == 0) targetFontSize = fontSize();
  if (targetFontMinimumSize == 0) targetFontMinimumSize = fontSizeMin();
  if (targetFontMaximumSize == 0) targetFontMaximumSize = fontSizeMax();
}

void ScaledRichText::OnPreGenerateMesh() {
  // Sizes are set before the base call so that it sees the scaled ones. The auto-sizing bounds are
  // rounded, so 5 at scale 0.5 becomes 2 and 7 becomes 4, while the fixed size keeps its fraction.
  const float scale = Scale();
  if (enableAutoSizing()) {
    // Halves go to the even neighbour.
    set_fontSizeMin(std::nearbyint(targetFontMinimumSize * scale));
    set_fontSizeMax(std::nearbyint(targetFontMaximumSize * scale));
  } else {
    set_fontSize(targetFontSize * scale);
  }
  TarvolinRichText::OnPreGenerateMesh();
}

}  // namespace tv::ui
