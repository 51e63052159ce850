// The scroll populators: a scroll view's flags polled from its node, the node's
// vertical position written whenever it changes, the user's first scroll of a
// frame reported once, the position held at the start while asked; a paged
// view opened on the node's page once it has pages, moved by every assignment
// (an equal page too), its page recorded under the populator's id, and drags
// past the limit reported once per frame unless slow or moving along the
// overshoot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/testing/allocation_scope.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/populators/scroll_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::RectTransform;
using platform::Ref;
using platform::SceneObject;
using platform::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Report = std::tuple<std::string, Vector2, bool>;

// A 400 x 400 view whose content is anchored and pivoted at its top left.
class ScrollPopulatorsTest : public PopulatorsFixture {
 protected:
  ScrollPopulatorsTest() { Start(); }

  // With anchors and pivot at the top left, a position is the offset from the parent's top left
  // corner, and y goes negative downwards. The view at {100, -100} therefore lies 100 to the right
  // of that corner and 100 below it.
  static RectTransform& Rect(const char* name, platform::Transform& parent, Vector2 size, Vector2 at) {
    auto* rt = SceneObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->set_anchorMin({0, 1});
    rt->set_anchorMax({0, 1});
    rt->set_pivot({0, 1});
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(at);
    return *rt;
  }
  // Leaves the new view and its content in the fixture's fields, which Pager and the tests read
  // later. The content must exceed 400 on an axis to have anything to scroll there: a height of
  // 2000 leaves 1600.
  ScrollRect& View(Vector2 contentSize) {
    RectTransform& viewRect = Rect("View", canvas->transform(), {400, 400}, {100, -100});
    content = &Rect("Content", viewRect.transform(), contentSize, {0, 0});
    view = viewRect.sceneObject().AddComponent<ScrollRect>();
    view->set_content(content);
    return *view;
  }
  // `count` pages side by side and their page snap.
  ScrollViewPageSnap& Pager(int count) {
    // Each page is as wide as the view, so page i begins at i x 400. Five pages give a content
    // width of 2000, with page 2 at 800.
    View({count * 400.0f, 400});
    for (int i = 0; i < count; ++i) Rect("Page", content->transform(), {400, 400}, {i * 400.0f, 0});
    SceneObject* o = SceneObject::Create("Pager", canvas->transform());
    // The object stays inactive while the page snap is added and wired, so it first becomes active
    // with its scroll view and content in place.
    o->SetActive(false);
    pager = o->AddComponent<ScrollViewPageSnap>();
    pager->scrollRect = Ref<ScrollRect>(view);
    pager->content = Ref<RectTransform>(content);
    o->SetActive(true);
    return *pager;
  }
  // Pager must have run before this, since the populator goes onto the object that pager points
  // to. The id is the name under which the node reports this view.
  UiScrollViewPageSnapPopulator& PagePopulator(const platform::AssetRef<UiDataStorageNodeScrollViewPageSnap>& node,
                                               const std::string& id) {
    auto* p = pager->sceneObject().AddComponent<UiScrollViewPageSnapPopulator>();
    p->scrollViewPageSnap = Ref<ScrollViewPageSnap>(pager);
    p->scrollViewPageSnapData = node;
    p->id = id;
    return *p;
  }

  // Plain pointers into the scene, null until View or Pager fills them in. The scene owns the
  // objects.
  RectTransform* content = nullptr;
  ScrollRect* view = nullptr;
  ScrollViewPageSnap* pager = nullptr;
};

// ---- scroll view -------------------------------------------------------------------------

TEST_F(ScrollPopulatorsTest, TheViewFollowsItsNodeAndTheFirstScrollOfAFrameIsReportedOnce) {
  auto node = Ready<UiDataStorageNodeScrollView>("list");
  ScrollRect& scroll = View({400, 2000});
  // Switched off before setup, so that a populator writing a default for a flag the node has not
  // assigned would turn it on again and be noticed.
  scroll.set_horizontal(false);
  auto* p = scroll.sceneObject().AddComponent<UiScrollViewPopulator>();
  p->scrollRect = Ref<ScrollRect>(&scroll);
  p->scrollViewData = node;
  int started = 0;
  node->startedScrolling += [&] { ++started; };
  Step(2);
  ASSERT_TRUE(p->WasSetup());
  EXPECT_FALSE(scroll.horizontal()) << "unassigned: as authored";
  EXPECT_TRUE(scroll.vertical());
  EXPECT_TRUE(scroll.Interactable());

  // There is no Step between the assignment and the check, so the position has to be written by a
  // listener on the node. The flags further down are polled and do need a frame.
  node->normalizedVerticalPosition.SetValue(0.25f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.25f, 1e-4f) << "a change is written at once";
  node->normalizedVerticalPosition.SetValue(0.75f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.75f, 1e-4f);

  // Raised by hand in place of a user's scrolling. The populator may only remember it here; two
  // signals before the refresh still make a single report.
  scroll.startedScrolling.Invoke();
  scroll.startedScrolling.Invoke();
  EXPECT_EQ(started, 0) << "reported by the refresh";
  Step();
  EXPECT_EQ(started, 1) << "at most once a frame";
  Step();
  EXPECT_EQ(started, 1);

  node->horizontal.SetValue(true);
  node->vertical.SetValue(false);
  node->interactable.SetValue(false);
  Step();
  EXPECT_TRUE(scroll.horizontal());
  EXPECT_FALSE(scroll.vertical());
  EXPECT_FALSE(scroll.Interactable());

  node->vertical.SetValue(true);
  // A plain flag that holds for as long as it is true, not a request used up by one refresh. A
  // position set in between is overwritten in the next frame.
  node->resetNormalizedPosition = true;
  Step();
  EXPECT_EQ(scroll.normalizedPosition(), Vector2(0, 0));
  scroll.set_verticalNormalizedPosition(0.5f);
  Step();
  EXPECT_EQ(scroll.normalizedPosition(), Vector2(0, 0)) << "in every refresh while asked";
  // Once released, the view keeps the 0.5 set here. The node's last position, 0.75, is not written
  // back, because a position is applied when it changes and not in each refresh.
  node->resetNormalizedPosition = false;
  scroll.set_verticalNormalizedPosition(0.5f);
  Step();
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-4f);

  // The node and the scroll view both outlive the populator, so shutdown has to unsubscribe from
  // both. The two calls that follow would otherwise run handlers of a destroyed object.
  platform::DestroyNow(p);
  node->normalizedVerticalPosition.SetValue(0.1f);
  scroll.startedScrolling.Invoke();
  Step();
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-4f) << "shut down: no longer listening";
  EXPECT_EQ(started, 1);
}

TEST_F(ScrollPopulatorsTest, ARegisteredScrollNodeTakesOverThePositionListener) {
  auto first = Ready<UiDataStorageNodeScrollView>("first");
  auto second = Ready<UiDataStorageNodeScrollView>("second");
  ScrollRect& scroll = View({400, 2000});
  auto* p = scroll.sceneObject().AddComponent<UiScrollViewPopulator>();
  p->scrollRect = Ref<ScrollRect>(&scroll);
  p->scrollViewData = first;
  Step();
  p->Register(second.get());
  // Taken after Register, so a write made by the registration itself would not count as the old
  // node being heard.
  const float before = scroll.verticalNormalizedPosition();
  first->normalizedVerticalPosition.SetValue(0.2f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), before, 1e-4f) << "the old node is no longer heard";
  second->normalizedVerticalPosition.SetValue(0.6f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.6f, 1e-4f);
  // The type is checked before the binding changes: after the throw, the populator still holds the
  // second node.
  EXPECT_THROW(p->Register(Ready<UiDataStorageNodeText>("text").get()), InvalidCastException);
  EXPECT_EQ(p->Node(), second.get());
}

// ---- paged view --------------------------------------------------------------------------

TEST_F(ScrollPopulatorsTest, ThePagedViewOpensOnTheNodesPageAndEveryAssignmentMovesItAgain) {
  auto node = Ready<UiDataStorageNodeScrollViewPageSnap>("shop");
  node->targetPage.SetValue(2);
  ScrollViewPageSnap& pages = Pager(5);
  UiScrollViewPageSnapPopulator& p = PagePopulator(node, "shop_view");
  std::vector<std::string> heard;
  // Both handlers are attached before the first Step, because the registration is raised during
  // setup and a later subscriber would miss it.
  node->instanceRegistered += [&](const std::string& id) { heard.push_back("registered " + id); };
  node->instancePageChanged += [&](const std::string& id) { heard.push_back("page of " + id); };
  Step(2);
  ASSERT_TRUE(p.WasSetup());
  EXPECT_TRUE(p.activePageSet);
  EXPECT_EQ(pages.ActivePage(), 2) << "opened on the node's page";
  EXPECT_EQ(node->FirstInstancePage(), 2);
  EXPECT_THAT(heard, ElementsAre("registered shop_view", "page of shop_view"));

  // Moves the view directly, past the node, whose targetPage still holds 2. With activePageSet
  // true the refresh must not pull the view back to 2, but records page 0 instead.
  pages.ActivePage(0);  // the view moves away (a drag, say)
  Step();
  EXPECT_EQ(pages.ActivePage(), 0) << "the node's page applies once only";
  EXPECT_EQ(node->FirstInstancePage(), 0) << "recorded as it stands";

  node->targetPage.SetValue(3);
  EXPECT_EQ(pages.ActivePage(), 3) << "an assignment moves the view at once";
  pages.ActivePage(0);
  // The value goes from 3 to 3, so a listener that waits for a different value would stay silent.
  // The populator has to react to the assignment itself.
  node->targetPage.SetValue(3);
  EXPECT_EQ(pages.ActivePage(), 3) << "the same page assigned again moves it again";
  // The populator passes 9 on unchanged, and the view limits it to its last page, index 4 of five.
  node->targetPage.SetValue(9);
  EXPECT_EQ(pages.ActivePage(), 4) << "the view clamps";

  node->interactable.SetValue(false);
  Step();
  EXPECT_FALSE(pages.Interactable());
}

// An axis counts when its speed is strictly above the limit and its velocity has the opposite sign
// to the overshoot, with zero taken as positive. One such axis is enough: in the last row x is too
// slow at 0.5, but y moves at 2 against -0.1.
TEST_F(ScrollPopulatorsTest, ADragPastTheLimitIsWorthReportingOnlyWhenFastAndAgainstTheOvershoot) {
  struct Case {
    Vector2 overshoot, velocity, limit;
    bool reported;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {{-0.2f, 0}, {0.5f, 0.5f}, {1, 1}, false},  // slow on both axes
      {{-0.2f, 0}, {3, 0}, {1, 1}, true},         // fast, against the overshoot
      {{-0.2f, 0}, {-3, 0}, {1, 1}, false},       // fast, along it
      {{0.3f, 0}, {-1, 0}, {1, 1}, false},        // at the limit velocity
      {{0, 0}, {-2, 0}, {1, 1}, true},            // no overshoot counts as positive
      {{0, 0}, {2, 0}, {1, 1}, false},
      {{0, 0.5f}, {0, -4}, {1, 1}, true},         // the other axis
      {{0, 0.5f}, {0, -2}, {3, 3}, false},        // the authored limit
      {{0.1f, -0.1f}, {0.5f, 2}, {1, 1}, true},   // quiet on x, loud on y
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UiScrollViewPageSnapPopulator::Reportable(c.overshoot, c.velocity, c.limit), c.reported)
        << "overshoot (" << c.overshoot.x << ", " << c.overshoot.y << "), velocity (" << c.velocity.x << ", "
        << c.velocity.y << "), limit " << c.limit.x;
  }
}

TEST_F(ScrollPopulatorsTest, ADragPastTheLimitReachesTheNodeOnceAFrameTheLatestAndNotWhenSlow) {
  auto node = Ready<UiDataStorageNodeScrollViewPageSnap>("shop");
  ScrollViewPageSnap& pages = Pager(3);
  UiScrollViewPageSnapPopulator& p = PagePopulator(node, "shop_view");
  std::vector<Report> reports;
  node->instanceDraggedOverLimit +=
      [&](const std::string& id, Vector2 limit, bool held) { reports.emplace_back(id, limit, held); };
  Step();

  pages.draggingOverLimit.Invoke({-0.1f, 0}, {0.5f, 0.2f}, true);  // slow
  Step();
  EXPECT_THAT(reports, IsEmpty()) << "a slow drag is not reported";

  // Both drags are fast enough and fall in the same frame. The second replaces the first in
  // draggedOverLimit, so the node hears of -0.3 and not of -0.1.
  pages.draggingOverLimit.Invoke({-0.1f, 0}, {2, 0}, true);
  pages.draggingOverLimit.Invoke({-0.3f, 0}, {5, 0.5f}, false);
  ASSERT_TRUE(p.draggedOverLimit);
  EXPECT_EQ(p.draggedOverLimit->Velocity, platform::Vector3(5, 0.5f, 0));
  EXPECT_THAT(reports, IsEmpty()) << "handed over by the refresh";
  Step();
  EXPECT_THAT(reports, ElementsAre(Report("shop_view", {-0.3f, 0}, false))) << "once, the latest";
  Step();
  EXPECT_EQ(reports.size(), 1u) << "cleared once handed over";

  // The pending report belongs to the latest movement. The slow drag that follows clears it
  // instead of leaving the fast one to be handed over by the refresh.
  pages.draggingOverLimit.Invoke({-0.1f, 0}, {2, 0}, true);
  pages.draggingOverLimit.Invoke({-0.1f, 0}, {0.1f, 0}, true);  // slowed down before the frame ended
  Step();
  EXPECT_EQ(reports.size(), 1u) << "a quiet report drops the pending one";
}

TEST_F(ScrollPopulatorsTest, WarmPolledFramesAllocateNothing) {
  auto listNode = Ready<UiDataStorageNodeScrollView>("list");
  auto pageNode = Ready<UiDataStorageNodeScrollViewPageSnap>("pages");
  Pager(3);
  auto* list = view->sceneObject().AddComponent<UiScrollViewPopulator>();
  list->scrollRect = Ref<ScrollRect>(view);
  list->scrollViewData = listNode;
  // Keeps the position held, so the measured frames include the write to the scroll view as well
  // as the polling of flags.
  listNode->resetNormalizedPosition = true;
  // The id is too long for a string's internal buffer, so copying it in a frame would allocate and
  // show up in the count.
  UiScrollViewPageSnapPopulator& paged = PagePopulator(pageNode, "an_instance_identifier_longer_than_any_small_string");
  Step(3);
  const platform::testing::AllocationScope allocations;
  for (int frame = 0; frame < 5; ++frame) {
    list->OnUpdate();
    paged.OnUpdate();
  }
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tv::ui::populators::testing
