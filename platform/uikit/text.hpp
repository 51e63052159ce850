// The toolkit's text: a maskable graphic that lays its text out with the text
// generator in its rectangle and draws one quad per visible character; its
// glyphs (code point, rectangle, font) go to its renderer and so into the
// frame snapshot. It is a layout element: its preferred width is the longest
// unwrapped line, its preferred height that of the text wrapped at its width.
//
// Sizes are in canvas units (the generator's scale factor stays 1), so a
// text measured on a scaled canvas reports the same numbers as on any other.
#pragma once

#include <string>

#include "platform/engine/object.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/layout_element.hpp"
#include "platform/uikit/text_generator.hpp"

namespace tv::platform {

class Text : public MaskableGraphic, public ILayoutElement {
  TV_REFLECTABLE(Text);

 public:
  Text() = default;

  // Setters change only on a real change, then mark what the change needs.
  virtual const std::string& text() const { return text_; }
  virtual void set_text(std::string value);
  Font* font() const { return font_.get(); }
  const AssetRef<Font>& fontRef() const { return font_; }
  void set_font(AssetRef<Font> value);
  int fontSize() const { return fontSize_; }
  void set_fontSize(int value);
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle value);
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float value);
  bool supportRichText() const { return supportRichText_; }
  void set_supportRichText(bool value);
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor value);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void set_horizontalOverflow(HorizontalWrapMode value);
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void set_verticalOverflow(VerticalWrapMode value);
  bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
  void set_resizeTextForBestFit(bool value);
  int resizeTextMinSize() const { return resizeTextMinSize_; }
  void set_resizeTextMinSize(int value);
  int resizeTextMaxSize() const { return resizeTextMaxSize_; }
  void set_resizeTextMaxSize(int value);

  // The generator the mesh is built from, and the one layout measures with
  // (kept apart so measuring never throws away the drawn layout).
  TextGenerator& cachedTextGenerator() { return generator_; }
  TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }
  // The settings for laying the text out inside `extents`.
  virtual TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  float pixelsPerUnit() const { return 1; }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  // Its own dirt, and the layout it feeds.
  void SetLayoutDirty() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void UpdateGeometry() override;

 private:
  std::string text_;
  AssetRef<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1;
  bool supportRichText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit_ = false;
  int resizeTextMinSize_ = 10;
  int resizeTextMaxSize_ = 40;
  TextGenerator generator_;
  mutable TextGenerator layoutGenerator_;
  bool populated_ = false;
};

// The quads of a generator's visible characters into a mesh, one per glyph
// (bottom left, top left, top right, bottom right; 0-1-2, 2-3-0), each in
// its glyph's colour times `tint`.
void AddGlyphQuads(VertexHelper& vh, const std::vector<GlyphQuad>& glyphs, Color tint);

}  // namespace tv::platform
