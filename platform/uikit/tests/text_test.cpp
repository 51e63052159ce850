// The toolkit text and the rich-text label: measured with the text generator
// as layout elements, their glyphs in the frame snapshot, and the label's
// margins, automatic sizing, text-area width, preferred-height dirt,
// dirty-layout callbacks and the hook before mesh generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"
#include "platform/uikit/rich_text.hpp"
#include "platform/uikit/text.hpp"

namespace tv::platform::testing {
namespace {

// 1000 units per em, a line 1000 high: at size 10 a letter is 5 wide, a space 2.5.
constexpr const char* kRoundFont = R"({
  "kind": "font", "family": "Round", "style": "Book",
  "unitsPerEm": 1000, "ascent": 800, "descent": -200, "lineGap": 0, "fallbackAdvance": 700,
  "glyphs": [[32, 250], [97, 500], [98, 500], [99, 500]] })";

class TextTest : public EngineFixture {
 protected:
  TextTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    Files().Add("fonts/Round.font.json", kRoundFont);
    Restart();
    font = engine().GetResources().Load<Font>("fonts/Round");
    richFont = AssetRef<RichTextFont>(std::make_shared<RichTextFont>());
    richFont->sourceFont = font;
    SceneObject* c = SceneObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    canvas = c->AddComponent<Canvas>();
  }

  template <class T>
  T& Add(const char* name, Vector2 size, Transform* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent ? *parent : canvas->transform());
    o->AddComponent<RectTransform>()->set_sizeDelta(size);
    return *o->AddComponent<T>();
  }
  Text& MakeText(const std::string& value, Vector2 size, Transform* parent = nullptr) {
    Text& t = Add<Text>("Text", size, parent);
    t.set_font(font);
    t.set_fontSize(10);
    t.set_text(value);
    return t;
  }
  RichTextLabel& MakeLabel(const std::string& value, Vector2 size) {
    RichTextLabel& l = Add<RichTextLabel>("Label", size);
    l.set_font(richFont);
    l.set_fontSize(10);
    l.set_text(value);
    return l;
  }
  const FrameSnapshot& Snapshot() { return CanvasUpdateRegistry::Of(engine()).lastSnapshot(); }
  static RectTransform& RectOf(Component& c) { return static_cast<RectTransform&>(c.transform()); }

  AssetRef<Font> font;
  AssetRef<RichTextFont> richFont;
  Canvas* canvas = nullptr;
};

TEST_F(TextTest, TextReportsGeneratorSizesToLayout) {
  Text& text = MakeText("ab ab", {100, 50});
  // The longest unwrapped line; the height of the text wrapped at its own width.
  EXPECT_FLOAT_EQ(text.preferredWidth(), 22.5f);
  EXPECT_FLOAT_EQ(text.preferredHeight(), 10);
  RectOf(text).set_sizeDelta({12, 50});
  EXPECT_FLOAT_EQ(text.preferredHeight(), 20);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(RectOf(text)), 22.5f);

  // A vertical group sizes a text child by it, and a new text lays it out again.
  RectTransform& group = Add<VerticalLayoutGroup>("Group", {30, 200}).rectTransform();
  auto& groupComponent = *group.sceneObject().GetComponent<VerticalLayoutGroup>();
  groupComponent.set_childForceExpandHeight(false);
  Text& child = MakeText("ab", {0, 0}, &group);
  Frame();
  EXPECT_FLOAT_EQ(RectOf(child).rect().height, 10);
  child.set_text("ab ab ab");
  Frame();
  EXPECT_FLOAT_EQ(RectOf(child).rect().height, 20) << "three words wrap onto two lines at width 30";
}

TEST_F(TextTest, GlyphsGoIntoTheFrameSnapshot) {
  Text& text = MakeText("ab c", {100, 50});
  Frame();
  const RendererSnapshot* r = Snapshot().Find(text);
  ASSERT_NE(r, nullptr);
  const auto glyphs = Snapshot().GlyphsOf(*r);
  ASSERT_EQ(glyphs.size(), 3u) << "a space draws nothing";
  std::u32string codes;
  for (const GlyphQuad& g : glyphs) {
    codes.push_back(g.codePoint);
    EXPECT_EQ(g.font, font.get());
  }
  EXPECT_EQ(codes, U"abc");
  // Upper left in a 100 x 50 rectangle centred on its pivot.
  EXPECT_FLOAT_EQ(glyphs[0].rect.xMin(), -50);
  EXPECT_FLOAT_EQ(glyphs[1].rect.xMin(), -45);
  EXPECT_FLOAT_EQ(glyphs[2].rect.xMin(), -37.5f);
  EXPECT_FLOAT_EQ(glyphs[0].rect.width, 5);
  EXPECT_LE(glyphs[0].rect.yMax(), 25.001f);
  EXPECT_GE(glyphs[0].rect.yMin(), 14.999f);
  EXPECT_EQ(r->vertexCount, 12u);
  EXPECT_EQ(r->indexCount, 18u);

  // A text without a font draws nothing and says nothing.
  text.set_font(AssetRef<Font>());
  Frame();
  r = Snapshot().Find(text);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->glyphCount, 0u);
  EXPECT_EQ(r->vertexCount, 0u);
}

TEST_F(TextTest, AQuietFrameOfTextsAllocatesNothing) {
  for (int i = 0; i < 5; ++i) MakeText("ab ab", {100, 50});
  Frame();
  Frame();
  AllocationScope scope;
  Frame();
  EXPECT_EQ(scope.count(), 0u);
}

TEST_F(TextTest, LabelMarginsAndTextAreaWidth) {
  RichTextLabel& label = MakeLabel("ab ab", {60, 40});
  label.set_margin({4, 3, 6, 1});
  EXPECT_FLOAT_EQ(label.preferredWidth(), 22.5f + 10);
  EXPECT_FLOAT_EQ(label.preferredHeight(), 10 + 4);
  // Measured at another width: 12 wide wraps the two words apart.
  label.set_textAreaWidth(12);
  label.SetPreferredHeightDirty();
  EXPECT_FLOAT_EQ(label.preferredHeight(), 20 + 4);
  label.set_textAreaWidth(-1);

  Frame();
  const RendererSnapshot* r = Snapshot().Find(label);
  ASSERT_NE(r, nullptr);
  const auto glyphs = Snapshot().GlyphsOf(*r);
  ASSERT_EQ(glyphs.size(), 4u);
  // Inside the margins: the rectangle runs from -30 to 30 and -20 to 20.
  EXPECT_FLOAT_EQ(glyphs[0].rect.xMin(), -26);
  EXPECT_NEAR(glyphs[0].rect.yMax(), 17, 1e-3);
  EXPECT_EQ(label.characterCount(), 5);
  EXPECT_FALSE(label.isTextOverflowing());

  label.set_maxVisibleCharacters(2);
  Frame();
  EXPECT_EQ(Snapshot().Find(label)->glyphCount, 2u);
}

TEST_F(TextTest, LabelPreferredHeightIsKeptUntilMarkedOutOfDate) {
  RichTextLabel& label = MakeLabel("ab", {100, 40});
  EXPECT_FLOAT_EQ(label.preferredHeight(), 10);
  EXPECT_FALSE(label.isPreferredHeightDirty());
  label.set_textAreaWidth(1);
  EXPECT_FLOAT_EQ(label.preferredHeight(), 10) << "kept: nothing marked it";
  label.set_textAreaWidth(-1);
  label.set_text("ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab");
  EXPECT_TRUE(label.isPreferredHeightDirty());
  EXPECT_FLOAT_EQ(label.preferredHeight(), 30) << "eight, eight and seven words to a line";
}

TEST_F(TextTest, LabelAutoSizingAndDirtyLayoutCallbacks) {
  RichTextLabel& label = MakeLabel("abc", {100, 10});
  int marks = 0;
  int key = 0;
  const Delegate<void()> counter(&key, [&marks] { ++marks; });
  label.RegisterDirtyLayoutCallback(counter);
  label.set_enableAutoSizing(true);
  label.set_fontSizeMin(4);
  label.set_fontSizeMax(30);
  EXPECT_EQ(marks, 3);
  label.set_fontSizeMax(30);
  EXPECT_EQ(marks, 3) << "an unchanged value marks nothing";
  label.set_overflowMode(TextOverflowModes::Truncate);
  Frame();
  // The largest whole size at which one line fits a rectangle 10 high.
  EXPECT_FLOAT_EQ(label.fontSizeUsed(), 10);
  label.UnregisterDirtyLayoutCallback(counter);
  label.set_text("c");
  EXPECT_EQ(marks, 3);
}

// A label that sets its size in the hook before generation.
class HookedLabel : public RichTextLabel {
 public:
  int hookCalls = 0;
  float sizeInHook = 20;

 protected:
  void OnPreGenerateMesh() override {
    ++hookCalls;
    set_fontSize(sizeInHook);
  }
};

TEST_F(TextTest, TheHookBeforeGenerationDecidesTheDrawnSize) {
  SceneObject* o = SceneObject::Create("Hooked", canvas->transform());
  o->AddComponent<RectTransform>()->set_sizeDelta({200, 100});
  auto* label = o->AddComponent<HookedLabel>();
  label->set_font(richFont);
  label->set_text("a");
  Frame();
  EXPECT_GE(label->hookCalls, 1);
  const RendererSnapshot* r = Snapshot().Find(*label);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->glyphCount, 1u);
  EXPECT_FLOAT_EQ(Snapshot().GlyphsOf(*r)[0].rect.width, 10) << "drawn at the hook's size 20";
  Frame();
  Frame();
  const int settled = label->hookCalls;
  Frame();
  EXPECT_EQ(label->hookCalls, settled) << "an unchanged size in the hook queues no further rebuild";
}

}  // namespace
}  // namespace tv::platform::testing
