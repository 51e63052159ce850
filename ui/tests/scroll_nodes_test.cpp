// The scroll and layout nodes: the paged view's per-widget page records and
// the order of its callbacks, the over-the-limit report, the scroll view's
// started-scrolling report, the expandable element's event before its state,
// and trees that author every kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/resources.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/nodes/ui_data_storage_node_layout.hpp"
#include "ui/nodes/ui_data_storage_node_scroll.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using platform::Vector2;

// Nodes are data objects rather than scene components, so the tests need a running engine but no
// scene; each one makes its nodes through Make and calls their methods directly.
class ScrollNodesTest : public platform::testing::EngineFixture {
 protected:
  // The result is dropped: the call is made for its effect, ahead of the first Make in the test
  // body.
  ScrollNodesTest() { engine(); }
  template <class T>
  static platform::AssetRef<T> Make() {
    // CreateInstance is given the concrete node type, so the reference comes back typed and the
    // tests can subscribe to that node's events without a cast.
    return platform::DataObject::CreateInstance<T>();
  }
};

// RegisterInstance keeps one record per widget id. A new record starts on page 0, and the page
// event follows only when the given page differs from the recorded one.
TEST_F(ScrollNodesTest, PagedViewRecordsEachWidgetsPageAndAnnouncesInOrder) {
  auto node = Make<UiDataStorageNodeScrollViewPageSnap>();
  std::vector<std::string> heard;
  node->instanceRegistered += [&](const std::string& id) { heard.push_back("registered " + id); };
  node->instancePageChanged += [&](const std::string& id) {
    // The number written here is the page of the first record, not of the widget named in id. That
    // is why "other", registered on page 2, is heard as "page other 0" while "shop" still stands
    // first on page 0.
    heard.push_back("page " + id + " " + std::to_string(node->FirstInstancePage()));
  };
  try {
    // Asking for the first record of an empty node throws, so the failure line below is reached
    // only if the call wrongly returns.
    node->FirstInstance();
    ADD_FAILURE() << "no record yet";
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "Sequence contains no elements");
  }

  node->RegisterInstance("shop", 0);  // new on page 0: registered only
  node->RegisterInstance("shop", 0);  // known, unchanged: nothing
  node->RegisterInstance("", 3);      // ignored
  node->RegisterInstance("other", 2); // new on page 2: registered, then its page
  // The recorded page goes from 0 to 1, which raises the page event without a second registration;
  // the repeat on the next line finds 1 already stored and stays silent.
  node->RegisterInstance("shop", 1);
  node->RegisterInstance("shop", 1);
  EXPECT_THAT(heard, ElementsAre("registered shop", "registered other", "page other 0", "page shop 1"));
  EXPECT_EQ(node->InstanceCount(), 2u);
  EXPECT_EQ(node->FirstInstancePage(), 1) << "the first registered";

  // Emptied so that whatever the two unregister calls might raise would stand alone in the list.
  heard.clear();
  node->UnregisterInstance("shop");
  node->UnregisterInstance("");
  EXPECT_TRUE(heard.empty()) << "unregistering raises nothing";
  EXPECT_EQ(node->InstanceCount(), 1u);
  // With "shop" gone, "other" moves up to be the first record, and its page 2 is what was stored
  // earlier.
  EXPECT_EQ(node->FirstInstancePage(), 2);
  // The old page 1 was forgotten with the record, so the same call as before now counts as a new
  // widget moving from 0 to 1. The listener prints 2 because "other" is now first.
  node->RegisterInstance("shop", 1);
  EXPECT_THAT(heard, ElementsAre("registered shop", "page shop 2")) << "a record made afresh, after the others";
}

TEST_F(ScrollNodesTest, ListenersMayUnregisterTheWidgetTheyHearOf) {
  auto node = Make<UiDataStorageNodeScrollViewPageSnap>();
  int pageChanges = 0;
  // The record disappears while RegisterInstance is still running. It must therefore not rely on
  // the record after this callback: page 4 differs from the starting 0, yet no page event may
  // follow for a widget that is gone.
  node->instanceRegistered += [&](const std::string& id) { node->UnregisterInstance(id); };
  node->instancePageChanged += [&](const std::string&) { ++pageChanges; };
  node->RegisterInstance("gone", 4);
  EXPECT_EQ(node->InstanceCount(), 0u);
  EXPECT_EQ(pageChanges, 0);
}

TEST_F(ScrollNodesTest, ReportsReachTheirListenersWithTheirArguments) {
  auto pages = Make<UiDataStorageNodeScrollViewPageSnap>();
  pages->DraggedOverLimit("quiet", {1, 0}, true);  // nobody listens: nothing happens
  std::vector<std::string> heard;
  pages->instanceDraggedOverLimit += [&](const std::string& id, Vector2 overshoot, bool held) {
    // ToString writes one decimal, so an overshoot of {-0.5f, 0} reads "(-0.5, 0.0)" in the
    // expected strings.
    heard.push_back(id + " " + overshoot.ToString() + (held ? " held" : " released"));
  };
  pages->DraggedOverLimit("shop", {-0.5f, 0}, true);
  pages->DraggedOverLimit("shop", {-0.5f, 0}, false);
  EXPECT_THAT(heard, ElementsAre("shop (-0.5, 0.0) held", "shop (-0.5, 0.0) released"));

  auto scroll = Make<UiDataStorageNodeScrollView>();
  // Raised before the listener is added, so it must pass quietly and is not part of the count of 1
  // below.
  scroll->OnStartedScrolling();
  int started = 0;
  scroll->startedScrolling += [&] { ++started; };
  scroll->OnStartedScrolling();
  EXPECT_EQ(started, 1);
}

TEST_F(ScrollNodesTest, ResizableElementRaisesItsEventBeforeTheStateAndRunsUncontracted) {
  using State = UiDataStorageNodeResizableLayoutElement::State;
  auto node = Make<UiDataStorageNodeResizableLayoutElement>();
  EXPECT_THAT(node->StateStringList(), ElementsAre("Contracted", "Uncontracted"));
  EXPECT_EQ(node->CurrentStateString(), "Contracted");
  std::vector<std::string> heard;
  // Both listeners write down the state as it is at the moment of the call, which is how the list
  // shows whether an event came before or after the state change.
  node->stateSetAction += [&] { heard.push_back("state " + node->CurrentStateString()); };
  node->ElementHasResized += [&](bool expanded) {
    heard.push_back(std::string(expanded ? "expanded" : "contracted") + " in " + node->CurrentStateString());
  };

  node->OnResizing();
  node->OnResizing();  // every report signals, changed or not
  // This gives two entries: the event first, then the state being set to Uncontracted again, which
  // signals although nothing changed.
  node->OnResized(true);
  EXPECT_EQ(node->CurrentState(), State::Uncontracted);
  node->OnResizing();
  // The event still sees Uncontracted, since the state turns to Contracted only after the
  // listeners have run.
  node->OnResized(false);
  EXPECT_THAT(heard, ElementsAre("state Uncontracted", "state Uncontracted", "expanded in Uncontracted",
                                 "state Uncontracted", "state Uncontracted", "contracted in Uncontracted",
                                 "state Contracted"));
  EXPECT_EQ(node->CurrentState(), State::Contracted);
}

TEST_F(ScrollNodesTest, TreesAuthorEveryKindByItsName) {
  // The map goes from a type name to a list of refs, and each ref names an id among the objects.
  // The two layout elements write their state under different keys, "currentState" and "state",
  // and both have to be understood.
  Files().Add("ui/data/scrolling.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeScrollView", "value": [{"ref": 2}]},
                   {"key": "UiDataStorageNodeScrollViewPageSnap", "value": [{"ref": 3}]},
                   {"key": "UiDataStorageNodeResizableLayoutElement", "value": [{"ref": 4}, {"ref": 5}]},
                   {"key": "UiDataStorageNodeRadialLayoutGroup", "value": [{"ref": 6}]},
                   {"key": "UiDataStorageNodeSortingGroup", "value": [{"ref": 7}]}]},
                 "objects": [
                   {"id": 2, "type": "UiDataStorageNodeScrollView", "name": "list",
                    "fields": {"identifier": "List", "resetNormalizedPosition": true,
                               "normalizedVerticalPosition": 0.25, "interactable": true,
                               "horizontal": false, "vertical": true}},
                   {"id": 3, "type": "UiDataStorageNodeScrollViewPageSnap", "name": "pages",
                    "fields": {"identifier": "Pages", "interactable": false, "targetPage": 2}},
                   {"id": 4, "type": "UiDataStorageNodeResizableLayoutElement", "name": "slot",
                    "fields": {"identifier": "Slot", "currentState": "Uncontracted", "expanded": true}},
                   {"id": 5, "type": "UiDataStorageNodeResizableLayoutElement", "name": "banner",
                    "fields": {"identifier": "Banner", "state": "Contracted"}},
                   {"id": 6, "type": "UiDataStorageNodeRadialLayoutGroup", "name": "fan",
                    "fields": {"identifier": "Fan", "rotation": 45}},
                   {"id": 7, "type": "UiDataStorageNodeSortingGroup", "name": "layer",
                    "fields": {"identifier": "Layer", "sortingOrder": 3}}]})");
  auto asset = engine().GetResources().LoadOrThrow("ui/data/scrolling", &platform::TypeOf<UiDataStorageAsset>());
  // The loader hands back a general asset reference, so the cast checks the real type. The raw
  // pointer is used alongside asset, which stays in scope to the end of the test.
  auto* tree = dynamic_cast<UiDataStorageAsset*>(asset.get());
  ASSERT_NE(tree, nullptr);

  auto lists = tree->GetSpecificDataStorage<UiDataStorageNodeScrollView>();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_TRUE(lists[0]->resetNormalizedPosition);
  EXPECT_FLOAT_EQ(lists[0]->normalizedVerticalPosition.Value(), 0.25f);
  EXPECT_TRUE(lists[0]->interactable.Value());
  EXPECT_FALSE(lists[0]->horizontal.Value());
  EXPECT_TRUE(lists[0]->vertical.Value());

  auto pages = tree->GetSpecificDataStorage<UiDataStorageNodeScrollViewPageSnap>();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(pages[0]->interactable.Value());
  EXPECT_EQ(pages[0]->targetPage.Value(), 2);
  // Page records are made at run time by RegisterInstance, so a freshly loaded node has none even
  // though it has a target page.
  EXPECT_EQ(pages[0]->InstanceCount(), 0u);

  auto slots = tree->GetSpecificDataStorage<UiDataStorageNodeResizableLayoutElement>();
  ASSERT_EQ(slots.size(), 2u);
  // Slots come in the order of their refs, 4 and then 5, so index 0 is "slot" and index 1 is
  // "banner".
  EXPECT_EQ(slots[0]->CurrentStateString(), "Uncontracted") << "the older state key";
  EXPECT_TRUE(slots[0]->expanded.Value());
  EXPECT_EQ(slots[1]->CurrentStateString(), "Contracted");

  auto fans = tree->GetSpecificDataStorage<UiDataStorageNodeRadialLayoutGroup>();
  ASSERT_EQ(fans.size(), 1u);
  EXPECT_FLOAT_EQ(fans[0]->rotation.Value(), 45);
  auto layers = tree->GetSpecificDataStorage<UiDataStorageNodeSortingGroup>();
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0]->sortingOrder.Value(), 3);
}

}  // namespace
}  // namespace tv::ui::testing
