// The rich-text label: a maskable graphic that lays its text out with the
// text generator inside its rectangle less its margins, with automatic sizing
// between two limits, word wrapping or not, and truncation or overflow.
//
// Its preferred height is kept until something marks it out of date (a
// layout change: a new text, size or font; its rectangle changing), and is
// measured at its text-area width: the width inside the margins, which a
// caller may set to measure at another width (negative: the rectangle's).
// Every layout mark is reported to the dirty-layout callbacks after the
// label's own handling. A derived label may change its sizes in the hook
// that runs before each mesh generation.
#pragma once

#include <string>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/layout_element.hpp"
#include "platform/uikit/rich_text_font.hpp"
#include "platform/uikit/text_generator.hpp"

namespace tv::platform {

enum class TextOverflowModes { Overflow = 0, Truncate = 1 };
TV_ENUM(TextOverflowModes, Overflow, Truncate)

// The rich label's style flags. Bold and italic shape the layout; the others
// are carried for the look and do not change where characters go.
enum class FontStyles {
  Normal = 0, Bold = 1, Italic = 2, Underline = 4, LowerCase = 8, UpperCase = 16,
  SmallCaps = 32, Strikethrough = 64, Superscript = 128, Subscript = 256, Highlight = 512
};
TV_FLAGS_ENUM(FontStyles, Normal, Bold, Italic, Underline, LowerCase, UpperCase, SmallCaps, Strikethrough, Superscript,
              Subscript, Highlight)
TV_FLAG_OPERATORS(FontStyles)

class RichTextLabel : public MaskableGraphic, public ILayoutElement {
  TV_REFLECTABLE(RichTextLabel);

 public:
  RichTextLabel() = default;

  // Setters change only on a real change, then mark what the change needs.
  virtual const std::string& text() const { return text_; }
  virtual void set_text(std::string value);
  RichTextFont* font() const { return font_.get(); }
  const AssetRef<RichTextFont>& fontRef() const { return font_; }
  void set_font(AssetRef<RichTextFont> value);
  float fontSize() const { return fontSize_; }
  void set_fontSize(float value);
  bool enableAutoSizing() const { return enableAutoSizing_; }
  void set_enableAutoSizing(bool value);
  float fontSizeMin() const { return fontSizeMin_; }
  void set_fontSizeMin(float value);
  float fontSizeMax() const { return fontSizeMax_; }
  void set_fontSizeMax(float value);
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle value);
  // The whole flag set: bold and italic are fontStyle's, the rest ride along.
  FontStyles fontStyles() const;
  void set_fontStyles(FontStyles value);
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor value);
  bool enableWordWrapping() const { return enableWordWrapping_; }
  void set_enableWordWrapping(bool value);
  TextOverflowModes overflowMode() const { return overflowMode_; }
  void set_overflowMode(TextOverflowModes value);
  bool richText() const { return richText_; }
  void set_richText(bool value);
  // Left, top, right, bottom.
  Vector4 margin() const { return margin_; }
  void set_margin(Vector4 value);
  int maxVisibleCharacters() const { return maxVisibleCharacters_; }
  void set_maxVisibleCharacters(int value);
  // Words are runs of visible characters between white space; both limits
  // apply together.
  int maxVisibleWords() const { return maxVisibleWords_; }
  void set_maxVisibleWords(int value);

  // The width the text wraps in; negative: the rectangle's width less the margins.
  float textAreaWidth() const { return textAreaWidth_; }
  void set_textAreaWidth(float value) { textAreaWidth_ = value; }
  bool isPreferredHeightDirty() const { return preferredHeightDirty_; }
  void SetPreferredHeightDirty() { preferredHeightDirty_ = true; }

  // Of the last mesh generation.
  int characterCount() const { return characterCount_; }
  bool isTextOverflowing() const { return overflowing_; }
  float fontSizeUsed() const { return fontSizeUsed_; }

  // Called after every layout mark (atomic swaps of the listener list).
  void RegisterDirtyLayoutCallback(Delegate<void()> callback) { dirtyLayout_.Add(std::move(callback)); }
  void UnregisterDirtyLayoutCallback(const Delegate<void()>& callback) { dirtyLayout_.Remove(callback); }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  void SetLayoutDirty() override;

 protected:
  // Before the mesh is generated.
  virtual void OnPreGenerateMesh() {}
  void UpdateGeometry() override;
  void OnPopulateMesh(VertexHelper& vh) override;
  void OnRectChanged() override;

  // The settings for laying the text out in a text area of `extents`.
  TextGenerationSettings GetGenerationSettings(Vector2 extents, bool forLayout) const;
  // The width the text wraps in now.
  float EffectiveTextAreaWidth() const;

 private:
  std::string text_;
  AssetRef<RichTextFont> font_;
  float fontSize_ = 36;
  bool enableAutoSizing_ = false;
  float fontSizeMin_ = 18;
  float fontSizeMax_ = 72;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool enableWordWrapping_ = true;
  TextOverflowModes overflowMode_ = TextOverflowModes::Overflow;
  bool richText_ = true;
  Vector4 margin_{0, 0, 0, 0};
  int maxVisibleCharacters_ = 99999;
  int maxVisibleWords_ = 99999;
  // fontStyles() less bold and italic.
  int fontStyleDecorations_ = 0;

  float textAreaWidth_ = -1;
  mutable bool preferredHeightDirty_ = true;
  mutable float preferredHeight_ = 0;
  int characterCount_ = 0;
  bool overflowing_ = false;
  float fontSizeUsed_ = 0;
  bool populated_ = false;
  Event<> dirtyLayout_;
  TextGenerator generator_;
  mutable TextGenerator layoutGenerator_;
  std::vector<GlyphQuad> glyphs_;
};

}  // namespace tv::platform
