// The interactive node kinds in an initialised tree: the switch's start value
// and toggles, the text-entry button's placeholder, the link button's texts
// and which links it opens on the recorded device, the toggle's notification,
// the slider and the video node's events, and re-pointing of clone references.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/localisation/localisation_string.hpp"
#include "platform/device/device_services.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/tests/ui_nodes_fixture.hpp"

namespace tv::ui::testing {
namespace {

// Translates into "<language>:<key>".
class Tagger : public framework::ILocalisationConverter {
 public:
  std::string Language() override { return "en"; }
  std::string LanguageCode() override { return "en"; }
  // The prefix marks each trip through the converter, so the doubled "en:en:loc_policy" in an
  // expected text shows that the title was translated in its own right besides the display text
  // around it.
  std::string ConvertLocalisationText(const std::string& key) override { return "en:" + key; }
};

// Tests file their nodes with Node or Text, wire them together and then call Initialise, because
// the start values and placeholders under test are set up during initialisation. A test that skips
// Initialise works on bare nodes, and TearDown then leaves the asset alone.
class InteractiveNodesTest : public UiNodesFixture {
 protected:
  InteractiveNodesTest() {
    Start();
    Ui().SetLocalisationConverter(&tagger);
  }
  void TearDown() override {
    // Shutdown is paired with Initialise, and it runs while the converter is still set and before
    // the base class tears the manager's surroundings down.
    if (initialised) asset->Shutdown();
    // The manager was given the address of a member of this fixture, so the pointer has to be
    // cleared before that member is destroyed.
    Ui().SetLocalisationConverter(nullptr);
    UiNodesFixture::TearDown();
  }
  template <class T>
  platform::AssetRef<T> Node(const std::string& id) {
    auto node = platform::DataObject::CreateInstance<T>();
    // The id is set before FileNode, so the asset receives a node that already carries it. Callers
    // choose ids that are unique within their test.
    node->identifier = id;
    node->set_name(id);
    asset->FileNode(node);
    return node;
  }
  platform::AssetRef<UiDataStorageNodeLocalisationValue> Text(const std::string& id, const std::string& key) {
    auto node = Node<UiDataStorageNodeLocalisationValue>(id);
    node->value = std::make_shared<framework::LocalisationString>(key);
    return node;
  }
  void Initialise() {
    asset->Initialise(&Ui());
    // Tells TearDown that a Shutdown is due.
    initialised = true;
  }
  template <class T>
  static platform::Ref<T> Ref(const platform::AssetRef<T>& node) {
    return platform::Ref<T>(node.get());
  }
  const std::vector<std::string>& Opened() { return Device().Application().OpenedUrls(); }

  Tagger tagger;
  platform::AssetRef<UiDataStorageAsset> asset = UiDataStorageAsset::Create();
  bool initialised = false;
};

TEST_F(InteractiveNodesTest, SwitchStartsAtItsDefaultAndEachPressTogglesThenRunsItsActionsInOrder) {
  auto sw = Node<UiDataStorageNodeSwitch>("sound");
  sw->defaultState = true;
  sw->state.SetValue(false);  // whatever was set before, initialisation puts the default back
  Initialise();
  EXPECT_TRUE(sw->state.Value());
  EXPECT_TRUE(sw->DefaultState());

  std::vector<std::string> ran;
  platform::PointerEventData data;
  // The bool is promoted to an int, so the text ends in 0 or 1. Reading the state inside the
  // listener proves the order: "plain:0" after a start value of true means the flip came before
  // the first listener ran.
  sw->toggledAction += [&] { ran.push_back("plain:" + std::to_string(sw->state.Value())); };
  sw->toggledActionShared += [&](UiDataStorageNodeSwitch* s) {
    EXPECT_EQ(s, sw.get());
    ran.push_back("shared");
  };
  sw->toggledActionWithData += [&](platform::PointerEventData* d) {
    EXPECT_EQ(d, &data);
    ran.push_back("data");
  };
  sw->OnPressed(&data);
  EXPECT_FALSE(sw->state.Value());
  EXPECT_EQ(ran, (std::vector<std::string>{"plain:0", "shared", "data"}));
  // The list is not cleared between presses, so two presses with three listeners each give the six
  // entries checked below.
  sw->OnPressed(&data);
  EXPECT_TRUE(sw->state.Value());
  EXPECT_EQ(ran.size(), 6u);

  sw->ClearPressedActionList();
  // The null data does double duty: a listener left attached would also fail its pointer check.
  // Only the listeners are gone, so the press still flips the state from true to false.
  sw->OnPressed(nullptr);
  EXPECT_EQ(ran.size(), 6u) << "every listener of the three is dropped";
  EXPECT_FALSE(sw->state.Value());
}

TEST_F(InteractiveNodesTest, ASwitchWhoseStateWasUnsetFlipsFromItsDefault) {
  for (bool defaultState : {false, true}) {
    auto sw = platform::DataObject::CreateInstance<UiDataStorageNodeSwitch>();  // never initialised
    sw->defaultState = defaultState;
    // With no stored state, the press starts from defaultState: a default of false gives true, and
    // a default of true gives false.
    sw->OnPressed(nullptr);
    EXPECT_EQ(sw->state.Value(), !defaultState);
    // Unset must drop the value left by the first press. If that value lingered, the second press
    // would flip it back to defaultState instead of landing on the opposite again.
    sw->state.Unset();  // panel code going back to the authored state
    sw->OnPressed(nullptr);
    EXPECT_EQ(sw->state.Value(), !defaultState);
  }
}

TEST_F(InteractiveNodesTest, TextEntryShowsThePlaceholderUntilATextIsConfirmedAndAgainForAnEmptyOne) {
  // Filed before its placeholder, so it initialises first.
  auto entry = Node<UiDataStorageNodeTextEntryButton>("name");
  auto placeholder = Text("unset", "loc_enter_name");
  auto display = Node<UiDataStorageNodeRawText>("shown");
  entry->unsetText = platform::Ref<UiDataStorageNodeLocalisationValue>(placeholder.get());
  entry->displayText = platform::Ref<UiDataStorageNodeRawText>(display.get());
  Initialise();
  // Initialisation alone fills the display, before any change is reported. The entry has to obtain
  // the translated placeholder although that node comes later in the order.
  EXPECT_EQ(display->AssignedText(), "en:loc_enter_name");

  std::vector<std::string> values;
  int plain = 0;
  entry->changedAction += [&] { ++plain; };
  entry->changedActionShared += [&](UiDataStorageNodeTextEntryButton* e) { EXPECT_EQ(e, entry.get()); };
  entry->changedActionWithValue += [&](const std::string& v) { values.push_back(v); };
  // A press reports no change: the listeners wait for OnChanged, so the counter stays at 0.
  entry->OnPressed(nullptr);  // the widget's business
  EXPECT_EQ(plain, 0);
  entry->OnChanged(std::string("Ann"));
  EXPECT_EQ(display->AssignedText(), "Ann");
  entry->OnChanged(std::string());
  EXPECT_EQ(display->AssignedText(), "en:loc_enter_name");
  entry->OnChanged(std::nullopt);
  EXPECT_EQ(display->AssignedText(), "en:loc_enter_name");
  // Listeners get the raw value and not the placeholder on display. A nullopt reaches them as an
  // empty string, so they cannot tell it from an empty text that was confirmed.
  EXPECT_EQ(values, (std::vector<std::string>{"Ann", "", ""}));
  EXPECT_EQ(plain, 3);
}

TEST_F(InteractiveNodesTest, UrlButtonTexts) {
  struct Case {
    const char* name;
    const char* display;  // null: no display text
    const char* title;    // null: no title text
    const char* expected;
  };
  // In the last row the stray "{a" has no closing brace of its own before the next one opens, so
  // it stays as text and must not swallow the {url} that follows. Likewise "{url" without its
  // closing brace is left as it is, while a {title} with no title node falls back to the url.
  const Case cases[] = {
      {"url placeholder", "loc_read {url}", nullptr, "en:loc_read https://example.com/p"},
      {"title and url", "{title}: {url} ({url})", "loc_policy",
       "en:en:loc_policy: https://example.com/p (https://example.com/p)"},
      {"unknown name kept", "see {other} at {url}", nullptr, "en:see {other} at https://example.com/p"},
      {"no display text", nullptr, nullptr, "https://example.com/p"},
      {"no title shows the url", "{title}", nullptr, "en:https://example.com/p"},
      {"unclosed brace", "{url", nullptr, "en:{url"},
      {"no placeholder across a line break", "{na\nme} {url}", nullptr, "en:{na\nme} https://example.com/p"},
      {"every occurrence replaced", "{a{url} {url}", nullptr, "en:{ahttps://example.com/p https://example.com/p"},
  };
  // The tagger's translation is "en:" and the key, placeholders and all.
  std::vector<platform::AssetRef<UiDataStorageNodeUrlButton>> buttons;
  for (const Case& c : cases) {
    auto button = Node<UiDataStorageNodeUrlButton>(c.name);
    button->url = "https://example.com/p";
    // The suffixes keep the ids of the two texts apart from each other and from the button, which
    // uses the bare case name.
    if (c.display) button->displayText = Ref(Text(std::string(c.name) + "-d", c.display));
    if (c.title) button->titleText = Ref(Text(std::string(c.name) + "-t", c.title));
    buttons.push_back(button);
  }
  Initialise();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(buttons[i]->FormattedText(), c.expected) << c.name;
  }
  // Index 1 is the one case with a title node, so it gives the translated title. Index 0 has none,
  // and its Title is the url.
  EXPECT_EQ(buttons[1]->Title(), "en:loc_policy");
  EXPECT_EQ(buttons[0]->Title(), "https://example.com/p");
  EXPECT_EQ(buttons[0]->Url(), "https://example.com/p");
}

TEST_F(InteractiveNodesTest, UrlButtonRunsItsActionsAndOpensOnlyLinkSchemes) {
  struct Case {
    std::string url;
    bool openUrl;
    bool opened;
  };
  // The last column follows from the other two: the link opens when openUrl is on and the scheme
  // is http, https, mailto or market. The file and javascript links are refused, and so is a text
  // with no scheme at all.
  const Case cases[] = {
      {"https://example.com/policy", true, true},
      {"http://example.com/", true, true},
      {"mailto:help@example.com", true, true},
      {"market://details?id=com.example.game", true, true},
      {"https://example.com/policy", false, false},
      {"file:///data/secret", true, false},
      {"javascript:alert(1)", true, false},
      {"not a url", true, false},
  };
  std::vector<platform::AssetRef<UiDataStorageNodeUrlButton>> buttons;
  for (const Case& c : cases) {
    // The flag is part of the id because the same policy url appears twice, giving ids that end in
    // 1 and 0.
    auto button = Node<UiDataStorageNodeUrlButton>(c.url + std::to_string(c.openUrl));
    button->url = c.url;
    button->openUrl = c.openUrl;
    buttons.push_back(button);
  }
  Initialise();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    UiDataStorageNodeUrlButton& button = *buttons[i];
    std::vector<std::string> ran;
    // The listeners capture this pass's local list by reference, so a button may be pressed only
    // within its own pass of the loop.
    button.pressedAction += [&] { ran.push_back("plain"); };
    button.pressedActionShared += [&](UiDataStorageNodeUrlButton* b) {
      EXPECT_EQ(b, &button);
      ran.push_back("shared");
    };
    button.pressedActionWithData += [&](const std::string& url) { ran.push_back(url); };
    // Opened links pile up over the whole loop, so each case compares the size before and after
    // its press instead of the total.
    const std::size_t before = Opened().size();
    // Clearing here limits the search below to messages from this one press. A refusal logged for
    // an earlier case would otherwise count again.
    Log().Clear();
    button.OnPressed(nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"plain", "shared", c.url})) << c.url << ": actions run in every case";
    EXPECT_EQ(Opened().size() - before, c.opened ? 1u : 0u) << c.url;
    if (c.opened) {
      EXPECT_EQ(Opened().back(), c.url);
    }
    // A refusal is logged only when opening was asked for and the scheme turned it down. With
    // openUrl off, nothing opens and nothing is logged.
    const bool refused = c.openUrl && !c.opened;
    bool logged = false;
    for (const std::string& text : Log().Texts()) logged = logged || text.find("was not opened") != std::string::npos;
    EXPECT_EQ(logged, refused) << c.url;
  }
}

TEST_F(InteractiveNodesTest, ToggleNotifiesOnlyWithoutATickedAction) {
  auto toggle = Node<UiDataStorageNodeToggle>("agree");
  Initialise();
  std::vector<bool> notified;
  Ui().Listen<UiToggleNotification>(&Ui(), [&](const UiToggleNotification& n) {
    EXPECT_EQ(n.Data, toggle.get());
    notified.push_back(n.Ticked);
  });
  toggle->OnTickedChanged(true);
  toggle->OnTickedChanged(false);
  EXPECT_EQ(notified, (std::vector<bool>{true, false}));
  // The ticked value is stored even when no action is attached, so the last call leaves it false.
  EXPECT_FALSE(toggle->ticked.Value());

  std::vector<bool> actions;
  toggle->tickedAction += [&](bool v) {
    EXPECT_EQ(toggle->ticked.Value(), v) << "stored before the action runs";
    actions.push_back(v);
  };
  // Once an action is attached it takes the place of the notification: the action runs once, and
  // the notified count stays at the two from before.
  toggle->OnTickedChanged(true);
  EXPECT_EQ(actions, std::vector<bool>{true});
  EXPECT_EQ(notified.size(), 2u);
}

TEST_F(InteractiveNodesTest, SliderAndVideoReportToTheirListeners) {
  auto slider = Node<UiDataStorageNodeSlider>("volume");
  auto video = Node<UiDataStorageNodeVideoPlayer>("promo");
  auto group = Node<UiDataStorageNodeToggleGroup>("group");
  // Set before Initialise and checked at the end: unlike a switch's state, which goes back to its
  // default, this value survives initialisation.
  group->allowSwitchOff.SetValue(true);
  Initialise();
  std::vector<float> moved;
  slider->valueChangedAction += [&](float v) {
    // The new value is stored before listeners run. Exact comparison is fine because 0.25 and 0.75
    // have exact float forms.
    EXPECT_EQ(slider->value.Value(), v);
    moved.push_back(v);
  };
  slider->OnSliderChanged(0.25f);
  slider->OnSliderChanged(0.75f);
  EXPECT_EQ(moved, (std::vector<float>{0.25f, 0.75f}));

  std::vector<std::string> events;
  // Raising the event with no listeners must do nothing, and it is not kept for later: the list
  // below holds a single "ready".
  video->OnVideoClipReady();  // nothing attached yet
  video->VideoClipIsReady += [&] { events.push_back("ready"); };
  video->VideoClipHasReachedEnd += [&] { events.push_back("end"); };
  video->OnVideoClipReady();
  video->OnVideoEndReached();
  EXPECT_EQ(events, (std::vector<std::string>{"ready", "end"}));
  EXPECT_TRUE(group->allowSwitchOff.Value());
}

TEST_F(InteractiveNodesTest, ClonedEntryAndLinkButtonsPointAtTheElementsOwnTexts) {
  auto entry = Node<UiDataStorageNodeTextEntryButton>("entry");
  auto placeholder = Text("unset", "loc_unset");
  auto display = Node<UiDataStorageNodeRawText>("display");
  entry->unsetText = platform::Ref<UiDataStorageNodeLocalisationValue>(placeholder.get());
  entry->displayText = platform::Ref<UiDataStorageNodeRawText>(display.get());
  auto link = Node<UiDataStorageNodeUrlButton>("link");
  auto linkText = Text("linkText", "loc_link");
  auto title = Text("title", "loc_title");
  link->displayText = platform::Ref<UiDataStorageNodeLocalisationValue>(linkText.get());
  link->titleText = platform::Ref<UiDataStorageNodeLocalisationValue>(title.get());
  Initialise();

  UiDataStorageNode::ReferenceMap map;
  auto displayClone = asset->AddNode<UiDataStorageNodeRawText>(map, *display, "2");
  auto linkTextClone = asset->AddNode<UiDataStorageNodeLocalisationValue>(map, *linkText, "2");
  auto titleClone = asset->AddNode<UiDataStorageNodeLocalisationValue>(map, *title, "2");
  // The map has to hold the pairs before RemapReferences looks them up. The placeholder is left
  // out on purpose, to show that a reference with no pair stays on its original node.
  map.AddMapping(*display, *displayClone);
  map.AddMapping(*linkText, *linkTextClone);
  // The title does have a pair, so the last check means something: the link keeps its titleText
  // although a clone was on offer, while its displayText moves to the clone.
  map.AddMapping(*title, *titleClone);
  auto entryClone = asset->AddNode<UiDataStorageNodeTextEntryButton>(map, *entry, "2");
  auto linkClone = asset->AddNode<UiDataStorageNodeUrlButton>(map, *link, "2");
  entryClone->RemapReferences(map);
  linkClone->RemapReferences(map);
  EXPECT_EQ(entryClone->displayText.get(), displayClone.get());
  EXPECT_EQ(entryClone->unsetText.get(), placeholder.get()) << "not mapped: kept";
  EXPECT_EQ(linkClone->displayText.get(), linkTextClone.get());
  EXPECT_EQ(linkClone->titleText.get(), title.get()) << "the title keeps the node it was authored with";
}

}  // namespace
}  // namespace tv::ui::testing
