// The text populators: set-up and binding, the node's text through its
// formatting and the case mode, style values over the widget's own, the size
// truncation, the rich reveal in UI time, the typewriter, the 3-D text, and an
// unchanged text refreshing without allocating.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/text_mesh.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"
#include "ui/populators/text_populators.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::AssetRef;
using Mode = UiTextPopulatorCommon::DisplayMode;
using Reveal = RichTextDisplayMode;

// At 0.0625 s a step stays under the 1/15 s (about 0.0667 s) that UI time may advance in a frame,
// so no step of this length is cut short. At the 20 units a second the reveal tests expect, one
// step is worth 1.25 units and sixteen make exactly 20.
constexpr double kSixteenth = 1.0 / 16;  // exact in binary: reveal counts stay whole multiples

// Each test authors a widget, binds a populator to it and a node, then steps frames; set-up and
// refreshes happen inside Step, so an expectation on a widget needs a Step after the change it
// checks.
class TextPopulatorsTest : public PopulatorsFixture {
 protected:
  TextPopulatorsTest() {
    // key_city translates to a text starting with a lower-case i, the letter whose capital differs
    // between English and Turkish; the case-mode test depends on that.
    converter.table = {{"key_score", "Score"}, {"key_title", "Title"}, {"key_city", "istanbul"}};
    Start();
  }

  // A populator on a widget of its own; the tree is initialised first.
  template <class TPopulator, class TWidget, class TNode>
  TPopulator& Bind(TWidget& widget, const AssetRef<TNode>& node) {
    // The guard lets a test bind several populators while the tree is initialised once, by the
    // first of them.
    if (!tree->Manager()) InitialiseTree();
    // The references are assigned after the component is added, so set-up must not happen until
    // the next Step. A caller may likewise still change fields such as mode or displayMode on the
    // returned populator before stepping.
    auto* p = widget.sceneObject().template AddComponent<TPopulator>();
    p->textData = node;
    p->text = platform::Ref<TWidget>(&widget);
    return *p;
  }
  // The authored text is more than decoration: while the node's text is unassigned the populator
  // falls back to it, and a localised populator looks it up as a key.
  platform::Text& Plain(const std::string& authored = "") {
    auto& t = Widget<platform::Text>("Plain");
    t.set_font(font);
    t.set_text(authored);
    return t;
  }
  // The object is a TarvolinRichText but is returned as its base, so Bind deduces RichTextLabel
  // and hands the populator a Ref of that type.
  platform::RichTextLabel& Rich(const std::string& authored = "") {
    auto& t = Widget<TarvolinRichText>("Rich");
    t.set_font(richFont);
    t.set_text(authored);
    return t;
  }
};

// ---- set-up and binding ---------------------------------------------------------------

TEST_F(TextPopulatorsTest, MissingWidgetOrNodeDisablesAtStartAndNeverWrites) {
  auto node = Node<UiDataStorageNodeRawText>("label");
  node->text.SetValue(std::string("from the node"));
  platform::Text& noNode = Plain("authored");
  // An empty AssetRef of the exact type is passed because Bind deduces TNode from this argument,
  // which a bare nullptr would not allow.
  auto& withoutNode = Bind<UiRawTextPopulator>(noNode, AssetRef<UiDataStorageNodeRawText>());
  // This one has the node but no widget reference; the other two have the widget but no node.
  // Between them both halves of a binding are tested as missing.
  auto& withoutWidget = *Widget<platform::Text>("Bare").sceneObject().AddComponent<UiRichTextPopulator>();
  withoutWidget.textData = Node<UiDataStorageNodeText>("text");
  auto* mesh = platform::SceneObject::Create("Sign")->AddComponent<platform::TextMesh>();
  mesh->set_text("sign");
  auto* withoutMeshNode = mesh->sceneObject().AddComponent<Ui3dTextPopulator>();
  withoutMeshNode->textMesh = platform::Ref<platform::TextMesh>(mesh);
  // One frame would be enough to start and disable them; the further two show that nothing is
  // written afterwards either.
  Step(3);
  // The element type is spelt out because the three pointers have different static types, from
  // which no common list type can be deduced.
  for (UiPopulator* p : std::initializer_list<UiPopulator*>{&withoutNode, &withoutWidget, withoutMeshNode}) {
    EXPECT_FALSE(p->enabled());
    EXPECT_FALSE(p->WasSetup());
  }
  EXPECT_EQ(noNode.text(), "authored");
  EXPECT_EQ(mesh->text(), "sign");
}

TEST_F(TextPopulatorsTest, RegisterTakesOnlyItsKindAndRebindsAfterSetup) {
  auto first = Node<UiDataStorageNodeRawText>("first");
  first->text.SetValue(std::string("one"));
  auto second = Node<UiDataStorageNodeRawText>("second");
  second->text.SetValue(std::string("two"));
  auto localised = Node<UiDataStorageNodeText>("localised");
  platform::Text& widget = Plain();
  auto& p = Bind<UiRawTextPopulator>(widget, first);
  Step();
  EXPECT_EQ(widget.text(), "one");

  // The refusal must come before the old binding is given up: the populator still points at the
  // first node after the throw.
  EXPECT_THROW(p.Register(localised.get()), InvalidCastException);
  EXPECT_EQ(p.Node(), first.get()) << "a refused node leaves the binding";
  p.Register(second.get());
  Step();
  EXPECT_EQ(widget.text(), "two");
  first.reset();  // the old node may go: nothing points into it any more
  second->text.SetValue(std::string("three"));
  Step();
  EXPECT_EQ(widget.text(), "three");

  // Null is accepted as a request to unbind, unlike a node of the wrong kind, and the following
  // frame must cope with having no node.
  p.Register(nullptr);
  Step();
  EXPECT_EQ(p.Node(), nullptr);
  EXPECT_EQ(widget.text(), "three") << "unbound: the widget keeps what it shows";
}

// ---- text, formatting and case ----------------------------------------------------------

TEST_F(TextPopulatorsTest, LocalisedAndRawTextsGoThroughTheNodesFormatting) {
  auto coins = Node<UiDataStorageNodeStringValue>("coins");
  coins->value = "25";
  auto localised = Node<UiDataStorageNodeText>("localised");
  // The key is translated before the suffix is added: "key_score" gives "Score", then "Score:".
  // Looking up "key_score:" would find nothing.
  localised->text.SetValue(std::string("key_score"));
  localised->suffix.SetValue(std::string(":"));
  auto raw = Node<UiDataStorageNodeRawText>("raw");
  raw->text.SetValue(std::string("{coins} coins"));
  // The placeholder is matched by the source node's id, "coins", so "{coins} coins" becomes "25
  // coins" while the second, unbraced word stays.
  raw->substitutionList.emplace_back(coins.get());
  auto unassigned = Node<UiDataStorageNodeText>("unassigned");
  auto bypass = Node<UiDataStorageNodeRawText>("bypass");
  bypass->text.SetValue(std::string("{coins} as written"));
  bypass->substitutionList.emplace_back(coins.get());
  // The substitution list is filled here as well, so the braces surviving on screen can be put
  // down to this flag and not to a missing source.
  bypass->bypassFormatting = true;

  platform::Text& a = Plain();
  platform::RichTextLabel& b = Rich();
  platform::Text& c = Plain("key_title");  // the authored text is a key too
  platform::RichTextLabel& d = Rich();
  Bind<UiTextPopulator>(a, localised);
  Bind<UiRawRichTextPopulator>(b, raw);
  Bind<UiTextPopulator>(c, unassigned);
  Bind<UiRawRichTextPopulator>(d, bypass);
  Step();
  EXPECT_EQ(a.text(), "Score:");
  EXPECT_EQ(b.text(), "25 coins");
  EXPECT_EQ(c.text(), "Title");
  EXPECT_EQ(d.text(), "{coins} as written");

  // raw->text is untouched at this point. A refresh that looked for changes in the text value
  // alone would go on showing "25 coins".
  coins->Override("30");  // a substitution source changes without the text
  localised->text.SetValue(std::string("key_title"));
  unassigned->text.SetValue(std::string("key_score"));
  Step();
  EXPECT_EQ(a.text(), "Title:");
  EXPECT_EQ(b.text(), "30 coins");
  EXPECT_EQ(c.text(), "Score");
  // By now the widget shows "Score", so the populator must have kept the authored "key_title"
  // itself in order to translate it again.
  unassigned->text.Unset();
  Step();
  EXPECT_EQ(c.text(), "Title") << "unset: the authored text again";
}

TEST_F(TextPopulatorsTest, KindsThatComputeTheirTextAlwaysFormat) {
  auto number = Node<UiDataStorageNodeNumberText>("number");
  number->SetNumber(1234);
  platform::Text& widget = Plain("n");
  // The conversion to a reference of the base node type makes Bind treat the number node as raw
  // text; the populator then has to reach the derived formatting through the base.
  Bind<UiRawTextPopulator>(widget, AssetRef<UiDataStorageNodeRawText>(number));
  Step();
  // The expected text comes from the node's own Format, given the authored "n" as its default, so
  // the test does not fix how 1234 is laid out. The next check rules out that Format merely handed
  // the default back.
  EXPECT_EQ(widget.text(), number->Format("n"));
  EXPECT_NE(widget.text(), "n");
}

TEST_F(TextPopulatorsTest, NoConverterShowsTheStarredKey) {
  // The converter goes before the binding is made, so the first refresh already runs without one.
  // The key must then appear with a star in front, although the table still holds a translation
  // for it.
  Ui().SetLocalisationConverter(nullptr);
  auto node = Node<UiDataStorageNodeText>("text");
  node->text.SetValue(std::string("key_score"));
  platform::Text& widget = Plain();
  Bind<UiTextPopulator>(widget, node);
  Step();
  EXPECT_EQ(widget.text(), "*key_score");
}

TEST_F(TextPopulatorsTest, CaseModesFollowTheCurrentCulture) {
  struct Case {
    Mode mode;
    const char* culture;
    const char* key;
    const char* shown;
  };
  // The case mode works on the translated text: "key_score" becomes "Score" and then "SCORE".
  // Changing the key first would ask the table for "KEY_SCORE", which it lacks. The last two rows
  // share mode and key and differ in culture alone.
  const Case cases[] = {
      {Mode::UpperCase, "en-US", "key_score", "SCORE"},
      {Mode::LowerCase, "en-US", "key_score", "score"},
      {Mode::AsIs, "en-US", "key_score", "Score"},
      {Mode::UpperCase, "en-US", "key_city", "ISTANBUL"},
      {Mode::UpperCase, "tr-TR", "key_city", "\xC4\xB0STANBUL"},  // the dotted capital I
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The culture has to stay in force until after Step, because the case change happens during
    // the refresh and not when mode is assigned.
    platform::ScopedCurrentCulture culture(c.culture);
    auto node = Node<UiDataStorageNodeText>(c.shown);
    node->text.SetValue(std::string(c.key));
    platform::Text& plain = Plain();
    platform::RichTextLabel& rich = Rich();
    Bind<UiTextPopulator>(plain, node).mode = c.mode;
    Bind<UiRichTextPopulator>(rich, node).mode = c.mode;
    Step();
    EXPECT_EQ(plain.text(), c.shown);
    EXPECT_EQ(rich.text(), c.shown);
  }
}

TEST_F(TextPopulatorsTest, UnknownModeFailsEveryRefreshThatSetsText) {
  auto node = Node<UiDataStorageNodeRawText>("label");
  node->text.SetValue(std::string("Score"));
  platform::Text& widget = Plain("authored");
  auto& p = Bind<UiRawTextPopulator>(widget, node);
  // A value outside the three named modes can still be stored through a cast, so the check has to
  // be made when formatting.
  p.mode = Mode(3);
  try {
    // The direct call lets the exception reach the caller. In the frames below the same exception
    // is collected instead, and Step carries on.
    p.ModeFormat("Score");
    ADD_FAILURE() << "mode 3 formatted";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Unsupported display mode: 3");
  }
  ExpectException("Unsupported display mode: 3");
  Step(3);
  // The count is a lower bound because the refresh at start adds to those of the polled frames.
  EXPECT_GE(Exceptions().size(), 3u) << "at start and in each polled frame";
  // The mode is applied before the widget is written, so a failing refresh leaves the text as it
  // was.
  EXPECT_EQ(widget.text(), "authored");
}

// ---- style and size ---------------------------------------------------------------------

TEST_F(TextPopulatorsTest, StyleValuesOverrideTheWidgetUntilUnset) {
  auto node = Node<UiDataStorageNodeRawText>("label");
  node->text.SetValue(std::string("x"));
  platform::Text& plain = Plain();
  // Distinctive values are authored here, so keeping them can be told from resetting them to a
  // default.
  plain.set_color(platform::Color::green);
  plain.set_fontSize(22);
  plain.set_fontStyle(platform::FontStyle::Italic);
  platform::RichTextLabel& rich = Rich();
  rich.set_color(platform::Color::blue);
  rich.set_fontStyles(platform::FontStyles::Underline);
  // One node serves both widgets: the plain text reads font and fontStyle, the rich label
  // richTextFont and richTextFontStyle, and both read colour.
  Bind<UiRawTextPopulator>(plain, node);
  Bind<UiRawRichTextPopulator>(rich, node);
  Step();
  EXPECT_EQ(plain.color(), platform::Color::green) << "unassigned values keep the authored look";
  EXPECT_EQ(plain.fontSize(), 22);
  EXPECT_EQ(plain.fontStyle(), platform::FontStyle::Italic);
  EXPECT_EQ(plain.font(), font.get());
  EXPECT_EQ(rich.fontStyles(), platform::FontStyles::Underline);

  AssetRef<platform::Font> other(std::make_shared<platform::Font>());
  AssetRef<platform::RichTextFont> otherRich(std::make_shared<platform::RichTextFont>());
  node->colour.SetValue(platform::Color::red);
  node->font.SetValue(other);
  node->richTextFont.SetValue(otherRich);
  node->fontStyle.SetValue(FontStyle::Bold);
  // The rich styles are flags and are joined through int because the enumeration is combined bit
  // by bit. Bold with Italic must arrive at the label as the single style BoldAndItalic.
  node->richTextFontStyle.SetValue(RichTextFontStyles(int(RichTextFontStyles::Bold) | int(RichTextFontStyles::Italic)));
  Step();
  EXPECT_EQ(plain.color(), platform::Color::red);
  EXPECT_EQ(rich.color(), platform::Color::red);
  EXPECT_EQ(plain.font(), other.get());
  EXPECT_EQ(rich.font(), otherRich.get());
  EXPECT_EQ(plain.fontStyle(), platform::FontStyle::Bold);
  EXPECT_EQ(rich.fontStyle(), platform::FontStyle::BoldAndItalic);

  // After red was written the widget no longer holds green, so going back to it requires the
  // authored value to have been kept from before the first override.
  node->colour.Unset();
  node->fontStyle.Unset();
  Step();
  EXPECT_EQ(plain.color(), platform::Color::green);
  EXPECT_EQ(plain.fontStyle(), platform::FontStyle::Italic);
}

TEST_F(TextPopulatorsTest, FontSizeIsTheTruncatedProductOfSizeAndScale) {
  struct Case {
    float size;
    float scale;
    int whole;
  };
  // The cut is towards zero: 31 x 0.5 = 15.5 gives 15, 20.9 gives 20 where rounding would give 21,
  // and -7.5 gives -7 where a floor would give -8. NaN needs handling of its own, since converting
  // it to int is undefined in C++.
  const Case cases[] = {{31, 0.5f, 15}, {31, 1, 31}, {20.9f, 1, 20}, {-7.5f, 1, -7}, {10, 0.09f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size * c.scale);
    auto node = Node<UiDataStorageNodeRawText>("label");
    node->text.SetValue(std::string("x"));
    node->fontSize.SetValue(c.size);
    node->fontScale.SetValue(c.scale);
    platform::Text& plain = Plain();
    platform::RichTextLabel& rich = Rich();
    Bind<UiRawTextPopulator>(plain, node);
    Bind<UiRawRichTextPopulator>(rich, node);
    Step();
    EXPECT_EQ(plain.fontSize(), c.whole);
    // The rich label stores a float size but gets the same whole number, 15.0 and not 15.5, so
    // both kinds of text match.
    EXPECT_EQ(rich.fontSize(), float(c.whole));
  }
}

TEST_F(TextPopulatorsTest, ScaledTextsTakeTheTargetSizeEvenWhenTheRichLabelSizesItself) {
  auto node = Node<UiDataStorageNodeRawText>("label");
  node->text.SetValue(std::string("x"));
  node->fontScale.SetValue(0.5f);
  auto& scaled = Widget<ScaledText>("Scaled");
  // The product starts from this target: 31 x 0.5 = 15.5, cut to 15. Starting from the font size
  // of 12 would give 6, so the result shows which one was used.
  scaled.targetFontSize = 31;  // the default size is the target, not the font size
  scaled.set_fontSize(12);
  auto& scaledRich = Widget<ScaledRichText>("ScaledRich");
  scaledRich.targetFontSize = 31;
  scaledRich.set_fontSize(40);
  scaledRich.set_enableAutoSizing(true);
  // This label has no target size. With automatic sizing off, the scale would take it from 40 to
  // 20; with it on, the size must stay at 40.
  auto& autoSized = Rich();
  autoSized.set_fontSize(40);
  autoSized.set_enableAutoSizing(true);
  Bind<UiRawTextPopulator>(scaled, node);
  Bind<UiRawRichTextPopulator>(scaledRich, node);
  Bind<UiRawRichTextPopulator>(autoSized, node);
  Step();
  EXPECT_EQ(scaled.targetFontSize, 15);
  EXPECT_EQ(scaled.fontSize(), 15);
  EXPECT_EQ(scaledRich.targetFontSize, 15.0f);
  EXPECT_EQ(scaledRich.fontSize(), 40.0f) << "automatic sizing keeps the label's own size";
  EXPECT_EQ(autoSized.fontSize(), 40.0f);
}

// ---- rich reveal ------------------------------------------------------------------------

class RevealTest : public TextPopulatorsTest {
 protected:
  // Started over an unassigned text (the empty authored one), then given a
  // text: after this the frame that showed the new text has run.
  UiRawRichTextPopulator& Reveal(Reveal displayMode, float delay = 0) {
    node = Node<UiDataStorageNodeRawText>("label");
    label = &Rich();
    auto& p = Bind<UiRawRichTextPopulator>(*label, node);
    p.displayMode = displayMode;
    p.displayDelay = delay;
    // These frames complete set-up over the empty text, so the assignment below is seen as a
    // change and starts a reveal from zero.
    Step(3, kSixteenth);
    // The text has 59 characters in 12 words, more than the counts the tests reach, so the end of
    // the text does not affect them.
    node->text.SetValue(std::string("The quick brown fox jumps over the lazy dog again and again"));
    Step(1, kSixteenth);
    return p;
  }
  AssetRef<UiDataStorageNodeRawText> node;
  platform::RichTextLabel* label = nullptr;
};

TEST_F(RevealTest, CharactersShowCeilOfRateTimesUiTime) {
  Reveal(Reveal::Characters);
  // The frame that first shows the text adds no reveal time, so k below counts the frames after
  // it: k = 1 gives 1.25, shown as 2, and k = 4 gives exactly 5.
  EXPECT_EQ(label->maxVisibleCharacters(), 0);
  for (int k = 1; k <= 16; ++k) {
    Step(1, kSixteenth);
    EXPECT_EQ(label->maxVisibleCharacters(), int(std::ceil(20 * (k * kSixteenth)))) << k;
  }
  EXPECT_EQ(label->maxVisibleCharacters(), 20) << "20 characters one second on";
  EXPECT_EQ(label->maxVisibleWords(), 99999) << "a character reveal leaves the word limit";
}

TEST_F(RevealTest, DelayHoldsTheTextBackAndLongFramesAreCapped) {
  Reveal(Reveal::Words, 0.25f);
  // Four steps use up the 0.25 s exactly, with nothing left over to count towards the reveal.
  Step(4, kSixteenth);
  EXPECT_EQ(label->maxVisibleWords(), 0) << "nothing during the delay";
  Step(2, kSixteenth);
  EXPECT_EQ(label->maxVisibleWords(), 3) << "ceil(20 x 2/16)";
  // The two steps before had earned 2.5 words. The capped frame adds 20/15, about 1.33, so 3.83
  // shows as 4; the full half second would have added 10 and shown 13.
  Step(1, 0.5);  // UI time is capped at 1/15 s a frame
  EXPECT_EQ(label->maxVisibleWords(), int(std::ceil(2.5f + 20.0f / 15)));
  EXPECT_EQ(label->maxVisibleCharacters(), 99999);
}

TEST_F(RevealTest, AnUnchangedTextKeepsRevealingAChangedOneStartsAgain) {
  auto& p = Reveal(Reveal::Characters, 0.125f);
  // The four frames after the delay earn 4 x 1.25 = 5 characters exactly.
  Step(6, kSixteenth);  // two frames of delay, then 1.25 characters a frame
  EXPECT_EQ(label->maxVisibleCharacters(), 5);
  node->text.SetValue(std::string("The quick brown fox jumps over the lazy dog again and again"));  // same text
  // One more frame makes 6.25, shown as 7. Had assigning an equal text restarted the reveal, the
  // count would be 0.
  Step(1, kSixteenth);
  EXPECT_EQ(label->maxVisibleCharacters(), 7);
  node->text.SetValue(std::string("Another text"));
  Step(1, kSixteenth);
  EXPECT_EQ(label->text(), "Another text");
  EXPECT_EQ(label->maxVisibleCharacters(), 0);
  // The timer still holds the full delay, so the frame that notices the new text does not use up
  // part of it.
  EXPECT_FLOAT_EQ(p.displayTimer, 0.125f);
  Step(2, kSixteenth);
  EXPECT_EQ(label->maxVisibleCharacters(), 0) << "the delay again";
  // The first frame past the delay earns 1.25 characters, shown as 2.
  Step(1, kSixteenth);
  EXPECT_EQ(label->maxVisibleCharacters(), 2);
}

TEST_F(RevealTest, WithoutARevealTheTextShowsWholeAtOnce) {
  Reveal(Reveal::None);
  EXPECT_EQ(label->maxVisibleCharacters(), 99999);
  // A changed text sets the limit back to 0 in the revealing modes; in this mode it must leave the
  // limit alone, or the new text would be hidden.
  node->text.SetValue(std::string("New"));
  Step(1, kSixteenth);
  EXPECT_EQ(label->text(), "New");
  EXPECT_EQ(label->maxVisibleCharacters(), 99999);
}

// ---- typewriter -------------------------------------------------------------------------

class TypewriterTest : public TextPopulatorsTest {
 protected:
  UiTypewriteTextPopulator& Typewriter(float pause) {
    node = Node<UiDataStorageNodeText>("line");
    // The node's text is assigned but empty, which differs from unassigned: no authored text
    // stands in for it.
    node->text.SetValue(std::string());
    widget = &Plain();
    auto& p = Bind<UiTypewriteTextPopulator>(*widget, node);
    // The pause is set before the first frame runs, so the reveals started later use it.
    p.letterPause = pause;
    Step(2, kSixteenth);
    return p;
  }
  AssetRef<UiDataStorageNodeText> node;
  platform::Text* widget = nullptr;
};

TEST_F(TypewriterTest, AnEmptyTextLeavesItIdle) {
  auto& p = Typewriter(0);
  // With nothing to type no reveal object is made, so the pointer stays null until a text has been
  // given; the tests that read through it assign one first.
  EXPECT_EQ(p.typewrite, nullptr);
  EXPECT_EQ(widget->text(), "");
}

TEST_F(TypewriterTest, RevealsOneCharacterAFrameAndRestartsOnANewText) {
  auto& p = Typewriter(0);
  node->text.SetValue(std::string("Go!"));
  Step(1, kSixteenth);
  EXPECT_EQ(widget->text(), "") << "the frame the reveal starts shows nothing yet";
  // A pause of 0 still spends a frame on each character. The repeated entries check that the full
  // text stands once the reveal has run out.
  const char* expected[] = {"G", "Go", "Go!", "Go!", "Go!"};
  for (const char* e : expected) {
    Step(1, kSixteenth);
    EXPECT_EQ(widget->text(), e);
  }
  // The finished reveal is kept and not dropped, which is why it can still be asked whether it
  // completed.
  ASSERT_NE(p.typewrite, nullptr);
  EXPECT_TRUE(p.typewrite->Complete());

  node->text.SetValue(std::string("key_title"));  // "Title"
  // The first of the three frames starts the reveal with nothing shown, the next two give "T" and
  // "Ti".
  Step(3, kSixteenth);
  EXPECT_EQ(widget->text(), "Ti");
  node->text.SetValue(std::string("key_score"));  // the running reveal is dropped
  // One frame starts the new reveal and one shows its first letter. If the old one were still
  // running, "Titl" would be on screen by now.
  Step(2, kSixteenth);
  EXPECT_EQ(widget->text(), "S");
  EXPECT_EQ(p.typewrite->FullText(), "Score");
}

// A pause below zero skips the letter-by-letter steps, but the empty starting frame remains.
TEST_F(TypewriterTest, NegativePauseShowsNothingOnceThenTheWholeText) {
  Typewriter(-1);
  node->text.SetValue(std::string("key_score"));
  Step(1, kSixteenth);
  EXPECT_EQ(widget->text(), "");
  Step(1, kSixteenth);
  EXPECT_EQ(widget->text(), "Score");
  Step(1, kSixteenth);
  EXPECT_EQ(widget->text(), "Score");
}

TEST_F(TypewriterTest, DeactivatingTheObjectEndsTheReveal) {
  auto& p = Typewriter(1);  // slow: one character a second
  node->text.SetValue(std::string("key_score"));
  // Forty steps are 2.5 s, which at a second a letter leaves the five-letter "Score" part typed.
  // The bounds ask for one to four letters without fixing the exact frame of each.
  Step(40, kSixteenth);
  const std::string part = widget->text();
  EXPECT_FALSE(part.empty());
  EXPECT_LT(part.size(), 5u);
  // Deactivation drops the reveal instead of pausing it. A paused one would resume from the part
  // shown, whereas here the next refresh writes the whole text at once.
  widget->sceneObject().SetActive(false);
  Step(20, kSixteenth);
  widget->sceneObject().SetActive(true);
  Step(1, kSixteenth);
  EXPECT_EQ(widget->text(), "Score") << "the reveal ended with the object: the whole text stands";
  // Complete() tells that the reveal typed its last letter, not that the text is whole on screen,
  // so a dropped reveal stays incomplete.
  EXPECT_FALSE(p.typewrite->Complete());
}

// ---- 3-D text -----------------------------------------------------------------------------

TEST_F(TextPopulatorsTest, ThreeDTextShowsTheFormattedLocalisedTextOnly) {
  auto node = Node<UiDataStorageNodeText>("sign");
  node->prefix.SetValue(std::string("> "));
  // This populator refers to its widget through textMesh and not text, so Bind cannot be used and
  // the tree is initialised by hand.
  InitialiseTree();
  auto* mesh = platform::SceneObject::Create("Sign")->AddComponent<platform::TextMesh>();
  mesh->set_text("key_title");
  mesh->set_color(platform::Color::green);
  auto* p = mesh->sceneObject().AddComponent<Ui3dTextPopulator>();
  p->textData = node;
  p->textMesh = platform::Ref<platform::TextMesh>(mesh);
  // The colour is set on the node to show that it is ignored: this populator writes the text and
  // leaves the mesh green.
  node->colour.SetValue(platform::Color::red);
  Step();
  EXPECT_EQ(mesh->text(), "> Title") << "the authored text is the default key";
  EXPECT_EQ(mesh->color(), platform::Color::green);
  node->text.SetValue(std::string("key_score"));
  Step(3);
  EXPECT_EQ(mesh->text(), "> Score");
  // The three are "key_title", "> Title" and "> Score"; the two frames that follow the last change
  // add none.
  EXPECT_EQ(mesh->textChangeCount(), 3) << "authored, then two real changes";
  EXPECT_THROW(p->Register(Node<UiDataStorageNodeRawText>("raw").get()), InvalidCastException);
}

// ---- editing preview ----------------------------------------------------------------------

// The framework rich text's preview overrides, where it has them.
template <class W>
constexpr bool kHasPreview = requires(W& w) {
  w.overrideFontAsset();
  w.overrideFontColour();
};
template <class W>
void ExpectPreview(W& widget, const platform::RichTextFont* font, std::optional<platform::Color> colour) {
  // The branch is discarded at compile time for a widget lacking these members, so the tests still
  // build with it; an ordinary if would need both calls to compile.
  if constexpr (kHasPreview<W>) {
    EXPECT_EQ(widget.overrideFontAsset(), font);
    EXPECT_EQ(widget.overrideFontColour(), colour);
  }
}

TEST_F(TextPopulatorsTest, EditorPreviewShowsTheNodesRichFontAndColour) {
  if (!kHasPreview<TarvolinRichText>) GTEST_SKIP() << "this rich text has no preview overrides";
  auto node = Node<UiDataStorageNodeText>("label");
  // The widget is kept under its concrete type, unlike in Rich(), because the preview overrides
  // are looked up on that type.
  auto& widget = Widget<TarvolinRichText>("Rich");
  auto* p = widget.sceneObject().AddComponent<UiRichTextPopulator>();
  p->textData = node;
  p->text = platform::Ref<platform::RichTextLabel>(&widget);
  // The refresh is called directly, with no initialised tree and no frame stepped, so the preview
  // must not depend on set-up having run.
  p->OnEditorRefresh();
  ExpectPreview(widget, nullptr, std::nullopt);
  AssetRef<platform::RichTextFont> preview(std::make_shared<platform::RichTextFont>());
  node->richTextFont.SetValue(preview);
  node->colour.SetValue(platform::Color::red);
  p->OnEditorRefresh();
  ExpectPreview(widget, preview.get(), platform::Color::red);
}

// ---- the hot path ---------------------------------------------------------------------------

TEST_F(TextPopulatorsTest, AnUnchangedTextRefreshesWithoutAllocating) {
  // The length matters: a short string could be copied inside its own buffer without touching the
  // heap, and a needless copy would then go uncounted.
  converter.table["key_long"] = "A translation well past any short-string buffer";
  auto localised = Node<UiDataStorageNodeText>("localised");
  localised->text.SetValue(std::string("key_long"));
  auto raw = Node<UiDataStorageNodeRawText>("raw");
  raw->text.SetValue(std::string("Raw text well past any short-string buffer"));

  std::vector<UiPopulator*> populators;
  populators.push_back(&Bind<UiTextPopulator>(Plain(), localised));
  auto& upper = Bind<UiTextPopulator>(Plain(), localised);
  // Upper case gives a text different from the node's, so this populator has to detect that
  // nothing changed without building a new string.
  upper.mode = Mode::UpperCase;
  populators.push_back(&upper);
  populators.push_back(&Bind<UiRawRichTextPopulator>(Rich(), raw));
  auto& revealing = Bind<UiRichTextPopulator>(Rich(), localised);
  revealing.displayMode = Reveal::Words;
  populators.push_back(&revealing);
  Step(5);
  for (std::size_t i = 0; i < populators.size(); ++i) {
    populators[i]->OnUpdate();  // the widget's rebuild queue holds it: warm
    // Counting begins here, after one update outside the scope. Two updates are then measured, so
    // work that allocates on alternate calls is caught as well.
    platform::testing::AllocationScope allocations;
    populators[i]->OnUpdate();
    populators[i]->OnUpdate();
    EXPECT_EQ(allocations.count(), 0u) << "populator " << i;
  }
}

}  // namespace
}  // namespace tv::ui::populators::testing
