// Text measurement: fonts from *.font.json through the resource store, and the
// text generator's wrapping, truncation, best fit, rich-text stripping, preferred
// sizes and glyph quads, on a font with round metrics so positions are exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/register_types.hpp"
#include "platform/uikit/text_generator.hpp"

namespace tv::platform::testing {
namespace {

// 1000 units per em, a line 1000 high: at size 10 a letter is 5 wide, "W" 10,
// a space 2.5, anything missing 7, and a line 10 high with its baseline 8 down.
constexpr const char* kRoundFont = R"({
  "kind": "font", "family": "Round", "style": "Book",
  "unitsPerEm": 1000, "ascent": 800, "descent": -200, "lineGap": 0, "fallbackAdvance": 700,
  "glyphs": [[32, 250], [87, 1000], [97, 500], [98, 500], [99, 500], [60, 500], [62, 500], [47, 500],
             [61, 500], [120, 500], [49, 500], [50, 500], [48, 500]],
  "bold": "fonts/RoundBold" })";
// The bold face: letters 600 wide.
constexpr const char* kRoundBold = R"({
  "unitsPerEm": 1000, "ascent": 800, "descent": -200, "fallbackAdvance": 700,
  "glyphs": [[32, 250], [97, 600], [98, 600]] })";

// One generator serves a whole test, so lines, quads and the fit flag describe the latest Populate
// and must be read before the next one.
class TextGeneratorTest : public EngineFixture {
 protected:
  // Both files are in place before the load because the regular face names the bold one, and a
  // bold path that leads nowhere makes the load fail.
  TextGeneratorTest() {
    uikit::RegisterTypes(TypeRegistry::Instance());
    Files().Add("fonts/Round.font.json", kRoundFont);
    Files().Add("fonts/RoundBold.font.json", kRoundBold);
    font = engine().GetResources().Load<Font>("fonts/Round");
  }

  // With the pivot at {0, 0} the box starts at the origin, so glyph positions are distances from
  // its lower left corner. The settings hold a bare font pointer, and the fixture's reference
  // keeps that font alive.
  TextGenerationSettings Settings(float width, float height, float size = 10) const {
    TextGenerationSettings s;
    s.font = font.get();
    s.fontSize = size;
    s.generationExtents = {width, height};
    s.pivot = {0, 0};
    return s;
  }

  // The lines of the last layout as the characters of the stripped text.
  std::vector<std::string> Lines(const std::string& text) const {
    // Line indices count characters of the stripped text, from which carriage returns are gone
    // too. The substring works on bytes, so this helper suits ASCII texts only.
    const std::string plain = TextGenerator::StripTags(text);
    std::vector<std::string> out;
    for (const TextLineInfo& l : generator.lines()) out.push_back(plain.substr(l.startCharacterIndex, l.characterCount));
    return out;
  }

  AssetRef<Font> font;
  TextGenerator generator;
};

TEST_F(TextGeneratorTest, AFontFileLoadsItsMetricsAndItsBoldFace) {
  ASSERT_TRUE(font);
  EXPECT_EQ(font->family, "Round");
  EXPECT_EQ(font->unitsPerEm, 1000);
  // Ascent minus the negative descent plus the gap: 800 + 200 + 0.
  EXPECT_EQ(font->LineHeightUnits(), 1000);
  EXPECT_EQ(font->Advance(U'W'), 1000);
  EXPECT_EQ(font->Advance(U'é'), 700);  // absent: the fallback
  EXPECT_FALSE(font->HasCharacter(U'é'));
  ASSERT_TRUE(font->bold);
  EXPECT_EQ(font->bold->Advance(U'a'), 600);
  // The same path is the same object, whatever the case.
  EXPECT_EQ(engine().GetResources().Load<Font>("Fonts/ROUND").get(), font.get());
}

TEST_F(TextGeneratorTest, BrokenFontFilesAreLoadErrorsNamingFileAndKey) {
  // Each content has a single defect, and the message names the key or the array element at fault.
  struct Case {
    const char* content;
    const char* message;
  } cases[] = {
      {R"({"ascent": 800, "descent": -200, "glyphs": []})", "unitsPerEm: missing."},
      {R"({"unitsPerEm": 0, "ascent": 800, "descent": -200, "glyphs": []})", "unitsPerEm: must be positive."},
      {R"({"unitsPerEm": 1000, "ascent": 800, "descent": -200, "glyphs": [[65]]})",
       "glyphs[0]: expected [code point, advance]."},
      {R"({"unitsPerEm": 1000, "ascent": 800, "descent": -200, "glyphs": [[65, 5], [65, 6]]})",
       "glyphs[1]: the code point 65 is repeated."},
      {R"({"unitsPerEm": 1000, "ascent": 800, "descent": -200, "glyphs": [], "colour": 1})", "colour: unknown key."},
      {R"({"unitsPerEm": 1000, "ascent": 800, "descent": -200, "glyphs": [], "bold": "fonts/none"})",
       "bold: there is no font 'fonts/none'."},
      {R"({"unitsPerEm": 1000, "ascent": 800,)", "malformed JSON"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The exception is announced before the load that raises it.
    ExpectException(c.message);
    // A new path for each case keeps the loads apart, since loading one path twice can give the
    // same object.
    const std::string path = "fonts/bad" + std::to_string(i++);
    Files().Add(path + ".font.json", c.content);
    EXPECT_FALSE(engine().GetResources().Load<Font>(path));
    ASSERT_FALSE(Exceptions().empty());
    const std::string text = Exceptions().back().exceptionMessage;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    // The path must be that of the file being loaded. In the missing bold case that is fonts/bad5,
    // not the fonts/none it refers to.
    EXPECT_NE(text.find(path), std::string::npos) << text;
  }
}

TEST_F(TextGeneratorTest, TheCommittedDejaVuFontsLoadAndMeasureLikeTheirTrueTypeFiles) {
  const char* root = std::getenv("TV_SOURCE_ROOT");
  // The real font files are read from the source tree, so without its location there is nothing to
  // measure.
  if (!root) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"}) {
    std::ifstream in(std::filesystem::path(root) / "resources/fonts" / (std::string(name) + ".font.json"));
    ASSERT_TRUE(in) << name;
    std::stringstream content;
    content << in.rdbuf();
    // The file's text is copied into the fixture's files, so the load takes the same route as for
    // the small test fonts.
    Files().Add(std::string("fonts/") + name + ".font.json", content.str());
  }
  AssetRef<Font> sans = engine().GetResources().Load<Font>("fonts/DejaVuSans");
  ASSERT_TRUE(sans);
  EXPECT_EQ(sans->unitsPerEm, 2048);
  EXPECT_EQ(sans->ascent, 1901);
  EXPECT_EQ(sans->descent, -483);
  EXPECT_GE(sans->GlyphCount(), 95 + 96);
  EXPECT_EQ(sans->Advance(U'0'), 1303);  // figures share one width
  EXPECT_EQ(sans->Advance(U'9'), 1303);
  // Size 20.48 over 2048 units per em gives 0.01 pixel a unit. The float cannot hold 20.48
  // exactly, hence the tolerance in the checks below.
  TextGenerationSettings s = Settings(1000, 1000, 20.48f);  // 100 units a pixel
  s.font = sans.get();
  // "10" is 2 x 1303 units: 26.06 px; a line is 2384 units.
  EXPECT_NEAR(generator.GetPreferredWidth("10", s), 26.06f, 1e-3f);
  EXPECT_NEAR(generator.GetPreferredHeight("10", s), 23.84f, 1e-3f);
}

// Where lines break, at width w for size-10 text.
TEST_F(TextGeneratorTest, WordWrapBreaksAtSpacesAndInsideWordsTooLongForALine) {
  struct Case {
    const char* text;
    float width;
    // A line keeps the spaces and the newline that end it, so the lines joined together give back
    // the stripped text.
    std::vector<std::string> lines;
    std::vector<float> widths;
  } cases[] = {
      {"aaa bbb", 32.5f, {"aaa bbb"}, {32.5f}},  // exactly as wide as the line
      {"aaa bbb", 32, {"aaa ", "bbb"}, {15, 15}},
      {"aaa bbb ccc", 40, {"aaa bbb ", "ccc"}, {32.5f, 15}},
      {"aa   bb", 12, {"aa   ", "bb"}, {10, 10}},  // spaces hang at the line's end
      {"aaaaaaaa", 20, {"aaaa", "aaaa"}, {20, 20}},
      {"aaaaa bb", 20, {"aaaa", "a bb"}, {20, 17.5f}},
      {"a\nb", 100, {"a\n", "b"}, {5, 5}},
      {"a\r\nb\n", 100, {"a\n", "b\n", ""}, {5, 5, 0}},  // a final newline opens an empty line
      {"\n\n", 100, {"\n", "\n", ""}, {0, 0, 0}},
      {"WaW", 20, {"Wa", "W"}, {15, 10}},
      {"", 100, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' at " + std::to_string(c.width));
    // A height of 1000 never cuts a line, so only the width shapes the result and the text must
    // fit in each case. Empty text succeeds as well, with no lines at all.
    ASSERT_TRUE(generator.Populate(c.text, Settings(c.width, 1000)));
    std::vector<std::string> expected = c.lines;
    for (auto& l : expected) {
      std::string plain;
      for (char ch : l) if (ch != '\r') plain += ch;
      l = plain;
    }
    EXPECT_EQ(Lines(c.text), expected);
    // The count is asserted first because the loop below indexes the generator's lines by the
    // expected widths.
    ASSERT_EQ(generator.lineCount(), int(c.widths.size()));
    for (std::size_t i = 0; i < c.widths.size(); ++i) EXPECT_FLOAT_EQ(generator.lines()[i].width, c.widths[i]);
    EXPECT_TRUE(generator.fits());
  }
}

TEST_F(TextGeneratorTest, FitsOnlyWhenEveryCharacterIsVisible) {
  struct Case {
    const char* text;
    float width, height;
    HorizontalWrapMode horizontal;
    VerticalWrapMode vertical;
    // Spaces and newlines count as visible when their line is kept. At height 29.9 two lines of "a
    // a a" remain, "a " twice, which makes 4. At height 20 "a\n\nb" keeps "a\n" and "\n", which
    // makes 3.
    int visible;
    // Text running past the sides still fits when horizontal overflow is allowed: "a a a" is 20
    // wide in a box of 5. Only cut characters make it false.
    bool fits;
  } cases[] = {
      {"a a a", 5, 30, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 5, true},
      {"a a a", 5, 29.9f, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 4, false},  // third line cut
      {"a a a", 5, 5, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 0, false},  // not even one line
      {"a a a", 5, 5, HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, 5, true},
      {"a a a", 5, 10, HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, 5, true},  // one long line
      {"ab", 4, 100, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 0, false},  // no letter fits a line
      {"ab", 4, 100, HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, 2, true},
      {"a\n\nb", 100, 20, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 3, false},
      {"", 0, 0, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' in " + std::to_string(c.width) + " x " + std::to_string(c.height));
    TextGenerationSettings s = Settings(c.width, c.height);
    s.horizontalOverflow = c.horizontal;
    s.verticalOverflow = c.vertical;
    ASSERT_TRUE(generator.Populate(c.text, s));
    EXPECT_EQ(generator.characterCountVisible(), c.visible);
    EXPECT_EQ(generator.fits(), c.fits);
  }
}

TEST_F(TextGeneratorTest, RichTextTagsAreStrippedAndChangeOnlyWhatTheyName) {
  struct Case {
    const char* text;
    bool richText;
    const char* stripped;
    // At size 10 a bold letter is 6 wide, so "ab" gives 12. Tags left as text are measured letter
    // by letter: "<x>a" is four characters of 5, and "<b>ab</b>" with rich text off is nine, or
    // 45.
    float width;
    float height;
  } cases[] = {
      {"<b>ab</b>", true, "ab", 12, 10},  // the bold face's advances
      {"<i>ab</i>", true, "ab", 10, 10},
      {"<color=#ff0000>a</color>b", true, "ab", 10, 10},
      {"<color=red>a</color>", true, "a", 5, 10},
      {"<size=20>a</size>a", true, "aa", 15, 20},  // the tallest character sets the line
      {"<size=20><b>a</b></size>", true, "a", 12, 20},
      {"<x>a", true, "<x>a", 20, 10},  // unknown tags stay text
      {"</b>a", true, "</b>a", 25, 10},  // so do closers without an opener
      {"<size=big>a</size>", true, "<size=big>a</size>", -1, 10},  // -1: as wide as the plain text
      {"<color=#12>a", true, "<color=#12>a", -1, 10},
      {"a<b", true, "a<b", 15, 10},
      {"<b>ab</b>", false, "<b>ab</b>", 45, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextGenerationSettings s = Settings(1000, 1000);
    s.richText = c.richText;
    // StripTags takes no settings and would remove the tags even where rich text is off, so it is
    // compared only where it is on.
    if (c.richText) {
      EXPECT_EQ(TextGenerator::StripTags(c.text), c.stripped);
    }
    TextGenerationSettings plain = s;
    plain.richText = false;
    // Rejected tags contain letters the font lacks, which take the fallback advance. Their
    // expected width is therefore measured from the stripped text with rich text off instead of
    // being written in the table.
    const float width = c.width >= 0 ? c.width : generator.GetPreferredWidth(c.stripped, plain);
    EXPECT_FLOAT_EQ(generator.GetPreferredWidth(c.text, s), width);
    EXPECT_FLOAT_EQ(generator.GetPreferredHeight(c.text, s), c.height);
    ASSERT_TRUE(generator.Populate(c.text, s));
    // Characters are counted after stripping, so accepted tags add nothing to the count.
    EXPECT_EQ(generator.characterCount(), int(std::string(c.stripped).size()));
  }
  // Eight hex digits carry alpha in the last pair: 80 is 128 of 255. After the closing tag the
  // next glyph is back to white.
  ASSERT_TRUE(generator.Populate("<color=#00ff0080>a</color>b", Settings(100, 100)));
  ASSERT_EQ(generator.quads().size(), 2u);
  EXPECT_EQ(generator.quads()[0].color, Color(0, 1, 0, 128.f / 255.f));
  EXPECT_EQ(generator.quads()[1].color, Color::white);
}

TEST_F(TextGeneratorTest, PreferredSizesIgnoreTheExtentsHeightAndBestFit) {
  // The box is lower than a single line of 10, yet the preferred height below is 20, so the box's
  // height plays no part.
  TextGenerationSettings s = Settings(10, 5);
  s.resizeTextForBestFit = true;
  // The widest line between newlines counts, four letters of 5. Neither the box's width of 10 nor
  // best fit reduces it.
  EXPECT_FLOAT_EQ(generator.GetPreferredWidth("aa\naaaa", s), 20);
  EXPECT_FLOAT_EQ(generator.GetPreferredHeight("aa aa", s), 20);  // wrapped at 10: two lines
  // Spacing multiplies each line, the last one included: 2 x 10 x 1.5 = 30. It stays set for the
  // next check, where a single line gives 15.
  s.lineSpacing = 1.5f;
  EXPECT_FLOAT_EQ(generator.GetPreferredHeight("aa aa", s), 30);
  s.generationExtents = {0, 0};  // no width to wrap in: one line
  EXPECT_FLOAT_EQ(generator.GetPreferredHeight("aa aa", s), 15);
  // The factor multiplies the font size, so at size 10 a letter becomes 10 wide and "aa" 20.
  s.scaleFactor = 2;  // everything in scaled units
  EXPECT_FLOAT_EQ(generator.GetPreferredWidth("aa", s), 20);
  EXPECT_FLOAT_EQ(generator.GetPreferredHeight("", s), 0);
}

TEST_F(TextGeneratorTest, BestFitTakesTheLargestWholeSizeThatFitsElseTheMinimum) {
  struct Case {
    float width, height;
    int min, max;
    // In the 45 x 10 box the height decides, as size 10 needs only 42.5 of the width. In the 30 x
    // 40 box a word at size 15 is exactly 30 wide. At size 16 the letters alone need 64, more than
    // two lines of 30 hold, and three lines would be 48 high.
    float size;
    bool fits;
  } cases[] = {
      {45, 10, 1, 40, 10, true},   // one line: 4.25 x size wide, size high
      {30, 40, 1, 40, 15, true},   // two lines of four letters
      {30, 40, 1, 12, 12, true},   // capped by the maximum
      {30, 40, 20, 40, 20, false},  // nothing fits: the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // Size 14 is none of the expected results, so a best fit that merely kept the font size would
    // fail in each case.
    TextGenerationSettings s = Settings(c.width, c.height, 14);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = c.min;
    s.resizeTextMaxSize = c.max;
    ASSERT_TRUE(generator.Populate("aaaa aaaa", s));
    EXPECT_FLOAT_EQ(generator.fontSizeUsedForBestFit(), c.size);
    EXPECT_EQ(generator.fits(), c.fits);
  }
}

TEST_F(TextGeneratorTest, GlyphQuadsFollowTheAnchorAndPivotAndSkipWhitespace) {
  TextGenerationSettings s = Settings(100, 50);
  s.pivot = {0, 0};
  ASSERT_TRUE(generator.Populate("a b", s));
  ASSERT_EQ(generator.quads().size(), 2u);
  // A reference into the generator's own list, so it is used only before the next Populate.
  const GlyphQuad& a = generator.quads()[0];
  EXPECT_EQ(a.codePoint, U'a');
  EXPECT_EQ(a.font, font.get());
  EXPECT_EQ(a.characterIndex, 0);
  EXPECT_EQ(a.rect, Rect(0, 40, 5, 10));  // the top line of a 50 high box, y up
  // The space produces no quad but still advances: 5 + 2.5 = 7.5. Quad and character indices
  // therefore drift apart, and quad 1 is character 2.
  EXPECT_EQ(generator.quads()[1].rect, Rect(7.5f, 40, 5, 10));
  EXPECT_EQ(generator.quads()[1].characterIndex, 2);

  // A centred pivot moves the origin to the middle of the box, which now runs from -50 to 50
  // across and from -25 to 25 upwards.
  s.pivot = {0.5f, 0.5f};
  s.textAnchor = TextAnchor::MiddleCenter;
  ASSERT_TRUE(generator.Populate("ab", s));
  EXPECT_EQ(generator.quads()[0].rect, Rect(-5, -5, 5, 10));
  // The extents are those of the laid out text, 10 x 10, not of the 100 x 50 box.
  EXPECT_EQ(generator.rectExtents(), Rect(-5, -5, 10, 10));
  // Both lines are 10 wide and end at the right edge, 50, so both start at 40. The last line rests
  // on the bottom at -25 and the first lies one line higher. The newline has no quad, so "W" is
  // quad 2.
  s.textAnchor = TextAnchor::LowerRight;
  ASSERT_TRUE(generator.Populate("ab\nW", s));
  EXPECT_EQ(generator.quads()[0].rect, Rect(40, -15, 5, 10));
  EXPECT_EQ(generator.quads()[2].rect, Rect(40, -25, 10, 10));
  EXPECT_EQ(generator.quads()[2].codePoint, U'W');
}

TEST_F(TextGeneratorTest, WithoutAFontOrAPositiveSizeNothingIsGeneratedAndTheWidgetIsWarned) {
  // The context stands in for the widget on whose behalf text is generated, and is passed to
  // Populate so that it can be named in a warning.
  struct Context final : LogContext {
    std::string ToString() const override { return "Label"; }
  } label;
  TextGenerationSettings s = Settings(100, 100);
  s.font = nullptr;
  EXPECT_FALSE(generator.Populate("abc", s, &label));
  EXPECT_FALSE(generator.fits());
  EXPECT_EQ(generator.characterCountVisible(), 0);
  EXPECT_EQ(generator.GetPreferredWidth("abc", s), 0);
  s = Settings(100, 100, 0);
  EXPECT_FALSE(generator.Populate("abc", s, &label));
  // One warning for each refused Populate. Measuring without a font in between returned 0 and
  // added none.
  EXPECT_EQ(Log().Count(LogType::Warning), 2u);
  // A font that only names itself measures with its fallback advance.
  AssetRef<Font> bare = DataObject::CreateInstance<Font>();
  s = Settings(1000, 1000);
  s.font = bare.get();
  // With no glyph table each letter takes the default fallback of half an em: 2 x 5 at size 10.
  EXPECT_FLOAT_EQ(generator.GetPreferredWidth("ab", s), 10);
}

TEST_F(TextGeneratorTest, AWarmGeneratorLaysOutNewTextsWithoutAllocating) {
  TextGenerationSettings s = Settings(40, 100);
  s.resizeTextForBestFit = true;
  // The texts cover wrapping, tags, a newline and the empty string. They are built before counting
  // starts, as building them may allocate.
  const std::string texts[] = {"<b>aaa</b> bbb ccc\naaa", "ab <size=20>c</size>", "a b c a b c a b c", ""};
  // The warm-up lets the generator's buffers grow. The second text and both measuring calls are
  // left out of it, so they have to manage with the room these two layouts made.
  generator.Populate(texts[0], s);
  generator.Populate(texts[2], s);
  AllocationScope scope;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& t : texts) {
      // The width goes from 40 to 42 over the rounds, so a layout remembered from an earlier round
      // cannot stand in for a new one.
      s.generationExtents.x = 40.f + float(round);
      generator.Populate(t, s);
      generator.GetPreferredHeight(t, s);
      generator.GetPreferredWidth(t, s);
    }
  }
  EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace tv::platform::testing
