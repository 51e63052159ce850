// The retained debug GUI: element and group bounds, padding, spacing, alignment,
// the indent rule, rendering through the immediate-mode GUI and the sticky
// changed flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/debug/gui_elements.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/immediate_gui.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::media {
namespace {

using platform::GuiDrawKind;
using platform::Rect;
using platform::Vector2;

// A label of "abcde" measures 50 by 16 in the skin's label style, 8 letters 80 by 16.
GuiFormat Bare(const std::string& text) { return GuiFormat(text, std::nullopt, GuiPadding::zero, std::nullopt); }

// Lays the panel out in its area and renders it in every GUI pass.
class PanelHost : public platform::Behaviour {
 public:
  // Not owned, and dereferenced without a null check. Host() sets it before the first frame, and
  // the group must stay alive for as long as frames are run.
  BaseGuiElementGroup* root = nullptr;
  Rect area;
  // One entry per GUI pass, oldest first, holding what the root's Render returned.
  std::vector<bool> results;

 protected:
  // The positioning is built anew in each pass, so layout starts from the full area again. Bounds
  // come first because Render places the children by the rectangles that CalculateBounds stored in
  // the group.
  void OnImmediateGui() override {
    GuiPositioning positioning(area);
    const Rect bounds = root->CalculateBounds(positioning);
    results.push_back(root->Render(bounds));
  }
};

class DebugGuiTest : public platform::testing::EngineFixture {
 protected:
  platform::ImmediateGui& gui() { return platform::ImmediateGui::Of(engine()); }
  PanelHost& Host(BaseGuiElementGroup& root, Rect area) {
    auto* host = platform::SceneObject::Create("Panel")->AddComponent<PanelHost>();
    host->root = &root;
    host->area = area;
    return *host;
  }
};

TEST_F(DebugGuiTest, AVerticalGroupStacksItsElementsAtFullWidthInsideItsPadding) {
  GuiElementVerticalGroup group(GuiFormat(platform::GuiContent::none, std::nullopt, GuiFormat::defaultPadding, std::nullopt));
  GuiElementLabel::Create(group, Bare("abcde"));
  GuiElementLabel::Create(group, Bare("abcdefgh"));
  GuiPositioning area(10, 20, 200, 300);
  // The height is 1 + 16 + 16 + 1: two labels plus the default padding above and below. The width
  // is the whole 200 on offer, not the 50 or 80 that the texts measure.
  EXPECT_EQ(group.CalculateBounds(area), Rect(10, 20, 200, 34));
  ASSERT_EQ(group.elementBounds.size(), 2u);
  EXPECT_EQ(group.elementBounds[0], Rect(10, 21, 200, 16));
  EXPECT_EQ(group.elementBounds[1], Rect(10, 37, 200, 16));
  EXPECT_EQ(area.position(), Rect(10, 20, 200, 300));  // the caller's positioning is not moved
}

TEST_F(DebugGuiTest, ElementBoundsAreTheStyledSizePlusTheFormatsPadding) {
  // The group only holds the elements here. Each is measured on its own from the same positioning,
  // and since all three answers start at (7, 9), measuring must not move it.
  GuiElementVerticalGroup group;
  auto& plain = GuiElementLabel::Create(group, GuiFormat("abcde"));  // text: default padding, skin label
  auto& button = GuiElementButton::Create(group, Bare("abcde"), nullptr);
  auto& padded = GuiElementToggle::Create(group, GuiFormat("ab", platform::GuiSkin().label, GuiPadding{2, 3, 4, 5}, std::nullopt), false);
  GuiPositioning at(7, 9, 300, 300);
  EXPECT_EQ(plain.CalculateBounds(at), Rect(7, 9, 50, 18));
  EXPECT_EQ(button.CalculateBounds(at), Rect(7, 9, 62, 20));  // the skin button's own 6 by 2 padding
  // Two letters measure 20 by 16. The second and fourth padding fields add 3 + 5 to the width and
  // the first and third add 2 + 4 to the height, which gives 28 by 22.
  EXPECT_EQ(padded.CalculateBounds(at), Rect(7, 9, 28, 22));
  EXPECT_EQ(GuiFormat::label().padding, GuiPadding::zero);
  EXPECT_EQ(GuiFormat("x").padding, (GuiPadding{1, 0, 1, 0}));
  EXPECT_FALSE(GuiFormat("x").hasStyle());
  EXPECT_TRUE(GuiFormat::box().hasStyle());
  EXPECT_FALSE(GuiFormat::box().hasContent());
}

TEST_F(DebugGuiTest, SpacersTakeTheirSizeAlongTheStackingAxisAndDrawNothing) {
  GuiElementVerticalGroup column;
  GuiElementLabel::Create(column, Bare("abcde"));
  GuiElementSpacing::CreateDefault(column);
  GuiElementLabel::Create(column, Bare("abcde"));
  GuiPositioning area(0, 0, 100, 100);
  // The default spacer is 4 high, so the column needs 16 + 4 + 16 = 36, and the second label
  // starts at y 20.
  EXPECT_EQ(column.CalculateBounds(area), Rect(0, 0, 100, 36));
  EXPECT_EQ(column.elementBounds[1], Rect(0, 16, 100, 4));
  EXPECT_EQ(column.elementBounds[2].y, 20);

  GuiElementHorizontalGroup row;
  // In a row the spacer keeps its own 6 by 3. Only its width pushes the next element along, so the
  // label starts at x 6.
  GuiElementSpacing::Create(row, 6, 3);
  GuiElementLabel::Create(row, GuiFormat("abcde", std::nullopt, GuiPadding::zero, GuiAlignment::FixedWidth(120)));
  GuiPositioning rowArea(0, 0, 500, 50);
  row.CalculateBounds(rowArea);
  EXPECT_EQ(row.elementBounds[0], Rect(0, 0, 6, 3));
  EXPECT_EQ(row.elementBounds[1], Rect(6, 0, 120, 16));
}

TEST_F(DebugGuiTest, AlignmentLimitsOnlyTheConstrainedAxes) {
  // A fixed width works as lower and upper limit at once: 80 grows to 120 and 150 shrinks to it.
  // The height has no limit and 33 passes through.
  const GuiAlignment width = GuiAlignment::FixedWidth(120);
  EXPECT_EQ(width.CalculateWidth(80), 120);
  EXPECT_EQ(width.CalculateWidth(150), 120);
  EXPECT_EQ(width.CalculateHeight(33), 33);
  const GuiAlignment height = GuiAlignment::FixedHeight(10);
  EXPECT_EQ(height.CalculateWidth(33), 33);
  EXPECT_EQ(height.CalculateHeight(3), 10);
  // The minimum comes first, then the maximum. Zero means no limit on that axis, not a size of
  // zero, or 70 would be cut down.
  const GuiAlignment atLeast{{50, 0}, {0, 0}};
  EXPECT_EQ(atLeast.CalculateWidth(20), 50);
  EXPECT_EQ(atLeast.CalculateWidth(70), 70);
  EXPECT_EQ(GuiAlignment::FixedSize(4).maxSize, Vector2(4, 4));
}

TEST_F(DebugGuiTest, AnUnalignedElementFillsTheRestOfARow) {
  GuiElementHorizontalGroup row;
  GuiElementLabel::Create(row, Bare("abcde"));
  GuiElementLabel::Create(row, Bare("abcde"));
  GuiPositioning area(10, 0, 300, 40);
  // The first label takes all 300. Nothing is left for the second, which falls back to its
  // measured 50, so the row reports 350 although its area is only 300 wide. A label followed by
  // others in a row therefore needs an alignment.
  EXPECT_EQ(row.CalculateBounds(area), Rect(10, 0, 350, 16));
  EXPECT_EQ(row.elementBounds[0], Rect(10, 0, 300, 16));
  EXPECT_EQ(row.elementBounds[1], Rect(310, 0, 50, 16));  // past the row's right edge
}

TEST_F(DebugGuiTest, NestedGroupsJoinTheirBoundsAndPadding) {
  GuiElementVerticalGroup root(GuiFormat(platform::GuiContent::none, std::nullopt, GuiPadding{5, 5, 5, 5}, std::nullopt));
  auto& row = GuiElementHorizontalGroup::Create(root);
  GuiElementLabel::Create(row, GuiFormat("abcde", std::nullopt, GuiPadding::zero, GuiAlignment::FixedWidth(60)));
  GuiElementLabel::Create(root, Bare("ab"));
  GuiPositioning area(0, 0, 200, 200);
  // The height is 5 + 16 + 16 + 5 = 42. The inner width is 200 - 5 - 5 = 190, which the nested row
  // receives in full even though its only label is fixed at 60.
  EXPECT_EQ(root.CalculateBounds(area), Rect(0, 0, 200, 42));
  EXPECT_EQ(root.elementBounds[0], Rect(5, 5, 190, 16));
  EXPECT_EQ(row.elementBounds[0], Rect(5, 5, 60, 16));
  EXPECT_EQ(root.elementBounds[1], Rect(5, 21, 190, 16));
}

TEST_F(DebugGuiTest, PositioningMovesAndTheIndentAddsTheNewLevelAtEachChange) {
  GuiPositioning positioning(0, 0, 100, 100);
  // Moving shifts the origin and takes the same amount off the size, so the right and bottom edges
  // stay where they were.
  positioning.Move(5, 10);
  EXPECT_EQ(positioning.position(), Rect(5, 10, 95, 90));
  positioning.Reset();
  // Level 2 adds 2 * 10 to x and takes it off the width. Setting the same level again is no change
  // and adds nothing.
  positioning.set_indentLevel(2);
  EXPECT_EQ(positioning.position(), Rect(20, 0, 80, 100));
  positioning.set_indentLevel(2);
  EXPECT_EQ(positioning.position(), Rect(20, 0, 80, 100));
  positioning.set_indentLevel(1);  // adds 10 more, it does not step back
  EXPECT_EQ(positioning.position(), Rect(30, 0, 70, 100));
  // Level 0 adds 0 * 10, so the 30 gathered so far remains. Only Reset brings the position back,
  // and it clears the level as well.
  positioning.set_indentLevel(0);
  EXPECT_EQ(positioning.position(), Rect(30, 0, 70, 100));
  positioning.Reset();
  EXPECT_EQ(positioning.indentLevel(), 0);
  EXPECT_EQ(positioning.position(), Rect(0, 0, 100, 100));
  const GuiPositioning copy(GuiPositioning(Rect(1, 2, 3, 4)));
  EXPECT_EQ(copy.initialPosition, Rect(1, 2, 3, 4));
  EXPECT_EQ(GuiElementVerticalGroup::indentSpacing, 10);
}

TEST_F(DebugGuiTest, RenderingDrawsEachLaidOutElementWithItsEnabledFlag) {
  GuiElementVerticalGroup root(GuiFormat(platform::GuiSkin().box));
  auto& label = GuiElementLabel::Create(root, Bare("abcde"));
  label.set_enabled(false);
  int presses = 0;
  GuiElementButton::Create(root, GuiFormat("press"), [&presses] { ++presses; });
  auto& host = Host(root, Rect(10, 20, 200, 300));
  Frame();
  auto draws = gui().Draws();
  // The group's own box comes first, then the children in the order they were added. A disabled
  // element is still drawn, with its flag off.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].kind, GuiDrawKind::Box);  // the group's style
  EXPECT_EQ(draws[0].position, root.bounds);
  EXPECT_EQ(draws[1].kind, GuiDrawKind::Label);
  EXPECT_FALSE(draws[1].enabled);
  EXPECT_EQ(draws[2].kind, GuiDrawKind::Button);
  EXPECT_TRUE(draws[2].enabled);
  EXPECT_EQ(draws[2].position, root.elementBounds[1]);

  // The click uses the rectangle from the last layout, so a frame must have run before it, and the
  // button sees it in the next one.
  gui().InjectClick(root.elementBounds[1].center());
  Frame();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(host.results, (std::vector<bool>{false, false}));  // a press changes no value

  // Added after the last layout: drawn from the next one on.
  GuiElementLabel::Create(root, Bare("late"));
  const Rect bounds = root.bounds;
  // The group now has three elements but stored bounds for only two. Render is called without a
  // new layout and has to cope with the element that has no rectangle yet.
  EXPECT_FALSE(root.Render(bounds));
}

TEST_F(DebugGuiTest, AToggleClickChangesTheValueAndTheFlagStaysSet) {
  GuiElementVerticalGroup root;
  int groupChanges = 0;
  root.onElementsChanged = [&groupChanges] { ++groupChanges; };
  std::vector<bool> heard;
  // The callback needs the toggle, but it is passed to the very call that creates it. The pointer
  // is filled in right after, before any click can run the callback.
  GuiElementToggle* told = nullptr;
  auto& toggle = GuiElementToggle::Create(root, GuiFormat("flag"), false, [&](const bool& v) {
    heard.push_back(v);
    EXPECT_FALSE(told->internalValue);  // told before the value is stored
  });
  told = &toggle;
  auto& host = Host(root, Rect(0, 0, 200, 100));
  // Lays the toggle out once; without it there would be no rectangle to click on.
  Frame();
  gui().InjectClick(root.elementBounds[0].center());
  Frame();
  Frame();
  EXPECT_EQ(heard, (std::vector<bool>{true}));
  EXPECT_TRUE(toggle.value());
  EXPECT_EQ(host.results, (std::vector<bool>{false, true, true}));  // nobody cleared the flag
  // The group callback runs in each pass that finds the flag set: the frame with the click and the
  // one after it. The toggle's own callback ran once, for the real change.
  EXPECT_EQ(groupChanges, 2);
  // The flag is cleared only from outside, so whoever reads it has to reset it to notice the next
  // change.
  toggle.valueHasChanged = false;
  Frame();
  EXPECT_FALSE(host.results.back());
  // Setting the same value changes nothing.
  toggle.set_value(true);
  EXPECT_FALSE(toggle.valueHasChanged);
}

TEST_F(DebugGuiTest, AnEmptyGroupRendersNothingAndAWarmPassAllocatesNothing) {
  GuiElementVerticalGroup empty(GuiFormat(platform::GuiSkin().box));
  EXPECT_FALSE(empty.Render(Rect(0, 0, 10, 10)));

  GuiElementVerticalGroup root(GuiFormat(platform::GuiSkin().box));
  // The text is too long to be stored inside the string object, so a pass that copied it would
  // allocate and be counted.
  GuiElementLabel::Create(root, GuiFormat("a longer label than the short-string buffer holds"));
  GuiElementToggle::Create(root, GuiFormat("flag"), false);
  auto& row = GuiElementHorizontalGroup::Create(root);
  GuiElementButton::Create(row, GuiFormat("ok"), [] {});
  GuiElementSpacing::CreateDefault(row);
  // Room for all seven passes. Otherwise the growth of this result list would itself be counted as
  // an allocation.
  Host(root, Rect(0, 0, 300, 300)).results.reserve(16);
  // Two frames let caches and buffers reach their size before counting starts.
  Frame();
  Frame();
  platform::testing::AllocationScope allocations;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(allocations.count(), 0u);
  // The four are the root's box, the label, the toggle and the button, which also proves that the
  // counted frames really drew something.
  EXPECT_EQ(gui().Draws().size(), 4u);  // the row has no style, the spacer draws nothing
}

}  // namespace
}  // namespace tv::media
