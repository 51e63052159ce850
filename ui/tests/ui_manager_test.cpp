// The UI manager's panels: loading with input blocked until a frame after the
// caller hears back, the four broken scenes, shared data, the panel-data
// rule, delayed actions in UI time, list elements, closing, and the loads
// that end early (a name already open, a caller that throws).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/execution/default_asynchronous_operation.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/material.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/uikit/event_system.hpp"
#include "ui/input/graphic_raycaster.hpp"
#include "ui/manager/ui_list_nodes.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/manager/ui_panel.hpp"
#include "ui/tests/ui_manager_fixture.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using Panel = UiManager::Panel;

class UiManagerTest : public UiManagerFixture {
 protected:
  // Every raycaster of the open panel: enabled or not.
  static std::vector<bool> RaycastersOn(const Panel& panel) {
    std::vector<bool> on;
    // Roots are visited in scene order and their raycasters appended in the order found, so a test
    // can compare the whole vector. A panel without raycasters gives an empty one, which fails the
    // two-entry comparisons instead of passing them by accident.
    for (platform::SceneObject* root : panel.Scene->RootSceneObjectList()) {
      std::vector<platform::StandardRaycaster*> found;
      root->GetComponentsInChildren(found, true);
      for (auto* r : found) on.push_back(r->enabled());
    }
    return on;
  }
};

// Node initialisation, the caller and the panel notifications all write to the one journal, so a
// single comparison proves their order relative to each other and not just that each happened.
TEST_F(UiManagerTest, LoadBlocksInputUntilAFrameAfterTheCallerAndReportsOpenedAfterIt) {
  Start();
  ui().Listen<NotificationUiPanel>(&ui(), [&](const NotificationUiPanel& n) {
    journal.push_back(std::string(n.PanelState == NotificationUiPanel::State::Opened ? "opened " : "closed ") +
                      n.Panel->Name());
  });
  std::shared_ptr<Panel> panel;
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<Panel>>>(
      [&](const std::shared_ptr<Panel>& p) {
        // Set first, because the wait below polls it. The checks that follow sit inside the
        // callback since the state they look at, input blocked and both raycasters off, has to
        // hold at the moment the caller is told.
        panel = p;
        journal.push_back("caller");
        EXPECT_TRUE(ui().InputBlocked());
        EXPECT_THAT(RaycastersOn(*p), ElementsAre(false, false));
      });
  ui().Load<Panel>("uiscene_test", operation);
  EXPECT_TRUE(ui().InputBlocked());
  // The wait ends in the very frame that called the caller, so the checks up to the next Frame()
  // still see the panel before its input is released.
  ASSERT_TRUE(engine().RunUntil([&] { return panel != nullptr; }, 1.0));
  EXPECT_THAT(journal, ElementsAre("init a", "init b", "caller", "opened uiscene_test"));
  EXPECT_EQ(panel->Name(), "uiscene_test");
  EXPECT_EQ(ui().GetPanelByName("uiscene_test"), panel);
  EXPECT_THAT(ui().OpenPanelNames(), ElementsAre("uiscene_test"));
  EXPECT_TRUE(ui().InputBlocked()) << "still blocked in the frame of the completion";
  EXPECT_THAT(RaycastersOn(*panel), ElementsAre(false, false));
  // This single frame is the whole gap between completion and release: the block count and the
  // raycasters change together in it.
  Frame();
  EXPECT_FALSE(ui().InputBlocked());
  EXPECT_THAT(RaycastersOn(*panel), ElementsAre(true, true));
  // The panel's own event system is gone; the manager's serves every panel.
  EXPECT_EQ(platform::SceneObject::FindByName("EventSystem"), nullptr);
  ASSERT_NE(platform::SceneObject::FindByName(UiManager::kEventSystemObjectName), nullptr);
  EXPECT_EQ(platform::EventSystem::current(), ui().uiEventSystem());
  // The framework raycaster registered with the panel.
  ASSERT_EQ(panel->Scene->RootSceneObjectList().front()->GetComponent<UiPanel>()->RaycasterList().size(), 1u);

  // Cleared so that the closing order stands alone. The closed notification comes ahead of both
  // shutdowns, so a listener hears of it while the panel's nodes are still initialised.
  journal.clear();
  ui().Close(panel);
  EXPECT_THAT(journal, ElementsAre("closed uiscene_test", "shutdown a", "shutdown b"));
  EXPECT_TRUE(ui().OpenPanelNames().empty());
  // The name is given up as soon as Close returns and looking it up throws instead of giving null.
  // The scene is looked for only after one more frame.
  EXPECT_THROW(ui().GetPanelByName("uiscene_test"), KeyNotFoundException);
  Frame();
  EXPECT_EQ(engine().GetScenes().Find("uiscene_test"), nullptr);
}

// A row of the failure table. The name serves as scene name, load key and trace label, and the
// message is searched for as a substring of the reported exceptions.
struct BrokenScene {
  const char* name;
  PanelScene scene;
  const char* message;
};

TEST_F(UiManagerTest, BrokenScenesFailWithTheirMessageWithoutTheCallerAndUnblock) {
  // Starts from a complete scene and lets the change spoil one setting, so each case has a single
  // cause for its failure. The parameter is auto because every lambda passed in has its own type.
  auto scene = [](const char* name, auto change) {
    PanelScene s;
    s.name = name;
    change(s);
    return s;
  };
  const BrokenScene cases[] = {
      {"uiscene_nested", scene("uiscene_nested", [](PanelScene& s) { s.panelOnRoot = false; }),
       "Could not find the UiPanel object in the scene: uiscene_nested"},
      {"uiscene_nodata", scene("uiscene_nodata", [](PanelScene& s) { s.withDataStorage = false; }),
       "Panel's dataStorage field is null in the scene: uiscene_nodata"},
      {"uiscene_noevents", scene("uiscene_noevents", [](PanelScene& s) { s.withEventSystem = false; }),
       "Panel's eventSystem field is null in scene: uiscene_noevents"},
      {"uiscene_nolist", scene("uiscene_nolist", [](PanelScene& s) { s.withSecondaryList = false; }),
       "Panel's secondard data storage node list is null in scene: uiscene_nolist"},
  };
  for (const BrokenScene& c : cases) AddPanelScene(c.scene);
  Start();
  // The cases run one after the other in the same manager, so a block or an open name left behind
  // by one of them would also show up in the next.
  for (const BrokenScene& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectException(c.message);
    Log().Clear();
    bool called = false;
    auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<Panel>>>(
        [&](const std::shared_ptr<Panel>&) { called = true; });
    // Failure and exception set the same flag as completion, so the check on it below covers all
    // three ways in which the operation could have heard. A broken scene shows only as a reported
    // exception and the end of the block.
    operation->failedAction += [&](const std::shared_ptr<framework::IError>&) { called = true; };
    operation->exceptionAction += [&](std::exception_ptr) { called = true; };
    ui().Load<Panel>(c.name, operation);
    // The caller is never told, so the end of the block is the only thing to wait for. A failed
    // load that kept its block would run into the time limit here.
    ASSERT_TRUE(engine().RunUntil([&] { return !ui().InputBlocked(); }, 1.0));
    EXPECT_FALSE(called);
    EXPECT_EQ(ui().BlockCount(), 0);
    EXPECT_THAT(ReportedExceptions(), ::testing::Contains(::testing::HasSubstr(c.message)));
    EXPECT_TRUE(ui().OpenPanelNames().empty());
  }
}

TEST_F(UiManagerTest, ASharedAssetIsInitialisedOnceAndShutDownAtDeactivationUnlessPersistent) {
  AddTree("ui/data/test_kept", {"kept"}, true);
  AddTree("ui/data/test_other", {"c"});
  PanelScene first;
  first.name = "uiscene_one";
  first.secondary = {"ui/data/test_shared", "ui/data/test_kept"};
  // A copy, so both panels name the same two secondary trees and differ only in scene name and
  // primary tree.
  PanelScene second = first;
  second.name = "uiscene_two";
  second.primary = "ui/data/test_other";
  AddPanelScene(first);
  AddPanelScene(second);
  Start();
  auto one = Open("uiscene_one");
  auto two = Open("uiscene_two");
  ASSERT_TRUE(one && two);
  // The second panel adds nothing but "init c": its two secondary trees were already initialised
  // for the first panel.
  EXPECT_THAT(journal, ElementsAre("init a", "init b", "init shared", "init kept", "init c"));
  journal.clear();
  ui().Close(one);
  EXPECT_THAT(journal, ElementsAre("shutdown a", "shutdown b")) << "shared data outlives one of its panels";
  journal.clear();
  ui().Deactivate();
  // "kept" is absent because its tree was added as persistent. "shared" goes only now, although
  // the first panel that used it was closed earlier, and "c" goes with the panel that is still
  // open.
  EXPECT_THAT(journal, ElementsAre("shutdown shared", "shutdown c"));
  EXPECT_TRUE(ui().OpenPanelNames().empty()) << "deactivation ends the open non-persistent panels";
}

// The number of panel-data nodes decides: none gives null, a single one is returned whatever
// identifier is asked for, and with several the identifier has to match or the result is null.
// Several nodes and no identifier is an error.
TEST_F(UiManagerTest, PanelDataRule) {
  AddTree("ui/data/test_one_panel", {"x", "panel:main"});
  AddTree("ui/data/test_two_panels", {"panel:left", "panel:right"});
  AddTree("ui/data/test_no_panel", {"x"});
  // Each word builds a matching pair, for example the scene uiscene_one_panel with the primary
  // tree ui/data/test_one_panel.
  for (const char* tree : {"one_panel", "two_panels", "no_panel"}) {
    PanelScene s;
    s.name = std::string("uiscene_") + tree;
    s.primary = std::string("ui/data/test_") + tree;
    AddPanelScene(s);
  }
  Start();
  auto one = Open("uiscene_one_panel");
  auto two = Open("uiscene_two_panels");
  auto none = Open("uiscene_no_panel");
  ASSERT_TRUE(one && two && none);
  ASSERT_NE(one->GetPanelData<TestPanelData>("elsewhere"), nullptr) << "a single node answers any identifier";
  EXPECT_EQ(one->GetPanelData<TestPanelData>("elsewhere")->identifier, "main");
  EXPECT_EQ(none->GetPanelData<TestPanelData>(), nullptr);
  EXPECT_EQ(two->GetPanelData<TestPanelData>("right")->identifier, "right");
  EXPECT_EQ(two->GetPanelData<TestPanelData>("nowhere"), nullptr);
  // Caught by hand because the text matters as well as the type: it lists every candidate as type
  // and identifier, in the order of the tree, so the reader of the log can pick one.
  try {
    two->GetPanelData<TestPanelData>();
    ADD_FAILURE() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(),
                 "There are two configs in the data and no identifier was specified: TestPanelData[left], "
                 "TestPanelData[right]");
  }
  // Node lookups by identifier and custom identifier.
  EXPECT_EQ(one->FindDataStorageNode<JournalNode>("x")->identifier, "x");
  // The node has no custom identifier, so asking for "custom" finds nothing, while an empty string
  // is treated like having asked for none.
  EXPECT_EQ(one->FindDataStorageNode<JournalNode>("x", std::string("custom")), nullptr);
  EXPECT_NE(one->FindDataStorageNode<JournalNode>("x", std::string()), nullptr);
  // The requested type filters as well: "x" exists, but as a JournalNode. Asking by the base type,
  // as the next line does, finds the panel-data node "main".
  EXPECT_EQ(one->FindDataStorageNode<TestPanelData>("x"), nullptr);
  EXPECT_EQ(one->FindDataStorageNodeList<UiDataStorageNode>("main").size(), 1u);
}

TEST_F(UiManagerTest, DelayedActionsRunInUiTimeAndDieWithThePanel) {
  Start();
  auto panel = Open("uiscene_test");
  ASSERT_TRUE(panel);
  Frame(0.02);
  int ran = 0;
  panel->DelayedAction(0, [&] { ++ran; });
  EXPECT_EQ(ran, 1) << "no delay runs inside the call";
  EXPECT_EQ(panel->DelayedActionCount(), 0u) << "finished routines leave the set";

  ran = 0;
  panel->DelayedAction(0.05f, [&] { ++ran; });
  EXPECT_EQ(panel->DelayedActionCount(), 1u);
  // The two frames bring the delay from 0.05 to 0.03 and then 0.01, both still above 0, so nothing
  // runs. The third brings it to -0.01, which runs the action and empties the set.
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(ran, 0);
  Frame(0.02);
  EXPECT_EQ(ran, 1) << "fourth step: 0.05, 0.03, 0.01, then below 0";
  EXPECT_EQ(panel->DelayedActionCount(), 0u);

  // A blocked action holds input until it has run.
  ran = 0;
  panel->DelayedActionBlocked(0.03f, [&] { ++ran; });
  EXPECT_TRUE(ui().InputBlocked());
  // Two frames are just enough: 0.03 goes to 0.01 and then to -0.01. The block ends in the same
  // frame as the action runs, with no further frame between them.
  Step(2, 0.02);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(ui().InputBlocked());

  // Closing with pending actions: they never run, and a blocked one lets go.
  ran = 0;
  panel->DelayedAction(0.5f, [&] { ++ran; });
  panel->DelayedActionBlocked(0.5f, [&] { ++ran; });
  EXPECT_TRUE(ui().InputBlocked());
  // The blocked action would have lifted its own block after running. As closing cancels it,
  // closing has to lift the block too, or input would stay dead for every other panel.
  ui().Close(panel);
  EXPECT_FALSE(ui().InputBlocked());
  EXPECT_EQ(ui().BlockCount(), 0);
  // Twice the delay of 0.5, so an action that had survived the close would have run by now.
  RunFor(1.0, 0.02);
  EXPECT_EQ(ran, 0);
}

TEST_F(UiManagerTest, ClonesAreFiledInThePrimaryAssetEvenForASecondaryList) {
  // The list's element is node 2 of the same tree, so cloning from the list means copying a node
  // that lives in the secondary asset.
  Files().Add("ui/data/test_lists.asset.json", R"({ "kind": "asset", "type": "UiDataStorageAsset",
    "fields": { "mapEntryList": [
        { "key": "JournalNode", "value": [{ "ref": 2 }] },
        { "key": "UiDataStorageNodeList", "value": [{ "ref": 3 }] } ] },
    "objects": [
      { "id": 2, "type": "JournalNode", "name": "row", "fields": { "identifier": "row" } },
      { "id": 3, "type": "UiDataStorageNodeList", "name": "rows", "fields": { "identifier": "rows", "element": { "ref": 2 } } } ] })");
  PanelScene s;
  // Only the secondary list is replaced. The name and the primary tree keep their defaults, which
  // is why the panel opens as uiscene_test.
  s.secondary = {"ui/data/test_lists"};
  AddPanelScene(s);
  Start();
  auto panel = Open("uiscene_test");
  ASSERT_TRUE(panel);
  UiDataStorageAsset* shared = panel->SecondaryDataList.at(0)->UiAsset();
  UiDataStorageNodeList* list = nullptr;
  for (UiDataStorageNode* n : shared->UiDataStorage()) {
    if (auto* l = dynamic_cast<UiDataStorageNodeList*>(n)) list = l;
  }
  ASSERT_NE(list, nullptr);
  journal.clear();
  // "7" becomes the clone's custom identifier and true files it as disabled. The clone is
  // initialised within the call, as the journal shows next.
  auto clone = ui().CloneListElement<JournalNode>(panel, *list, std::string("7"), true);
  EXPECT_THAT(journal, ElementsAre("init row"));
  EXPECT_EQ(clone->customIdentifier, std::optional<std::string>("7"));
  EXPECT_EQ(clone->DataStorageAsset(), panel->Data->UiAsset());
  EXPECT_EQ(list->Count(), 1);
  EXPECT_TRUE(list->IsDisabled(*clone));
  EXPECT_EQ(panel->FindDataStorageNode<JournalNode>("row", std::string("7")), clone.get());
  EXPECT_EQ(shared->UiDataStorage().size(), 2u) << "nothing filed in the shared asset";
  // A map that already maps the element is a duplicate key.
  UiDataStorageNode::ReferenceMap map;
  ui().CloneListElement(map, panel, *list, std::nullopt, false);
  // The first call entered the element in the map, so this one, with the same map and element,
  // meets an existing key. A fresh map is needed for each copy of the same element.
  EXPECT_THROW(ui().CloneListElement(map, panel, *list, std::nullopt, false), DuplicateKeyException);
  EXPECT_THROW(ui().CloneListElement<TestPanelData>(panel, *list, std::nullopt, false), InvalidCastException);

  // The typed clone is made and listed before its type is checked.
  journal.clear();
  // The three are the clone "7", the first clone made with the map, and the one whose cast failed.
  // The call that met the duplicate key has left no entry.
  EXPECT_EQ(list->Count(), 3);
  // Removal undoes all of the cloning: the node is shut down, leaves the list's count and can no
  // longer be found through the panel.
  ui().RemoveListElement(panel, *list, *clone);
  EXPECT_THAT(journal, ElementsAre("shutdown row"));
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(panel->FindDataStorageNode<JournalNode>("row", std::string("7")), nullptr);
}

// The name clash comes to light only after the second copy has loaded and its data has been
// initialised, so the failure must undo the copy without touching what the open panel shares with
// it.
TEST_F(UiManagerTest, LoadingANameThatIsOpenFailsAndLeavesTheOpenPanelAlone) {
  Start();
  auto panel = Open("uiscene_test");
  ASSERT_TRUE(panel);
  journal.clear();
  ExpectException("An item with the same key has already been added");
  bool called = false;
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<Panel>>>(
      [&](const std::shared_ptr<Panel>&) { called = true; });
  ui().Load<Panel>("uiscene_test", operation);
  ASSERT_TRUE(engine().RunUntil([&] { return !ui().InputBlocked(); }, 1.0));
  Frame();
  EXPECT_FALSE(called);
  EXPECT_EQ(ui().BlockCount(), 0);
  // The shared primary asset was initialised again by the second load; it is not shut down.
  EXPECT_THAT(journal, ElementsAre("init a", "init b"));
  EXPECT_EQ(ui().GetPanelByName("uiscene_test"), panel);
  EXPECT_EQ(engine().GetScenes().Count(), 2u) << "Start and the open panel: the second copy is unloaded";
  journal.clear();
  // Although a and b were initialised twice, closing shuts each down once, and the failed load has
  // not taken that away from the open panel.
  ui().Close(panel);
  EXPECT_THAT(journal, ElementsAre("shutdown a", "shutdown b"));
}

TEST_F(UiManagerTest, ACallerThatThrowsStillReleasesTheBlockOnce) {
  Start();
  ExpectException("caller failed");
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<Panel>>>(
      [&](const std::shared_ptr<Panel>&) { throw InvalidOperationException("caller failed"); });
  ui().Load<Panel>("uiscene_test", operation);
  ASSERT_TRUE(engine().RunUntil([&] { return !ui().InputBlocked(); }, 1.0));
  EXPECT_EQ(ui().BlockCount(), 0);
  // These frames pass the point at which a normal load lets go of input, so a second release would
  // have shown in the count.
  Step(2);
  EXPECT_EQ(ui().BlockCount(), 0) << "the frame-later release does not release again";
  // A count of 0 might hide a release still to come, so a new block is taken. A late surplus
  // release would eat it, and input would no longer be blocked two frames on.
  auto held = ui().BlockInput();
  Step(2);
  EXPECT_TRUE(ui().InputBlocked());
  held->Dispose();
}

// The setup differs from the next test only in the material file. Without it, neither the request
// nor three more frames give a material, and Ready stays false.
TEST_F(UiManagerTest, WithoutAMaterialLoaderTheManagerStaysNotReady) {
  Start();
  EXPECT_FALSE(ui().Ready());
  ui().LoadDefaultAssets();
  Step(3);
  EXPECT_FALSE(ui().Ready());
  EXPECT_EQ(ui().GreyscaleMaterial(), nullptr);
}

TEST_F(UiManagerTest, TheGreyscaleMaterialLoadedByNameMakesTheManagerReady) {
  Files().Add("materials/material_ui_defaultgreyscale.mat.json", R"({ "shader": "UI/DefaultGreyscale" })");
  Start();
  ui().LoadDefaultAssets();
  // The wait is on Ready and not on the material, so the checks below also show that the material
  // is in place by the time the manager calls itself ready.
  ASSERT_TRUE(engine().RunUntil([&] { return ui().Ready(); }, 1.0));
  ASSERT_NE(ui().GreyscaleMaterial(), nullptr);
  EXPECT_EQ(ui().GreyscaleMaterial()->shader(), "UI/DefaultGreyscale");
}

}  // namespace
}  // namespace tv::ui::testing
