// The rect-transform helpers: the follower's easing and its curved path, the
// progress bar's sizes from each parent edge (a resizing parent, a bar without
// size, without parent, an edge outside the four), the inset round trip and its
// authored form, and the trimmer's dereferencing before destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "framework/extensions/extended_serialisation_behaviour.hpp"
#include "platform/core/reflect/codec.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/widgets/prefab_trimmer.hpp"
#include "ui/widgets/progress_bar_scaler.hpp"
#include "ui/widgets/rect_transform_follower.hpp"

namespace tv::ui::testing {

// A populator stand-in, and the two kinds of populator that refer to others.
class TrimTestPopulator : public framework::ExtendedSerialisationBehaviour {
  // Implements neither dereference interface, so it serves both as a populator to be doomed and as
  // a list entry that the trimmer cannot call.
  TV_REFLECTABLE(TrimTestPopulator);
};
class TrimTestCell : public framework::ExtendedSerialisationBehaviour, public IPrefabCellDereference {
  TV_REFLECTABLE(TrimTestCell);

 public:
  // Counts the calls as well as keeping the set, since the trimmer is expected to gather
  // everything doomed into one call rather than make one for each listed object.
  void Dereference(const std::unordered_set<const platform::Component*>& doomedPopulators) override {
    ++calls;
    populators = doomedPopulators;
  }
  int calls = 0;
  std::unordered_set<const platform::Component*> populators;
};
class TrimTestSelector : public framework::ExtendedSerialisationBehaviour, public IPrefabSelectorDereference {
  TV_REFLECTABLE(TrimTestSelector);

 public:
  // Receives objects and components separately, unlike the cell's version, which gets populators
  // alone.
  void Dereference(const std::unordered_set<const platform::SceneObject*>& doomedObjects,
                   const std::unordered_set<const platform::Component*>& doomedComponents) override {
    ++calls;
    objects = doomedObjects;
    components = doomedComponents;
  }
  int calls = 0;
  std::unordered_set<const platform::SceneObject*> objects;
  std::unordered_set<const platform::Component*> components;
};
TV_TYPE(TrimTestPopulator, framework::ExtendedSerialisationBehaviour, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(TrimTestCell, framework::ExtendedSerialisationBehaviour, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(TrimTestSelector, framework::ExtendedSerialisationBehaviour, "Tarvolin.Tests")
TV_TYPE_END

namespace {

using platform::Rect;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vector2;
using Edge = RectTransform::Edge;

class RectHelpersTest : public platform::testing::EngineFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so the three types are registered again every
  // time, before any test body adds them to an object.
  RectHelpersTest() {
    platform::TypeRegistry& r = platform::TypeRegistry::Instance();
    r.Add<TrimTestPopulator>();
    r.Add<TrimTestCell>();
    r.Add<TrimTestSelector>();
    SceneObject* o = SceneObject::Create("Canvas");
    root = o->AddComponent<RectTransform>();
    canvas = o->AddComponent<platform::Canvas>();
  }

  // The result is a reference to a component that belongs to the new scene object; it is valid
  // only as long as that object lives.
  RectTransform& Add(const char* name, RectTransform& parent) {
    SceneObject* o = SceneObject::Create(name, parent);
    return *o->AddComponent<RectTransform>();
  }
  // The root canvas fits itself to the screen: positions below are relative to its centre.
  static Rect Corners(const RectTransform& rt) {
    // Corners 0 and 2 lie opposite each other and serve as minimum and maximum. This describes the
    // rectangle fully only while it is not rotated, which holds for the tests here.
    RectTransform::Corners c;
    rt.GetWorldCorners(c);
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
  }
  Vector2 Origin() const { return Corners(*root).center(); }
  // Moves the world rectangle so that the canvas centre becomes (0, 0). Expected numbers can then
  // be written without knowing the screen size.
  Rect WorldRect(const RectTransform& rt) const {
    Rect r = Corners(rt);
    r.SetPosition(r.position() - Origin());
    return r;
  }

  RectTransform* root = nullptr;
  platform::Canvas* canvas = nullptr;
};

// ---- follower ----------------------------------------------------------------------------

TEST_F(RectHelpersTest, FollowerCoversNinetyPercentInHalfASecond) {
  RectTransform& mover = Add("Mover", *root);
  mover.set_sizeDelta({10, 10});
  auto* follower = mover.sceneObject().AddComponent<RectTransformFollower>();
  follower->canvas = platform::Ref<platform::Canvas>(canvas);
  follower->rectTransform = platform::Ref<RectTransform>(&mover);
  // The follower takes this rectangle in world space, so the origin is added here, while WorldRect
  // takes it off again when the result is read.
  follower->rectangle = Rect(Origin() + Vector2(95, 195), Vector2(30, 10));  // centre (110, 200), three times as wide
  Step(30);
  // The left edge goes from -5 towards 95 and reaches 85 after 90 %; the right edge goes from 5
  // towards 125 and reaches 113. That gives a centre of 99 and a width of 28.
  const Rect now = WorldRect(mover);
  EXPECT_NEAR(now.center().x, 99, 0.05f);
  EXPECT_NEAR(now.center().y, 180, 0.05f);
  // Each edge eases on its own: the width too has covered 90 % of its change.
  EXPECT_NEAR(now.width, 28, 0.05f);
  EXPECT_NEAR(now.height, 10, 0.05f);
}

TEST_F(RectHelpersTest, FollowerWithDisplacementCurvesAboveTheLineAndArrives) {
  RectTransform& mover = Add("Mover", *root);
  mover.set_sizeDelta({10, 10});
  RectTransform& target = Add("Target", *root);
  target.set_sizeDelta({10, 10});
  target.set_anchoredPosition({300, 0});
  auto* follower = mover.sceneObject().AddComponent<RectTransformFollower>();
  follower->canvas = platform::Ref<platform::Canvas>(canvas);
  follower->rectTransform = platform::Ref<RectTransform>(&mover);
  // Here the goal is another transform rather than a fixed rectangle. It lies level with the
  // mover, 300 to the right, so a straight approach would keep y at 0 throughout.
  follower->followTransform = platform::Ref<RectTransform>(&target);
  follower->displacement = 0.5f;
  float highest = 0;
  // The height is sampled after each frame because the swing is gone by the time the mover
  // arrives; looking only at the end would not show it.
  for (int frame = 0; frame < 300; ++frame) {
    Frame();
    highest = std::max(highest, WorldRect(mover).center().y);
  }
  EXPECT_GT(highest, 20) << "a horizontal approach swings upwards";
  const Rect now = WorldRect(mover);
  EXPECT_NEAR(now.center().x, 300, 0.5f);
  EXPECT_NEAR(now.center().y, 0, 0.5f);
}

TEST_F(RectHelpersTest, FollowerWithoutItsCanvasFailsEachFrame) {
  RectTransform& mover = Add("Mover", *root);
  auto* follower = mover.sceneObject().AddComponent<RectTransformFollower>();
  // The mover's own transform is set, so the canvas is the missing reference that the expected
  // message names.
  follower->rectTransform = platform::Ref<RectTransform>(&mover);
  ExpectException("canvas");
  Step(2);
  // Two frames give two reports: the first failure does not switch the follower off.
  EXPECT_EQ(ReportedExceptions().size(), 2u);
}

// ---- progress bar -------------------------------------------------------------------------

class ProgressBarTest : public RectHelpersTest {
 protected:
  // The track is 400 by 300 around the canvas centre, so its sides lie at x -200 and 200 and at y
  // -150 and 150. The expected values in the tests below build on these numbers.
  ProgressBarTest() {
    parent = &Add("Track", *root);
    parent->set_sizeDelta({400, 300});
  }
  // A bar with the given anchors and size delta, started by one frame.
  ProgressBarScaler& Bar(Edge edge, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta) {
    RectTransform& bar = Add("Bar", *parent);
    bar.set_anchorMin(anchorMin);
    bar.set_anchorMax(anchorMax);
    bar.set_sizeDelta(sizeDelta);
    auto* scaler = bar.sceneObject().AddComponent<ProgressBarScaler>();
    // Anchors, size and edge are all in place before the first frame, because the scaler takes its
    // starting size and inset from them.
    scaler->edge = edge;
    Frame();
    return *scaler;
  }
  RectTransform* parent = nullptr;
};

TEST_F(ProgressBarTest, LeftEdgeWidthsFollowProgressAndAGrowingParent) {
  // The anchors pin the bar to the left side and stretch it over the full height. The authored
  // width of 50 does not survive: progress 0 gives width 0.
  ProgressBarScaler& bar = Bar(Edge::Left, {0, 0}, {0, 1}, {50, 0});
  RectTransform& rt = *bar.localTransform;
  // Progress above 1 is held at 1, so 1.7 gives the full 400 and not 680.
  for (auto [progress, width] : {std::pair{0.0f, 0.0f}, {0.5f, 200.0f}, {1.0f, 400.0f}, {1.7f, 400.0f}}) {
    bar.progress = progress;
    Frame();
    EXPECT_FLOAT_EQ(rt.rect().width, width) << progress;
    EXPECT_FLOAT_EQ(WorldRect(rt).xMin(), -200) << "against the left edge";
  }
  bar.progress = 0.5f;
  // Only the parent changes while progress stays at 0.5. The bar must follow to 0.5 * 800 = 400,
  // and its left side moves out with the track to -400.
  parent->set_sizeDelta({800, 300});
  Frame();
  EXPECT_FLOAT_EQ(rt.rect().width, 400);
  EXPECT_FLOAT_EQ(WorldRect(rt).xMin(), -400);
}

TEST_F(ProgressBarTest, EachEdgeKeepsTheInsetItsAnchorsGaveIt) {
  struct Case {
    Edge edge;
    Vector2 anchorMin, anchorMax, sizeDelta;
    float fixedSide;  // the world coordinate of the side against the chosen edge
    float size;       // at progress 0.5 with scales 0.2..0.6
  };
  // The inset comes from the anchor's distance to the chosen edge: 0.25 * 400 = 100 for the left
  // case, and (1 - 0.9) * 300 = 30 for the top one. The size comes from the scales: progress 0.5
  // between 0.2 and 0.6 gives 0.2 + 0.5 * 0.4 = 0.4 of the parent, so 160 across or 120 upwards.
  const Case cases[] = {
      {Edge::Left, {0.25f, 0}, {0.25f, 1}, {20, 0}, -200 + 100, 400 * 0.4f},
      {Edge::Right, {0.75f, 0}, {0.75f, 1}, {20, 0}, 200 - 100, 400 * 0.4f},
      {Edge::Top, {0, 0.9f}, {1, 0.9f}, {0, 20}, 150 - 30, 300 * 0.4f},
      {Edge::Bottom, {0, 0.1f}, {1, 0.1f}, {0, 20}, -150 + 30, 300 * 0.4f},
  };
  for (const Case& c : cases) {
    ProgressBarScaler& bar = Bar(c.edge, c.anchorMin, c.anchorMax, c.sizeDelta);
    // The scales are set after the bar has started, so the second frame is needed to apply them.
    bar.minimumScale = 0.2f;
    bar.maximumScale = 0.6f;
    bar.progress = 0.5f;
    Frame();
    const Rect r = WorldRect(*bar.localTransform);
    // Each case checks the side that must stay put and the size. Together they fix the opposite
    // side too, and so the direction in which the bar grows.
    switch (c.edge) {
      case Edge::Left:
        EXPECT_NEAR(r.xMin(), c.fixedSide, 1e-3f);
        EXPECT_NEAR(r.width, c.size, 1e-3f);
        break;
      case Edge::Right:
        EXPECT_NEAR(r.xMax(), c.fixedSide, 1e-3f);
        EXPECT_NEAR(r.width, c.size, 1e-3f);
        break;
      // World y points upwards, so the top edge is yMax and the bar grows downwards from it.
      case Edge::Top:
        EXPECT_NEAR(r.yMax(), c.fixedSide, 1e-3f);
        EXPECT_NEAR(r.height, c.size, 1e-3f);
        break;
      case Edge::Bottom:
        EXPECT_NEAR(r.yMin(), c.fixedSide, 1e-3f);
        EXPECT_NEAR(r.height, c.size, 1e-3f);
        break;
    }
    // Removes the bar at once, so that the next case starts with an empty track. The scaler
    // reference must not be used after this.
    platform::DestroyNow(&bar.sceneObject());
  }
}

TEST_F(ProgressBarTest, ABarWithoutSizeGetsWidthOneAndStillInitialises) {
  // Both anchors sit at one point and the width is 0, so the rectangle has no extent across, which
  // is the direction a left-edge bar scales in.
  ProgressBarScaler& bar = Bar(Edge::Left, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20});
  EXPECT_TRUE(bar.enabled());
  // These are the scaler's own recorded values: the missing width is replaced by 1, the height of
  // 20 is kept, and the left inset is the anchor's 0.5 * 400 = 200.
  EXPECT_FLOAT_EQ(bar.width, 1);
  EXPECT_FLOAT_EQ(bar.height, 20);
  EXPECT_FLOAT_EQ(bar.left, 200);
}

TEST_F(ProgressBarTest, ABarWithoutRectangleParentStaysDisabled) {
  SceneObject* loose = SceneObject::Create("Loose");
  auto* rt = loose->AddComponent<RectTransform>();
  auto* scaler = loose->AddComponent<ProgressBarScaler>();
  Frame();
  EXPECT_FALSE(scaler->enabled());
  // The width reads 1 here as well, although the scaler ends up disabled.
  EXPECT_FLOAT_EQ(rt->rect().width, 1);
  // A change of dimensions reported from outside must neither fail nor enable the scaler while
  // there is still no parent to measure.
  scaler->DimensionsChanged();
  EXPECT_FALSE(scaler->enabled());
}

TEST_F(ProgressBarTest, AnEdgeOutsideTheFourFailsEveryFrame) {
  ProgressBarScaler& bar = Bar(Edge::Left, {0, 0}, {0, 1}, {50, 0});
  // The bar has already started with a valid edge, so the failure comes from the per-frame update
  // and not from the setup.
  bar.edge = static_cast<Edge>(7);
  ExpectException("Unsupported edge mode");
  Log().Clear();
  Step(3);
  // The whole list is compared: one identical message for each of the three frames and nothing
  // else, so the scaler keeps running after each failure.
  EXPECT_EQ(ReportedExceptions(), std::vector<std::string>(3, "Unsupported edge mode"));
}

// ---- inset --------------------------------------------------------------------------------

TEST_F(RectHelpersTest, InsetRoundTripLeavesTheRectangleUnchanged) {
  RectTransform& rt = Add("Inset", *root);
  // Anchors, pivot, size and position are all uneven, so that swapped axes or sides would show up
  // as a different rectangle.
  rt.set_anchorMin({0.2f, 0.1f});
  rt.set_anchorMax({0.7f, 0.8f});
  rt.set_pivot({0.3f, 0.6f});
  rt.set_sizeDelta({-10, 15});
  rt.set_anchoredPosition({7, -3});
  const Rect before = WorldRect(rt);
  // The inset keeps its own copy of the offsets; changing the transform below does not alter it.
  const RectTransformInset inset(rt);
  EXPECT_EQ(inset.OffsetMinimum(), rt.offsetMin());
  EXPECT_EQ(inset.OffsetMaximum(), rt.offsetMax());

  rt.set_offsetMin({40, 40});
  rt.set_offsetMax({-40, -40});
  // Makes sure the rectangle really changed, or the restore would prove nothing. The width is the
  // anchor span plus the offset difference, which goes from -10 to -80, so it is 70 narrower.
  ASSERT_NE(WorldRect(rt).width, before.width);
  // The two offsets are enough to restore the rectangle because anchors and pivot were left alone
  // in between.
  rt.set_offsetMin(inset.OffsetMinimum());
  rt.set_offsetMax(inset.OffsetMaximum());
  const Rect after = WorldRect(rt);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);
  EXPECT_NEAR(after.width, before.width, 1e-3f);
  EXPECT_NEAR(after.height, before.height, 1e-3f);
}

TEST_F(RectHelpersTest, InsetAuthoredFormKeepsItsFourValuesAndRefusesOthers) {
  platform::CodecContext& ctx = platform::CodecContext::Empty();
  RectTransformInsetPtr read;
  using Traits = platform::FieldTraits<RectTransformInsetPtr>;
  // Left and top make up the minimum offset, right and bottom the maximum. The values are taken as
  // written, without a change of sign, so -3 stays -3.
  Traits::Read(platform::Json::parse(R"({"left": 1, "top": 2.5, "right": -3, "bottom": 4})"), read, ctx);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->OffsetMinimum(), Vector2(1, 2.5f));
  EXPECT_EQ(read->OffsetMaximum(), Vector2(-3, 4));
  platform::Json written;
  Traits::Write(read, written, ctx);
  // A fresh pointer, so the values checked next can only come from the written form.
  RectTransformInsetPtr again;
  Traits::Read(written, again, ctx);
  EXPECT_EQ(again->OffsetMaximum(), Vector2(-3, 4));
  // This reads into an inset that already holds values. Missing keys become 0 and do not keep what
  // was there before.
  Traits::Read(platform::Json::object(), again, ctx);
  EXPECT_EQ(again->OffsetMinimum(), Vector2(0, 0)) << "older files carry an empty object";
  // An unknown key is refused rather than ignored, and in the next line a number written as a
  // string is refused rather than converted.
  EXPECT_THROW(Traits::Read(platform::Json::parse(R"({"width": 3})"), again, ctx), JsonException);
  EXPECT_THROW(Traits::Read(platform::Json::parse(R"({"left": "3"})"), again, ctx), JsonException);
}

// ---- trimmer ------------------------------------------------------------------------------

TEST_F(RectHelpersTest, TrimmerDereferencesTheWholeHierarchyBeforeDestroyingIt) {
  SceneObject* prefab = SceneObject::Create("Prefab");
  prefab->SetActive(false);
  auto* cell = prefab->AddComponent<TrimTestCell>();
  auto* selector = prefab->AddComponent<TrimTestSelector>();
  auto* kept = prefab->AddComponent<TrimTestPopulator>();
  SceneObject* optional = SceneObject::Create("Optional", prefab->transform());
  // The doomed branch is three deep: Optional holds Deep, which holds Hidden. Other hangs beside
  // it and loses only a component.
  SceneObject* deep = SceneObject::Create("Deep", optional->transform());
  auto* deepPopulator = deep->AddComponent<TrimTestPopulator>();
  SceneObject* hidden = SceneObject::Create("Hidden", deep->transform());
  // Switched off on its own, so it stays inactive when the prefab is activated. A search that
  // skips inactive objects would miss its populator.
  hidden->SetActive(false);
  auto* hiddenPopulator = hidden->AddComponent<TrimTestPopulator>();
  SceneObject* other = SceneObject::Create("Other", prefab->transform());
  auto* loneComponent = other->AddComponent<TrimTestPopulator>();

  auto* trimmer = prefab->AddComponent<PrefabTrimmer>();
  // The list overlaps on purpose, as Deep already lies inside Optional, and its last entry is a
  // bare component instead of an object.
  trimmer->destroyObjectList = {platform::Ref<platform::Object>(optional), platform::Ref<platform::Object>(deep),
                                platform::Ref<platform::Object>(loneComponent)};
  // The list accepts any behaviour. The kept populator does not implement the cell interface, and
  // the trimmer must pass over it without failing.
  trimmer->cellDereferenceList = {platform::Ref<platform::Behaviour>(cell),
                                  platform::Ref<platform::Behaviour>(kept)};
  trimmer->selectorDereferenceList = {platform::Ref<platform::Behaviour>(selector)};
  // These references are taken before activation, because they turn false once their target is
  // destroyed; a raw pointer could not show that.
  platform::Ref<SceneObject> optionalRef(optional);
  platform::Ref<TrimTestPopulator> loneRef(loneComponent);
  prefab->SetActive(true);

  // One call, although several things are doomed: the cell gets the combined set once.
  EXPECT_EQ(cell->calls, 1);
  EXPECT_EQ(cell->populators, (std::unordered_set<const platform::Component*>{deepPopulator, hiddenPopulator}))
      << "inactive objects count; the lone component contributes nothing";
  EXPECT_EQ(selector->calls, 1);
  // Hidden is in the set although it was not listed, because it lies below a listed object. Prefab
  // and Other are not in it.
  EXPECT_EQ(selector->objects, (std::unordered_set<const SceneObject*>{optional, deep, hidden}));
  EXPECT_TRUE(selector->components.contains(deepPopulator));
  // The component set covers every kind of component on the doomed objects, transforms included,
  // whereas the cell's set holds populators alone.
  EXPECT_TRUE(selector->components.contains(&hidden->transform()));
  EXPECT_FALSE(selector->components.contains(loneComponent));
  // The dereferencing was already checked above, before this frame. The destruction is checked
  // only after it, as it need not be complete before the frame ends.
  Frame();
  EXPECT_FALSE(optionalRef) << "destroyed";
  EXPECT_FALSE(loneRef) << "components are destroyed too";
  EXPECT_TRUE(platform::Ref<SceneObject>(other)) << "its object stays";
}

}  // namespace
}  // namespace tv::ui::testing
