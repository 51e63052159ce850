// The UI toolkit's data: a rectangle transform that replaces an object's plain
// transform and sizes itself from its parent's rectangle, and graphics that
// carry a colour (images a sprite, texts a string).
#include <gtest/gtest.h>

#include "platform/core/reflect/registry.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"

namespace tv::platform::testing {
namespace {

// Adds the toolkit's types to the shared type registry before each test, so that components such
// as RectTransform can be added to objects.
class UikitTest : public EngineFixture {
 protected:
  UikitTest() { uikit::RegisterTypes(TypeRegistry::Instance()); }

  RectTransform& Rect(const char* name, Transform* parent = nullptr) {
    // The result is dropped; the call is there so that an engine is up before the first object is
    // created.
    engine();
    SceneObject* o = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    return *o->AddComponent<RectTransform>();
  }
};

TEST_F(UikitTest, ARectTransformReplacesThePlainTransformKeepingPoseAndChildren) {
  engine();
  SceneObject* o = SceneObject::Create("Bar");
  o->transform().set_localPosition({1, 2, 3});
  SceneObject* child = SceneObject::Create("Label", o->transform());
  // The child is attached before the swap, so the new transform has to take over existing children
  // as well as the pose. A reference to the old transform taken earlier should be fetched again
  // through transform().
  auto* rt = o->AddComponent<RectTransform>();
  EXPECT_EQ(&o->transform(), rt);
  EXPECT_EQ(o->GetComponent<RectTransform>(), rt);
  EXPECT_EQ(rt->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(child->transform().parent(), rt);
  const TypeInfo* type = TypeRegistry::Instance().FindByFullName("Engine.RectTransform");
  ASSERT_NE(type, nullptr);
  // The lookup uses the full name with its namespace, whereas the base type is compared by its
  // short name.
  EXPECT_EQ(type->base->name, "Transform");
}

TEST_F(UikitTest, TheRectangleComesFromTheParentsSpanTheSizeDeltaAndThePivot) {
  RectTransform& root = Rect("Canvas");
  root.set_sizeDelta({1080, 1920});
  RectTransform& bar = Rect("TopBar", &root);
  // Stretched across the top: the full width, 200 high, pivot at the bottom.
  bar.set_anchorMin({0, 1});
  bar.set_anchorMax({1, 1});
  bar.set_pivot({0.5f, 0});
  bar.set_sizeDelta({0, 200});
  bar.set_anchoredPosition({0, 150});
  // The rectangle is given relative to the pivot: with the pivot halfway across, x is -0.5 times
  // 1080, or -540, and with the pivot at the bottom y is 0.
  const platform::Rect r = bar.rect();
  EXPECT_FLOAT_EQ(r.width, 1080);
  EXPECT_FLOAT_EQ(r.height, 200);
  EXPECT_FLOAT_EQ(r.x, -540);
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_EQ(bar.anchoredPosition(), Vector2(0, 150));
  // Axis 0 is the horizontal one. The anchors stay stretched over 1080, so a width of 500 needs a
  // size delta of 500 - 1080 = -580.
  bar.SetSizeWithCurrentAnchors(0, 500);
  EXPECT_FLOAT_EQ(bar.rect().width, 500);
  EXPECT_FLOAT_EQ(bar.sizeDelta().x, -580);
  // Without a rectangle parent the size delta is the size.
  EXPECT_FLOAT_EQ(Rect("Loose").rect().height, 100);
}

TEST_F(UikitTest, OffsetsAreTheCornersDistancesFromTheirAnchors) {
  RectTransform& root = Rect("Canvas");
  root.set_sizeDelta({400, 300});
  RectTransform& panel = Rect("Panel", &root);
  panel.set_anchorMin({0, 0});
  panel.set_anchorMax({1, 1});
  // An uneven pivot makes the test stricter, since a mix-up between pivot and centre would move
  // the corners.
  panel.set_pivot({0.25f, 0.75f});
  panel.set_offsetMin({10, 20});
  panel.set_offsetMax({-30, -40});
  EXPECT_EQ(panel.offsetMin(), Vector2(10, 20));
  EXPECT_EQ(panel.offsetMax(), Vector2(-30, -40));
  RectTransform::Corners corners;
  panel.GetWorldCorners(corners);
  // The parent spans (-200, -150) to (200, 150).
  EXPECT_FLOAT_EQ(corners[0].x, -190);
  // Each offset is added to its own anchor: -150 + 20 = -130 at the bottom, 200 - 30 = 170 on the
  // right and 150 - 40 = 110 at the top.
  EXPECT_FLOAT_EQ(corners[0].y, -130);
  EXPECT_FLOAT_EQ(corners[2].x, 170);
  EXPECT_FLOAT_EQ(corners[2].y, 110);
  // Moving one corner leaves the other where it was.
  panel.set_offsetMax({0, 0});
  // Position and size must change together here: growing the size alone would spread the panel
  // around its pivot and shift the lower left corner too.
  EXPECT_EQ(panel.offsetMin(), Vector2(10, 20));
  panel.GetWorldCorners(corners);
  EXPECT_FLOAT_EQ(corners[0].x, -190);
  EXPECT_FLOAT_EQ(corners[2].x, 200);
  EXPECT_FLOAT_EQ(corners[2].y, 150);
}

TEST_F(UikitTest, InsetAndSizeFromEachParentEdge) {
  RectTransform& root = Rect("Canvas");
  root.set_sizeDelta({400, 300});
  struct Case {
    RectTransform::Edge edge;
    float lo, hi;  // the placed span along the edge's axis, in the parent's space
  };
  const Case cases[] = {
      {RectTransform::Edge::Left, -200 + 10, -200 + 60},
      {RectTransform::Edge::Right, 200 - 60, 200 - 10},
      {RectTransform::Edge::Bottom, -150 + 10, -150 + 60},
      {RectTransform::Edge::Top, 150 - 60, 150 - 10},
  };
  for (const Case& c : cases) {
    RectTransform& bar = Rect("Bar", &root);
    // The pivot is off centre on both axes, so the inset must be measured to the bar's edge and
    // not to its pivot.
    bar.set_pivot({0.3f, 0.8f});
    bar.SetInsetAndSizeFromParentEdge(c.edge, 10, 50);
    RectTransform::Corners corners;
    bar.GetWorldCorners(corners);
    // Top and Bottom place the bar along y, the other two along x; only that axis is compared.
    const bool vertical = c.edge == RectTransform::Edge::Top || c.edge == RectTransform::Edge::Bottom;
    EXPECT_FLOAT_EQ(vertical ? corners[0].y : corners[0].x, c.lo) << static_cast<int>(c.edge);
    EXPECT_FLOAT_EQ(vertical ? corners[2].y : corners[2].x, c.hi) << static_cast<int>(c.edge);
    // The parent grows: the gap to the chosen edge stays.
    root.set_sizeDelta({800, 600});
    bar.GetWorldCorners(corners);
    // The root grows evenly about its centre, so each edge moves outward by half the growth: 200
    // across or 150 up. A bar on the right thus goes from 140 to 340, one on the left from -190 to
    // -390.
    const float grow = (c.edge == RectTransform::Edge::Left || c.edge == RectTransform::Edge::Bottom) ? -1 : 1;
    const float shift = (vertical ? 150 : 200) * grow;
    EXPECT_FLOAT_EQ(vertical ? corners[0].y : corners[0].x, c.lo + shift) << static_cast<int>(c.edge);
    // Back to the starting size, because the next case's expected numbers assume a root of 400 by
    // 300.
    root.set_sizeDelta({400, 300});
  }
}

TEST_F(UikitTest, GraphicsCarryColourAndTheirContent) {
  engine();
  SceneObject* o = SceneObject::Create("Fade");
  auto* rt = o->AddComponent<RectTransform>();
  auto* image = o->AddComponent<Image>();
  EXPECT_EQ(image->color(), Color::white);
  image->set_color(Color(0, 0, 0, 0.5f));
  EXPECT_FLOAT_EQ(image->color().a, 0.5f);
  EXPECT_EQ(image->rectTransform(), rt);
  auto* text = SceneObject::Create("Caption")->AddComponent<Text>();
  text->set_text("Héllo");
  EXPECT_EQ(text->text(), "Héllo");
  // Caption was never given a RectTransform and still has a plain transform, so the result is null
  // and callers have to check for it.
  EXPECT_EQ(text->rectTransform(), nullptr);
}

}  // namespace
}  // namespace tv::platform::testing
