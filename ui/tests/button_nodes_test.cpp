// The button node kinds in an initialised UI data tree: the single touch of a
// frame, which handler lists run and when the unbound-button notification is
// raised, the yes-sound, the haptic of every mode on the recorded vibrator,
// the clear operations, the click-animation flag, drags and the anti-button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/device/haptic_feedback.hpp"
#include "media/audio/audio_notifications.hpp"
#include "platform/device/device_services.hpp"
#include "platform/engine/instantiate.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/nodes/ui_button_notification.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/tests/ui_nodes_fixture.hpp"

namespace tv::ui::testing {
namespace {

using Button = UiDataStorageNodeButton;
using platform::Vibration;

// Files nodes into one asset and records what the button code raises while a test presses them. A
// test files its nodes with Node, calls Initialise, presses, then reads notified, sounds, blends
// and Felt. These records grow through the whole test, so a test that needs a per-case result
// clears them or remembers the size beforehand.
class ButtonNodesTest : public UiNodesFixture {
 protected:
  // Start comes first because the two listeners are registered on Ui(). Every clip request is also
  // checked here for having no parent and no delay, so no test has to repeat that.
  ButtonNodesTest() {
    Start();
    Ui().Listen<UiButtonNotification>(&Ui(), [this](const UiButtonNotification& n) { notified.push_back(n.Data); });
    Ui().Listen<media::NotificationPlayAudioClip>(&Ui(), [this](const media::NotificationPlayAudioClip& n) {
      sounds.push_back(n.properties ? n.properties->clipName : "<none>");
      blends.push_back(n.properties ? n.properties->spatialBlend : -1);
      EXPECT_EQ(n.parent.get(), nullptr);
      EXPECT_EQ(n.delay, 0.f);
    });
  }
  // Uses one id as both identifier and object name, then files the node in the shared asset. Tests
  // that need an initialised tree file their nodes before calling Initialise.
  template <class T>
  platform::AssetRef<T> Node(const std::string& id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset->FileNode(node);
    return node;
  }
  // Buttons filed, then the tree initialised by the UI manager.
  void Initialise() { asset->Initialise(&Ui()); }
  // Returns the recorder's own list by reference, so a later call sees presses made since. Compare
  // sizes or slice from a remembered index rather than expecting a fresh list.
  const std::vector<Vibration>& Felt() { return Device().Vibrator().Vibrations(); }

  platform::AssetRef<UiDataStorageAsset> asset = UiDataStorageAsset::Create();
  std::vector<Button*> notified;
  std::vector<std::string> sounds;
  std::vector<float> blends;
};

// The three buttons share a clip and a haptic mode, so sounds and vibrations count the presses
// that got through: three presses in one frame give two of each.
TEST_F(ButtonNodesTest, SingleTouchLetsOnlyTheFirstPressOfAFrameThrough) {
  auto first = Node<Button>("first");
  auto second = Node<Button>("second");
  auto free = Node<Button>("free");
  free->singleTouch = false;
  auto clip = Node<UiDataStorageNodeAudioClip>("yes");
  clip->audioClipProperties.clipName = "click";
  for (Button* b : {first.get(), second.get(), free.get()}) {
    b->yesAudio = platform::Ref<UiDataStorageNodeAudioClip>(clip.get());
    b->hapticMode = Button::HapticMode::Selection;
  }
  Initialise();
  std::vector<std::string> ran;
  first->pressedAction += [&] { ran.push_back("first"); };
  second->pressedAction += [&] { ran.push_back("second"); };
  free->pressedAction += [&] { ran.push_back("free"); };

  EXPECT_TRUE(first->singleTouch) << "on by construction";
  first->OnPressed(nullptr);
  second->OnPressed(nullptr);  // same frame: dropped entirely
  free->OnPressed(nullptr);    // takes no part in the rule
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "free"}));
  EXPECT_EQ(sounds.size(), 2u);
  EXPECT_EQ(Felt().size(), 2u);

  // A step starts a new frame, which lets the button dropped above through.
  Step();
  second->OnPressed(nullptr);
  EXPECT_EQ(ran.back(), "second") << "a new frame, a new single touch";
  // All three buttons have a plain handler, and the dropped press raised no notification either.
  EXPECT_TRUE(notified.empty());
}

// Binds a different subset of the three pressed lists per row. The expected vectors also fix the
// running order: plain, then shared, then with data. The notification is due in the row with
// nothing bound.
TEST_F(ButtonNodesTest, HandlerCombinationsAndTheUnboundNotification) {
  struct Case {
    const char* name;
    bool plain, shared, withData;
    std::vector<std::string> ran;
    bool notifies;
  };
  const Case cases[] = {
      {"none", false, false, false, {}, true},
      {"plain", true, false, false, {"plain"}, false},
      {"shared", false, true, false, {"shared"}, false},
      {"with data", false, false, true, {"data"}, false},
      {"plain and with data", true, false, true, {"plain", "data"}, false},
      {"all three", true, true, true, {"plain", "shared", "data"}, false},
  };
  // One button per row, all filed before the tree is initialised. The index in buttons matches the
  // index in cases.
  std::vector<platform::AssetRef<Button>> buttons;
  for (const Case& c : cases) buttons.push_back(Node<Button>(c.name));
  Initialise();
  platform::PointerEventData data;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Button* button = buttons[i].get();
    std::vector<std::string> ran;
    if (c.plain) button->pressedAction += [&] { ran.push_back("plain"); };
    if (c.shared) {
      // A shared handler is told which button was pressed, so one handler can serve several
      // buttons.
      button->pressedActionShared += [&](Button* pressed) {
        EXPECT_EQ(pressed, button);
        ran.push_back("shared");
      };
    }
    if (c.withData) {
      button->pressedActionWithData += [&](platform::PointerEventData* d) {
        // Compares addresses: the handler must get the caller's own pointer data, not a copy.
        EXPECT_EQ(d, &data);
        ran.push_back("data");
      };
    }
    notified.clear();
    button->OnPressed(&data);
    // Ends the frame. Without it the next row's press would be a second single touch in the same
    // frame and would be dropped.
    Step();
    EXPECT_EQ(ran, c.ran) << c.name;
    EXPECT_EQ(notified, c.notifies ? std::vector<Button*>{button} : std::vector<Button*>{}) << c.name;
    // The handlers capture this pass's ran by reference, so they are taken off before it goes out
    // of scope.
    button->ClearAllActions();
  }
}

TEST_F(ButtonNodesTest, AnUnboundButtonSoundsVibratesAndNotifiesOncePerPress) {
  auto button = Node<Button>("buy");
  auto clip = Node<UiDataStorageNodeAudioClip>("yes");
  clip->audioClipProperties.clipName = "yes_sound";
  // Starts at 1 so that the press overwriting it with 0 can be seen, both in the request and
  // afterwards in the clip node itself.
  clip->audioClipProperties.spatialBlend = 1;
  // Assigned under a different name so that it would show up in sounds if a press ever played it.
  auto no = Node<UiDataStorageNodeAudioClip>("no");
  no->audioClipProperties.clipName = "no_sound";
  button->yesAudio = platform::Ref<UiDataStorageNodeAudioClip>(clip.get());
  button->noAudio = platform::Ref<UiDataStorageNodeAudioClip>(no.get());
  button->hapticMode = Button::HapticMode::LightImpact;
  Initialise();
  button->OnPressed(nullptr);
  // Needed between the presses: the button has singleTouch on, so a second press in the same frame
  // would raise nothing and the pairs below would be single entries.
  Step();
  button->OnPressed(nullptr);
  EXPECT_EQ(notified, (std::vector<Button*>{button.get(), button.get()}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"yes_sound", "yes_sound"})) << "the no-sound is never played";
  EXPECT_EQ(blends, (std::vector<float>{0, 0}));
  EXPECT_EQ(clip->audioClipProperties.spatialBlend, 0) << "set on the clip node's own record";
  EXPECT_EQ(Felt().size(), 2u);
}

// Goes through the modes by number and compares what a press added to the recorder. The vectors
// let a row expect either one vibration or none.
TEST_F(ButtonNodesTest, EachHapticModeMakesItsCallOnTheVibrator) {
  const auto oneShot = [](std::int64_t ms) { return std::vector<Vibration>{{Vibration::Kind::OneShot, ms, {}, -1}}; };
  // In the three patterns used below the second and third steps add up to 200 (15 + 185, 25 + 175,
  // 35 + 165), so the last step begins at the same point in each.
  const auto pattern = [](std::vector<std::int64_t> steps) {
    return std::vector<Vibration>{{Vibration::Kind::Pattern, 0, std::move(steps), -1}};
  };
  struct Case {
    // Kept as an int so that the table can hold 8 and -1, which name no mode; the cast to the enum
    // happens just before the press.
    int mode;
    std::vector<Vibration> felt;
  };
  const Case cases[] = {
      {0, {}},
      {1, oneShot(10)},
      {2, oneShot(15)},
      {3, oneShot(20)},
      {4, oneShot(25)},
      {5, pattern({0, 15, 185, 15})},
      {6, pattern({0, 25, 175, 25})},
      {7, pattern({0, 35, 165, 35})},
      {8, {}},   // outside the modes: nothing, and no error
      {-1, {}},
  };
  auto button = Node<Button>("b");
  Initialise();
  // An empty handler is enough to make the button bound, which keeps the unbound notification out
  // of this test.
  button->pressedAction += [] {};
  for (const Case& c : cases) {
    // The recorder is not cleared between rows, so the size before the press marks where this
    // row's vibrations begin.
    const std::size_t before = Felt().size();
    button->hapticMode = static_cast<Button::HapticMode>(c.mode);
    button->OnPressed(nullptr);
    Step();
    EXPECT_EQ(std::vector<Vibration>(Felt().begin() + static_cast<std::ptrdiff_t>(before), Felt().end()), c.felt)
        << "mode " << c.mode;
  }
}

TEST_F(ButtonNodesTest, TheHapticSwitchSilencesPresses) {
  auto button = Node<Button>("b");
  button->hapticMode = Button::HapticMode::HeavyImpact;
  Initialise();
  // The switch is static and not part of the button, so it is turned back on straight after the
  // press, before anything is checked, to keep it from affecting later presses.
  framework::HapticFeedback::set_enabled(false);
  button->OnPressed(nullptr);
  framework::HapticFeedback::set_enabled(true);
  EXPECT_TRUE(Felt().empty());
  EXPECT_EQ(notified.size(), 1u) << "the press itself still happens";
}

// Down, up and held have their own lists, and the clear operations differ in reach: the down and
// up ones leave the with-data lists alone, while the pressed one empties its with-data list too.
TEST_F(ButtonNodesTest, DownUpHeldAndTheClearOperations) {
  auto button = Node<Button>("b");
  Initialise();
  std::vector<std::string> ran;
  // Called twice in this test. The with-data handlers of the first call survive the partial
  // clears, so the second call adds to them, and ClearAllActions then has to remove both sets.
  auto bind = [&] {
    button->pressedDownAction += [&] { ran.push_back("down"); };
    button->pressedDownActionWithData += [&](platform::PointerEventData*) { ran.push_back("down+data"); };
    button->pressedUpAction += [&] { ran.push_back("up"); };
    button->pressedUpActionWithData += [&](platform::PointerEventData*) { ran.push_back("up+data"); };
    button->heldAction += [&] { ran.push_back("held"); };
  };
  bind();
  platform::PointerEventData data;
  // Down and up are called once without and once with data. The null call adds one entry and the
  // other adds two, so with the held call the list has 1 + 2 + 1 + 1 + 2 = 7 entries.
  button->OnPressedDown(nullptr);
  button->OnPressedDown(&data);
  button->OnHeld();
  button->OnPressedUp(nullptr);
  button->OnPressedUp(&data);
  EXPECT_EQ(ran, (std::vector<std::string>{"down", "down", "down+data", "held", "up", "up", "up+data"}))
      << "without pointer data only the plain lists run";

  ran.clear();
  button->ClearPressedDownActionList();
  button->ClearPressedUpActionList();
  button->ClearHeldActionList();
  button->OnPressedDown(&data);
  button->OnPressedUp(&data);
  button->OnHeld();
  EXPECT_EQ(ran, (std::vector<std::string>{"down+data", "up+data"})) << "the with-data lists stay";

  ran.clear();
  button->pressedAction += [&] { ran.push_back("pressed"); };
  button->pressedActionShared += [&](Button*) { ran.push_back("shared"); };
  button->pressedActionWithData += [&](platform::PointerEventData*) { ran.push_back("pressed+data"); };
  // Unlike the down and up versions, this one call empties the plain, shared and with-data lists.
  button->ClearPressedActionList();
  // The first OnPressed of this test, so the single touch of the frame is still free and no step
  // is needed.
  button->OnPressed(&data);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(notified.size(), 1u) << "cleared lists leave the button unbound";

  bind();
  button->ClearAllActions();
  button->OnPressedDown(&data);
  button->OnPressedUp(&data);
  button->OnHeld();
  EXPECT_TRUE(ran.empty());
}

// An unassigned animation and an assigned None give the same answer. The value is set directly on
// the button, so the tree need not be initialised.
TEST_F(ButtonNodesTest, ClickAnimationOnlyWhenAssignedAndNotNone) {
  auto button = Node<Button>("b");
  EXPECT_FALSE(button->UseClickAnimation()) << "unset";
  button->animation.SetValue(ButtonAnimation::None);
  EXPECT_FALSE(button->UseClickAnimation());
  button->animation.SetValue(ButtonAnimation::LightClick);
  EXPECT_TRUE(button->UseClickAnimation());
}

// The drag handler must receive the caller's pointer data. For the anti-button, clearing the down
// list leaves the up list working: the first round logs down and up, the second just up, and
// nothing is logged after ClearAllActions.
TEST_F(ButtonNodesTest, DraggableButtonAndAntiButton) {
  auto drag = Node<UiDataStorageNodeDraggableButton>("drag");
  auto anti = Node<UiDataStorageNodeAntiButton>("anti");
  Initialise();
  platform::PointerEventData data;
  std::vector<platform::PointerEventData*> drags;
  drag->dragAction += [&](platform::PointerEventData* d) { drags.push_back(d); };
  drag->OnDrag(&data);
  EXPECT_EQ(drags, std::vector<platform::PointerEventData*>{&data});

  std::vector<std::string> ran;
  anti->OnPressedDown();  // nothing bound: nothing happens
  anti->pressedDownAction += [&] { ran.push_back("down"); };
  anti->pressedUpAction += [&] { ran.push_back("up"); };
  anti->OnPressedDown();
  anti->OnPressedUp();
  anti->ClearPressedDownActionList();
  anti->OnPressedDown();
  anti->OnPressedUp();
  anti->ClearAllActions();
  anti->OnPressedUp();
  EXPECT_EQ(ran, (std::vector<std::string>{"down", "up", "up"}));
}

// Cloning carries over the authored fields but not the bound handlers. singleTouch is set to false
// because it is true by construction, so a copy that lost the value would be noticed.
TEST_F(ButtonNodesTest, AuthoredButtonReadsItsFieldsAndAClonedButtonStartsUnbound) {
  auto button = Node<Button>("b");
  button->hapticMode = Button::HapticMode::WarningNotification;
  button->backButtonMode = Button::BackButtonMode::BackOnly;
  button->singleTouch = false;
  button->pressedAction += [] {};
  auto copy = platform::Instantiate(*button);
  EXPECT_EQ(copy->hapticMode, Button::HapticMode::WarningNotification);
  EXPECT_EQ(copy->backButtonMode, Button::BackButtonMode::BackOnly);
  EXPECT_FALSE(copy->singleTouch);
  EXPECT_TRUE(copy->pressedAction.IsEmpty());
}

// Reads the real demo asset from the source tree and loads it through the engine's resources.
// Without the environment variable the test is skipped, not failed.
TEST_F(ButtonNodesTest, TheDemoTreeHoldsAStartButtonWithAClickAnimation) {
  const char* root = std::getenv("TV_SOURCE_ROOT");
  if (root == nullptr) GTEST_SKIP() << "TV_SOURCE_ROOT names the source tree (CTest sets it)";
  std::ifstream file(std::filesystem::path(root) / "resources/ui/data/uiscene_demo.asset.json");
  ASSERT_TRUE(file) << "the demo tree's asset file";
  // The file is registered under its full name, while the load below asks for the same path
  // without ".asset.json".
  Files().Add("ui/data/uiscene_demo.asset.json", std::string(std::istreambuf_iterator<char>(file), {}));
  auto loaded = engine().GetResources().LoadOrThrow("ui/data/uiscene_demo", &platform::TypeOf<UiDataStorageAsset>());
  auto* tree = dynamic_cast<UiDataStorageAsset*>(loaded.get());
  ASSERT_NE(tree, nullptr);
  Button* start = nullptr;
  // The storage mixes node kinds, so the cast picks out the buttons before the identifier is
  // compared. If several matched, the last one would be used.
  for (UiDataStorageNode* node : tree->UiDataStorage()) {
    if (auto* button = dynamic_cast<Button*>(node); button && node->identifier == "Start") start = button;
  }
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->UseClickAnimation()) << "through the tree's click value node";
  EXPECT_EQ(start->hapticMode, Button::HapticMode::LightImpact);
  EXPECT_TRUE(start->singleTouch);
}

}  // namespace
}  // namespace tv::ui::testing
