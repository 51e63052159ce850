// The framework's text widgets: the font group's choice by size, the text
// element's fit (the font, then the largest size in the resize range), the
// rich text's measurement at a width, override material and layout events,
// and the scaled texts' sizes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::testing {
namespace {

using platform::AssetRef;
using platform::Font;
using platform::Vector2;

// A font made for `size`: every letter half an em wide, a line one em high.
AssetRef<Font> MakeFont(int size) {
  auto font = std::make_shared<Font>();
  font->unitsPerEm = 1000;
  font->ascent = 800;
  font->descent = -200;
  font->fallbackAdvance = 500;
  font->SetAdvance(U' ', 250);
  font->fontSize = size;
  font->set_name("Font" + std::to_string(size));
  return AssetRef<Font>(font);
}

class TextWidgetsTest : public platform::testing::EngineFixture {
 protected:
  TextWidgetsTest() {
    auto* o = platform::SceneObject::Create("Canvas");
    o->AddComponent<platform::RectTransform>();
    canvas = o->AddComponent<platform::Canvas>();
    f24 = MakeFont(24);
    f48 = MakeFont(48);
    f96 = MakeFont(96);
    auto g = framework::FrameworkDataObject::CreateOwned<FontGroup>();
    g->fontsBySize = {f24, f48, f96};
    group = AssetRef<FontGroup>(g);
  }

  template <class T>
  T& Add(const char* name, Vector2 size) {
    platform::SceneObject* o = platform::SceneObject::Create(name, canvas->transform());
    o->AddComponent<platform::RectTransform>()->set_sizeDelta(size);
    return *o->AddComponent<T>();
  }
  // A text element already initialised with the 24 font at 24 and the group.
  TextElement& MakeElement(Vector2 size, int minSize = 10, int maxSize = 40) {
    auto& e = Add<TextElement>("Text", size);
    e.set_font(f24);
    e.set_fontSize(24);
    e.set_resizeTextMinSize(minSize);
    e.set_resizeTextMaxSize(maxSize);
    e.bestFitFontGroup = group;
    e.set_text("-");  // initialises: the initial font and size are the ones above
    return e;
  }
  static platform::RectTransform& RectOf(platform::Component& c) {
    return static_cast<platform::RectTransform&>(c.transform());
  }

  platform::Canvas* canvas = nullptr;
  AssetRef<Font> f24, f48, f96;
  AssetRef<FontGroup> group;
};

TEST_F(TextWidgetsTest, FontGroupPicksTheSmallestFontMadeForTheSizeOrMore) {
  const struct {
    int size;
    Font* expected;
  } cases[] = {{30, f48.get()}, {100, f96.get()}, {10, f24.get()}, {24, f24.get()}, {48, f48.get()},
               {49, f96.get()}, {96, f96.get()}};
  for (const auto& c : cases) {
    EXPECT_EQ(group->GetBestFontForSize(c.size).get(), c.expected) << c.size;
  }
  EXPECT_EQ(group->smallestFont(), f24.get());
  EXPECT_EQ(group->largestFont(), f96.get());

  // An empty group is refused with a clear error rather than read past its end.
  auto empty = framework::FrameworkDataObject::CreateOwned<FontGroup>();
  EXPECT_THROW(empty->GetBestFontForSize(10), tv::InvalidOperationException);
}

TEST_F(TextWidgetsTest, TheFitTakesTheFirstFontThatDoesNotFitAtTheLargestSizeThatDoes) {
  // "aaaa" is two ems wide: at size s it needs 2s across and s down.
  const struct {
    const char* name;
    Vector2 rect;
    int maxSize;
    Font* font;
    int size;
  } cases[] = {
      {"fits at 24 and 48, not at 96", {100, 60}, 60, f96.get(), 50},
      {"fits at 24 only", {60, 60}, 60, f48.get(), 30},
      {"fits even at 96", {400, 200}, 150, f96.get(), 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextElement& e = MakeElement(c.rect, 10, c.maxSize);
    e.set_text("aaaa");
    EXPECT_EQ(e.font(), c.font);
    EXPECT_EQ(e.fontSize(), c.size);
    // Layout still sees the authored font and size: four letters of 12.
    EXPECT_FLOAT_EQ(e.preferredWidth(), 48);
    EXPECT_EQ(e.initialFont().get(), f24.get());
    EXPECT_EQ(e.initialFontSize(), 24);
  }
}

TEST_F(TextWidgetsTest, WhenNothingFitsTheSearchAnswersOneBelowTheMinimum) {
  TextElement& e = MakeElement({5, 5});
  platform::TextGenerator generator;
  EXPECT_EQ(e.FindLargestFontSizeFittingBounds(generator, f24, 10, 40, "aaaa", {5, 5}), 9);
  // Even size 1 needs 2 across.
  EXPECT_EQ(e.FindLargestFontSizeFittingBounds(generator, f24, 1, 40, "aaaa", {1, 1}), 0);
  EXPECT_EQ(e.FindLargestFontSizeFittingBounds(generator, f24, 12, 11, "aaaa", {5, 5}), 11);

  // The widget shows the text at 9 with the font chosen (the smallest already fails).
  e.set_text("aaaa");
  EXPECT_EQ(e.fontSize(), 9);
  EXPECT_EQ(e.font(), f24.get());

  // With the range starting at 1 nothing usable comes back: the group's font for the previous size, at that size.
  TextElement& low = MakeElement({1, 1}, 1, 40);
  low.set_fontSize(30);
  low.set_text("aaaa");
  EXPECT_EQ(low.fontSize(), 30);
  EXPECT_EQ(low.font(), f48.get());
}

TEST_F(TextWidgetsTest, AZeroRectangleKeepsItsSizeAndTheSameTextDoesNotRefit) {
  TextElement& flat = MakeElement({0, 0});
  flat.set_fontSize(30);
  flat.set_text("aaaa");
  EXPECT_EQ(flat.fontSize(), 30);
  EXPECT_EQ(flat.font(), f48.get());

  TextElement& e = MakeElement({100, 60}, 10, 60);
  e.set_text("aaaa");
  ASSERT_EQ(e.fontSize(), 50);
  e.set_fontSize(33);
  e.set_text("aaaa");
  EXPECT_EQ(e.fontSize(), 33) << "the same text again is no change";
  // A new rectangle size fits again.
  RectOf(e).set_sizeDelta({60, 60});
  EXPECT_EQ(e.fontSize(), 30);
}

TEST_F(TextWidgetsTest, RichTextMeasuresAtAWidthAndReportsLayoutChanges) {
  auto rich = AssetRef<platform::RichTextFont>(std::make_shared<platform::RichTextFont>());
  rich->sourceFont = f24;
  auto& label = Add<TarvolinRichText>("Rich", {200, 50});
  label.set_font(rich);
  label.set_fontSize(10);
  label.set_margin({5, 0, 5, 0});
  int raised = 0;
  int key = 0;
  label.OnLayoutDirty.Add(platform::Delegate<void()>(&key, [&raised] { ++raised; }));
  label.set_text("aa aa aa");  // 10 per word, 2.5 per space
  EXPECT_EQ(raised, 1);
  EXPECT_FLOAT_EQ(label.preferredHeight(), 10);
  // 35 wide less 10 of margins: two words to a line.
  EXPECT_FLOAT_EQ(label.GetPreferredHeight(35), 20);
  EXPECT_FLOAT_EQ(label.GetPreferredHeight(20), 30);
  EXPECT_TRUE(label.isPreferredHeightDirty()) << "the next ordinary query measures afresh";
  EXPECT_FLOAT_EQ(label.preferredHeight(), 10);

  // Another widget's text copied on demand.
  auto& copy = Add<TarvolinRichText>("Copy", {200, 50});
  copy.mirrorText = platform::Ref<TarvolinRichText>(&label);
  copy.Mirror();
  EXPECT_EQ(copy.text(), "aa aa aa");

  // The override material replaces the base's for rendering; setting it again changes nothing.
  platform::Material* original = label.OriginalMaterial();
  auto glow = platform::Material::Create("UI/Glow");
  label.SetOverrideMaterial(glow.get());
  EXPECT_EQ(label.materialForRendering(), glow.get());
  EXPECT_EQ(label.OriginalMaterial(), original);
  Frame();
  EXPECT_EQ(label.canvasRenderer().GetMaterial(), glow.get());
  label.SetOverrideMaterial(glow.get());
  EXPECT_FALSE(label.materialDirty());
  label.SetOverrideMaterial(nullptr);
  EXPECT_EQ(label.materialForRendering(), original);
}

TEST_F(TextWidgetsTest, AMirrorFollowsTheMirroredTextUntilDestroyed) {
  auto rich = AssetRef<platform::RichTextFont>(std::make_shared<platform::RichTextFont>());
  rich->sourceFont = f24;
  auto& source = Add<TarvolinRichText>("Source", {200, 50});
  source.set_font(rich);
  source.set_text("first");
  // A clone is created with its fields already set, as a loaded one is.
  auto& authored = Add<TarvolinRichText>("Mirror", {200, 50});
  authored.mirrorText = platform::Ref<TarvolinRichText>(&source);
  auto* mirror = platform::Instantiate(authored.sceneObject(), &canvas->transform())->GetComponent<TarvolinRichText>();
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->text(), "first") << "copied when created";
  source.set_text("second");
  EXPECT_EQ(mirror->text(), "second") << "copied on the source's layout change";
  EXPECT_EQ(authored.text(), "") << "created before its source was set: not subscribed";

  // Once destroyed it no longer listens.
  platform::DestroyNow(&mirror->sceneObject());
  source.set_text("third");
  EXPECT_EQ(source.text(), "third");
}

TEST_F(TextWidgetsTest, ScaledTextsFollowTheReferenceRectangle) {
  auto& reference = *platform::SceneObject::Create("Reference", canvas->transform())
                         ->AddComponent<platform::RectTransform>();
  reference.set_sizeDelta({540, 960});
  auto rich = AssetRef<platform::RichTextFont>(std::make_shared<platform::RichTextFont>());
  rich->sourceFont = f24;

  auto& scaled = Add<ScaledRichText>("Scaled", {300, 100});
  scaled.set_font(rich);
  scaled.referenceTransform = platform::Ref<platform::RectTransform>(&reference);
  scaled.mode = ScaledRichText::Mode::Width;
  scaled.targetSize = 1080;
  scaled.targetFontSize = 36;
  scaled.targetFontMinimumSize = 21;
  scaled.targetFontMaximumSize = 45;
  scaled.set_text("a");
  Frame();
  EXPECT_FLOAT_EQ(scaled.Scale(), 0.5f);
  EXPECT_FLOAT_EQ(scaled.fontSize(), 18);
  scaled.set_enableAutoSizing(true);
  Frame();
  EXPECT_FLOAT_EQ(scaled.fontSizeMin(), 10) << "10.5 rounds to even";
  EXPECT_FLOAT_EQ(scaled.fontSizeMax(), 22) << "22.5 rounds to even";

  // Authored zeros take the widget's own sizes once loaded.
  auto& fresh = Add<ScaledRichText>("Fresh", {100, 100});
  fresh.set_fontSize(40);
  fresh.targetFontMaximumSize = 50;
  fresh.OnAfterLoad();
  EXPECT_FLOAT_EQ(fresh.targetFontSize, 40);
  EXPECT_FLOAT_EQ(fresh.targetFontMinimumSize, fresh.fontSizeMin());
  EXPECT_FLOAT_EQ(fresh.targetFontMaximumSize, 50);

  auto& text = Add<ScaledText>("Plain", {100, 100});
  text.referenceTransform = platform::Ref<platform::RectTransform>(&reference);
  text.mode = ScaledText::Mode::Height;
  text.targetSize = 1280;
  text.targetFontSize = 31;
  text.CalculateLayoutInputHorizontal();
  EXPECT_EQ(text.fontSize(), 23) << "31 x 0.75 = 23.25, cut to a whole number";
  text.mode = ScaledText::Mode::Unscaled;
  text.CalculateLayoutInputVertical();
  EXPECT_EQ(text.fontSize(), 31);
}

}  // namespace
}  // namespace tv::ui::testing
