// Automatic layout through the canvas update, and the canvas scaler's factor.
#include <gtest/gtest.h>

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

class LayoutTest : public EngineFixture {
 protected:
  LayoutTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    Config().device.screen_width = 1080;
    Config().device.screen_height = 1920;
    Restart();
  }
  RectTransform& Rect(const char* name, Transform* parent = nullptr) {
    SceneObject* o = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    return *o->AddComponent<RectTransform>();
  }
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
  group->set_padding({10, 10, 20, 20});
  group->set_spacing(5);
  group->set_childForceExpandHeight(false);
  LayoutElement& a = Element(root, 50);
  LayoutElement& b = Element(root, 100, 1);
  LayoutElement& c = Element(root, 50, 3);
  Frame();
  EXPECT_EQ(LayoutRebuilder::Of(engine()).queuedCount(), 0u);
  // Free space: 400 - 40 padding - 10 spacing - 200 preferred = 150, shared 1:3.
  const float expect[][2] = {{50, -20}, {100 + 37.5f, -75}, {50 + 112.5f, -75 - 137.5f - 5}};
  LayoutElement* items[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    auto& rt = static_cast<RectTransform&>(items[i]->sceneObject().transform());
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(rt.rect().height, expect[i][0]);
    EXPECT_FLOAT_EQ(rt.rect().width, 180);
    // Top edge, measured from the group's top-left anchor.
    EXPECT_FLOAT_EQ(rt.anchoredPosition().y + rt.rect().height * (1 - rt.pivot().y), expect[i][1]);
  }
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
  LayoutRebuilder::ForceRebuildLayoutImmediate(root);
  // Fitter first sees the group's old sizes; a second rebuild settles (as queued frames do).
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
  for (const Case& c : {Case{0, 2}, Case{1, 0.5f}, Case{0.5f, 1}}) {
    scaler->set_matchWidthOrHeight(c.match);
    Frame();
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f) << c.match;
  }
  scaler->set_screenMatchMode(ScreenMatchMode::Expand);
  EXPECT_FLOAT_EQ(scaler->ScaleForScreenSize({1080, 1920}), 0.5f);
  scaler->set_screenMatchMode(ScreenMatchMode::Shrink);
  EXPECT_FLOAT_EQ(scaler->ScaleForScreenSize({1080, 1920}), 2);
}

}  // namespace
}  // namespace tv::platform::testing
