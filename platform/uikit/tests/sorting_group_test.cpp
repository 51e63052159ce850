// Sorting groups ordering canvases: a group on a canvas's object or above a
// root canvas sets its drawing order, a nested canvas inherits it unless a
// group stands between it and its parent canvas, and a disabled group counts
// for nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"
#include "platform/uikit/sorting_group.hpp"

namespace tv::platform::testing {
namespace {

class SortingGroupTest : public EngineFixture {
 protected:
  SortingGroupTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    Restart();
  }

  Canvas& MakeCanvas(const std::string& name, int order, Transform* parent = nullptr) {
    SceneObject* o = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->set_sortingOrder(order);
    // Something to draw, so that the canvas is in the frame.
    SceneObject* content = SceneObject::Create(name + " Image", o->transform());
    content->AddComponent<RectTransform>();
    content->AddComponent<Image>();
    return *canvas;
  }
  static SortingGroup& Group(SceneObject& o, int order) {
    auto* group = o.AddComponent<SortingGroup>();
    group->set_sortingOrder(order);
    return *group;
  }
  // The canvases of the last frame, in drawing order.
  std::vector<std::string> DrawingOrder() {
    Frame();
    std::vector<std::string> names;
    for (const CanvasSnapshot& c : CanvasUpdateRegistry::Of(engine()).lastSnapshot().canvases) {
      names.push_back(c.canvas->sceneObject().name());
    }
    return names;
  }
};

TEST_F(SortingGroupTest, AGroupOnTheCanvasOrAboveARootCanvasSetsItsOrder) {
  Canvas& low = MakeCanvas("Low", 0);
  Canvas& high = MakeCanvas("High", 5);
  EXPECT_EQ(DrawingOrder(), (std::vector<std::string>{"Low", "High"}));

  SortingGroup& lift = Group(low.sceneObject(), 10);
  EXPECT_EQ(SortingGroupOf(low), &lift);
  EXPECT_EQ(low.renderOrder(), 10);
  EXPECT_EQ(DrawingOrder(), (std::vector<std::string>{"High", "Low"}));

  lift.set_enabled(false);
  EXPECT_EQ(SortingGroupOf(low), nullptr) << "a disabled group counts for nothing";
  EXPECT_EQ(DrawingOrder(), (std::vector<std::string>{"Low", "High"}));

  // A group on a plain object above a root canvas orders it too.
  SceneObject* holder = SceneObject::Create("Holder");
  Group(*holder, -3);
  Canvas& held = MakeCanvas("Held", 50, &holder->transform());
  EXPECT_EQ(held.renderOrder(), -3);
  EXPECT_EQ(DrawingOrder(), (std::vector<std::string>{"Held", "Low", "High"}));
  EXPECT_EQ(high.renderOrder(), 5) << "untouched without a group";
}

TEST_F(SortingGroupTest, NestedCanvasesInheritUnlessAGroupStandsBetweenThemAndTheirParentCanvas) {
  Canvas& panel = MakeCanvas("Panel", 2);
  Group(panel.sceneObject(), 7);
  Canvas& inner = MakeCanvas("Inner", 40, &panel.transform());
  EXPECT_EQ(inner.renderOrder(), 7) << "inherits the parent's order, which its group sets";

  SceneObject* between = SceneObject::Create("Between", panel.transform());
  between->AddComponent<RectTransform>();
  SortingGroup& own = Group(*between, 12);
  Canvas& lifted = MakeCanvas("Lifted", 40, &between->transform());
  EXPECT_EQ(SortingGroupOf(lifted), &own);
  EXPECT_EQ(lifted.renderOrder(), 12);

  Canvas& overriding = MakeCanvas("Overriding", 30, &panel.transform());
  overriding.set_overrideSorting(true);
  EXPECT_EQ(SortingGroupOf(overriding), nullptr) << "the group above its parent canvas is the parent's";
  EXPECT_EQ(overriding.renderOrder(), 30);
}

}  // namespace
}  // namespace tv::platform::testing
