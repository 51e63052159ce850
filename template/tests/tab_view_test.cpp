// The tab view: the raised tab found at start, the sibling order and the
// quarter-second slides when the current tab changes (an out-of-range index
// giving -1), the minimise motion, badge counts, the node's instances and
// the populator that binds node and view (with and without trackChanges).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/button.hpp"
#include "template/tests/template_fixture.hpp"
#include "template/ui/badge_populator.hpp"
#include "template/ui/tab_view.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::tmpl::testing {
namespace {

using platform::Vector2;

const Vector2 kInactiveOffset(0, -30);
const Vector2 kMinimisedOffset(0, -200);
// Not zero, so a place computed from the offset alone, without adding the home position, would
// fail: minimised is (0, 300), not (0, -200).
const Vector2 kViewHome(0, 500);

class TabViewTest : public TemplateFixture {
 protected:
  TabViewTest() { Start(); }

  // A view whose children are, in sibling order, the named tabs ("A", "B",
  // "C", each with a button, B with a badge) and the background ("Bg").
  TabView& View(const std::vector<std::string>& order) {
    viewRect = &WidgetRect("View", {600, 100});
    viewRect->set_anchoredPosition(kViewHome);
    // Kept inactive while it is put together, so the view first becomes active with its tabs,
    // background and offsets filled in.
    viewRect->sceneObject().SetActive(false);
    // Sized up front because the names may come in any sibling order; each tab is then stored by
    // its letter. `order` must contain all of A, B and C, since the badge is attached to B and the
    // view's tab list takes all three.
    tabRects.assign(3, nullptr);
    for (const std::string& name : order) {
      platform::RectTransform& child = WidgetRect(name, {100, 100}, viewRect);
      if (name == "Bg") {
        background = &child;
        continue;
      }
      const std::size_t index = static_cast<std::size_t>(name[0] - 'A');
      child.set_anchoredPosition(Home(index));
      child.sceneObject().AddComponent<platform::Button>();
      tabRects[index] = &child;
    }
    // B's badge starts hidden, as a badge of count 0 does.
    platform::RectTransform& badgeRect = WidgetRect("Badge", {30, 30}, tabRects[1]);
    badge = badgeRect.sceneObject().AddComponent<Badge>();
    label = WidgetRect("Label", {30, 30}, &badgeRect).sceneObject().AddComponent<ui::TarvolinRichText>();
    badge->text = platform::Ref<ui::TarvolinRichText>(label);
    badgeRect.sceneObject().SetActive(false);

    view = viewRect->sceneObject().AddComponent<TabView>();
    view->background = platform::Ref<platform::RectTransform>(background);
    // The view's tabs are in the order A, B, C whatever their sibling order is. A tab index in
    // these tests refers to this list, not to the place among the children.
    for (platform::RectTransform* tab : tabRects) view->tabs.emplace_back(tab);
    view->inactiveOffet = kInactiveOffset;
    view->minimisedOffset = kMinimisedOffset;
    // Subscribed before the view is activated, so a notification sent at the start would be
    // recorded. The tests expect none for the tab found there.
    view->CurrentHasChanged += [this](std::int32_t value) { changes.push_back(value); };
    viewRect->sceneObject().SetActive(true);
    // Lets a frame pass so that the view has started before a test uses it.
    Step();
    return *view;
  }
  // Homes are 200 apart: A at -200, B at 0 and C at 200, so a tab sent to another tab's place is
  // noticed.
  static Vector2 Home(std::size_t index) { return {-200.f + 200.f * static_cast<float>(index), 0}; }
  Vector2 TabAt(std::size_t index) const { return tabRects[index]->anchoredPosition(); }
  // Names of the children from back to front, as later siblings are drawn over earlier ones.
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < viewRect->transform().childCount(); ++i) {
      names.push_back(viewRect->transform().GetChild(i)->sceneObject().name());
    }
    return names;
  }
  // Invokes the button's event directly, so no pointer input or hit test is involved.
  void Click(std::size_t index) { tabRects[index]->GetComponent<platform::Button>()->onClick.Invoke(); }

  // These pointers own nothing and are set anew by each call of `View`. After the view's object is
  // destroyed they must not be used until `View` has run again.
  platform::RectTransform* viewRect = nullptr;
  platform::RectTransform* background = nullptr;
  std::vector<platform::RectTransform*> tabRects;
  TabView* view = nullptr;
  Badge* badge = nullptr;
  ui::TarvolinRichText* label = nullptr;
  std::vector<std::int32_t> changes;
};

// Where a motion ends: exactly there.
void ExpectAt(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
  EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
}
// On the way: the frames' times add up in floats.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// ---- the view ------------------------------------------------------------------------

TEST_F(TabViewTest, AtStartTheTabDrawnInFrontIsCurrent) {
  struct Case {
    std::vector<std::string> order;
    std::int32_t current;
  };
  // The current tab is the last one among the siblings, unless the background is the very first
  // child. In the third row the background is drawn over everything, and A, the frontmost tab,
  // still counts as current.
  const std::vector<Case> cases = {
      {{"A", "B", "Bg", "C"}, 2},
      {{"A", "C", "Bg", "B"}, 1},
      {{"B", "C", "A", "Bg"}, 0},
      {{"Bg", "A", "B", "C"}, -1},  // the background behind them all: none raised
  };
  for (const Case& c : cases) {
    TabView& v = View(c.order);
    EXPECT_EQ(v.Current(), c.current) << c.order[0];
    // The view has four children, three tabs and the background, so the last sibling index is 3.
    EXPECT_EQ(v.lastIndex, 3u);
    ExpectAt(v.position, kViewHome, "home");
    EXPECT_EQ(v.Count(), 3);
    EXPECT_EQ(v.EnabledCount(), 3);
    ASSERT_EQ(v.tabList.size(), 3u);
    EXPECT_EQ(v.tabList[1]->Badge(), badge) << "found although hidden";
    EXPECT_EQ(v.tabList[0]->Badge(), nullptr);
    EXPECT_NE(v.tabList[2]->Button(), nullptr);
    EXPECT_TRUE(changes.empty());
    // The next row builds its own view under the same names, so the old one is destroyed and given
    // a frame to go.
    platform::Destroy(&viewRect->sceneObject());
    Step();
  }
}

TEST_F(TabViewTest, RaisingATabPutsTheBackgroundJustBehindItAndSlidesTheOthersBack) {
  TabView& v = View({"A", "B", "Bg", "C"});
  v.Current(0);
  // From A, B, Bg, C the raised A goes to the front with the background directly behind it, while
  // B and C keep their order to each other.
  EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C", "Bg", "A"}));
  EXPECT_EQ(v.ActiveTab(), tabRects[0]);
  EXPECT_EQ(changes, (std::vector<std::int32_t>{0}));
  Step(7);  // eight frames of a sixtieth into the quarter second, the start's included
  // The call itself already counts as one frame, so 1 + 7 = 8 frames of 1/60 s have passed out of
  // the 15 that make a quarter second. B is then at y = -30 * 8/15 = -16.
  ExpectNear(TabAt(1), Home(1) + kInactiveOffset * (8.f / 15), "B half-way out");
  // Brings the count to 16 frames, one more than the 15 needed, so rounding in the summed frame
  // times cannot leave a motion unfinished.
  Step(8);
  for (std::size_t i = 0; i < 3; ++i) {
    ExpectAt(TabAt(i), Home(i) + (i == 0 ? Vector2() : kInactiveOffset), "tab " + std::to_string(i));
    EXPECT_FALSE(v.tabList[i]->Moving());
  }
  v.Current(0);
  EXPECT_EQ(changes.size(), 1u) << "the same tab again changes nothing";
}

TEST_F(TabViewTest, AnIndexOutOfRangeRaisesNoTab) {
  struct Case {
    std::int32_t value;
  };
  for (const Case& c : {Case{3}, Case{-1}, Case{-7}, Case{1000}}) {
    TabView& v = View({"A", "B", "Bg", "C"});
    v.Current(c.value);
    EXPECT_EQ(v.Current(), -1) << c.value;
    EXPECT_EQ(changes, (std::vector<std::int32_t>{-1})) << c.value;
    EXPECT_EQ(Order().front(), "Bg") << "behind every tab";
    EXPECT_EQ(v.ActiveTab(), nullptr);
    Step(16);
    for (std::size_t i = 0; i < 3; ++i) ExpectAt(TabAt(i), Home(i) + kInactiveOffset, "every tab sits back");
    // A different index that is also out of range. It becomes -1 as well and is compared in that
    // form, so there is no second notification.
    v.Current(c.value == 3 ? -2 : 3);
    EXPECT_EQ(changes.size(), 1u) << "already -1";
    // `View` does not empty `changes`, so the next row would otherwise begin with this row's -1.
    changes.clear();
    platform::Destroy(&viewRect->sceneObject());
    Step();
  }
}

TEST_F(TabViewTest, ATabThatStaysBackJumpsHomeAndSlidesOutAgain) {
  TabView& v = View({"A", "B", "Bg", "C"});
  v.Current(0);
  Step(16);
  ExpectAt(TabAt(1), Home(1) + kInactiveOffset, "B sits back");
  v.Current(2);
  // B was already back, yet it starts again from home: after the first frame it is at y = -30/15 =
  // -2, not at -30. Code that reads a tab's position right after a change has to expect this jump.
  ExpectNear(TabAt(1), Home(1) + kInactiveOffset * (1.f / 15), "B back at home but for the first frame");
  // 1 + 13 = 14 frames, one short of the 15, so the motion must still be running. Three more take
  // it past the end.
  Step(13);
  EXPECT_TRUE(v.tabList[1]->Moving()) << "the quarter second is not over";
  Step(3);
  ExpectAt(TabAt(1), Home(1) + kInactiveOffset, "out again after a quarter second");
  ExpectAt(TabAt(2), Home(2), "C raised at home");
  EXPECT_FALSE(v.tabList[1]->Moving());
}

TEST_F(TabViewTest, AClickOnATabsButtonRaisesIt) {
  TabView& v = View({"A", "B", "Bg", "C"});
  Click(1);
  EXPECT_EQ(v.Current(), 1);
  EXPECT_EQ(changes, (std::vector<std::int32_t>{1}));
  // A view destroyed before its tabs takes its click handlers with it.
  platform::Destroy(view);
  Step();
  // Only the view component was destroyed; the tab and its button still exist and the click is
  // delivered. A handler left behind would call into a view that is gone.
  Click(0);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(TabViewTest, EnabledCountShowsTheFirstTabs) {
  TabView& v = View({"A", "B", "Bg", "C"});
  struct Case {
    std::int32_t count;
    std::vector<bool> active;
    std::int32_t enabled;
  };
  // Counts are held between 0 and the number of tabs: -1 acts as 0 and 9 as 3. The rows share one
  // view, so the last one also shows that hidden tabs come back.
  for (const Case& c : {Case{2, {true, true, false}, 2}, Case{0, {false, false, false}, 0},
                        Case{-1, {false, false, false}, 0}, Case{9, {true, true, true}, 3}}) {
    v.EnabledCount(c.count);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(tabRects[i]->sceneObject().IsActiveSelf(), c.active[i]) << c.count;
    EXPECT_EQ(v.EnabledCount(), c.enabled);
  }
}

TEST_F(TabViewTest, MinimisingSlidesTheViewOnceAndAReversalStartsItsOwnMotion) {
  TabView& v = View({"A", "B", "Bg", "C"});
  v.Minimised(true);
  // The motion advances by one frame within the call: 500 - 200/15 is about 486.7.
  ExpectNear(viewRect->anchoredPosition(), kViewHome + kMinimisedOffset * (1.f / 15), "on its way");
  Step(16);
  ExpectAt(viewRect->anchoredPosition(), kViewHome + kMinimisedOffset, "minimised");
  EXPECT_FALSE(v.MinimiseMoving());
  v.Minimised(true);
  EXPECT_FALSE(v.MinimiseMoving()) << "twice in a row: nothing";

  v.Minimised(false);
  // After 8 frames the view is at about 300 + 200 * 8/15 = 406.7. The reversal does not go on from
  // there; it begins at 500 and is near 486.7 after its first frame.
  Step(7);
  v.Minimised(true);  // half-way back: the minimise starts from home again
  ExpectNear(viewRect->anchoredPosition(), kViewHome + kMinimisedOffset * (1.f / 15), "jumped to home");
  Step(13);
  EXPECT_TRUE(v.MinimiseMoving()) << "the full quarter second";
  Step(3);
  ExpectAt(viewRect->anchoredPosition(), kViewHome + kMinimisedOffset, "minimised again");

  v.Minimised(false);
  Step(7);
  v.Minimised(true);
  // Two reversals without a frame between them. The later one replaces the earlier and starts from
  // the minimised place, so after its first frame 14/15 of the offset is left: 500 - 186.7, about
  // 313.3.
  v.Minimised(false);  // restoring starts from the offset
  ExpectNear(viewRect->anchoredPosition(), kViewHome + kMinimisedOffset * (14.f / 15), "jumped to the offset");
  Step(16);
  ExpectAt(viewRect->anchoredPosition(), kViewHome, "home");
}

TEST_F(TabViewTest, AnInactiveViewTakesItsPlacesAtOnce) {
  TabView& v = View({"A", "B", "Bg", "C"});
  // Routines cannot run on an inactive object, so both calls have to set the final positions
  // themselves. There is no `Step` before the checks, which proves that nothing is left for a
  // later frame.
  viewRect->sceneObject().SetActive(false);
  v.Minimised(true);
  v.Current(0);
  ExpectAt(viewRect->anchoredPosition(), kViewHome + kMinimisedOffset, "minimised");
  ExpectAt(TabAt(1), Home(1) + kInactiveOffset, "B back");
  ExpectAt(TabAt(0), Home(0), "A raised");
  EXPECT_TRUE(Errors().empty()) << "no routine was tried";
}

TEST_F(TabViewTest, OnlyATabWithABadgeShowsItsCount) {
  TabView& v = View({"A", "B", "Bg", "C"});
  v.SetBadgeCount(1, 4);
  EXPECT_TRUE(badge->sceneObject().IsActiveSelf());
  EXPECT_EQ(label->text(), "4");
  // A valid index whose tab has no badge is ignored, while an index outside the tab list throws.
  // This differs from `Current`, which turns such an index into -1.
  v.SetBadgeCount(0, 9);  // no badge there
  v.SetBadgeCount(1, 0);
  EXPECT_FALSE(badge->sceneObject().IsActiveSelf());
  EXPECT_THROW(v.SetBadgeCount(3, 1), ArgumentOutOfRangeException);
  EXPECT_THROW(v.SetBadgeCount(-1, 1), ArgumentOutOfRangeException);
}

TEST_F(TabViewTest, AViewNeverActivatedTakesBadgeCountsWithoutFailing) {
  // As an authored view on a hidden page is, until the page first shows.
  platform::RectTransform& hidden = WidgetRect("Hidden", {600, 100});
  // Deactivated before the component is added, so the view has not started when the counts arrive.
  hidden.sceneObject().SetActive(false);
  platform::RectTransform& tab = WidgetRect("Tab", {100, 100}, &hidden);
  auto* idle = hidden.sceneObject().AddComponent<TabView>();
  idle->tabs.emplace_back(&tab);
  EXPECT_NO_THROW(idle->SetBadgeCount(0, 3));
  // The range check still works in this state: there is one tab, so index 1 is refused even though
  // the view never started.
  EXPECT_THROW(idle->SetBadgeCount(1, 3), ArgumentOutOfRangeException);
}

// ---- the node ------------------------------------------------------------------------

TEST_F(TabViewTest, TheNodeRecordsEachViewUnderItsIdentifier) {
  auto node = WidgetNode<UiDataStorageNodeTabView>("tabs");
  std::vector<std::string> registered, changed;
  node->InstanceHasRegistered += [&](const std::string& id) { registered.push_back(id); };
  node->InstanceCurrentHasChanged += [&](const std::string& id) { changed.push_back(id); };
  EXPECT_THROW(node->FirstInstance(), InvalidOperationException);

  // An empty identifier is ignored without an error, and no instance is recorded.
  node->RegisterInstance("", 2);
  EXPECT_TRUE(node->instanceMap.empty());
  // A new instance counts as being at -1 beforehand. Registering "shop" at -1 therefore reports a
  // registration but no change, while "bank" at 1 reports both. The second "shop" at 2 repeats the
  // known value and reports nothing.
  node->RegisterInstance("shop", -1);  // new, and already at -1
  node->RegisterInstance("bank", 1);
  node->RegisterInstance("shop", 2);
  node->RegisterInstance("shop", 2);
  EXPECT_EQ(registered, (std::vector<std::string>{"shop", "bank"}));
  EXPECT_EQ(changed, (std::vector<std::string>{"bank", "shop"}));
  // "First" means registered first, not first by name: "shop" at 2 is returned although "bank" at
  // 1 sorts before it.
  EXPECT_EQ(node->FirstInstanceCurrent(), 2);
  EXPECT_EQ(node->current.Value(), 2) << "tracked";

  node->trackChanges = false;
  // The instance itself still takes the new value, as the 0 read below shows once "shop" is gone.
  // Only the copy into the node's own `current` is switched off.
  node->RegisterInstance("bank", 0);
  EXPECT_EQ(node->current.Value(), 2) << "not tracked";
  node->UnregisterInstance("shop");
  EXPECT_EQ(node->FirstInstanceCurrent(), 0);

  EXPECT_EQ(node->GetBadgeCount(0), 0) << "never set";
  // Counts are stored as given, negative ones included; a tab without an entry reads as 0.
  node->SetBadgeCount(0, -3);
  EXPECT_EQ(node->GetBadgeCount(0), -3);
  EXPECT_EQ(node->GetBadgeCount(1), 0);
}

// ---- the populator -------------------------------------------------------------------

class TabViewPopulatorTest : public TabViewTest {
 protected:
  UiTabViewPopulator& Bind(bool trackChanges) {
    View({"A", "B", "Bg", "C"});
    node = WidgetNode<UiDataStorageNodeTabView>("tabs");
    node->trackChanges = trackChanges;
    // Subscribed before the populator exists, so its first registration is counted too. Tests that
    // count later changes reset the counter after `Bind`.
    node->InstanceCurrentHasChanged += [this](const std::string&) { ++instanceChanges; };
    auto* p = WidgetRect("Binding", {10, 10}).sceneObject().AddComponent<UiTabViewPopulator>();
    p->tabViewData = node;
    p->tabView = platform::Ref<TabView>(view);
    p->id = "shop";
    // The fields above are filled in after `AddComponent` but before this frame, in which the
    // populator sets itself up and needs them.
    Step();
    return *p;
  }
  // There is a single binding in these tests, so the first instance is the one called "shop".
  std::int32_t Instance() const { return node->FirstInstanceCurrent(); }

  platform::AssetRef<UiDataStorageNodeTabView> node;
  int instanceChanges = 0;
};

TEST_F(TabViewPopulatorTest, ATapWrittenIntoTheNodeIsFoundUnchangedByTheNextRefresh) {
  UiTabViewPopulator& p = Bind(true);
  ASSERT_TRUE(p.WasSetup());
  EXPECT_EQ(p.currentValue, 2) << "the view's own tab while the node has none";
  EXPECT_EQ(Instance(), 2);
  EXPECT_EQ(node->current.Value(), 2);
  instanceChanges = 0;

  Click(0);
  // Read without a frame in between: the tap reaches the node and the instance within the click,
  // not at the next refresh.
  EXPECT_EQ(node->current.Value(), 0);
  EXPECT_EQ(Instance(), 0);
  Step(3);
  EXPECT_EQ(view->Current(), 0);
  EXPECT_EQ(p.currentValue, 0);
  EXPECT_EQ(changes, (std::vector<std::int32_t>{0})) << "the refresh changed nothing more";
  // One change, from 2 to 0. The three refreshes register the same 0 again, which the node does
  // not report.
  EXPECT_EQ(instanceChanges, 1);
}

TEST_F(TabViewPopulatorTest, WithoutTrackingTheInstanceRevertsWhileTheViewKeepsTheTappedTab) {
  UiTabViewPopulator& p = Bind(false);
  EXPECT_EQ(Instance(), 2);
  EXPECT_FALSE(node->current.Assigned());
  instanceChanges = 0;

  Click(0);
  EXPECT_EQ(Instance(), 0);
  Step();
  EXPECT_EQ(Instance(), 2) << "the node's index registered again";
  // The tap takes the instance from 2 to 0, and the refresh takes it back from 0 to 2. The view is
  // not moved along, so after a tap without tracking the instance and the view disagree.
  EXPECT_EQ(instanceChanges, 2);
  EXPECT_EQ(view->Current(), 0) << "the tapped tab stays raised";
  EXPECT_EQ(view->ActiveTab(), tabRects[0]);
  EXPECT_EQ(p.currentValue, 2);
  EXPECT_FALSE(node->current.Assigned());
}

TEST_F(TabViewPopulatorTest, TheNodeDrivesTheViewsTabCountMinimiseAndBadges) {
  UiTabViewPopulator& p = Bind(true);
  node->current.SetValue(1);
  node->count.SetValue(2);
  node->minimised.SetValue(true);
  node->SetBadgeCount(1, 5);
  // A has no badge, so its count stays in the node without effect and must not disturb the refresh
  // or the 5 shown on B.
  node->SetBadgeCount(0, 8);
  Step();
  EXPECT_EQ(view->Current(), 1);
  EXPECT_EQ(view->EnabledCount(), 2);
  EXPECT_FALSE(tabRects[2]->sceneObject().IsActiveSelf());
  EXPECT_TRUE(view->Minimised());
  EXPECT_TRUE(badge->sceneObject().IsActiveSelf());
  EXPECT_EQ(label->text(), "5");
  Step(16);
  ExpectAt(viewRect->anchoredPosition(), kViewHome + kMinimisedOffset, "minimised");

  node->current.SetValue(7);  // out of range: no tab
  Step();
  EXPECT_EQ(view->Current(), -1);
  EXPECT_EQ(changes.back(), -1);
  // The populator keeps the index it was asked for, 7, while the view holds -1. The two may
  // differ, so `currentValue` is not a reliable way to learn which tab is raised.
  EXPECT_EQ(p.currentValue, 7);
  // The view's -1 is registered first, then the index the node asked for.
  EXPECT_EQ(Instance(), 7);
  EXPECT_EQ(node->current.Value(), 7);
  Step();
  EXPECT_EQ(changes.back(), -1) << "and nothing more happens";

  node->SetBadgeCount(1, 0);
  node->minimised.SetValue(false);
  Step();
  EXPECT_FALSE(badge->sceneObject().IsActiveSelf());
  EXPECT_FALSE(view->Minimised());
}

TEST_F(TabViewPopulatorTest, SetUpNeedsTheNodeAndTheView) {
  View({"A", "B", "Bg", "C"});
  auto tabs = WidgetNode<UiDataStorageNodeTabView>("tabs");
  auto* noView = WidgetRect("NoView", {10, 10}).sceneObject().AddComponent<UiTabViewPopulator>();
  noView->tabViewData = tabs;
  // The two halves of an incomplete binding: `noView` has a node but no view, and `noNode` a view
  // but no node. Neither may set itself up.
  auto* noNode = WidgetRect("NoNode", {10, 10}).sceneObject().AddComponent<UiTabViewPopulator>();
  noNode->tabView = platform::Ref<TabView>(view);
  Step();
  EXPECT_FALSE(noView->WasSetup());
  EXPECT_FALSE(noNode->WasSetup());
  EXPECT_FALSE(noView->enabled());
  // The incomplete populator must not have left an instance in the node it did have.
  EXPECT_TRUE(tabs->instanceMap.empty());
  // `Register` accepts the general node type and casts it, so a node of another kind fails with an
  // exception and is not quietly ignored.
  EXPECT_THROW(noNode->Register(WidgetNode<UiDataStorageNodeBadge>("badge").get()), InvalidCastException);
}

}  // namespace
}  // namespace tv::tmpl::testing
