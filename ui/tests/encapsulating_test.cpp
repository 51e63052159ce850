// The encapsulating layout element: sizes from the largest active child's
// chosen element, caps that never touch its own authored sizes, rich-text
// children measured at the width found, the late check and eased resizing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/widgets/encapsulating_layout_element.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::testing {
namespace {

using platform::Vector2;

class EncapsulatingTest : public platform::testing::EngineFixture {
 protected:
  EncapsulatingTest() {
    auto* c = platform::SceneObject::Create("Canvas");
    c->AddComponent<platform::RectTransform>();
    c->AddComponent<platform::Canvas>();
    container = platform::SceneObject::Create("Container", c->transform());
    container->AddComponent<platform::RectTransform>();
  }
  EncapsulatingLayoutElement& Encapsulate(float maximumWidth = -1, float duration = 0) {
    auto* e = container->AddComponent<EncapsulatingLayoutElement>();
    e->maximumWidth = maximumWidth;
    e->smoothResizeDuration = duration;
    return *e;
  }
  platform::LayoutElement& Child(float preferredWidth, float preferredHeight = 10) {
    auto* o = platform::SceneObject::Create("Child", container->transform());
    o->AddComponent<platform::RectTransform>();
    auto* e = o->AddComponent<platform::LayoutElement>();
    e->set_preferredWidth(preferredWidth);
    e->set_preferredHeight(preferredHeight);
    return *e;
  }

  platform::SceneObject* container = nullptr;
};

TEST_F(EncapsulatingTest, SizesFromTheLargestChildCappedButNeverItsOwn) {
  const struct {
    const char* name;
    float cap;
    float own;
    float expected;
  } cases[] = {
      {"no cap", -1, -1, 300},
      {"capped", 200, -1, 200},
      {"its own authored width", 200, 400, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = container->childCount(); i-- > 0;) platform::DestroyNow(container->GetChild(i));
    if (auto* old = container->GetComponent<EncapsulatingLayoutElement>()) platform::DestroyNow(old);
    Child(120);
    Child(300);
    auto& e = Encapsulate(c.cap);
    e.set_preferredWidth(c.own);
    Frame();
    EXPECT_FLOAT_EQ(e.preferredWidth(), c.expected);
    EXPECT_EQ(e.ChildSet.size(), 2u);
  }
}

TEST_F(EncapsulatingTest, TheLateCheckFollowsChildrenAndTheirSizes) {
  auto& e = Encapsulate();
  platform::LayoutElement& a = Child(120, 30);
  Frame();
  EXPECT_FLOAT_EQ(e.preferredWidth(), 120);
  EXPECT_FLOAT_EQ(e.preferredHeight(), 30);
  // A new child is seen at the end of the frame it arrived in.
  platform::LayoutElement& b = Child(250, 5);
  Frame();
  EXPECT_FLOAT_EQ(e.preferredWidth(), 250);
  // A child's size change, and a child gone inactive.
  a.set_preferredHeight(70);
  Frame();
  EXPECT_FLOAT_EQ(e.preferredHeight(), 70);
  b.sceneObject().SetActive(false);
  Frame();
  EXPECT_FLOAT_EQ(e.preferredWidth(), 120);
  // A child that ignores layout is skipped.
  b.sceneObject().SetActive(true);
  b.set_ignoreLayout(true);
  Frame();
  EXPECT_FLOAT_EQ(e.preferredWidth(), 120);
  // A destroyed child is noticed rather than read.
  platform::DestroyNow(&a.sceneObject());
  Frame();
  EXPECT_FLOAT_EQ(e.preferredWidth(), 0);
}

TEST_F(EncapsulatingTest, RichTextChildrenAreMeasuredAtTheWidthFound) {
  auto& e = Encapsulate();
  Child(35, 0);
  auto* o = platform::SceneObject::Create("Rich", container->transform());
  o->AddComponent<platform::RectTransform>()->set_sizeDelta({500, 10});
  auto* rich = o->AddComponent<TarvolinRichText>();
  auto font = platform::AssetRef<platform::RichTextFont>(std::make_shared<platform::RichTextFont>());
  font->unitsPerEm = 1000;
  font->ascent = 800;
  font->descent = -200;
  font->fallbackAdvance = 500;
  font->SetAdvance(U' ', 250);
  rich->set_font(font);
  rich->set_fontSize(10);
  rich->set_text("aa aa aa");  // 35 wide unwrapped; at 35 one line
  rich->set_maxVisibleCharacters(99999);
  Frame();
  EXPECT_FLOAT_EQ(e.preferredWidth(), 35);
  EXPECT_FLOAT_EQ(e.preferredHeight(), 10);
  e.maximumWidth = 25;
  e.ForceRefresh(false);
  // Capped at 25: two lines of text.
  EXPECT_FLOAT_EQ(e.preferredWidth(), 25);
  EXPECT_FLOAT_EQ(e.preferredHeight(), 20);
}

TEST_F(EncapsulatingTest, ResizingEasesOverTheDurationOfUnscaledTime) {
  // Paused game time: the easing runs on unscaled time.
  platform::Time::SetTimeScale(0);
  constexpr double kDt = 0.125;  // four frames to the half second, exactly
  auto& e = Encapsulate(-1, 0.5f);
  platform::LayoutElement& child = Child(100);
  Frame(kDt);
  EXPECT_FLOAT_EQ(e.preferredWidth(), 0) << "first enabled: eases in from 0";
  Step(4, kDt);
  EXPECT_FLOAT_EQ(e.preferredWidth(), 100);
  Frame(kDt);
  EXPECT_FALSE(e.smooth);

  child.set_preferredWidth(200);
  Frame(kDt);  // the late check sees the new size
  float previous = e.preferredWidth();
  EXPECT_FLOAT_EQ(previous, 100);
  for (int i = 1; i <= 4; ++i) {
    Frame(kDt);
    const float w = e.preferredWidth();
    SCOPED_TRACE(i);
    EXPECT_GT(w, previous);
    if (i < 4) {
      EXPECT_LT(w, 200) << "still on the way";
    }
    previous = w;
  }
  EXPECT_FLOAT_EQ(previous, 200) << "arrives when half a second has passed";
  Frame(kDt);
  EXPECT_FALSE(e.smooth);
  EXPECT_FLOAT_EQ(e.preferredWidth(), 200);
}

TEST_F(EncapsulatingTest, WithoutADurationTheSizeJumps) {
  auto& e = Encapsulate();
  platform::LayoutElement& child = Child(100);
  Frame();
  EXPECT_FLOAT_EQ(e.preferredWidth(), 100);
  child.set_preferredWidth(200);
  Frame();
  EXPECT_FLOAT_EQ(e.preferredWidth(), 200);
  EXPECT_FALSE(e.smooth);
}

}  // namespace
}  // namespace tv::ui::testing
