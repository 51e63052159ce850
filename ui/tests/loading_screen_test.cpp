// Loading screens: the panel loads persistent and hidden, the transition shows
// and hides it, the one-shot callbacks and the three notifications come once
// each in their order, and the manager switches screens and hides the one
// shown. The panels are written by the test: a canvas node, an animate node as
// the transition (a quarter second long) and a tip text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/cache/cache_manager.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/elements/loading_screen.hpp"
#include "ui/elements/loading_screen_manager.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/tests/ui_manager_fixture.hpp"

namespace tv::ui::testing {

// Fills in the two hooks the base manager leaves to its subclass: which scene holds the default
// screen, and where the UI manager comes from. The scene name has to match the panel the fixture
// constructor adds as "uiscene_loading".
class TestLoadingScreenManager final : public LoadingScreenManager {
  TV_REFLECTABLE(TestLoadingScreenManager);

 public:
  TestLoadingScreenManager() = default;

 protected:
  std::string LoadingScreenSceneName() const override { return "uiscene_loading"; }
  // Goes through the initialiser, so TestUiManager must already be acquired when this manager asks
  // for it. LoadingTestInitialiser acquires the two in that order.
  tv::ui::UiManager* AcquireUiManager() override { return &initialiser()->GetManager<TestUiManager>(); }
};

class LoadingTestInitialiser final : public framework::SceneInitialiser {
  TV_REFLECTABLE(LoadingTestInitialiser);

 public:
  framework::SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override {
    framework::SceneInitialiser::OnInitialise();
    // Kept in a member because saveGameManager() dereferences it. It is acquired ahead of the
    // other managers, so the accessor has something to return while they are being set up.
    saveGameManager_ = AcquireManager<framework::StartupSaveGameManager>();
    AcquireManager<framework::FileManager>();
    AcquireManager<framework::CacheManager>();
    // This has to come before the loading screen manager, whose AcquireUiManager looks this one
    // up.
    AcquireManager<TestUiManager>();
    AcquireManager<TestLoadingScreenManager>();
  }

 private:
  framework::ManagerRef<framework::StartupSaveGameManager> saveGameManager_;
};

// Describes both classes to the reflection system. The fixture constructor still has to add them
// to the type registry by hand.
TV_TYPE(TestLoadingScreenManager, LoadingScreenManager, "Tarvolin.UI.Tests")
TV_TYPE_END
TV_TYPE(LoadingTestInitialiser, framework::SceneInitialiser, "Tarvolin.UI.Tests")
TV_TYPE_END

namespace {

using ::testing::ElementsAre;
using Flags = LoadingScreen::DisplayFlags;
using State = UiDataStorageNodeAnimate::State;

// Long enough that three frames do not finish a transition, which several tests rely on, and short
// enough to play out within one call of Play.
constexpr float kTransitionSeconds = 0.25f;

// One engine per test, with three panel scenes on offer. Callbacks made by Note and the
// notification listeners append to the same events list, so a test can compare the order between
// the two kinds as well as within each.
class LoadingScreenTest : public UiManagerFixture {
 protected:
  LoadingScreenTest() {
    platform::TypeRegistry& r = platform::TypeRegistry::Instance();
    r.Add<TestLoadingScreenManager>();
    r.Add<LoadingTestInitialiser>();
    // The manager's default screen, a second complete one to switch to, and a bare one whose data
    // lacks the transition and the canvas.
    AddLoadingPanel("uiscene_loading", "ui/data/loading_primary", true);
    AddLoadingPanel("uiscene_loading_second", "ui/data/loading_second", true);
    AddLoadingPanel("uiscene_loading_bare", "ui/data/loading_bare", false);
  }

  // Comes first in a test: loading() and ui() need the managers that the initialiser acquires. The
  // listeners are added last for the same reason, since they register with the UI manager.
  void StartLoading() {
    Boot("Start");
    platform::SceneObject* object =
        platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
    object->AddComponent<LoadingTestInitialiser>();
    Step();
    ListenToNotifications();
  }

  TestLoadingScreenManager& loading() const {
    return framework::ManagerRoot::Find()->GetManager<TestLoadingScreenManager>();
  }

  // A panel whose data is the loading screen's (or, bare, a node of no use to it).
  void AddLoadingPanel(const std::string& scene, const std::string& tree, bool complete) {
    // Maps a type name to the nodes of that type, by id. The ids must agree with those in the
    // objects text below: 2 is the panel, 3 the transition, 4 the canvas and 5 the tip text.
    const std::string entries =
        complete ? R"({ "key": "UiDataPanelLoadingScreen", "value": [{ "ref": 2 }] },
                     { "key": "UiDataStorageNodeAnimate", "value": [{ "ref": 3 }] },
                     { "key": "UiDataStorageNodeCanvas", "value": [{ "ref": 4 }] },
                     { "key": "UiDataStorageNodeText", "value": [{ "ref": 5 }] })"
                 : R"({ "key": "UiDataPanelLoadingScreen", "value": [{ "ref": 2 }] })";
    // The complete panel links its three nodes through the same ids. The bare one has an
    // identifier and no links, so its mainLoadingTransition and canvas stay null.
    const std::string objects =
        complete ? R"({ "id": 2, "type": "UiDataPanelLoadingScreen", "name": "loading",
                       "fields": { "identifier": "loading", "mainLoadingTransition": { "ref": 3 },
                                   "canvas": { "ref": 4 }, "tipText": { "ref": 5 } } },
                     { "id": 3, "type": "UiDataStorageNodeAnimate", "name": "transition",
                       "fields": { "identifier": "transition" } },
                     { "id": 4, "type": "UiDataStorageNodeCanvas", "name": "canvas", "fields": { "identifier": "canvas" } },
                     { "id": 5, "type": "UiDataStorageNodeText", "name": "tip", "fields": { "identifier": "tip" } })"
                 : R"({ "id": 2, "type": "UiDataPanelLoadingScreen", "name": "loading",
                       "fields": { "identifier": "loading" } })";
    // The file name is the tree path plus an extension, so "ui/data/loading_second" is stored as
    // "ui/data/loading_second.asset.json". The panel scene below refers to it without the
    // extension.
    Files().Add(tree + ".asset.json",
                R"({ "kind": "asset", "type": "UiDataStorageAsset", "fields": { "persistentData": false,
                     "mapEntryList": [ )" + entries + R"( ] }, "objects": [ )" + objects + " ] }");
    PanelScene panel;
    panel.name = scene;
    panel.primary = tree;
    AddPanelScene(panel);
  }

  // A screen of that panel, made the way the manager makes its default one,
  // with the run waiting for its panel; its transition takes kTransitionSeconds.
  std::shared_ptr<LoadingScreen> MakeScreen(const std::string& scene) {
    // Set by the operation's completion callback. It stays null until the panel has loaded, which
    // is what the run below waits for.
    std::shared_ptr<LoadingScreen> heard;
    auto callbacks = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<LoadingScreen>>>(
        [&](const std::shared_ptr<LoadingScreen>& screen) { heard = screen; });
    // Create returns the screen at once, while its panel is still loading. The pointer must be
    // held during the run, because the load does not keep the screen alive. The callback later
    // hands over this same screen, which the check below confirms.
    auto screen = LoadingScreen::Create<LoadingScreen>(*loading().initialiser(), &ui(), scene, callbacks, nullptr);
    engine().RunUntil([&] { return heard != nullptr; }, 1.0);
    EXPECT_EQ(heard, screen);
    // Possible from here on: before the load finishes there is no panel data to take the
    // transition from.
    Time(*screen);
    return screen;
  }

  // The default screen, loaded.
  LoadingScreen& LoadDefault(bool displayWhenLoaded) {
    // Initialise only starts the load, so the run has to follow before the screen's data can be
    // read. With displayWhenLoaded the forward transition is already under way when Time sets its
    // length.
    loading().Initialise(displayWhenLoaded);
    engine().RunUntil([&] { return loading().Ready(); }, 1.0);
    EXPECT_TRUE(loading().Ready());
    LoadingScreen& screen = *loading().defaultScreen();
    Time(screen);
    return screen;
  }

  // Accepts a screen without panel data or without a transition and then does nothing, so that
  // MakeScreen also works for the bare panel.
  static void Time(LoadingScreen& screen) {
    UiDataPanelLoadingScreen* data = screen.panelData();
    if (UiDataStorageNodeAnimate* transition = data ? data->mainLoadingTransition.get() : nullptr)
      transition->SetAnimationTimeValues(kTransitionSeconds);
  }
  // Needs a loaded, complete panel. Neither pointer is checked, so it must not be used on the bare
  // screen or on a disposed one.
  static UiDataStorageNodeAnimate& Transition(const LoadingScreen& screen) {
    return *screen.panelData()->mainLoadingTransition;
  }
  // A disabled canvas is how these tests tell that a screen covers nothing. Like Transition, it
  // needs a loaded panel with its links in place.
  static bool CanvasDisabled(const LoadingScreen& screen) { return screen.panelData()->canvas->disabled.Value(); }

  // Enough frames for a whole transition.
  void Play() { RunFor(kTransitionSeconds + 0.1f); }

  // Makes a callback that logs its text and the name of the screen it was given. Note("hidden")
  // logs "hidden uiscene_loading" for the default screen and "hidden none" for a null one.
  LoadingScreen::Callback Note(std::string text) {
    return LoadingScreen::Callback([this, text](LoadingScreen* screen) {
      events.push_back(text + " " + (screen ? screen->name() : std::string("none")));
    });
  }

  // Logs the three notifications as "start", "visible" or "hidden" plus the screen's name. A test
  // that uses one of those words in Note gets entries that look the same as a notification's.
  void ListenToNotifications() {
    ui().Listen<NotificationLoadingScreenStart>(&listener, [this](const NotificationLoadingScreenStart& n) {
      events.push_back("start " + n.loadingScreen->name());
    });
    ui().Listen<NotificationOnLoadingScreenFullyVisible>(
        &listener, [this](const NotificationOnLoadingScreenFullyVisible& n) {
          events.push_back("visible " + n.loadingScreen->name());
        });
    ui().Listen<NotificationOnLoadingScreenFullyHidden>(&listener, [this](const NotificationOnLoadingScreenFullyHidden& n) {
      events.push_back("hidden " + n.loadingScreen->name());
    });
  }

  // Carries no data: its address identifies the subscriptions. As a fixture member it outlives the
  // calls a test makes.
  struct Listener : framework::INotificationListener {} listener;
  std::vector<std::string> events;
};

// Follows the default screen from request to loaded, checking on the way that nothing becomes
// visible without a display request.
TEST_F(LoadingScreenTest, TheDefaultScreenLoadsPersistentAndHidden) {
  StartLoading();
  EXPECT_EQ(loading().UiManager(), &ui()) << "acquired at registration";
  EXPECT_FALSE(loading().Ready());
  loading().Initialise(false);
  EXPECT_FALSE(loading().Ready()) << "the panel arrives later";
  // The screen object exists straight away and reports Loading, which is why readiness has to be
  // asked for separately.
  ASSERT_TRUE(loading().defaultScreen());
  EXPECT_TRUE(loading().defaultScreen()->Loading());
  // The refusal starts as soon as the first call has made the default screen, so a caller cannot
  // replace a load that is under way.
  EXPECT_THROW(loading().Initialise(false), InvalidOperationException) << "also while still loading";

  engine().RunUntil([&] { return loading().Ready(); }, 1.0);
  LoadingScreen& screen = *loading().defaultScreen();
  ASSERT_TRUE(screen.Ready());
  EXPECT_FALSE(screen.Loading());
  EXPECT_EQ(screen.name(), "uiscene_loading");
  EXPECT_TRUE(screen.panel()->persistent());
  // Hidden means three things together: the canvas is disabled, the transition rests at its start,
  // and the manager has no current screen.
  EXPECT_TRUE(CanvasDisabled(screen));
  EXPECT_EQ(Transition(screen).AnimateState(), State::Start);
  EXPECT_TRUE(events.empty()) << "not shown unless asked";
  EXPECT_FALSE(loading().currentScreen());

  // The panel survives the UI manager's deactivation: only Dispose closes it.
  ui().Deactivate();
  // Gives the deactivation a frame to take effect before the open panels are read.
  Step();
  EXPECT_THAT(ui().OpenPanelNames(), ElementsAre("uiscene_loading"));
  EXPECT_EQ(loading().UiManager()->GetPanelByName("uiscene_loading"), screen.panel());
}

TEST_F(LoadingScreenTest, AnInitialiseThatDisplaysShowsTheScreenOnceLoaded) {
  StartLoading();
  LoadingScreen& screen = LoadDefault(true);
  // The manager made the screen current by itself when the load ended; no Display call was needed.
  EXPECT_EQ(loading().currentScreen().get(), &screen);
  EXPECT_FALSE(CanvasDisabled(screen));
  EXPECT_EQ(Transition(screen).AnimateState(), State::Forward);
  Play();
  EXPECT_THAT(events, ElementsAre("start uiscene_loading", "visible uiscene_loading"));
}

TEST_F(LoadingScreenTest, TheVisibleCallbackRunsOnceWhenTheForwardTransitionEnds) {
  StartLoading();
  LoadingScreen& screen = LoadDefault(false);
  int called = 0;
  // Writes to the shared list as well as counting, so that its place before the "visible"
  // notification can be checked.
  loading().Display(Flags::None, LoadingScreen::Callback([&](LoadingScreen* shown) {
                      ++called;
                      events.push_back(std::string("callback ") + (shown == &screen ? "screen" : "other"));
                    }));
  EXPECT_FALSE(CanvasDisabled(screen));
  EXPECT_THAT(events, ElementsAre("start uiscene_loading"));
  // Three frames are less than the quarter second of the transition, so the end has not been
  // reached.
  Step(3);
  EXPECT_EQ(called, 0) << "the transition takes its time";
  Play();
  EXPECT_EQ(called, 1);
  EXPECT_THAT(events, ElementsAre("start uiscene_loading", "callback screen", "visible uiscene_loading"));
  EXPECT_EQ(Transition(screen).AnimateState(), State::End);

  // Played to the end again: the notification comes again, the callback does not.
  events.clear();
  // Asked of the screen itself and with an empty callback, so a second call of the earlier
  // callback would show up in the count.
  screen.Display(Flags::None, {});
  // The transition still stands at its end. Without this rewind a forward play would arrive within
  // a single frame instead of running its full length.
  Transition(screen).NormalizedPlaybackTime(0);
  Play();
  EXPECT_EQ(called, 1);
  EXPECT_THAT(events, ElementsAre("start uiscene_loading", "visible uiscene_loading"));
}

TEST_F(LoadingScreenTest, AnInstantDisplayReportsVisibleOnlyWhenTheTransitionNextPlaysToItsEnd) {
  StartLoading();
  LoadingScreen& screen = LoadDefault(false);
  // Instant puts the transition at its end without playing it. The callback is kept, because it
  // runs when the end is reached by playing.
  loading().Display(Flags::Instant, Note("callback"));
  EXPECT_EQ(Transition(screen).AnimateState(), State::End);
  EXPECT_FLOAT_EQ(Transition(screen).NormalizedPlaybackTime(), 1.f);
  EXPECT_FALSE(CanvasDisabled(screen));
  // More than a whole transition's time passes with the state at End, to show that waiting does
  // not release the callback either.
  Play();
  EXPECT_THAT(events, ElementsAre("start uiscene_loading")) << "setting the end raises nothing";

  // The next display plays forward from the end and reaches it at once.
  screen.Display(Flags::None, {});
  // One frame is enough because the playback position is already 1. Both displays log a "start",
  // and the callback kept from the instant one now runs ahead of the notification.
  Step();
  EXPECT_THAT(events, ElementsAre("start uiscene_loading", "start uiscene_loading", "callback uiscene_loading",
                                  "visible uiscene_loading"));
}

TEST_F(LoadingScreenTest, HidingRunsTheHiddenCallbackOnceAndDisablesTheCanvas) {
  StartLoading();
  LoadingScreen& screen = LoadDefault(false);
  loading().Display(Flags::None, {});
  Play();
  // Drops the entries of the display, so that what follows belongs to the hide alone.
  events.clear();
  int called = 0;
  screen.Hide(LoadingScreen::Callback([&](LoadingScreen*) { ++called; }));
  EXPECT_EQ(Transition(screen).AnimateState(), State::Backward);
  // The canvas must stay enabled until the start is reached, otherwise the fade would not be seen.
  EXPECT_FALSE(CanvasDisabled(screen)) << "still covering while it fades";
  Play();
  EXPECT_EQ(called, 1);
  EXPECT_THAT(events, ElementsAre("hidden uiscene_loading"));
  EXPECT_TRUE(CanvasDisabled(screen));
  EXPECT_TRUE(screen.Ready()) << "hidden, not disposed";

  // A second full round of showing and hiding. The callback was used up in the first, so the count
  // stays at 1.
  screen.Display(Flags::None, {});
  Play();
  screen.Hide({});
  Play();
  EXPECT_EQ(called, 1);
}

TEST_F(LoadingScreenTest, HideThenDisplayKeepsTheHiddenCallbacksForTheNextTimeTheStartIsReached) {
  StartLoading();
  LoadingScreen& screen = LoadDefault(false);
  screen.Display(Flags::None, {});
  Play();
  events.clear();
  // Queued for the moment the transition gets back to its start, which the display below prevents
  // for now.
  screen.Hide(Note("first hidden"));
  Step(3);  // part way back
  // Turns the transition round before it reaches the start. The pending hidden callback is neither
  // run nor dropped.
  screen.Display(Flags::None, Note("shown again"));
  Play();
  EXPECT_THAT(events, ElementsAre("start uiscene_loading", "shown again uiscene_loading", "visible uiscene_loading"))
      << "the start was not reached: no hidden callback yet";
  EXPECT_FALSE(CanvasDisabled(screen));

  events.clear();
  // Joins the callback left from the interrupted hide. When the start is reached both run in the
  // order they were added, followed by one notification for the two requests.
  screen.Hide(Note("second hidden"));
  Play();
  EXPECT_THAT(events, ElementsAre("first hidden uiscene_loading", "second hidden uiscene_loading",
                                  "hidden uiscene_loading"));
}

TEST_F(LoadingScreenTest, ShowingASecondScreenStartsHidingTheFirstWithoutACallback) {
  StartLoading();
  LoadingScreen& first = LoadDefault(false);
  // Made outside the manager, which does not know this screen until Show is called with it.
  std::shared_ptr<LoadingScreen> second = MakeScreen("uiscene_loading_second");
  loading().Display(Flags::None, Note("first shown"));
  Play();
  events.clear();

  // One call does both halves of the switch: the new screen starts forward and becomes current,
  // and the old one starts backward. The callback belongs to the new screen.
  loading().Show(second, Flags::None, Note("second shown"));
  EXPECT_EQ(loading().currentScreen(), second);
  EXPECT_EQ(Transition(first).AnimateState(), State::Backward);
  EXPECT_EQ(Transition(*second).AnimateState(), State::Forward);
  Play();
  // Two transitions of equal length end at about the same time, so the order between the two
  // screens is left open.
  EXPECT_THAT(events, ::testing::UnorderedElementsAre("start uiscene_loading_second",
                                                      "second shown uiscene_loading_second",
                                                      "visible uiscene_loading_second", "hidden uiscene_loading"));
  EXPECT_TRUE(CanvasDisabled(first));
  EXPECT_FALSE(CanvasDisabled(*second));
  EXPECT_EQ(loading().currentScreen(), second) << "the first one's hiding does not touch the current screen";

  // The manager's Hide makes the current screen absent once it is hidden.
  events.clear();
  // Unlike the screen's own Hide, this one also clears the current screen, but not before the
  // transition is back at its start.
  loading().Hide(Note("manager hidden"));
  EXPECT_EQ(loading().currentScreen(), second) << "until the start is reached";
  Play();
  EXPECT_FALSE(loading().currentScreen());
  EXPECT_THAT(events, ElementsAre("manager hidden uiscene_loading_second", "hidden uiscene_loading_second"));
  // The panel is persistent and hiding does not dispose it, so the test closes the screen it made.
  second->Dispose();
}

// Guards the clearing that the manager's Hide does on arrival: it may remove the screen it was
// asked to hide, not whichever one is current by then.
TEST_F(LoadingScreenTest, AHiddenScreenThatIsNoLongerCurrentLeavesTheNewCurrentOneAlone) {
  StartLoading();
  LoadingScreen& first = LoadDefault(false);
  std::shared_ptr<LoadingScreen> second = MakeScreen("uiscene_loading_second");
  loading().Display(Flags::None, {});
  Play();
  // Starts a hide that would clear the current screen when it ends. The Show below puts another
  // screen in that place first.
  loading().Hide(Note("first hidden"));
  loading().Show(second, Flags::None, {});  // before the first has hidden
  Play();
  EXPECT_EQ(loading().currentScreen(), second);
  // The list also holds start and visible entries that do not matter here, so just the one
  // callback is looked for.
  EXPECT_THAT(events, ::testing::Contains("first hidden uiscene_loading"));
  EXPECT_TRUE(CanvasDisabled(first));
  second->Dispose();
}

TEST_F(LoadingScreenTest, TheManagersHideWithNoCurrentScreenAnswersAtOnceWithNone) {
  StartLoading();
  // With nothing to hide, the callback runs inside the call and gets a null screen. No frame is
  // stepped before the check.
  loading().Hide(Note("hidden"));
  EXPECT_THAT(events, ElementsAre("hidden none"));
  loading().Hide({});  // no callback: nothing to do
  // Loading the default screen does not make it current, so the next hide is answered in the same
  // way. Its entry is the text "still none" followed by "none".
  LoadDefault(false);
  loading().Hide(Note("still none"));
  EXPECT_THAT(events, ElementsAre("hidden none", "still none none"));
}

TEST_F(LoadingScreenTest, ADisposeWhenHiddenScreenClosesItsPanelOnceHidden) {
  StartLoading();
  std::shared_ptr<LoadingScreen> screen = MakeScreen("uiscene_loading_second");
  // The flag is given when showing and takes effect at the end of a later hide. Being fully
  // visible does not dispose the screen.
  screen->Display(Flags::DisposeWhenHidden, {});
  Play();
  EXPECT_TRUE(screen->Ready());
  screen->Hide(Note("hidden"));
  Play();
  // The last two entries look alike but have different sources: the first is the Note callback and
  // the second the notification. Both still name the screen.
  EXPECT_THAT(events, ElementsAre("start uiscene_loading_second", "visible uiscene_loading_second",
                                  "hidden uiscene_loading_second", "hidden uiscene_loading_second"));
  EXPECT_FALSE(screen->Ready());
  EXPECT_FALSE(screen->panelData());
  // The open panels are read a frame after the disposal.
  Step();
  EXPECT_TRUE(ui().OpenPanelNames().empty());
}

TEST_F(LoadingScreenTest, ACurrentScreenThatDisposedItselfNoLongerNeedsHiding) {
  StartLoading();
  LoadingScreen& fallback = LoadDefault(false);
  std::shared_ptr<LoadingScreen> once = MakeScreen("uiscene_loading_second");
  loading().Show(once, Flags::DisposeWhenHidden, {});
  Play();
  once->Hide({});  // directly, not through the manager: it stays current
  Play();
  // The state this test is about: the manager still holds a current screen that has already closed
  // its panel.
  ASSERT_FALSE(once->Ready());
  ASSERT_EQ(loading().currentScreen(), once);
  events.clear();

  // Switching from such a screen must skip hiding it, as there is no transition left to play back.
  loading().Display(Flags::None, {});
  EXPECT_EQ(loading().currentScreen().get(), &fallback);
  // Follows the display in the same frame, so the fallback turns back before it has become fully
  // visible. That is why the log has a start and a hidden entry but no visible one.
  loading().Hide({});
  // Display has already put the fallback in its place as the current screen, so this gives up the
  // test's own hold.
  once.reset();
  Play();
  EXPECT_THAT(events, ElementsAre("start uiscene_loading", "hidden uiscene_loading"));

  // The test keeps no pointer this time, so the screen lives on through the manager's current one.
  loading().Show(MakeScreen("uiscene_loading_second"), Flags::DisposeWhenHidden, {});
  Play();
  loading().currentScreen()->Hide({});
  Play();
  events.clear();
  // A current screen that is no longer ready counts as none: the callback gets null at once and
  // the manager lets go of the screen.
  loading().Hide(Note("manager hidden"));
  EXPECT_THAT(events, ElementsAre("manager hidden none"));
  EXPECT_FALSE(loading().currentScreen());
}

TEST_F(LoadingScreenTest, DisposingAScreenWhosePanelNeverLoadedClosesNothing) {
  StartLoading();
  // Its open panel is the control: a dispose that closed the wrong panel would show in the list of
  // names below.
  LoadingScreen& kept = LoadDefault(false);
  std::shared_ptr<LoadingScreen> pending;
  bool completed = false;
  auto callbacks = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<LoadingScreen>>>(
      [&](const std::shared_ptr<LoadingScreen>&) { completed = true; });
  pending = LoadingScreen::Create<LoadingScreen>(*loading().initialiser(), &ui(), "uiscene_loading_second", callbacks,
                                                 nullptr);
  ASSERT_TRUE(pending->Loading());
  // Ends the wait as well. The completion callback is not called later, even though the run below
  // gives the panel time to arrive.
  pending->Dispose();  // before the panel came
  EXPECT_FALSE(pending->Loading());
  RunFor(0.5);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(pending->Ready());
  EXPECT_THAT(ui().OpenPanelNames(), ElementsAre("uiscene_loading")) << "the other panel stays open";
  EXPECT_TRUE(kept.Ready());
  pending->Dispose();  // a second time: still nothing to close

  // A load that failed leaves a screen without a panel, which disposes the same way.
  ExpectError("uiscene_missing");
  // The callbacks may be null. The scene name has no panel behind it, so the load ends in the
  // error announced just above.
  auto failing = LoadingScreen::Create<LoadingScreen>(*loading().initialiser(), &ui(), "uiscene_missing", nullptr,
                                                      nullptr);
  RunFor(0.5);
  EXPECT_FALSE(failing->Ready());
  failing->Dispose();
  EXPECT_THAT(ui().OpenPanelNames(), ElementsAre("uiscene_loading"));
}

TEST_F(LoadingScreenTest, AScreenDroppedBeforeItsPanelCameLeavesNoPanelOpen) {
  StartLoading();
  bool completed = false;
  auto callbacks = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<LoadingScreen>>>(
      [&](const std::shared_ptr<LoadingScreen>&) { completed = true; });
  // Only a weak pointer takes the result, so the one owner is the temporary, which dies at the end
  // of this statement.
  std::weak_ptr<LoadingScreen> watch =
      LoadingScreen::Create<LoadingScreen>(*loading().initialiser(), &ui(), "uiscene_loading_second", callbacks, nullptr);
  EXPECT_TRUE(watch.expired()) << "the load holds no screen";
  RunFor(0.5);
  EXPECT_FALSE(completed);
  // A panel that arrives for a vanished screen must not stay open, nor may the abandoned load
  // leave input blocked.
  EXPECT_TRUE(ui().OpenPanelNames().empty());
  EXPECT_FALSE(ui().InputBlocked());
}

TEST_F(LoadingScreenTest, ABrokenPanelIsReportedAndRefusesToShow) {
  StartLoading();
  ExpectError("has no UiDataPanelLoadingScreen with a main loading transition and a canvas");
  // Broken data does not fail the load: the operation still completes with the screen and it
  // counts as ready. The refusal comes when it is asked to show or hide.
  std::shared_ptr<LoadingScreen> bare = MakeScreen("uiscene_loading_bare");
  EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("uiscene_loading_bare")));
  ASSERT_TRUE(bare->Ready());
  EXPECT_THROW(bare->Display(Flags::None, Note("never")), InvalidOperationException);
  EXPECT_THROW(bare->Hide({}), InvalidOperationException);
  // Both calls throw before anything is announced, so neither the start notification nor the
  // callback was logged.
  EXPECT_TRUE(events.empty());
  bare->Dispose();
  Step();
  EXPECT_TRUE(ui().OpenPanelNames().empty()) << "closed all the same";

  // A screen still loading refuses the same way.
  loading().Initialise(false);
  // No frame has run since Initialise, so the panel cannot be there yet.
  EXPECT_THROW(loading().Display(Flags::None, {}), InvalidOperationException);
}

TEST_F(LoadingScreenTest, TheLogCategoriesAreTheFixedWords) {
  EXPECT_EQ(LoadingScreen::logCategory, "LoadingScreen/LoadingScreen");
  EXPECT_EQ(LoadingScreenManager::logCategory, "LoadingScreen/LoadingScreenManager");
  EXPECT_TRUE(HasFlag(Flags::Instant | Flags::DisposeWhenHidden, Flags::DisposeWhenHidden));
  // Asking for None gives false. A plain mask comparison would give true, since masking with zero
  // leaves zero.
  EXPECT_FALSE(HasFlag(Flags::Instant, Flags::None));
}

}  // namespace
}  // namespace tv::ui::testing
