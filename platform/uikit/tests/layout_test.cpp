// Automatic layout through the canvas update, and the canvas scaler's factor.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_scaler.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"

namespace tv::platform::testing {
namespace {

// Builds small trees of rectangles with layout components, has them laid out and compares the
// resulting sizes and edges with figures worked out by hand. A change to a group or its children
// puts the group in the LayoutRebuilder's queue; Frame() works the queue off, while
// ForceRebuildLayoutImmediate lays out one root on the spot, so a test needs one of the two before
// it reads a group's result. The aspect ratio fitter is read straight after its setters instead.
// The scaler tests set up a simulated screen through Config() and compare the canvas factor with
// the ratio expected for it.
class LayoutTest : public EngineFixture {
 protected:
  // Types are registered and the screen size is written before Restart, so the engine that the
  // tests run on comes up with both in place.
  LayoutTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    Config().device.screen_width = 1080;
    Config().device.screen_height = 1920;
    Restart();
  }
  // The reference points at a component owned by the new scene object, so it is good only while
  // that object lives. A null parent makes a root object.
  RectTransform& Rect(const char* name, Transform* parent = nullptr) {
    SceneObject* o = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    return *o->AddComponent<RectTransform>();
  }
  // A flexible height of -1 asks for no share of the free space, so by default an item stays at
  // its preferred height.
  LayoutElement& Element(RectTransform& parent, float preferredHeight, float flexibleHeight = -1) {
    RectTransform& rt = Rect("Item", &parent);
    auto* e = rt.sceneObject().AddComponent<LayoutElement>();
    e->set_preferredHeight(preferredHeight);
    e->set_flexibleHeight(flexibleHeight);
    return *e;
  }
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenWithPaddingSpacingAndSharesFlexibleSpace) {
  RectTransform& root = Rect("Group");
  root.set_sizeDelta({200, 400});
  auto* group = root.sceneObject().AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: children become 200 - 10 - 10 = 180 wide, and the stack
  // starts 20 below the top edge.
  group->set_padding({10, 10, 20, 20});
  group->set_spacing(5);
  // With forced expansion off, the elements' own flexible values decide the shares: nothing for a,
  // one part in four for b, three for c.
  group->set_childForceExpandHeight(false);
  LayoutElement& a = Element(root, 50);
  LayoutElement& b = Element(root, 100, 1);
  LayoutElement& c = Element(root, 50, 3);
  Frame();
  EXPECT_EQ(LayoutRebuilder::Of(engine()).queuedCount(), 0u);
  // Free space: 400 - 40 padding - 10 spacing - 200 preferred = 150, shared 1:3.
  const float expect[][2] = {{50, -20}, {100 + 37.5f, -75}, {50 + 112.5f, -75 - 137.5f - 5}};
  // Each top follows from the heights above it: b starts at 20 + 50 + 5 = 75, c at 75 + 137.5 + 5
  // = 217.5. With its 162.5, c ends at 380, exactly on the bottom padding.
  LayoutElement* items[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    // The cast holds because Element() puts a RectTransform on each of these objects.
    auto& rt = static_cast<RectTransform&>(items[i]->sceneObject().transform());
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(rt.rect().height, expect[i][0]);
    EXPECT_FLOAT_EQ(rt.rect().width, 180);
    // Top edge, measured from the group's top-left anchor.
    EXPECT_FLOAT_EQ(rt.anchoredPosition().y + rt.rect().height * (1 - rt.pivot().y), expect[i][1]);
  }
  // The preferred height leaves the flexible shares out, so it is 250 although the children were
  // stretched to fill 400.
  EXPECT_FLOAT_EQ(group->preferredHeight(), 40 + 10 + 200);
  EXPECT_EQ(group->drivenProperties().size(), 3u);
  // A quiet frame rebuilds nothing.
  Frame();
  EXPECT_EQ(LayoutRebuilder::Of(engine()).lastRebuildCount(), 0);
}

TEST_F(LayoutTest, ContentSizeFitterTakesPreferredSizeOfItsGroup) {
  RectTransform& root = Rect("Group");
  auto* group = root.sceneObject().AddComponent<VerticalLayoutGroup>();
  group->set_spacing(10);
  auto* fitter = root.sceneObject().AddComponent<ContentSizeFitter>();
  fitter->set_verticalFit(FitMode::PreferredSize);
  Element(root, 30);
  Element(root, 70);
  // No frame runs here. The rebuild has to measure the group first, 30 + 10 + 70 = 110, and then
  // let the fitter on the same object take that height.
  LayoutRebuilder::ForceRebuildLayoutImmediate(root);
  EXPECT_FLOAT_EQ(root.rect().height, 110);
}

TEST_F(LayoutTest, AspectRatioFitterModes) {
  RectTransform& parent = Rect("Parent");
  parent.set_sizeDelta({400, 200});
  RectTransform& rt = Rect("Child", &parent);
  rt.set_sizeDelta({100, 100});
  auto* fitter = rt.sceneObject().AddComponent<AspectRatioFitter>();
  fitter->set_aspectRatio(2);
  struct Case {
    AspectMode mode;
    float width, height;
  };
  // The cases run in order on one rectangle and build on each other. The first turns 100 x 100
  // into 100 x 50; the second then reads that height of 50 and gets 50 * 2 = 100, where the
  // initial height would have given 200.
  const Case cases[] = {{AspectMode::WidthControlsHeight, 100, 50},
                        {AspectMode::HeightControlsWidth, 100, 50},
                        {AspectMode::FitInParent, 400, 200},
                        {AspectMode::EnvelopeParent, 400, 200}};
  for (const Case& c : cases) {
    fitter->set_aspectMode(c.mode);
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_FLOAT_EQ(rt.rect().width, c.width);
    EXPECT_FLOAT_EQ(rt.rect().height, c.height);
  }
  // A 400 x 200 parent already has the ratio 2, so fitting and enveloping gave the same size. In a
  // square parent they part: fitting keeps the width and halves the height, enveloping keeps the
  // height and doubles the width.
  parent.set_sizeDelta({400, 400});
  fitter->set_aspectMode(AspectMode::FitInParent);
  fitter->UpdateRect();
  EXPECT_FLOAT_EQ(rt.rect().width, 400);
  EXPECT_FLOAT_EQ(rt.rect().height, 200);
  fitter->set_aspectMode(AspectMode::EnvelopeParent);
  EXPECT_FLOAT_EQ(rt.rect().width, 800);
  EXPECT_FLOAT_EQ(rt.rect().height, 400);
}

TEST_F(LayoutTest, ScalerBlendsWidthAndHeightLogarithmically) {
  RectTransform& root = Rect("Canvas");
  auto* canvas = root.sceneObject().AddComponent<Canvas>();
  auto* scaler = root.sceneObject().AddComponent<CanvasScaler>();
  scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
  scaler->set_referenceResolution({540, 3840});  // screen is 2x as wide, half as tall
  struct Case {
    float match, factor;
  };
  // The ratios are 1080 / 540 = 2 and 1920 / 3840 = 0.5. Blending their logarithms, +1 and -1 in
  // base 2, gives 0 halfway and so a factor of 1; a plain average would give 1.25.
  for (const Case& c : {Case{0, 2}, Case{1, 0.5f}, Case{0.5f, 1}}) {
    scaler->set_matchWidthOrHeight(c.match);
    Frame();
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f) << c.match;
  }
  // Expand takes the smaller of the two ratios and Shrink the larger. Both are asked of the scaler
  // directly, so no frame is needed.
  scaler->set_screenMatchMode(ScreenMatchMode::Expand);
  EXPECT_FLOAT_EQ(scaler->ScaleForScreenSize({1080, 1920}), 0.5f);
  scaler->set_screenMatchMode(ScreenMatchMode::Shrink);
  EXPECT_FLOAT_EQ(scaler->ScaleForScreenSize({1080, 1920}), 2);
}

// The parent group must hear of every change to its list of children, even
// from children that carry no layout component of their own.
TEST_F(LayoutTest, ChildListChangesQueueTheParentGroup) {
  RectTransform& root = Rect("Group");
  root.set_sizeDelta({100, 400});
  auto* group = root.sceneObject().AddComponent<VerticalLayoutGroup>();
  group->set_childForceExpandHeight(false);
  // The group only places the children and leaves their heights of 50 and 70 alone, so each
  // expected top below is the sum of the heights before it.
  group->set_childControlHeight(false);
  RectTransform& a = Rect("A", &root);
  RectTransform& b = Rect("B", &root);
  a.set_sizeDelta({100, 50});
  b.set_sizeDelta({100, 70});
  Frame();
  LayoutRebuilder& rebuilder = LayoutRebuilder::Of(engine());
  // Converts the pivot position to the top edge. With a centred pivot, b at y = -85 and 70 high
  // gives -85 + 35 = -50.
  auto topOf = [](const RectTransform& rt) { return rt.anchoredPosition().y + rt.rect().height * (1 - rt.pivot().y); };
  EXPECT_FLOAT_EQ(topOf(b), -50);

  // Each step below checks the queue before the frame, since the frame empties it, and the new
  // position after it.
  a.sceneObject().SetActive(false);
  EXPECT_TRUE(rebuilder.IsQueued(root)) << "deactivating a child";
  Frame();
  EXPECT_FLOAT_EQ(topOf(b), 0);

  a.sceneObject().SetActive(true);
  EXPECT_TRUE(rebuilder.IsQueued(root)) << "activating a child";
  Frame();
  EXPECT_FLOAT_EQ(topOf(b), -50);

  b.SetAsFirstSibling();
  EXPECT_TRUE(rebuilder.IsQueued(root)) << "reordering";
  Frame();
  EXPECT_FLOAT_EQ(topOf(a), -70);

  // The order is now b, a, c, so c starts at 70 + 50 = 120 below the top.
  RectTransform& c = Rect("C", &root);
  c.set_sizeDelta({100, 10});
  EXPECT_TRUE(rebuilder.IsQueued(root)) << "adding a child";
  Frame();
  EXPECT_FLOAT_EQ(topOf(c), -120);

  // The new parent has no layout group; it is the old one that must close the gap, which brings a
  // to the top.
  RectTransform& other = Rect("Elsewhere");
  b.SetParent(&other, false);
  EXPECT_TRUE(rebuilder.IsQueued(root)) << "moving a child away";
  Frame();
  EXPECT_FLOAT_EQ(topOf(a), 0);

  // The reference a must not be used after this. Of the children only c is left.
  DestroyNow(&a.sceneObject());
  EXPECT_TRUE(rebuilder.IsQueued(root)) << "destroying a child";
  Frame();
  EXPECT_FLOAT_EQ(topOf(c), 0);

  // A child whose layout element is switched off stops counting at once.
  auto* e = c.sceneObject().AddComponent<LayoutElement>();
  // Adding the element may queue the group as well, so this frame clears the queue and leaves the
  // disabling as the cause of the next check.
  Frame();
  e->set_enabled(false);
  EXPECT_TRUE(rebuilder.IsQueued(root)) << "disabling a child's element";
}

TEST_F(LayoutTest, GridFillsFromStartCornerAlongStartAxis) {
  RectTransform& root = Rect("Grid");
  root.set_sizeDelta({250, 300});
  auto* grid = root.sceneObject().AddComponent<GridLayoutGroup>();
  grid->set_cellSize({100, 50});
  grid->set_spacing({10, 5});
  grid->set_padding({5, 5, 10, 10});
  std::vector<RectTransform*> cells;
  // The cells get no size of their own: the 100 x 50 checked below comes from the grid.
  for (int i = 0; i < 5; ++i) cells.push_back(&Rect("Cell", &root));
  // Top-left corner of each cell relative to the grid's top-left, by configuration.
  struct Case {
    GridCorner corner;
    GridAxis axis;
    GridConstraint constraint;
    int count;
    Vector2 expect[5];
  };
  const Case cases[] = {
      // Two columns fit in 250 - 10 padding.
      {GridCorner::UpperLeft, GridAxis::Horizontal, GridConstraint::Flexible, 2,
       {{5, -10}, {115, -10}, {5, -65}, {115, -65}, {5, -120}}},
      {GridCorner::UpperRight, GridAxis::Horizontal, GridConstraint::Flexible, 2,
       {{115, -10}, {5, -10}, {115, -65}, {5, -65}, {115, -120}}},
      {GridCorner::LowerLeft, GridAxis::Horizontal, GridConstraint::Flexible, 2,
       {{5, -120}, {115, -120}, {5, -65}, {115, -65}, {5, -10}}},
      // Three rows per column, columns added left to right.
      {GridCorner::UpperLeft, GridAxis::Vertical, GridConstraint::FixedRowCount, 3,
       {{5, -10}, {5, -65}, {5, -120}, {115, -10}, {115, -65}}},
      {GridCorner::UpperLeft, GridAxis::Horizontal, GridConstraint::FixedColumnCount, 1,
       {{5, -10}, {5, -65}, {5, -120}, {5, -175}, {5, -230}}},
  };
  // The grid is shared, so each case sets all four properties and inherits nothing from the one
  // before. Iterating by reference matters too, because the trace index is the distance of c from
  // the start of the array.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    grid->set_startCorner(c.corner);
    grid->set_startAxis(c.axis);
    grid->set_constraint(c.constraint);
    grid->set_constraintCount(c.count);
    Frame();
    for (int i = 0; i < 5; ++i) {
      const RectTransform& rt = *cells[static_cast<std::size_t>(i)];
      EXPECT_FLOAT_EQ(rt.rect().width, 100) << i;
      EXPECT_FLOAT_EQ(rt.rect().height, 50) << i;
      // The left edge lies pivot.x widths to the left of the anchored position, the top edge (1 -
      // pivot.y) heights above it.
      EXPECT_FLOAT_EQ(rt.anchoredPosition().x - rt.rect().width * rt.pivot().x, c.expect[i].x) << i;
      EXPECT_FLOAT_EQ(rt.anchoredPosition().y + rt.rect().height * (1 - rt.pivot().y), c.expect[i].y) << i;
    }
  }
  // Its own sizes: a fixed column count decides the width, the rows the height.
  grid->set_constraint(GridConstraint::FixedColumnCount);
  // Five cells in two columns need three rows, the last one half empty: 220 wide and 20 + 150 + 10
  // = 180 high.
  grid->set_constraintCount(2);
  LayoutRebuilder::ForceRebuildLayoutImmediate(root);
  EXPECT_FLOAT_EQ(grid->preferredWidth(), 10 + 2 * 100 + 10);
  EXPECT_FLOAT_EQ(grid->preferredHeight(), 20 + 3 * 50 + 2 * 5);
  EXPECT_FLOAT_EQ(grid->flexibleWidth(), -1);
}

TEST_F(LayoutTest, GridCentresItsBlockByChildAlignment) {
  RectTransform& root = Rect("Grid");
  root.set_sizeDelta({300, 300});
  auto* grid = root.sceneObject().AddComponent<GridLayoutGroup>();
  grid->set_cellSize({100, 100});
  grid->set_childAlignment(TextAnchor::MiddleCenter);
  RectTransform& only = Rect("Cell", &root);
  Frame();
  // The 50s are half the cell, for a centred pivot. The free space of 300 - 100 = 200 is split
  // evenly, leaving 100 on the left and above.
  EXPECT_FLOAT_EQ(only.anchoredPosition().x - 50, 100);
  EXPECT_FLOAT_EQ(only.anchoredPosition().y + 50, -100);
}

TEST_F(LayoutTest, PhysicalScalerUsesTheDeviceDensity) {
  struct Case {
    float dpi, expectFactor;
  };
  // 0 dpi: the device reports none, the fallback stands in.
  for (const Case& c : {Case{144, 2}, Case{0, 96.0f / 72}}) {
    SCOPED_TRACE(c.dpi);
    // The density is written before Restart and the canvas is built after it, so nothing is
    // carried over between the cases.
    Config().device.screen_dpi = c.dpi;
    Restart();
    RectTransform& root = Rect("Canvas");
    auto* canvas = root.sceneObject().AddComponent<Canvas>();
    auto* scaler = root.sceneObject().AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(ScaleMode::ConstantPhysicalSize);
    Frame();
    // The unit is still points here, 72 to the inch: 144 / 72 = 2, and 96 / 72 for the fallback.
    // The reference pixels per unit come to 75 in both cases, independent of the density.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.expectFactor);
    EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 100 * 72.0f / 96);
    // With inches as the unit the factor is the density itself, 144 or the fallback's 96.
    scaler->set_physicalUnit(Unit::Inches);
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.expectFactor * 72);
  }
}

}  // namespace
}  // namespace tv::platform::testing
