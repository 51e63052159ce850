// The toolkit's text generator: lays a text out in a rectangle with a font's
// metrics, deterministically (the headless build and a window build agree).
//
//   TextGenerationSettings s;
//   s.font = font.get(); s.fontSize = 24; s.generationExtents = {300, 100};
//   TextGenerator g;
//   g.Populate("Pull-ups <b>x3</b>", s);
//   g.fits();                  // every character visible
//   g.GetPreferredWidth(text, s);
//
// Metrics: a character advances by its font's advance x size / unitsPerEm,
// with size = fontSize x scaleFactor (extents are in the same scaled units);
// a line is (ascent - descent + lineGap) x size / unitsPerEm x lineSpacing
// high, taken from the largest character on it. Lines wrap greedily at
// spaces (a word wider than the line breaks between characters); spaces at a
// line's end hang and do not count towards its width; "\n" ends a line. With
// vertical truncation a line that does not fit entirely is hidden with all
// below it; with wrapping, a character wider than the whole line ends the
// layout there. Rich-text tags (<b>, <i>, <color=..>, <size=..> and their
// closers) are stripped when richText is on: bold measures with the font's
// bold face, size changes the character size; an unknown or unmatched tag is
// ordinary text. Quads are in the same units, y up, relative to a rectangle of
// the extents placed at its pivot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/uikit/glyph_quad.hpp"
// TextAnchor: one enumeration for text alignment and a layout group's child alignment.
#include "platform/uikit/layout.hpp"

namespace tv::platform {

class Font;
class LogContext;

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
TV_ENUM(HorizontalWrapMode, Wrap, Overflow)
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
TV_ENUM(VerticalWrapMode, Truncate, Overflow)
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
TV_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

struct TextGenerationSettings {
  const Font* font = nullptr;
  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  bool richText = true;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Best fit: the largest whole size in [min, max] at which everything is visible
  // (the minimum when none is).
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  Vector2 generationExtents;
  Vector2 pivot{0.5f, 0.5f};
  float scaleFactor = 1;
  Color color = Color::white;

  // Exact, member by member (the generator's cache key).
  bool SameAs(const TextGenerationSettings& other) const;
};

struct TextLineInfo {
  int startCharacterIndex = 0;
  int characterCount = 0;  // a line's closing "\n" included
  float width = 0;         // trailing spaces excluded
  float height = 0;
  float top = 0;           // y of its top edge
};

class TextGenerator {
 public:
  explicit TextGenerator(int initialCapacity = 50);

  // Lays the text out; false when it cannot be (no font, or a size or scale that is
  // not a positive number): then nothing is visible. With a context, the failure is
  // logged as a warning against it. The same text and settings again reuse the layout.
  bool Populate(std::string_view text, const TextGenerationSettings& settings, const LogContext* context = nullptr);
  // The width of the longest line with no wrapping, and the height of every line wrapped
  // inside the extents' width (when positive), at fontSize (best fit is not applied).
  float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
  float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);
  void Invalidate() { cached_ = false; }

  // Of the last Populate.
  bool generated() const { return generated_; }
  int characterCount() const { return int(chars_.size()); }
  int characterCountVisible() const { return visible_; }
  bool fits() const { return generated_ && visible_ == int(chars_.size()); }
  int lineCount() const { return int(lines_.size()); }
  const std::vector<TextLineInfo>& lines() const { return lines_; }
  const std::vector<GlyphQuad>& quads() const { return quads_; }
  // The size used (the best-fit result when best fit is on).
  float fontSizeUsedForBestFit() const { return sizeUsed_; }
  // Bounds of the visible lines.
  Rect rectExtents() const { return bounds_; }

  // The text with its rich-text tags removed, as measured.
  static std::string StripTags(std::string_view text);

 private:
  struct Char {
    char32_t cp;
    float size;  // unscaled font size
    Color color;
    bool bold;
    bool italic;
  };
  struct Run {  // what a layout pass yields
    int visible = 0;
    float maxWidth = 0;
    float height = 0;
  };

  void Parse(std::string_view text, const TextGenerationSettings& s);
  const Font* FaceOf(const Char& c, const TextGenerationSettings& s) const;
  float AdvanceOf(const Char& c, const TextGenerationSettings& s, float scale) const;
  float LineHeightOf(const Char& c, const TextGenerationSettings& s, float scale) const;
  // Lines into lines_ with the size factor `scale` (size used / fontSize).
  Run Layout(const TextGenerationSettings& s, float scale, bool wrap, bool truncate);
  void BuildQuads(const TextGenerationSettings& s, float scale);

  std::vector<Char> chars_;
  std::vector<TextLineInfo> lines_;
  std::vector<GlyphQuad> quads_;
  std::vector<Color> colourStack_;
  std::vector<float> sizeStack_;
  std::string lastText_;
  TextGenerationSettings lastSettings_;
  bool cached_ = false;
  bool generated_ = false;
  int visible_ = 0;
  float sizeUsed_ = 0;
  Rect bounds_;
};

}  // namespace tv::platform
