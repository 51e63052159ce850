/*
 * Turns a UTF-8 string and its settings into lines and positioned glyph quads. Populate drives the
 * work: Parse resolves the tags into a size, colour and style per character in chars_, Layout
 * breaks chars_ into lines_, and BuildQuads reads both to fill quads_ and bounds_. Best fit
 * repeats Layout over the same chars_, so a last pass at the chosen scale must come before
 * BuildQuads. The preferred-size methods and StripTags reuse these steps.
 */
#include "platform/uikit/text_generator.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/logger.hpp"
#include "platform/core/text/utf16.hpp"
#include "platform/uikit/font.hpp"

namespace tv::platform {
namespace {

// Slack for comparing laid-out sizes with the extents, so a text measured to
// exactly its own preferred size still fits after float rounding.
constexpr float kTolerance = 1e-3f;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Writes out only on success; on false, Parse leaves the tag as ordinary text. Names match in
// lower case only, hex digits in either case.
bool ParseColour(std::string_view v, Color& out) {
  v = Unquote(v);
  if (!v.empty() && v[0] == '#') {
    const std::string_view hex = v.substr(1);
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
    const bool shortForm = hex.size() <= 4;
    // Alpha starts at 1, so the 3- and 6-digit forms, which fill three channels, come out opaque.
    float channel[4] = {1, 1, 1, 1};
    const std::size_t count = shortForm ? hex.size() : hex.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
      int value = 0;
      if (shortForm) {
        const int d = HexDigit(hex[i]);
        if (d < 0) return false;
        // Multiplying by 17 repeats the digit: 8 becomes 136 (0x88) and f becomes 255, so #f80
        // equals #ff8800.
        value = d * 17;
      } else {
        const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        value = hi * 16 + lo;
      }
      channel[i] = float(value) / 255.f;
    }
    out = Color(channel[0], channel[1], channel[2], channel[3]);
    return true;
  }
  static const struct {
    std::string_view name;
    Color colour;
  } kNames[] = {{"red", Color::red},         {"green", Color::green},   {"blue", Color::blue},
                {"white", Color::white},     {"black", Color::black},   {"yellow", Color::yellow},
                {"cyan", Color::cyan},       {"magenta", Color::magenta}, {"grey", Color::grey},
                {"gray", Color::gray},       {"clear", Color::clear},   {"orange", Color(1, 0.647f, 0, 1)}};
  for (const auto& n : kNames) {
    if (n.name == v) {
      out = n.colour;
      return true;
    }
  }
  return false;
}

bool ParseSize(std::string_view v, float& out) {
  v = Unquote(v);
  if (v.ends_with("px")) v.remove_suffix(2);
  if (v.empty()) return false;
  float value = 0;
  auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
  // The whole value must be a number: 24px gives 24, but 24pt stops at the p and fails. from_chars
  // also accepts inf and nan, which the last two tests reject.
  if (error != std::errc() || end != v.data() + v.size() || !(value > 0) || !std::isfinite(value)) return false;
  out = value;
  return true;
}

bool SameVector(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// The font is compared by pointer, so a change inside the same Font goes unnoticed here and needs
// Invalidate. A NaN member never equals itself and forces a new layout.
bool TextGenerationSettings::SameAs(const TextGenerationSettings& o) const {
  return font == o.font && fontSize == o.fontSize && fontStyle == o.fontStyle && lineSpacing == o.lineSpacing &&
         richText == o.richText && textAnchor == o.textAnchor && horizontalOverflow == o.horizontalOverflow &&
         verticalOverflow == o.verticalOverflow && resizeTextForBestFit == o.resizeTextForBestFit &&
         resizeTextMinSize == o.resizeTextMinSize && resizeTextMaxSize == o.resizeTextMaxSize &&
         SameVector(generationExtents, o.generationExtents) && SameVector(pivot, o.pivot) &&
         scaleFactor == o.scaleFactor && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
         color.a == o.color.a;
}

TextGenerator::TextGenerator(int initialCapacity) {
  const auto capacity = std::size_t(std::max(initialCapacity, 1));
  chars_.reserve(capacity);
  quads_.reserve(capacity);
  lines_.reserve(8);
  colourStack_.reserve(4);
  sizeStack_.reserve(4);
  lastText_.reserve(capacity);
}

// Bold and italic are depth counters, colour and size are stacks, so a closer restores the outer
// value and tags of different kinds may overlap. A tag left open holds to the end of the text.
void TextGenerator::Parse(std::string_view text, const TextGenerationSettings& s) {
  chars_.clear();
  colourStack_.clear();
  sizeStack_.clear();
  int boldDepth = (s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
  int italicDepth = (s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
  // The starting depth is a floor: with FontStyle::Bold, a closing b tag without its own opener
  // fails the test against baseBold and stays as text.
  const int baseBold = boldDepth, baseItalic = italicDepth;
  std::size_t i = 0;
  while (i < text.size()) {
    if (s.richText && text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool taken = true;
        Color colour;
        float size = 0;
        if (tag == "b") {
          ++boldDepth;
        } else if (tag == "/b" && boldDepth > baseBold) {
          --boldDepth;
        } else if (tag == "i") {
          ++italicDepth;
        } else if (tag == "/i" && italicDepth > baseItalic) {
          --italicDepth;
        } else if (tag.starts_with("color=") && ParseColour(tag.substr(6), colour)) {
          colourStack_.push_back(colour);
        } else if (tag == "/color" && !colourStack_.empty()) {
          colourStack_.pop_back();
        } else if (tag.starts_with("size=") && ParseSize(tag.substr(5), size)) {
          sizeStack_.push_back(size);
        } else if (tag == "/size" && !sizeStack_.empty()) {
          sizeStack_.pop_back();
        } else {
          // Only the '<' is then taken as a character and scanning resumes right after it, so a
          // second '<' next to it can still open a known tag.
          taken = false;
        }
        if (taken) {
          i = close + 1;
          continue;
        }
      }
    }
    const Utf8Step step = DecodeUtf8(text.substr(i));
    i += std::max<std::size_t>(step.length, 1);
    if (step.codePoint == U'\r') continue;  // "\r\n" is one line break
    chars_.push_back({step.codePoint, sizeStack_.empty() ? s.fontSize : sizeStack_.back(),
                      colourStack_.empty() ? s.color : colourStack_.back(), boldDepth > 0, italicDepth > 0});
  }
}

// Needs a non-null s.font, which Populate checks before any layout. Without a bold face, bold text
// measures with the regular one; italic never changes the face.
const Font* TextGenerator::FaceOf(const Char& c, const TextGenerationSettings& s) const {
  return c.bold && s.font->bold ? s.font->bold.get() : s.font;
}

// Converts font units to laid-out units: an advance of 500 with 1000 units per em, size 24, scale
// 1 and scaleFactor 2 gives 500 * 48 / 1000 = 24.
float TextGenerator::AdvanceOf(const Char& c, const TextGenerationSettings& s, float scale) const {
  if (c.cp == U'\n') return 0;
  const Font* f = FaceOf(c, s);
  return float(f->Advance(c.cp)) * (c.size * scale * s.scaleFactor) / float(f->unitsPerEm);
}

float TextGenerator::LineHeightOf(const Char& c, const TextGenerationSettings& s, float scale) const {
  const Font* f = FaceOf(c, s);
  return float(f->LineHeightUnits()) * (c.size * scale * s.scaleFactor) / float(f->unitsPerEm) * s.lineSpacing;
}

// Replaces lines_ and reads chars_ without changing it, so it can be repeated at other scales. The
// visible count covers accepted lines, with their hanging spaces and line feeds; falling short of
// chars_.size() tells Populate that the text does not fit.
TextGenerator::Run TextGenerator::Layout(const TextGenerationSettings& s, float scale, bool wrap, bool truncate) {
  lines_.clear();
  Run run;
  const float width = s.generationExtents.x;
  const float height = s.generationExtents.y;
  const int n = int(chars_.size());
  // The height of a line without characters (after a final "\n"): the base size.
  const Char base{U' ', s.fontSize, s.color, false, false};
  int start = 0;
  float top = 0;
  bool more = n > 0;
  while (more) {
    float pen = 0;         // advance so far
    float inked = 0;       // up to the last non-space
    int breakAt = -1;      // first character after the last space
    float inkedAtBreak = 0;
    int end = start;       // one past the line's last character
    int next = -1;         // where the next line starts; -1: no next line
    bool stop = false;     // a character too wide for any line
    for (int j = start; j < n; ++j) {
      const Char& c = chars_[j];
      if (c.cp == U'\n') {
        // The line feed belongs to the line it ends. If it is the last character, next equals n
        // and one more pass adds an empty line: "a\n" gives lines of 2 and 0 characters.
        end = j + 1;
        next = j + 1;
        break;
      }
      const float advance = AdvanceOf(c, s, scale);
      // Spaces skip this test and may run past the width. With width 30 and characters 10 wide,
      // "ab cd" reaches 30 after the space and c would make 40, so the line ends at breakAt 3 with
      // width 20 and the next starts at c.
      if (wrap && !IsSpace(c.cp) && pen + advance > width + kTolerance) {
        // Not even one character fits. Wrapping here would restart at the same index for ever, so
        // the layout ends instead.
        if (j == start) {
          stop = true;
          end = start;
          break;
        }
        if (breakAt > start) {
          end = breakAt;
          inked = inkedAtBreak;
        } else {
          end = j;
        }
        next = end;
        break;
      }
      pen += advance;
      if (IsSpace(c.cp)) {
        breakAt = j + 1;
        // Saved because inked goes on to include the start of the next word, which a wrap moves to
        // the following line.
        inkedAtBreak = inked;
      } else {
        inked = pen;
      }
      end = j + 1;
    }
    if (stop) break;
    // A line after the text's final "\n" exists (and is as high as the base size).
    float lineHeight = 0;
    for (int j = start; j < end; ++j) lineHeight = std::max(lineHeight, LineHeightOf(chars_[j], s, scale));
    if (end == start) lineHeight = LineHeightOf(base, s, scale);
    if (truncate && top + lineHeight > height + kTolerance) break;
    TextLineInfo line;
    line.startCharacterIndex = start;
    line.characterCount = end - start;
    line.width = inked;
    line.height = lineHeight;
    line.top = top;
    lines_.push_back(line);
    run.visible += end - start;
    run.maxWidth = std::max(run.maxWidth, inked);
    top += lineHeight;
    run.height = top;
    if (next < 0) break;
    start = next;
    more = true;
  }
  return run;
}

// Needs the scale of the Layout call that filled lines_, or glyph advances would not match the
// line widths used for alignment. The origin is the pivot: extents of 300 by 100 with pivot (0.5,
// 0.5) give left -150 and yTop 50.
void TextGenerator::BuildQuads(const TextGenerationSettings& s, float scale) {
  quads_.clear();
  const float width = s.generationExtents.x;
  const float height = s.generationExtents.y;
  const float left = -s.pivot.x * width;
  const float yTop = (1 - s.pivot.y) * height;
  const int anchor = int(s.textAnchor);
  // The anchor value is read as a 3 by 3 grid, row by row: 5 gives column 2 and row 1,
  // right-aligned and vertically centred.
  const int column = anchor % 3, row = anchor / 3;
  const float total = lines_.empty() ? 0.f : lines_.back().top + lines_.back().height;
  // Negative when the lines are taller than the extents: 120 in 100 with row 1 gives -10, so the
  // block sticks out equally above and below.
  const float offsetY = row == 0 ? 0.f : row == 1 ? (height - total) / 2 : height - total;
  float minX = 0, maxX = 0, maxY = 0, minY = 0;
  bool any = false;
  for (const TextLineInfo& line : lines_) {
    const float x0 = left + (column == 0 ? 0.f : column == 1 ? (width - line.width) / 2 : width - line.width);
    const float lineTop = yTop - offsetY - line.top;
    // The baseline sits below the tallest ascent of the line.
    float ascent = 0;
    // Mixed sizes share this one baseline. lineSpacing is part of line.height but not of the
    // ascent, so extra spacing falls below the glyphs.
    for (int j = line.startCharacterIndex; j < line.startCharacterIndex + line.characterCount; ++j) {
      const Char& c = chars_[j];
      const Font* f = FaceOf(c, s);
      ascent = std::max(ascent, float(f->ascent) * (c.size * scale * s.scaleFactor) / float(f->unitsPerEm));
    }
    const float baseline = lineTop - ascent;
    float pen = x0;
    for (int j = line.startCharacterIndex; j < line.startCharacterIndex + line.characterCount; ++j) {
      const Char& c = chars_[j];
      const float advance = AdvanceOf(c, s, scale);
      if (!IsSpace(c.cp) && c.cp != U'\n') {
        const Font* f = FaceOf(c, s);
        const float px = (c.size * scale * s.scaleFactor) / float(f->unitsPerEm);
        GlyphQuad q;
        q.codePoint = c.cp;
        // The box spans descent to ascent. With ascent 800, descent -200, 1000 units per em and
        // size 20, it starts 4 below the baseline and is 20 high.
        q.rect = Rect(pen, baseline + float(f->descent) * px, advance, float(f->ascent - f->descent) * px);
        q.font = f;
        q.color = c.color;
        q.characterIndex = j;
        q.italic = c.italic;
        quads_.push_back(q);
      }
      pen += advance;
    }
    if (!any) {
      minX = x0, maxX = x0 + line.width, maxY = lineTop;
      any = true;
    }
    minX = std::min(minX, x0);
    maxX = std::max(maxX, x0 + line.width);
    minY = lineTop - line.height;
  }
  bounds_ = any ? Rect::MinMaxRect(minX, minY, maxX, maxY) : Rect();
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings,
                             const LogContext* context) {
  // A failed call is cached too, so repeating it returns false without logging again.
  if (cached_ && settings.SameAs(lastSettings_) && text == lastText_) return generated_;
  cached_ = true;
  lastSettings_ = settings;
  lastText_.assign(text);
  lines_.clear();
  quads_.clear();
  bounds_ = Rect();
  visible_ = 0;
  sizeUsed_ = settings.fontSize;
  generated_ = settings.font != nullptr && settings.fontSize > 0 && std::isfinite(settings.fontSize) &&
               settings.scaleFactor > 0 && std::isfinite(settings.scaleFactor) &&
               std::isfinite(settings.lineSpacing);
  if (!generated_) {
    chars_.clear();
    if (context) {
      Logger::Get().Log(LogType::Warning,
                        settings.font ? "The text cannot be generated at a font size or scale that is not positive."
                                      : "The text cannot be generated without a font.",
                        context);
    }
    return false;
  }
  Parse(text, settings);
  const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  const bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;
  float scale = 1;
  if (settings.resizeTextForBestFit && settings.resizeTextMaxSize >= 1) {
    // Character sizes follow the fitted size in proportion (a <size> tag included).
    int lo = std::max(settings.resizeTextMinSize, 1), hi = settings.resizeTextMaxSize, best = lo;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      if (Layout(settings, float(mid) / settings.fontSize, wrap, truncate).visible == int(chars_.size())) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    sizeUsed_ = float(best);
    // With fontSize 20 and best 30 the scale is 1.5, so a character tagged with size 10 is laid
    // out at 15.
    scale = float(best) / settings.fontSize;
  }
  // Needed after the search as well: lines_ then holds the last size tried, which may be one that
  // did not fit.
  visible_ = Layout(settings, scale, wrap, truncate).visible;
  BuildQuads(settings, scale);
  return true;
}

// Goes through Populate and so replaces the lines, quads and cache; a caller that needs its own
// layout afterwards must call Populate again. The result includes scaleFactor.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  if (!Populate(text, s)) return 0;
  float width = 0;
  for (const TextLineInfo& l : lines_) width = std::max(width, l.width);
  return width;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  // Wrapping at a width of zero or less would stop Layout at the first non-space character, so
  // only line feeds break lines here.
  if (!(s.generationExtents.x > 0)) s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  if (!Populate(text, s)) return 0;
  return lines_.empty() ? 0.f : lines_.back().top + lines_.back().height;
}

std::string TextGenerator::StripTags(std::string_view text) {
  // Measured with a font-less layout: only the parse is needed.
  TextGenerator g(int(text.size()));
  TextGenerationSettings s;
  // The default settings have richText on. Carriage returns are dropped along with the tags.
  g.Parse(text, s);
  std::string out;
  out.reserve(text.size());
  for (const Char& c : g.chars_) AppendUtf8(out, c.cp);
  return out;
}

}  // namespace tv::platform
