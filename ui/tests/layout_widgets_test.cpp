// The framework's layout elements and groups: the scale rule, pixel and point
// sizes, the resizable element's animation and events, the orientation-led
// groups, scaled spacing and padding, the orientation grid and the radial fan.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/maths/quaternion.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/widgets/layout_elements.hpp"
#include "ui/widgets/layout_groups.hpp"

namespace tv::ui::testing {
namespace {

using platform::RectTransform;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

class LayoutWidgetsTest : public platform::testing::EngineFixture {
 protected:
  // Without a parent the object becomes a root. The size goes into sizeDelta, which equals the
  // real size only while the anchors coincide; once they are spread apart it is added to the area
  // between them.
  RectTransform& Rect(const char* name, RectTransform* parent = nullptr, Vector2 size = {100, 100}) {
    SceneObject* o = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    rt->set_sizeDelta(size);
    return *rt;
  }
  template <class T>
  T& Add(const char* name, RectTransform* parent = nullptr) {
    return *Rect(name, parent).sceneObject().AddComponent<T>();
  }
  void Resize(int width, int height) { engine().Device().Screen().SetResolution(width, height); }
  // Edge position relative to the anchor point, with y growing upwards. A rect 30 high with pivot
  // 0.5 at y -45 has its top at -45 + 15 = -30.
  static float Top(const RectTransform& rt) { return rt.anchoredPosition().y + rt.rect().height * (1 - rt.pivot().y); }
  // A rect 50 wide with pivot 0.5 at x 75 has its left edge at 75 - 25 = 50.
  static float Left(const RectTransform& rt) { return rt.anchoredPosition().x - rt.rect().width * rt.pivot().x; }
};

TEST_F(LayoutWidgetsTest, ScaleRuleFollowsTheReferenceRectangle) {
  RectTransform& reference = Rect("Reference", nullptr, {540, 960});
  auto& e = Add<ScaledLayoutElement>("Element");
  e.set_minWidth(40);
  e.set_preferredWidth(200);
  e.set_preferredHeight(100);
  e.set_flexibleWidth(2);
  // Without a reference the authored sizes apply unchanged, whatever the mode.
  e.mode = ScaleMode::Width;
  e.targetSize = 1080;
  EXPECT_FLOAT_EQ(e.preferredWidth(), 200);
  e.referenceTransform = platform::Ref<RectTransform>(&reference);
  struct Case {
    ScaleMode mode;
    float target, scale;
  };
  // The scale is the reference's size along the mode's axis divided by targetSize: 540 / 1080 =
  // 0.5, 960 / 1920 = 0.5 and 960 / 480 = 2. Unscaled, and a value outside the enumeration, give
  // 1.
  const Case cases[] = {{ScaleMode::Width, 1080, 0.5f},
                        {ScaleMode::Height, 1920, 0.5f},
                        {ScaleMode::Height, 480, 2},
                        {ScaleMode::Unscaled, 1080, 1},
                        {static_cast<ScaleMode>(9), 1080, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    e.mode = c.mode;
    e.targetSize = c.target;
    EXPECT_FLOAT_EQ(e.minWidth(), 40 * c.scale);
    EXPECT_FLOAT_EQ(e.preferredWidth(), 200 * c.scale);
    EXPECT_FLOAT_EQ(e.preferredHeight(), 100 * c.scale);
    // Flexible sizes are shares of the spare room and not lengths, so the scale leaves them alone.
    EXPECT_FLOAT_EQ(e.flexibleWidth(), 2);
  }
  // Read afresh: the reference resizing changes the next answer.
  e.mode = ScaleMode::Width;
  e.targetSize = 1080;
  reference.set_sizeDelta({1080, 960});
  // The reference is now as wide as the target, 1080 / 1080 = 1, so the authored 200 comes back.
  EXPECT_FLOAT_EQ(e.preferredWidth(), 200);
  // The setters store the authored value.
  e.set_preferredHeight(50);
  EXPECT_FLOAT_EQ(e.preferredHeight(), 50);
}

TEST_F(LayoutWidgetsTest, PixelAndPointElementsUndoTheCanvasScaleAndUseTheDensity) {
  // The last two fields are the sizes expected for an authored 100. A pixel size is 100 /
  // canvasScale whatever the density; a point size is also multiplied by dpi / 160, so 320 dpi on
  // a canvas scale of 2 gives 100 * 2 / 2 = 100.
  struct Case {
    float dpi, canvasScale, pixel, point;
  };
  // 0 dpi: a device that reports no density gives point-sized elements size 0.
  const Case cases[] = {{320, 1, 100, 200}, {320, 2, 50, 100}, {160, 0.5f, 200, 200}, {0, 1, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    Config().device.screen_dpi = c.dpi;
    // The density is written to the configuration first and the engine restarted afterwards, so
    // every object is built anew in each pass.
    Restart();
    RectTransform& root = Rect("Canvas");
    auto* canvas = root.sceneObject().AddComponent<platform::Canvas>();
    canvas->set_scaleFactor(c.canvasScale);
    auto& pixel = Add<PixelLayoutElement>("Pixel", &root);
    pixel.canvas = platform::Ref<platform::Canvas>(canvas);
    pixel.set_preferredWidth(100);
    auto& point = Add<IPhoneXNotchLayoutElement>("Notch", &root);
    point.canvas = platform::Ref<platform::Canvas>(canvas);
    point.set_preferredHeight(100);
    EXPECT_FLOAT_EQ(point.devicePointDpi, 160);
    EXPECT_FLOAT_EQ(pixel.preferredWidth(), c.pixel);
    EXPECT_FLOAT_EQ(point.preferredHeight(), c.point);
  }
}

// The constructor attaches the listeners in its body, when both vectors already exist, although
// they are declared after the element. Only the preferred width is authored; the other sizes stay
// unset for the tests to rely on.
class ResizableTest : public LayoutWidgetsTest {
 protected:
  ResizableTest() : element(Add<ResizableLayoutElement>("Resizable")) {
    element.ElementHasResized += [this](float v) { resized.push_back(v); };
    element.ElementIsResizing += [this](float v) { resizing.push_back(v); };
    element.set_preferredWidth(200);
  }
  // A fixed time source: steps that add up exactly.
  void StepBy(float dt, int frames = 1) {
    // The function stays installed after the steps, so later frames keep using this time until
    // another function, or null, replaces it.
    element.SetDeltaTimeFunction([dt] { return dt; });
    Step(frames);
  }
  ResizableLayoutElement& element;
  std::vector<float> resized, resizing;
};

TEST_F(ResizableTest, SizesFollowTheExpansionAndUnsetStaysUnset) {
  element.set_flexibleWidth(4);
  struct Case {
    float expansion, preferred, flexible;
  };
  // Each size is the authored value times the expansion: at 0.5, 200 gives 100 and 4 gives 2. The
  // unset -1 must not be multiplied, since at expansion 0 it would turn into a real size of 0.
  for (const Case& c : {Case{0, 0, 0}, Case{0.5f, 100, 2}, Case{1, 200, 4}}) {
    element.expansion = c.expansion;
    EXPECT_FLOAT_EQ(element.preferredWidth(), c.preferred) << c.expansion;
    EXPECT_FLOAT_EQ(element.flexibleWidth(), c.flexible) << c.expansion;
    EXPECT_FLOAT_EQ(element.preferredHeight(), -1) << c.expansion;
    EXPECT_FLOAT_EQ(element.flexibleHeight(), -1) << c.expansion;
  }
}

TEST_F(ResizableTest, FullExpansionTakesAThirdOfASecondWithItsEvents) {
  // A new element settles at once on its first frame.
  Frame();
  EXPECT_EQ(resized, std::vector<float>{0});
  EXPECT_FALSE(element.Active());
  // Drops the event of the first settling, so the counts below belong to Expand alone.
  resized.clear();

  element.Expand();
  EXPECT_TRUE(element.Expanded());
  EXPECT_TRUE(element.Active());
  // Full travel takes a third of a second, so a step of 1/12 s adds 0.25. The first three frames
  // report progress; the fourth reaches 1 and raises ElementHasResized instead of another
  // ElementIsResizing.
  StepBy(1.0f / 12, 4);
  EXPECT_EQ(resizing, (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(resized, std::vector<float>{1});
  EXPECT_FALSE(element.Active());
  EXPECT_FLOAT_EQ(element.preferredWidth(), 200);
  StepBy(1.0f / 12, 3);
  EXPECT_EQ(resized.size(), 1u) << "stopped animating";

  // Already fully expanded: untouched, nothing raised.
  element.Expand();
  EXPECT_FALSE(element.Active());
  Step(2);
  EXPECT_EQ(resized.size(), 1u);
  EXPECT_EQ(resizing.size(), 3u);

  // The engine's scaled frame time is the default source.
  element.SetDeltaTimeFunction(nullptr);
  element.Contract();
  // One frame of a third of a second covers the whole way from 1 to 0, so the contraction ends at
  // once with a single ElementHasResized.
  Frame(1.0 / 3);
  EXPECT_EQ(resized, (std::vector<float>{1, 0}));
  EXPECT_FLOAT_EQ(element.expansion, 0);
}

TEST_F(ResizableTest, ExpandMidContractionRestartsFromZeroContractMidExpansionDoesNot) {
  element.expansion = 1;
  // Target and expansion are set together, so the element starts out fully expanded with nothing
  // left to animate.
  element.targetExpansion = 1;
  element.Contract();
  // A sixth of a second is half the travel: 1 - 0.5 = 0.5.
  StepBy(1.0f / 6);
  EXPECT_FLOAT_EQ(element.expansion, 0.5f);
  element.Expand();
  EXPECT_FLOAT_EQ(element.expansion, 0) << "jumps to contracted";
  StepBy(1.0f / 12);
  EXPECT_FLOAT_EQ(element.expansion, 0.25f);
  element.Contract();
  EXPECT_FLOAT_EQ(element.expansion, 0.25f) << "shrinks from where it is";
  // Shrinking from 0.25, one step of 0.25 is enough to arrive at 0. Had Contract jumped to 1
  // first, the element would still be at 0.75 and active.
  StepBy(1.0f / 12);
  EXPECT_FLOAT_EQ(element.expansion, 0);
  EXPECT_FALSE(element.Active());
  EXPECT_EQ(resized.back(), 0);
}

TEST_F(ResizableTest, ResizingQueuesTheParentLayout) {
  RectTransform& group = Rect("Group", nullptr, {300, 300});
  auto* column = group.sceneObject().AddComponent<platform::VerticalLayoutGroup>();
  // With forced expansion on, the column would stretch the child across its 300 width and hide the
  // element's own preferred width.
  column->set_childForceExpandWidth(false);
  element.transform().SetParent(&group.transform(), false);
  auto& rt = static_cast<RectTransform&>(element.transform());
  Frame();
  EXPECT_FLOAT_EQ(rt.rect().width, 0);
  element.Expand();
  StepBy(1.0f / 6);
  // Half expansion of 200 is 100. The rect has this width after a single frame, so the element's
  // step and the parent's layout both happen within it.
  EXPECT_FLOAT_EQ(rt.rect().width, 100);
  StepBy(1.0f / 6);
  EXPECT_FLOAT_EQ(rt.rect().width, 200);
}

TEST_F(LayoutWidgetsTest, LayoutGroupDirectionFollowsModeAndOrientation) {
  RectTransform& root = Rect("Group", nullptr, {400, 400});
  auto* group = root.sceneObject().AddComponent<TarvolinLayoutGroup>();
  // Forced expansion would spread the children over the 400 square. Without it they sit packed at
  // 50 by 30, so the second child's offset shows the direction.
  group->set_childForceExpandWidth(false);
  group->set_childForceExpandHeight(false);
  RectTransform& a = Rect("A", &root);
  RectTransform& b = Rect("B", &root);
  for (RectTransform* rt : {&a, &b}) {
    auto* e = rt->sceneObject().AddComponent<platform::LayoutElement>();
    e->set_preferredWidth(50);
    e->set_preferredHeight(30);
  }
  using Mode = TarvolinLayoutGroup::Mode;
  struct Case {
    Mode mode;
    int width, height;
    bool vertical;
  };
  // The plain modes are tried in the orientation that would mislead them. VerticalUnrotated is a
  // column in portrait and a row in landscape, and HorizontalUnrotated is the reverse. A square
  // screen counts as portrait, because landscape needs a width strictly greater than the height.
  const Case cases[] = {{Mode::Vertical, 2340, 1080, true},           {Mode::Horizontal, 1080, 2340, false},
                        {Mode::VerticalUnrotated, 1080, 2340, true},  {Mode::VerticalUnrotated, 2340, 1080, false},
                        {Mode::VerticalUnrotated, 1080, 1080, true},  {Mode::HorizontalUnrotated, 2340, 1080, true},
                        {Mode::HorizontalUnrotated, 1080, 2340, false}, {Mode::HorizontalUnrotated, 1080, 1080, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " " << c.width << "x" << c.height);
    Resize(c.width, c.height);
    group->mode = c.mode;
    EXPECT_EQ(group->Landscape(), c.width > c.height);
    EXPECT_EQ(group->Vertical(), c.vertical);
    platform::LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    if (c.vertical) {
      // A is 30 high and 50 wide, so B starts 30 below the top in a column, or 50 from the left in
      // a row.
      EXPECT_FLOAT_EQ(Top(b), -30);
      EXPECT_FLOAT_EQ(Left(b), 0);
    } else {
      EXPECT_FLOAT_EQ(Top(b), 0);
      EXPECT_FLOAT_EQ(Left(b), 50);
    }
  }
}

TEST_F(LayoutWidgetsTest, LayoutGroupModeOutsideTheEnumerationIsNotImplemented) {
  RectTransform& root = Rect("Group");
  auto* group = root.sceneObject().AddComponent<TarvolinLayoutGroup>();
  Rect("Child", &root);
  group->mode = static_cast<TarvolinLayoutGroup::Mode>(4);
  EXPECT_THROW((void)group->Vertical(), NotImplementedException);
  // In the frame's rebuild the failure is reported and later layouts still run.
  ExpectException("not implemented");
  // The spacing setter queues the layout that then fails in the frame. The later call passes a
  // different value, 4, to queue it again once the mode is valid.
  group->set_spacing(3);
  Frame();
  EXPECT_EQ(ReportedExceptions().size(), 1u);
  group->mode = TarvolinLayoutGroup::Mode::Vertical;
  group->set_spacing(4);
  Frame();
  EXPECT_FLOAT_EQ(group->spacing(), 4);
  // The group is laid out once after the failure, and the count of reported exceptions does not
  // grow.
  EXPECT_EQ(platform::LayoutRebuilder::Of(engine()).lastRebuildCount(), 1);
  EXPECT_EQ(ReportedExceptions().size(), 1u);
}

TEST_F(LayoutWidgetsTest, ScaledGroupsScaleSpacingAndRoundPaddingHalvesToEven) {
  RectTransform& reference = Rect("Reference", nullptr, {270, 480});
  auto& group = Add<ScaledTarvolinLayoutGroup>("Group");
  group.referenceTransform = platform::Ref<RectTransform>(&reference);
  group.scaleMode = ScaleMode::Width;
  group.targetSize = 1080;
  group.unscaledSpacing = 10;
  // 10, 30, 6, 4 at 0.25: 2.5, 7.5, 1.5, 1.
  group.unscaledPadding = {10, 30, 6, 4};
  Rect("Child", &static_cast<RectTransform&>(group.transform()));
  // The scaled values are written to padding and spacing when the layout runs, so they are read
  // only after a rebuild.
  platform::LayoutRebuilder::ForceRebuildLayoutImmediate(static_cast<RectTransform&>(group.transform()));
  // Halves go to the even neighbour: 2.5 gives 2, 7.5 gives 8 and 1.5 gives 2, where rounding up
  // would give 3 for the first. Spacing is a float and keeps its 2.5.
  EXPECT_EQ(group.padding(), (platform::RectOffset{2, 8, 2, 1}));
  EXPECT_FLOAT_EQ(group.spacing(), 2.5f);

  auto& row = Add<ScaledHorizontalLayoutGroup>("Row");
  auto& column = Add<ScaledVerticalLayoutGroup>("Column");
  row.referenceTransform = column.referenceTransform = platform::Ref<RectTransform>(&reference);
  row.mode = column.mode = ScaleMode::Height;
  row.targetSize = column.targetSize = 960;
  row.unscaledSpacing = column.unscaledSpacing = 12;
  platform::LayoutRebuilder::ForceRebuildLayoutImmediate(static_cast<RectTransform&>(row.transform()));
  platform::LayoutRebuilder::ForceRebuildLayoutImmediate(static_cast<RectTransform&>(column.transform()));
  // The reference is 480 high and the target 960, so the scale is 0.5 and 12 becomes 6.
  EXPECT_FLOAT_EQ(row.spacing(), 6);
  EXPECT_FLOAT_EQ(column.spacing(), 6);
}

TEST_F(LayoutWidgetsTest, GridTakesCellsForTheOrientationWhenEnabled) {
  RectTransform& root = Rect("Grid", nullptr, {1000, 1000});
  // The object is inactive while the grid is added and filled in, so enabling it later finds the
  // mode and both sets of sizes in place.
  root.sceneObject().SetActive(false);
  auto* grid = root.sceneObject().AddComponent<TarvolinGridLayoutGroup>();
  grid->mode = TarvolinGridLayoutGroup::Mode::Orientation;
  grid->portraitCellSize = {200, 100};
  grid->landscapeCellSize = {100, 200};
  grid->portraitSpacing = {5, 6};
  grid->landscapeSpacing = {7, 8};
  RectTransform& cell = Rect("Cell", &root);
  struct Case {
    int width, height;
    Vector2 cellSize, spacing;
  };
  const Case cases[] = {{1080, 2340, {200, 100}, {5, 6}}, {2340, 1080, {100, 200}, {7, 8}}, {1080, 1080, {200, 100}, {5, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Resize(c.width, c.height);
    root.sceneObject().SetActive(true);
    EXPECT_EQ(grid->Landscape(), c.width > c.height);
    EXPECT_EQ(grid->cellSize(), c.cellSize);
    EXPECT_EQ(grid->spacing(), c.spacing);
    Frame();
    EXPECT_FLOAT_EQ(cell.rect().width, c.cellSize.x);
    // The orientation is read only on enabling.
    Resize(c.height, c.width);
    Frame();
    EXPECT_EQ(grid->cellSize(), c.cellSize);
    // Switching off makes the next pass a fresh enabling, which is when the new orientation is
    // taken up.
    root.sceneObject().SetActive(false);
  }
  // Default mode keeps the authored cell size.
  grid->mode = TarvolinGridLayoutGroup::Mode::Default;
  grid->set_cellSize({33, 44});
  root.sceneObject().SetActive(true);
  EXPECT_EQ(grid->cellSize(), (Vector2{33, 44}));
}

class RadialTest : public LayoutWidgetsTest {
 protected:
  RadialTest() : root(Rect("Radial", nullptr, {400, 400})) {}
  // The spokes are created before the group is added, and Calculate is called by hand once the
  // fields are set. Their sizeDelta of 0 makes each rect exactly the area between its anchors.
  // Call it once per test, since it adds both children and a component to the same root.
  RadialLayoutGroup& Fan(int children, float angle, float offset = 0, float ratio = 1) {
    for (int i = 0; i < children; ++i) items.push_back(&Rect("Spoke", &root, {0, 0}));
    auto* g = root.sceneObject().AddComponent<RadialLayoutGroup>();
    g->angle = angle;
    g->angleOffset = offset;
    g->segmentRatio = ratio;
    g->Calculate();
    return *g;
  }
  // The direction the spoke points in: up turned by its rotation.
  static Vector2 Direction(const RectTransform& rt) {
    const Vector3 d = rt.localRotation() * Vector3{0, 1, 0};
    return {d.x, d.y};
  }
  // Turning up clockwise by an angle gives (sin, cos): 90 degrees points right, at (1, 0).
  static void ExpectTurnedClockwiseBy(const RectTransform& rt, float degrees) {
    const float r = degrees * 3.14159265f / 180;
    const Vector2 d = Direction(rt);
    EXPECT_NEAR(d.x, std::sin(r), 1e-5f) << degrees;
    EXPECT_NEAR(d.y, std::cos(r), 1e-5f) << degrees;
  }
  RectTransform& root;
  std::vector<RectTransform*> items;
};

TEST_F(RadialTest, CompleteCircleSharesThreeSixtyDegreesAmongActiveChildren) {
  RadialLayoutGroup& g = Fan(4, 360);
  EXPECT_TRUE(g.Complete());
  EXPECT_EQ(g.SegmentCount(), 4u);
  const float turns[] = {0, 90, 180, 270};  // rotations 0, -90, -180, -270
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const RectTransform& rt = *items[i];
    ExpectTurnedClockwiseBy(rt, turns[i]);
    // The clockwise turn is a negative z rotation, but the angle reads back as a positive one: -90
    // appears as 270. The fmod turns the 360 of the first spoke into 0.
    EXPECT_NEAR(rt.localEulerAngles().z, std::fmod(360 - turns[i], 360.0f), 1e-3f);
    // A ratio of 1 makes the spoke half the group's width, 0.25 to 0.75. The pivot at the bottom
    // middle sits on the group's centre, so the spokes turn about that point.
    EXPECT_EQ(rt.anchorMin(), (Vector2{0.25f, 0.5f}));
    EXPECT_EQ(rt.anchorMax(), (Vector2{0.75f, 1}));
    EXPECT_EQ(rt.pivot(), (Vector2{0.5f, 0}));
    EXPECT_EQ(rt.localPosition(), (Vector3{0, 0, 0}));
    // From the centre to the top edge, half the group's width wide.
    EXPECT_FLOAT_EQ(rt.rect().width, 200);
    EXPECT_FLOAT_EQ(rt.rect().height, 200);
  }
  EXPECT_EQ(g.drivenProperties().size(), 4u);
}

TEST_F(RadialTest, OpenFanPutsFirstAndLastOnItsEdgesAndOffsetTurnsAll) {
  RadialLayoutGroup& g = Fan(3, 180, 30, 0.5f);
  EXPECT_FALSE(g.Complete());
  EXPECT_EQ(g.SegmentCount(), 2u);
  // Three spokes on an open arc have two gaps of 180 / 2 = 90, and the offset adds 30 to each.
  // Dividing by three would leave the last spoke short of the far edge.
  const float turns[] = {30, 120, 210};
  for (std::size_t i = 0; i < 3; ++i) ExpectTurnedClockwiseBy(*items[i], turns[i]);
  // Half the ratio halves the width to 0.25, centred on 0.5: from 0.375 to 0.625.
  EXPECT_EQ(items[0]->anchorMin(), (Vector2{0.375f, 0.5f}));
  EXPECT_EQ(items[0]->anchorMax(), (Vector2{0.625f, 1}));
  g.angleOffset = 0;
  g.Calculate();
  const float plain[] = {0, 90, 180};
  for (std::size_t i = 0; i < 3; ++i) ExpectTurnedClockwiseBy(*items[i], plain[i]);
}

TEST_F(RadialTest, InactiveChildKeepsItsPlacementAndDoesNotCount) {
  RadialLayoutGroup& g = Fan(3, 360);
  ExpectTurnedClockwiseBy(*items[2], 240);
  items[1]->sceneObject().SetActive(false);
  EXPECT_EQ(g.ChildCount(), 3u);
  EXPECT_EQ(g.ActiveChildCount(), 2u);
  Frame();  // the child list changed: the group lays out again
  ExpectTurnedClockwiseBy(*items[0], 0);
  ExpectTurnedClockwiseBy(*items[1], 120);  // untouched
  // Two active children share the circle at 180 degrees each, so the third spoke moves from 240 to
  // 180 as the second in line.
  ExpectTurnedClockwiseBy(*items[2], 180);
  // Indexes and ChildCount still include the inactive child; only the segment arithmetic skips it.
  EXPECT_EQ(g.GetChild(1), items[1]);
  // A single active child makes one segment, complete or not.
  items[2]->sceneObject().SetActive(false);
  EXPECT_EQ(g.SegmentCount(), 1u);
  g.angle = 90;
  // An open fan has one segment fewer than its active children, which would be 0 here. The count
  // is held at 1, so the angle is never divided by zero.
  EXPECT_EQ(g.SegmentCount(), 1u);
}

}  // namespace
}  // namespace tv::ui::testing
