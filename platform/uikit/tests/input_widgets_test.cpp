// The two-way widgets: the tick box and its group, the slider's range and
// pointer, the rich input field's edit through the on-screen keyboard; the
// rich label's visible-word limit and style flags, and the 3-D text mesh.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/reflect/registry.hpp"
#include "platform/device/keyboard.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"
#include "platform/uikit/rich_input_field.hpp"
#include "platform/uikit/rich_text.hpp"
#include "platform/uikit/slider.hpp"
#include "platform/uikit/text_mesh.hpp"
#include "platform/uikit/toggle.hpp"

namespace tv::platform::testing {
namespace {

// The glyph codes 32, 97, 98 and 99 are the space, a, b and c, the only characters besides the
// line break in the rich label's text.
constexpr const char* kRoundFont = R"({
  "kind": "font", "family": "Round", "style": "Book",
  "unitsPerEm": 1000, "ascent": 800, "descent": -200, "lineGap": 0, "fallbackAdvance": 700,
  "glyphs": [[32, 250], [97, 500], [98, 500], [99, 500]] })";

class InputWidgetsTest : public EngineFixture {
 protected:
  // The types and the font file are in place before Restart, and the scene objects are created
  // after it, so they belong to the restarted engine. The tests call the widgets' pointer handlers
  // directly, with events built by Pointer.
  InputWidgetsTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    Files().Add("fonts/Round.font.json", kRoundFont);
    Restart();
    SceneObject* o = SceneObject::Create("EventSystem");
    events = o->AddComponent<EventSystem>();
    o->AddComponent<StandardInputModule>();
    SceneObject* c = SceneObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    canvas = c->AddComponent<Canvas>();
    c->AddComponent<StandardRaycaster>();
  }

  // A widget on a 400 x 100 rectangle whose lower left corner is at the screen point.
  template <class T>
  T& Add(const char* name, Vector2 at = {100, 100}, Vector2 size = {400, 100}) {
    SceneObject* o = SceneObject::Create(name, canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    // Both anchors and the pivot sit in the lower left corner, so the size delta is the full size
    // and the anchored position is the corner itself. The pointer sums in the slider test depend
    // on this.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(at);
    // The widget comes last, so it finds its rectangle already placed and sized.
    return *o->AddComponent<T>();
  }
  // The default position is (0, 0), which suits handlers that look only at the button, such as the
  // toggle's click; the slider tests pass real points.
  PointerEventData Pointer(Vector2 at = {}, PointerButton button = PointerButton::Left) {
    PointerEventData data;
    data.button = button;
    data.position = at;
    data.eventSystem = events;
    return data;
  }

 public:  // for the case tables' actions
  // The case table's functions receive the fixture by reference, and C++ refuses protected base
  // members through such a reference, so these members have to be public.
  OnScreenKeyboard& Keyboard() { return Device().Keyboard(); }

  // Both pointers refer to components owned by their scene objects; the fixture never deletes
  // them.
  EventSystem* events = nullptr;
  Canvas* canvas = nullptr;
};

// ---- toggle -------------------------------------------------------------------------

TEST_F(InputWidgetsTest, ToggleRaisesEveryChangeByClickOrCodeAndShowsItsMark) {
  auto& toggle = Add<Toggle>("Toggle");
  auto& mark = Add<Image>("Mark");
  // Assigning the mark brings it in line with the current state at once, without waiting for a
  // change or a frame.
  toggle.set_graphic(&mark);
  EXPECT_FALSE(mark.enabled()) << "off: the mark is hidden";
  std::vector<bool> heard;
  toggle.onValueChanged += [&heard](bool on) { heard.push_back(on); };

  PointerEventData click = Pointer();
  toggle.OnPointerClick(click);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark.enabled());
  toggle.set_isOn(true);  // unchanged: nothing
  toggle.set_isOn(false);
  PointerEventData right = Pointer({}, PointerButton::Right);
  toggle.OnPointerClick(right);  // only the primary button clicks
  // The silent setter still updates the mark; it skips only the event, so the journal gains
  // nothing here.
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(mark.enabled());
  toggle.set_interactable(false);
  toggle.OnPointerClick(click);
  EXPECT_TRUE(toggle.isOn()) << "not interactable: a click changes nothing";
  // Only the first click and the switch off by code are heard. The unchanged set, the right click,
  // the silent set and the click while not interactable add no entry.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(InputWidgetsTest, GroupKeepsOneToggleOnUnlessSwitchOffIsAllowed) {
  auto& group = Add<ToggleGroup>("Group");
  auto& a = Add<Toggle>("A");
  auto& b = Add<Toggle>("B");
  auto& c = Add<Toggle>("C");
  std::vector<std::string> heard;
  for (Toggle* t : {&a, &b, &c}) {
    // The toggles join while all are off, so joining raises nothing, and the listener attached
    // next hears only what the test does.
    t->set_group(&group);
    t->onValueChanged += [&heard, t](bool on) { heard.push_back(t->name() + (on ? "+" : "-")); };
  }
  a.set_isOn(true);
  b.set_isOn(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"A+", "A-", "B+"})) << "the others go off first";
  EXPECT_FALSE(a.isOn());

  heard.clear();
  // The group's rule holds for code as well as for clicks: B is the only toggle on, so both
  // attempts are refused and no event is raised.
  b.set_isOn(false);
  PointerEventData click = Pointer();
  b.OnPointerClick(click);
  EXPECT_TRUE(b.isOn()) << "the last toggle on stays on";
  EXPECT_TRUE(heard.empty());

  group.set_allowSwitchOff(true);
  // The very click that was refused a moment ago now works, leaving the group with no toggle on.
  b.OnPointerClick(click);
  EXPECT_FALSE(b.isOn());
  EXPECT_FALSE(group.AnyTogglesOn());

  // A toggle that leaves (disabled) is no longer the group's business.
  c.set_isOn(true);
  // Disabling takes C out of the group while it is on. Switching A on afterwards does not switch C
  // off, and the group counts only A and B.
  c.set_enabled(false);
  a.set_isOn(true);
  EXPECT_TRUE(c.isOn());
  EXPECT_EQ(group.toggles().size(), 2u);
}

// ---- slider -------------------------------------------------------------------------

TEST_F(InputWidgetsTest, SliderKeepsItsValueInRangeAndReportsEachChange) {
  auto& slider = Add<Slider>("Slider");
  std::vector<float> heard;
  slider.onValueChanged += [&heard](float v) { heard.push_back(v); };
  slider.set_value(0.25f);
  slider.set_value(7);  // clamped to the maximum 1
  // Widening the range leaves the value at 1, so no event follows. Changing a limit reports only
  // when it moves the value.
  slider.set_maxValue(10);
  slider.set_minValue(2);  // the value 1 moves up to 2
  slider.set_wholeNumbers(true);
  // Whole numbers round to the nearest, so 3.6 is stored and reported as 4, not cut to 3.
  slider.set_value(3.6f);
  // The 9 is stored without an event, which is why the list goes from 4 straight to 5 when the
  // maximum drops.
  slider.SetValueWithoutNotify(9);
  slider.set_maxValue(5);  // 9 clamps to 5
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 1, 2, 4, 5}));
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1);
  // Half of the range 2 to 5 is 2 + 0.5 * 3 = 3.5, which is then rounded like any other value.
  slider.set_normalizedValue(0.5f);
  EXPECT_FLOAT_EQ(slider.value(), 4) << "3.5 rounds to a whole 4";
  slider.set_value(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider.value(), 2) << "not a number: the minimum";
}

TEST_F(InputWidgetsTest, SliderFollowsThePointerAlongItsDirection) {
  // The slider covers x from 100 to 500 and y from 100 to 200. Without a handle or fill area
  // assigned, the pointer is measured against this rectangle: (200 - 100) / 400 of 100 is 25.
  auto& slider = Add<Slider>("Slider", {100, 100}, {400, 100});
  slider.set_maxValue(100);
  PointerEventData press = Pointer({200, 150});  // a quarter of the way along
  slider.OnPointerDown(press);
  EXPECT_FLOAT_EQ(slider.value(), 25);
  // At x = 600 the fraction would be 1.25; it is held at the end, so the value stops at 100.
  PointerEventData drag = Pointer({600, 150});  // past the end
  slider.OnDrag(drag);
  EXPECT_FLOAT_EQ(slider.value(), 100);
  PointerEventData potential = Pointer();
  slider.OnInitialisePotentialDrag(potential);
  EXPECT_FALSE(potential.useDragThreshold) << "the value follows from the first pixel";

  slider.set_direction(Slider::Direction::TopToBottom);
  PointerEventData low = Pointer({300, 125});  // a quarter up: three quarters down
  // Only y counts now: (125 - 100) / 100 = 0.25 from the bottom, reversed to 0.75. The drag acts
  // on its own position, with no new press after the change of direction.
  slider.OnDrag(low);
  EXPECT_FLOAT_EQ(slider.value(), 75);
  slider.set_interactable(false);
  // This point is at the bottom edge and would give 100 if the slider still listened, so a value
  // of 75 shows that the drag was ignored.
  PointerEventData ignored = Pointer({100, 100});
  slider.OnDrag(ignored);
  EXPECT_FLOAT_EQ(slider.value(), 75);
}

// ---- input field ----------------------------------------------------------------------

class InputFieldTest : public InputWidgetsTest {
 protected:
  // The field is made by the base fixture's Add, so the base is ready first. The handlers are
  // attached in the body, once the journal exists, and so record nothing from the field's
  // creation.
  InputFieldTest() : field(Add<RichInputField>("Field")) {
    field.onValueChanged += [this](const std::string& t) { journal.push_back("changed:" + t); };
    field.onSubmit += [this](const std::string& t) { journal.push_back("submit:" + t); };
    field.onEndEdit += [this](const std::string& t) { journal.push_back("end:" + t); };
    field.onSelect += [this](const std::string& t) { journal.push_back("select:" + t); };
    field.onDeselect += [this](const std::string& t) { journal.push_back("deselect:" + t); };
  }

 public:
  // Refers to a component owned by its scene object, so it is valid only while that object lives.
  RichInputField& field;
  std::vector<std::string> journal;
};

TEST_F(InputFieldTest, TypingAndDoneSubmitThenEndTheEdit) {
  // Set silently, so the journal starts with the selection and not with a change to "Ann".
  field.SetTextWithoutNotify("Ann");
  // Chosen before activation because the keyboard opens with its options there; the secure flag
  // checked below comes from this.
  field.set_contentType(RichInputField::ContentType::Password);
  field.ActivateInputField();
  ASSERT_TRUE(field.isFocused());
  ASSERT_NE(Keyboard().Current(), nullptr);
  EXPECT_EQ(Keyboard().Current()->options().text, "Ann");
  EXPECT_TRUE(Keyboard().Current()->options().secure);
  EXPECT_EQ(events->currentSelectedGameObject(), &field.sceneObject());

  // Type hands over the whole text, not single keys, so "Ada" replaces "Ann". The field takes it
  // up in the next frame.
  Keyboard().Type("Ada");
  Frame();
  Keyboard().Type("Ada L");
  // The last text and the finish arrive in the same frame. The change is still reported before the
  // submit, so a listener to either sees the final text.
  Keyboard().Finish();
  Frame();
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(field.text(), "Ada L");
  EXPECT_EQ(journal, (std::vector<std::string>{"select:Ann", "changed:Ada", "changed:Ada L", "submit:Ada L",
                                               "end:Ada L", "deselect:Ada L"}));
}

TEST_F(InputFieldTest, EditEndsWithoutSubmitTable) {
  struct Case {
    const char* name;
    // A plain function pointer, so the actions capture nothing and reach the keyboard, the events
    // and the field through the fixture passed in.
    void (*act)(InputFieldTest&);
    const char* text;
  };
  const Case cases[] = {
      {"keyboard loses focus", [](InputFieldTest& t) { t.Keyboard().LoseFocus(); }, "typed"},
      {"keyboard cancelled", [](InputFieldTest& t) { t.Keyboard().Cancel(); }, "before"},
      {"another keyboard opens", [](InputFieldTest& t) { t.Keyboard().Open({}); }, "before"},
      {"selection moves on", [](InputFieldTest& t) { t.events->SetSelectedGameObject(nullptr); }, "typed"},
      {"field disabled", [](InputFieldTest& t) { t.field.set_enabled(false); }, "typed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field.set_enabled(true);
    // The text has to be set before activation: it is what the field goes back to when the edit is
    // cancelled or another keyboard takes over.
    field.SetTextWithoutNotify("before");
    field.ActivateInputField();
    Keyboard().Type("typed");
    Frame();
    // The frame above has already taken up "typed". Clearing now leaves only the entries caused by
    // the way the edit ends.
    journal.clear();
    c.act(*this);
    Frame();
    EXPECT_FALSE(field.isFocused());
    // A cancelled keyboard and a competing one restore "before"; losing focus, a moved selection
    // and disabling keep "typed".
    EXPECT_EQ(field.text(), c.text);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), std::string("deselect:") + c.text);
    // A result of 0 from rfind with start 0 means the entry begins with the prefix, so this
    // rejects every submit entry wherever it stands in the journal.
    for (const std::string& entry : journal) EXPECT_NE(entry.rfind("submit:", 0), 0u) << entry;
  }
}

TEST_F(InputFieldTest, LimitsCutTheTextAsTypedAndNothingElseChangesIt) {
  field.set_characterLimit(4);
  field.ActivateInputField();
  Keyboard().Type("h\xC3\xA9llo 42");  // "héllo 42": the limit counts characters, not bytes
  Frame();
  // Four characters but five bytes, since the accented letter takes two. A cut by bytes would have
  // lost the last l.
  EXPECT_EQ(field.text(), "h\xC3\xA9ll");
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"select:", "changed:h\xC3\xA9ll"})) << "cut once, not every frame";

  // The integer type does not filter: letters and brackets stay in the stored text below.
  field.set_contentType(RichInputField::ContentType::IntegerNumber);
  field.set_lineType(RichInputField::LineType::MultiLineNewline);
  // Zero means no limit. The expected "<b>1\n2" has six characters and would have been cut at the
  // old limit of 4.
  field.set_characterLimit(0);
  // Two lines allow one line break, so the text is cut before the second one. The settings take
  // effect on the edit already in progress.
  field.set_lineLimit(2);
  Keyboard().Type("<b>1\n2\n3");
  Frame();
  EXPECT_EQ(field.text(), "<b>1\n2") << "stored as typed, up to the line limit";
}

TEST_F(InputFieldTest, ActivationWaitsUntilTheFieldIsEnabled) {
  field.set_enabled(false);
  journal.clear();
  // Selecting a disabled field is remembered, not dropped: enabling it focuses the field and opens
  // the keyboard at once, without a frame.
  field.Select();
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(Keyboard().Current(), nullptr);
  field.set_enabled(true);
  EXPECT_TRUE(field.isFocused());
  ASSERT_NE(Keyboard().Current(), nullptr);
  field.DeactivateInputField();
  field.set_readOnly(true);
  // The open keyboard is closed first, so a null one after the next activation proves that the
  // read-only field did not open any.
  Keyboard().Cancel();
  field.ActivateInputField();
  EXPECT_TRUE(field.isFocused());
  EXPECT_EQ(Keyboard().Current(), nullptr) << "a read-only field shows no keyboard";
}

// ---- rich label and text mesh ----------------------------------------------------------

TEST_F(InputWidgetsTest, RichLabelShowsOnlyItsVisibleWordsAndKeepsStyleFlags) {
  // The resource is named by its path without the ".font.json" ending under which the file was
  // added.
  auto font = engine().GetResources().Load<Font>("fonts/Round");
  AssetRef<RichTextFont> richFont(std::make_shared<RichTextFont>());
  richFont->sourceFont = font;
  auto& label = Add<RichTextLabel>("Label", {0, 0}, {400, 100});
  label.set_font(richFont);
  label.set_fontSize(10);
  // Eight glyphs draw: a, b, c, then a, b, c, b, a. Spaces and the line break produce none.
  label.set_text("ab  c\nabc ba");
  // Each call runs a frame first, so a limit set just before is already in the snapshot. A label
  // with no renderer there counts as 0 glyphs.
  auto glyphCount = [&] {
    Frame();
    const RendererSnapshot* r = CanvasUpdateRegistry::Of(engine()).lastSnapshot().Find(label);
    return r ? CanvasUpdateRegistry::Of(engine()).lastSnapshot().GlyphsOf(*r).size() : 0u;
  };
  EXPECT_EQ(glyphCount(), 8u);
  // The double space does not make an empty word, so the second word is "c" and 2 + 1 = 3 glyphs
  // remain.
  label.set_maxVisibleWords(2);
  EXPECT_EQ(glyphCount(), 3u) << "\"ab\" and \"c\"";
  label.set_maxVisibleWords(0);
  EXPECT_EQ(glyphCount(), 0u);
  label.set_maxVisibleWords(2);
  // Two words would allow three glyphs and two characters allow "ab", so the tighter limit
  // decides.
  label.set_maxVisibleCharacters(2);
  EXPECT_EQ(glyphCount(), 2u) << "both limits apply";

  label.set_fontStyle(FontStyle::Italic);
  // This setter replaces the whole set, so the italic from the line before is gone. The simpler
  // style reports only the bold and italic part and leaves out the underline.
  label.set_fontStyles(FontStyles::Bold | FontStyles::Underline);
  EXPECT_EQ(label.fontStyle(), FontStyle::Bold);
  EXPECT_EQ(label.fontStyles(), FontStyles::Bold | FontStyles::Underline);
  // This setter rewrites only bold and italic and leaves the other flags alone, so the underline
  // survives.
  label.set_fontStyle(FontStyle::BoldAndItalic);
  EXPECT_EQ(label.fontStyles(), FontStyles::Bold | FontStyles::Italic | FontStyles::Underline);
}

TEST_F(InputWidgetsTest, TextMeshCountsOnlyRealTextChanges) {
  auto* mesh = SceneObject::Create("Sign")->AddComponent<TextMesh>();
  mesh->set_text("Gym");
  mesh->set_text("Gym");
  mesh->set_text("Gym 2");
  EXPECT_EQ(mesh->text(), "Gym 2");
  // The first "Gym" and "Gym 2" count, and the repeated "Gym" does not. Neither a canvas nor a
  // frame is needed for the count.
  EXPECT_EQ(mesh->textChangeCount(), 2);
}

}  // namespace
}  // namespace tv::platform::testing
