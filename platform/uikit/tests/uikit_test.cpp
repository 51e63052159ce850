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

class UikitTest : public EngineFixture {
 protected:
  UikitTest() { uikit::RegisterTypes(TypeRegistry::Instance()); }

  RectTransform& Rect(const char* name, Transform* parent = nullptr) {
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
  auto* rt = o->AddComponent<RectTransform>();
  EXPECT_EQ(&o->transform(), rt);
  EXPECT_EQ(o->GetComponent<RectTransform>(), rt);
  EXPECT_EQ(rt->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(child->transform().parent(), rt);
  const TypeInfo* type = TypeRegistry::Instance().FindByFullName("Engine.RectTransform");
  ASSERT_NE(type, nullptr);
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
  const platform::Rect r = bar.rect();
  EXPECT_FLOAT_EQ(r.width, 1080);
  EXPECT_FLOAT_EQ(r.height, 200);
  EXPECT_FLOAT_EQ(r.x, -540);
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_EQ(bar.anchoredPosition(), Vector2(0, 150));
  bar.SetSizeWithCurrentAnchors(0, 500);
  EXPECT_FLOAT_EQ(bar.rect().width, 500);
  EXPECT_FLOAT_EQ(bar.sizeDelta().x, -580);
  // Without a rectangle parent the size delta is the size.
  EXPECT_FLOAT_EQ(Rect("Loose").rect().height, 100);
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
  EXPECT_EQ(text->rectTransform(), nullptr);
}

}  // namespace
}  // namespace tv::platform::testing
