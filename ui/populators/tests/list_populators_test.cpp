// The object-template, list and particle populators: templates spawned,
// replaced and removed with the change reported, the parent value applied;
// the instance controller's texts, animation-controller parameters, fill
// images, buttons and disablers bound by name; the list's copies, disabled
// set, sibling order and sort order; particle effects played once per trigger
// and the UI particle colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/av/ui_particles.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/rich_text.hpp"
#include "ui/elements/ui_cell_populator.hpp"
#include "ui/elements/ui_prefab_event_handler.hpp"
#include "ui/elements/ui_prefab_instance.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/populators/list_populators.hpp"
#include "ui/populators/particle_populators.hpp"
#include "ui/populators/prefab_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"
#include "ui/populators/text_populators.hpp"
#include "ui/widgets/scene_object_disabler.hpp"
#include "ui/widgets/tarvolin_image.hpp"

namespace tv::ui::populators::testing {

// Records the UI manager it was handed.
class RecordingPrefabInstance final : public UiPrefabInstance {
  TV_REFLECTABLE(RecordingPrefabInstance);

 public:
  // Stays null until OnInitialise runs, so a test can tell an instance that was never initialised
  // from one given a manager.
  UiManager* initialisedWith = nullptr;
  int initialisations = 0;

 protected:
  // Reads Manager() at the moment of the call, so the pointer test also shows that the manager was
  // already in place when the hook ran. The counter reveals a repeated call, which the pointer
  // alone would not.
  void OnInitialise() override {
    initialisedWith = Manager();
    ++initialisations;
  }
};

TV_TYPE(RecordingPrefabInstance, UiPrefabInstance, "Tarvolin.UI.Tests")
TV_TYPE_END

namespace {

using platform::AssetRef;
using platform::SceneObject;
using ParameterType = platform::AnimatorControllerParameterType;
using Progress = UiPrefabController::Progress;
using Direction = UiPrefabController::Progress::SmoothingDirection;

// Wraps the shared pointer that Template() returns in the reference type that the nodes' prefab
// value takes.
AssetRef<SceneObject> Asset(const std::shared_ptr<SceneObject>& object) { return AssetRef<SceneObject>(object); }

class TemplatePopulatorsTest : public PopulatorsFixture {
 protected:
  // Runs before the test body, so the recording type is registered and Start() is done by the time
  // any node, template or populator is made.
  TemplatePopulatorsTest() {
    platform::TypeRegistry::Instance().Add<RecordingPrefabInstance>();
    Start();
  }

  // A template populator on its own object under the canvas, reporting under `id`.
  UiPrefabPopulator& Populator(const AssetRef<UiDataStorageNodePrefab>& node, const std::string& id = "slot") {
    // The counter is raised before use, giving "Slot 1", "Slot 2" and so on, so two populators in
    // one test sit on objects with different names.
    auto& rect = Widget<platform::RectTransform>("Slot " + std::to_string(++slots_));
    // The fields are filled in after the component is added, so callers have to advance with
    // Step() before they look at WasSetup() or the spawned instance.
    auto* p = rect.sceneObject().AddComponent<UiPrefabPopulator>();
    p->prefabData = node;
    p->id = id;
    return *p;
  }
  AssetRef<UiDataStorageNodePrefab> PrefabNode() {
    auto node = Ready<UiDataStorageNodePrefab>("card" + std::to_string(++nodes_));
    // Every node made here appends to the same list, so a test with two nodes would see their ids
    // mixed in order of arrival. The handler captures the fixture and must not be called after it
    // is gone.
    node->PrefabHasChanged += [this](const std::string& id) { changes.push_back(id); };
    return node;
  }
  // The object's name matters as much as its text: the instance controller matches text entries
  // against it, so a renamed child would no longer be fed by its entry.
  template <class T>
  T& Label(SceneObject& parent, const std::string& name, const std::string& text) {
    auto* label = Child(parent, name).AddComponent<T>();
    label->set_text(text);
    return *label;
  }
  // The object of the instance named `name` (depth first).
  static SceneObject* Find(const UiPrefabPopulator& p, const std::string& name) {
    // Dereferences the instance without a check, so call it only while prefabInstance is alive. A
    // path such as "hidden/spare" works as well as a plain name.
    platform::Transform* found = p.prefabInstance->transform().Find(name);
    return found != nullptr ? &found->sceneObject() : nullptr;
  }

  std::vector<std::string> changes;

 private:
  int slots_ = 0;
  int nodes_ = 0;
};

// ---- spawning ------------------------------------------------------------------------

TEST_F(TemplatePopulatorsTest, AChangeOfTemplateReplacesTheInstanceAndIsReportedUnderTheId) {
  // Three template changes are traced on one node: none to Card, Card to Badge, Badge to none. Two
  // populators listen to that node, but the one with an empty id must leave no mark in the change
  // list.
  auto node = PrefabNode();
  auto& p = Populator(node);
  auto& silent = Populator(node, "");
  auto card = Template("Card");
  // Placement and scale differ from the defaults, so the equality checks below fail if the copy is
  // reset when it is attached to its parent.
  card->transform().set_localPosition({5, 6, 0});
  card->transform().set_localScale({2, 2, 2});
  auto badge = Template("Badge");
  node->prefab.SetValue(Asset(card));
  Step();
  ASSERT_TRUE(p.prefabInstance);
  SceneObject* first = p.prefabInstance.get();
  // A second reference is needed because p.prefabInstance is overwritten by the next spawn. This
  // one keeps pointing at the first copy and turns false once that copy is destroyed.
  const platform::Ref<SceneObject> firstRef = p.prefabInstance;
  EXPECT_EQ(first->name(), "Card(Clone)");
  EXPECT_EQ(first->parent(), &p.sceneObject()) << "unassigned parent: the populator's own rect";
  EXPECT_EQ(first->transform().localPosition(), platform::Vector3(5, 6, 0));
  EXPECT_EQ(first->transform().localScale(), platform::Vector3(2, 2, 2));
  EXPECT_EQ(p.prefabReference.get(), card.get());
  EXPECT_EQ(changes, std::vector<std::string>{"slot"}) << "an empty id reports nothing";
  Step(2);
  EXPECT_EQ(p.prefabInstance.get(), first) << "no change, no new instance";

  node->prefab.SetValue(Asset(badge));
  Step();
  EXPECT_FALSE(firstRef) << "the old instance is gone";
  ASSERT_TRUE(p.prefabInstance);
  EXPECT_EQ(p.prefabInstance->name(), "Badge(Clone)");

  // A template of none destroys the instance and still reports the change.
  platform::Ref<SceneObject> second = p.prefabInstance;
  // An empty reference is itself an assigned value here, which is why it counts as a change and
  // removes the instance.
  node->prefab.SetValue({});
  Step();
  EXPECT_FALSE(second);
  EXPECT_FALSE(p.prefabInstance);
  EXPECT_FALSE(silent.prefabInstance);
  // One entry each for Card, Badge and none. The silent populator went through the same three
  // changes, so a report from it would make the list longer.
  EXPECT_EQ(changes, (std::vector<std::string>{"slot", "slot", "slot"}));
  EXPECT_EQ(p.sceneObject().transform().childCount(), 0u);
}

// Moves one live instance between parents and checks that sibling position and local placement
// hold after each move, with no new template change reported.
TEST_F(TemplatePopulatorsTest, TheParentValueMovesTheInstanceToTheNamedRectOrItsDescendant) {
  auto node = PrefabNode();
  auto& p = Populator(node);
  // Under Holder the instance joins Row and Other, which were there first. Without this flag,
  // index 0 would not be expected after the move.
  p.firstSibling = true;
  auto& holder = Widget<platform::RectTransform>("Holder");
  // Socket lies two levels below Holder, so a search of the direct children would miss it.
  SceneObject& deep = Child(Child(holder.sceneObject(), "Row"), "Socket");
  deep.parent()->SetActive(false);  // inactive descendants are found too
  Child(holder.sceneObject(), "Other");
  auto card = Template("Card");
  card->transform().set_localPosition({1, 2, 3});
  node->prefab.SetValue(Asset(card));
  Step();
  ASSERT_TRUE(p.prefabInstance);

  struct Case {
    std::string child;
    SceneObject* parent;
  };
  // The order of the cases matters. After "Socket" the instance hangs under the deep object, so
  // "Nobody" has to bring it back to Holder; an unknown name that left the instance alone would
  // fail.
  const std::vector<Case> cases = {{"", &holder.sceneObject()}, {"Socket", &deep}, {"Nobody", &holder.sceneObject()}};
  for (const Case& c : cases) {
    node->parent.SetValue(UiDataStorageNode::RectTransformChild(platform::Ref<platform::RectTransform>(&holder), c.child));
    Step();
    SCOPED_TRACE(c.child);
    EXPECT_EQ(p.prefabInstance->parent(), c.parent);
    EXPECT_EQ(p.prefabInstance->transform().GetSiblingIndex(), 0u) << "first sibling";
    EXPECT_EQ(p.prefabInstance->transform().localPosition(), platform::Vector3(1, 2, 3)) << "the template's placement";
  }
  EXPECT_EQ(changes.size(), 1u) << "a parent change is no template change";

  // A parent whose rect is gone falls back to the populator's own.
  auto& gone = Widget<platform::RectTransform>("Gone");
  node->parent.SetValue(UiDataStorageNode::RectTransformChild(platform::Ref<platform::RectTransform>(&gone), ""));
  // The rect is destroyed before the next Step(), so the update meets a parent value whose
  // reference is already dead and has to choose another parent instead of following it.
  platform::DestroyNow(&gone.sceneObject());
  Step();
  ASSERT_TRUE(p.prefabInstance);
  EXPECT_EQ(p.prefabInstance->parent(), &p.sceneObject());
}

// The node holds no template at all here. The instance set on the populator beforehand serves as
// the source, is copied and is then destroyed.
TEST_F(TemplatePopulatorsTest, AnInstancePlacedInAdvanceIsReplacedByAFreshCopyOfItself) {
  auto node = PrefabNode();
  auto& p = Populator(node);
  SceneObject& placed = Child(p.sceneObject(), "Placed");
  Label<platform::RichTextLabel>(placed, "Caption", "Hello");
  p.prefabInstance = platform::Ref<SceneObject>(&placed);
  // Taken separately because p.prefabInstance will point at the copy afterwards and could not show
  // what became of the placed object.
  platform::Ref<SceneObject> placedRef(&placed);
  Step(2);
  EXPECT_FALSE(placedRef);
  ASSERT_TRUE(p.prefabInstance);
  EXPECT_NE(p.prefabInstance.get(), &placed);
  EXPECT_EQ(p.sceneObject().transform().childCount(), 1u) << "the placed one is destroyed";
  ASSERT_NE(Find(p, "Caption"), nullptr);
  // The caption shows that the copy was made with the placed object's children and their texts,
  // not as an empty object.
  EXPECT_EQ(Find(p, "Caption")->GetComponent<platform::RichTextLabel>()->text(), "Hello");
  // Replacing the placed object counts as a template change, so it is reported once under the id
  // even though the node's prefab value was never set.
  EXPECT_EQ(changes, std::vector<std::string>{"slot"});
}

// The two failures differ: a missing node leaves the populator not set up and throws nothing,
// while registering a node of the wrong type throws at once.
TEST_F(TemplatePopulatorsTest, WithoutANodeSetupFailsAndAnotherKindIsRefused) {
  auto& p = Populator({});
  Step();
  EXPECT_FALSE(p.WasSetup());
  EXPECT_THROW(p.Register(Node<UiDataStorageNodeAnimator>("animator").get()), InvalidCastException);
}

// ---- the instance controller ---------------------------------------------------------

TEST_F(TemplatePopulatorsTest, ParameterIdsAreTheRestAfterTheKindAndAnUnderscore) {
  struct Case {
    std::string name;
    std::string kind;
    bool found;
    std::string id;
  };
  // The kind has to stand at the very start, match in case and be followed by an underscore.
  // "index_progress_x" therefore yields "progress_x" for the kind "index" but nothing for
  // "progress". "progress_" is a match with an empty id, so the return value, not the id, tells a
  // match from a miss.
  const std::vector<Case> cases = {
      {"progress_hp", "progress", true, "hp"},
      {"progress_", "progress", true, ""},
      {"index_progress_x", "index", true, "progress_x"},
      {"progresshp", "progress", false, ""},
      {"progress", "progress", false, ""},
      {"Progress_hp", "progress", false, ""},
      {"index_progress_x", "progress", false, ""},
  };
  for (const Case& c : cases) {
    // Starts with a leftover value because the call must overwrite it on a miss too: a refused
    // name has to leave the id empty, not "stale".
    std::string id = "stale";
    EXPECT_EQ(UiPrefabController::GetParameterId(c.name, c.kind, id), c.found) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
}

// A parameter is bound when its name carries the kind, a list entry has the same id and its type
// suits the kind. Parameters that miss one of these keep the controller's defaults throughout.
TEST_F(TemplatePopulatorsTest, ParametersAreFedOnlyFromEntriesOfTheirIdAndKind) {
  auto node = PrefabNode();
  auto xp = Node<UiDataStorageNodeProgress>("xp");
  auto tab = Node<UiDataStorageNodeSelectorIndex>("tab");
  auto reps = Node<UiDataStorageNodeCount>("reps");
  auto glow = Node<UiDataStorageNodeEnable>("glow");
  node->progressList.push_back({"xp", platform::Ref<UiDataStorageNodeProgress>(xp.get())});
  // Shares the xp node on purpose. When xp becomes 0.75, a controller that ignored the type would
  // disturb the integer progress_lvl, which has to stay at 2.
  node->progressList.push_back({"lvl", platform::Ref<UiDataStorageNodeProgress>(xp.get())});
  node->indexList.push_back({"tab", platform::Ref<UiDataStorageNodeSelectorIndex>(tab.get())});
  node->countList.push_back({"reps", platform::Ref<UiDataStorageNodeCount>(reps.get())});
  node->enableList.push_back({"glow", platform::Ref<UiDataStorageNodeEnable>(glow.get())});
  auto card = Template("Card");
  card->AddComponent<platform::Animator>()->set_runtimeAnimatorController(Controller({
      {"progress_hp", ParameterType::Float, 0.3f, 0, false},  // no entry of id hp
      {"progress_xp", ParameterType::Float, 0.1f, 0, false},
      {"progress_lvl", ParameterType::Int, 0, 2, false},  // an entry, but not a float
      {"index_tab", ParameterType::Int, 0, 1, false},
      {"count_reps", ParameterType::Int, 0, 0, false},
      {"enable_glow", ParameterType::Bool, 0, 0, false},
      {"pace", ParameterType::Float, 1, 0, false},
  }));
  node->prefab.SetValue(Asset(card));
  auto& p = Populator(node);
  Step(2);
  platform::Animator& animator = *p.prefabInstance->GetComponent<platform::Animator>();
  EXPECT_EQ(p.controller.rootAnimator.get(), &animator);
  // Of the three progress parameters, progress_hp has no entry and progress_lvl is an integer,
  // which leaves progress_xp.
  EXPECT_EQ(p.controller.animatorProgressValueMap.size(), 1u);
  EXPECT_TRUE(animator.calls().empty()) << "unassigned: each parameter keeps its own value";
  EXPECT_FLOAT_EQ(animator.GetFloat("progress_xp"), 0.1f);

  xp->progressValue.SetValue(0.75f);
  tab->index.SetValue(2);
  reps->Count(5);
  glow->enabledSelf.SetValue(true);
  Step();
  EXPECT_FLOAT_EQ(animator.GetFloat("progress_xp"), 0.75f);
  EXPECT_EQ(animator.GetInteger("index_tab"), 2);
  EXPECT_EQ(animator.GetInteger("count_reps"), 5);
  EXPECT_TRUE(animator.GetBool("enable_glow"));
  EXPECT_FLOAT_EQ(animator.GetFloat("progress_hp"), 0.3f) << "progress_hp without an hp entry is left untouched";
  EXPECT_EQ(animator.GetInteger("progress_lvl"), 2);
  // One write each for progress_xp, index_tab, count_reps and enable_glow. The number is kept so
  // that the next three frames can be shown to add none.
  const std::size_t writes = animator.calls().size();
  EXPECT_EQ(writes, 4u);
  Step(3);
  EXPECT_EQ(animator.calls().size(), writes) << "unchanged values are not written again";
  // Unmatched or mistyped parameters are passed over quietly; they must not fill the log.
  EXPECT_EQ(Log().Count(platform::LogType::Warning), 0u);
}

// Two routes are compared: labels holding a localisation key follow the table on later refreshes,
// while a label whose entry has a value takes it once and ignores later changes of the node.
TEST_F(TemplatePopulatorsTest, LocalisedTextsAreLocalisedEveryRefreshAndEntryTextsSetOnce) {
  converter.table["loc_title"] = "Workout";
  auto node = PrefabNode();
  auto subtitle = Node<UiDataStorageNodeRawText>("subtitle");
  subtitle->text.SetValue("Deadlift");
  // Never given a text, so its entry exists but supplies nothing and the label falls back to the
  // localisation route.
  auto unassigned = Node<UiDataStorageNodeRawText>("caption");
  node->textList.push_back({"subtitle", platform::Ref<UiDataStorageNodeTextCommon>(subtitle.get())});
  node->textList.push_back({"caption", platform::Ref<UiDataStorageNodeTextCommon>(unassigned.get())});
  auto card = Template("Card");
  Label<platform::RichTextLabel>(*card, "title", "loc_title");
  Label<platform::RichTextLabel>(*card, "subtitle", "loc_subtitle");
  Label<platform::RichTextLabel>(*card, "caption", "loc_caption");
  Label<platform::RichTextLabel>(*card, "plain", "Hello");
  SceneObject& hidden = Child(*card, "hidden");
  hidden.SetActive(false);
  Label<platform::RichTextLabel>(hidden, "spare", "loc_spare");
  node->prefab.SetValue(Asset(card));
  auto& p = Populator(node);
  Step(2);
  // Looks the label up again on each call, so the text is read from the live instance and not from
  // the template.
  auto text = [&](const std::string& name) { return Find(p, name)->GetComponent<platform::RichTextLabel>()->text(); };
  EXPECT_EQ(text("title"), "Workout");
  EXPECT_EQ(text("subtitle"), "Deadlift") << "its entry's text, set once";
  EXPECT_EQ(text("caption"), "loc_caption") << "an unassigned entry: localised like any key (none here)";
  EXPECT_EQ(text("plain"), "Hello");
  EXPECT_EQ(text("hidden/spare"), "loc_spare") << "inactive objects are not bound";
  // The two are title and caption, the labels that follow the table below. Subtitle is served by
  // its entry, plain holds no key and spare is under an inactive object.
  EXPECT_EQ(p.controller.localisedTextMap.size(), 2u);

  // The table changes while no node value behind title or caption does, so their new texts can
  // come only from the repeated refresh.
  converter.table["loc_title"] = "Training";
  converter.table["loc_caption"] = "Rest";
  subtitle->text.SetValue("Squat");
  Step();
  EXPECT_EQ(text("title"), "Training") << "loc_title is localised again on every refresh";
  EXPECT_EQ(text("caption"), "Rest");
  EXPECT_EQ(text("subtitle"), "Deadlift") << "set once";
}

// Hiding works through a handle that the controller holds while its entry says false. Several
// holders can hide the same object, and it returns when the last handle is released.
TEST_F(TemplatePopulatorsTest, ADisablerFedFalseTwiceHoldsOneHandleAndReleasesItOnTrue) {
  auto node = PrefabNode();
  auto fresh = Node<UiDataStorageNodeEnable>("fresh");
  node->enableList.push_back({"new", platform::Ref<UiDataStorageNodeEnable>(fresh.get())});
  auto card = Template("Card");
  // The entry is matched by the disabler's own id, not by the object's name: "Badge" answers to
  // "new". The second disabler, "old", has no entry and must stay unbound.
  Child(*card, "Badge").AddComponent<SceneObjectDisabler>()->id = "new";
  Child(*card, "Other").AddComponent<SceneObjectDisabler>()->id = "old";
  node->prefab.SetValue(Asset(card));
  auto& p = Populator(node);
  Step(2);
  SceneObject* badge = Find(p, "Badge");
  ASSERT_NE(badge, nullptr);
  auto& disabler = *badge->GetComponent<SceneObjectDisabler>();
  EXPECT_EQ(p.controller.sceneObjectEnabledMap.size(), 1u) << "bound by the disabler's id";
  EXPECT_TRUE(badge->IsActiveSelf()) << "unassigned: as it was";

  fresh->enabledSelf.SetValue(false);
  Step();
  EXPECT_FALSE(badge->IsActiveSelf());
  EXPECT_EQ(p.controller.sceneObjectDisablerMap.size(), 1u);
  // Feeds false a second time. Had a second handle been taken and the first lost, a later true
  // could release just one of them and the badge would stay hidden.
  fresh->enabledSelf.SetValue(false);
  Step(2);
  EXPECT_EQ(p.controller.sceneObjectDisablerMap.size(), 1u) << "one handle, however often false comes";

  // A foreign handle taken directly from the disabler. It shows that a true from the node gives up
  // the controller's own handle and does not force the object active.
  auto held = disabler.Disable();  // someone else's
  fresh->enabledSelf.SetValue(true);
  Step();
  EXPECT_TRUE(p.controller.sceneObjectDisablerMap.empty());
  EXPECT_FALSE(badge->IsActiveSelf()) << "another handle is still alive";
  held->Dispose();
  EXPECT_TRUE(badge->IsActiveSelf());
}

// Child names bind these two: the image "hp" to the progress entry and the button "buy" to the
// button entry. Inversion applies to the authored fill and to assigned values alike.
TEST_F(TemplatePopulatorsTest, FillImagesAndButtonsFollowTheirEntries) {
  auto node = PrefabNode();
  auto hp = Node<UiDataStorageNodeProgress>("hp");
  auto buy = Node<UiDataStorageNodeButton>("buy");
  int pressed = 0;
  buy->pressedAction += [&pressed] { ++pressed; };
  node->progressList.push_back({"hp", platform::Ref<UiDataStorageNodeProgress>(hp.get())});
  node->buttonList.push_back({"buy", platform::Ref<UiDataStorageNodeButton>(buy.get())});
  auto card = Template("Card");
  Child(*card, "hp").AddComponent<TarvolinImage>()->set_fillAmount(0.2f);
  Child(*card, "buy").AddComponent<platform::Button>();
  node->prefab.SetValue(Asset(card));
  auto& p = Populator(node);
  // Set before the first Step(), so the first fill written is already inverted: the authored 0.2
  // becomes 1 - 0.2 = 0.8, and the later 0.25 becomes 0.75.
  p.progress.inverted = true;
  Step(2);
  auto& bar = *Find(p, "hp")->GetComponent<TarvolinImage>();
  auto& button = *Find(p, "buy")->GetComponent<platform::Button>();
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.8f) << "unassigned: the authored fill, inverted";
  hp->progressValue.SetValue(0.25f);
  buy->pressEnabled.SetValue(false);
  Step();
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.75f);
  EXPECT_FALSE(button.interactable());

  // The button has to be interactable again before the click is sent, since the check below
  // expects the press to get through.
  buy->pressEnabled.SetValue(true);
  Step();
  platform::PointerEventData click;
  click.button = platform::PointerButton::Left;
  button.OnPointerClick(click);
  EXPECT_EQ(pressed, 1) << "a click presses the entry's node";
}

// Smoothing is the share of the distance still left after one second, so the share left after a
// time t is smoothing to the power t. From 0 to 1 with 0.25, one second leaves 0.25 and gives
// 0.75; half a second leaves 0.5 and gives 0.5. Steps of different length thus agree over the same
// time.
TEST_F(TemplatePopulatorsTest, SmoothedProgressMovesByTheFractionLeftPerSecond) {
  struct Case {
    Progress progress;
    float current, target, deltaTime, expected;
  };
  // Builds a setting from the three fields that the cases vary. In the direction not named by
  // Positive or Negative, the value jumps straight to its target.
  const auto make = [](bool inverted, float smoothing, Direction direction) {
    Progress p;
    p.inverted = inverted;
    p.smoothing = smoothing;
    p.smoothingDirection = direction;
    return p;
  };
  const std::vector<Case> cases = {
      {make(false, 0.25f, Direction::Both), 0, 1, 1, 0.75f},
      {make(false, 0.25f, Direction::Both), 0, 1, 0.5f, 0.5f},
      {make(false, 0, Direction::Both), 0.2f, 0.9f, 1, 0.9f},  // no smoothing: the target
      {make(false, 0.5f, Direction::Positive), 0, 1, 1, 0.5f},
      {make(false, 0.5f, Direction::Positive), 1, 0, 1, 0},  // falling: at once
      {make(false, 0.5f, Direction::Negative), 1, 0, 1, 0.5f},
      {make(false, 0.5f, Direction::Negative), 0, 1, 1, 1},
      {make(true, 0.25f, Direction::Both), 1, 1, 1, 0.25f},  // inverted: towards 0
      {make(false, 0.5f, Direction::Positive), 0.4f, 0.4f, 1, 0.4f},  // no distance counts as rising
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.progress.Evaluate(c.current, c.target, c.deltaTime), c.expected, 1e-5f)
        << c.current << " -> " << c.target << " over " << c.deltaTime;
  }
}

// Follows an instance from spawn to replacement: it is handed the UI manager once, its event
// handler is wired to the node, and the wiring moves on to the next instance.
TEST_F(TemplatePopulatorsTest, TheInstanceIsInitialisedAndItsEventsReachTheNode) {
  auto node = PrefabNode();
  std::vector<UiPrefabEvent> events;
  std::vector<std::string> animationEvents;
  // These handlers write to local vectors by reference, so the node must not raise events after
  // the test body has ended.
  node->EventHasTriggered += [&events](UiPrefabEvent e) { events.push_back(e); };
  node->AnimationEventHasTriggered +=
      [&animationEvents](const platform::AnimationEvent& e) { animationEvents.push_back(e.stringParameter); };
  auto card = Template("Card");
  card->AddComponent<RecordingPrefabInstance>();
  node->prefab.SetValue(Asset(card));
  auto& p = Populator(node);
  Step();
  ASSERT_TRUE(p.prefabInstance);
  auto* instance = p.prefabInstance->GetComponent<RecordingPrefabInstance>();
  EXPECT_EQ(instance->initialisedWith, &Ui());
  EXPECT_EQ(instance->initialisations, 1);
  auto* handler = p.prefabInstance->GetComponent<UiPrefabEventHandler>();
  ASSERT_NE(handler, nullptr) << "added when missing";
  platform::AnimationEvent offscreen;
  // One animation event goes out in two forms: the string is turned into the UiPrefabEvent of that
  // name, and the event itself is passed on with its string unchanged.
  offscreen.stringParameter = "Offscreen";
  handler->Trigger(offscreen);
  EXPECT_EQ(events, std::vector<UiPrefabEvent>{UiPrefabEvent::Offscreen});
  EXPECT_EQ(animationEvents, std::vector<std::string>{"Offscreen"});

  // The next instance's handler reports in its place.
  const platform::Ref<UiPrefabEventHandler> old(handler);
  // This template has no handler either, so the replacement must receive a new one and be wired
  // again.
  auto badge = Template("Badge");
  node->prefab.SetValue(Asset(badge));
  Step();
  EXPECT_FALSE(old);
  p.prefabInstance->GetComponent<UiPrefabEventHandler>()->Trigger(offscreen);
  // One event from each instance's handler. A doubled subscription on the second would have raised
  // the count to three.
  EXPECT_EQ(events.size(), 2u);
}

// ---- lists ---------------------------------------------------------------------------

class ListPopulatorsTest : public TemplatePopulatorsTest {
 protected:
  // A content rect holding a hidden row template (a raw rich text) and the list populator.
  void Make(bool withOrder = false) {
    // Builds the parts by hand, so a test calls Make() before it touches list, content or
    // populator, which are null until then.
    list = Ready<UiDataStorageNodeList>("rows");
    content = &Widget<platform::RectTransform>("Content").sceneObject();
    SceneObject& row = Child(*content, "Row");
    // The template stays inactive, which is also how Shown() leaves it out of the texts it
    // collects.
    row.SetActive(false);
    auto* label = row.AddComponent<platform::RichTextLabel>();
    auto* rowPopulator = row.AddComponent<UiRawRichTextPopulator>();
    rowPopulator->text = platform::Ref<platform::RichTextLabel>(label);
    populator = content->AddComponent<UiListPopulator>();
    populator->listData = list;
    populator->element = platform::Ref<UiPopulator>(rowPopulator);
    // The order node has to be linked at both ends: the list node points at the order node, and
    // the list populator points at the component that sorts the copies.
    if (withOrder) {
      orderNode = Node<UiDataStorageNodeListOrder>("rows order");
      list->order = platform::Ref<UiDataStorageNodeListOrder>(orderNode.get());
      sorter = content->AddComponent<UiListOrderPopulator>();
      sorter->orderData = orderNode;
      populator->order = platform::Ref<UiListOrderPopulator>(sorter);
    }
  }
  AssetRef<UiDataStorageNodeRawText> Row(const std::string& text) {
    auto node = Node<UiDataStorageNodeRawText>("row " + text);
    node->text.SetValue(text);
    // The fixture keeps a reference to each row node, so a test may pass *Row("D") straight on
    // without holding it. Rows are stored in order of creation, which index-based checks rely on.
    rows.push_back(node);
    return node;
  }
  // The texts of the content's active children, in sibling order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
      SceneObject* child = content->GetChild(i);
      // Hidden copies are left out, so the result reflects order and visibility together. Any
      // active child must carry a rich text label, since the component is used without a check.
      if (child->IsActiveSelf()) texts.push_back(child->GetComponent<platform::RichTextLabel>()->text());
    }
    return texts;
  }
  // The map is keyed by the node's address. A node without an entry and an entry whose copy is
  // already destroyed both give null, so callers need not tell them apart.
  SceneObject* CopyOf(const UiDataStorageNode& node) const {
    auto found = populator->elementMap.find(&node);
    return found == populator->elementMap.end() || !found->second ? nullptr : &found->second->sceneObject();
  }

  AssetRef<UiDataStorageNodeList> list;
  AssetRef<UiDataStorageNodeListOrder> orderNode;
  SceneObject* content = nullptr;
  UiListPopulator* populator = nullptr;
  UiListOrderPopulator* sorter = nullptr;
  std::vector<AssetRef<UiDataStorageNodeRawText>> rows;
};

TEST_F(ListPopulatorsTest, EachLiveNodeHasOneCopyInListOrderAndRemovalClosesTheGap) {
  Make();
  auto a = Row("A"), b = Row("B"), c = Row("C");
  // The second argument says whether the node starts out disabled; false makes the copy visible
  // from the beginning.
  for (const auto& node : {a, b, c}) list->AddNode(*node, false);
  Step(2);
  ASSERT_TRUE(populator->WasSetup());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(populator->element->sceneObject().IsActiveSelf()) << "the template is never shown";
  ASSERT_NE(CopyOf(*b), nullptr);
  EXPECT_EQ(CopyOf(*b)->GetComponent<UiRawRichTextPopulator>()->Node(), b.get());
  // The template was the content's first child, yet the copies hold indices 0, 1 and 2, so it must
  // not take up a place in front of them.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(CopyOf(*rows[i])->transform().GetSiblingIndex(), i);

  // Fetched before the removal, so the same copy is seen to slide from index 2 to 1. A list that
  // rebuilt its copies would not preserve it.
  SceneObject* third = CopyOf(*c);
  platform::Ref<SceneObject> second(CopyOf(*b));
  list->RemoveNode(*b);
  Step();
  EXPECT_FALSE(second) << "the removed node's copy is destroyed";
  EXPECT_EQ(third->transform().GetSiblingIndex(), 1u);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(populator->elementMap.size(), 2u);

  list->RemoveAll();
  Step();
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(populator->elementMap.empty());
}

// Disabling hides a copy without destroying it or giving up its place: when A is enabled again it
// returns in front of B.
TEST_F(ListPopulatorsTest, TheDisabledSetHidesCopiesAndEntriesNamingNoElementAreIgnored) {
  Make();
  // The third row is never added to the list. It serves to name a node in the disabled set that
  // has no copy.
  auto a = Row("A"), b = Row("B"), stranger = Row("S");
  list->AddNode(*a, false);
  list->AddNode(*b, true);
  Step(2);
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"}) << "added as disabled: its copy stays hidden";
  ASSERT_NE(CopyOf(*b), nullptr);

  list->DisableNode(*stranger);
  list->EnableNode(*b);
  list->DisableNode(*a);
  Step(2);
  EXPECT_EQ(Shown(), std::vector<std::string>{"B"});
  EXPECT_EQ(populator->disabledElementMap.count(stranger.get()), 0u) << "naming no element: ignored";

  // Enabling the stranger must be as harmless as disabling it was: no copy appears, and A's return
  // is unaffected.
  list->EnableNode(*stranger);
  list->EnableNode(*a);
  Step();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ListPopulatorsTest, TheOrderNodeSortsTheCopies) {
  Make(true);
  auto a = Row("A"), b = Row("B"), c = Row("C");
  for (const auto& node : {a, b, c}) list->AddNode(*node, false);
  Step(2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(sorter->map.size(), 3u);
  // Compares the second name with the first, which reverses the order: "row C" comes before "row
  // B" and "row A".
  orderNode->Sort([](UiDataStorageNode* x, UiDataStorageNode* y) { return y->name().compare(x->name()); });
  Step();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "B", "A"}));

  // After the sort the order is C, B, A. D joins at the end and B drops out, giving C, A, D. A
  // standing descending sort would have put D first, so the comparison is applied once and not
  // kept.
  list->AddNode(*Row("D"), false);
  list->RemoveNode(*b);
  Step(2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "A", "D"})) << "a new copy takes its place in the order";
  EXPECT_EQ(sorter->map.size(), 3u);
}

TEST_F(ListPopulatorsTest, SetupNeedsNodeAndTemplateAndANodeOfAnotherKindGetsNoCopy) {
  Make();
  auto* bare = Widget<platform::RectTransform>("Bare").sceneObject().AddComponent<UiListPopulator>();
  // Given the node but no template, so this populator must fail its setup while the complete one
  // beside it goes on showing the same list.
  bare->listData = list;
  auto wrong = Node<UiDataStorageNodeProgress>("wrong");
  ExpectError("cannot show the list node 'wrong'");
  list->AddNode(*wrong, false);
  list->AddNode(*Row("A"), false);
  Step(2);
  EXPECT_FALSE(bare->WasSetup());
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
  // The unsuitable node is reported once across the two frames, not once per frame, and the row
  // after it still gets its copy.
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_THROW(populator->Register(wrong.get()), InvalidCastException);
}

// Uses cell nodes in place of Make()'s text rows, because the copies have to be locators with an
// identifier of their own.
TEST_F(ListPopulatorsTest, LocatorsAreTheCopiesWithAnIdTheLaterWinning) {
  list = Ready<UiDataStorageNodeList>("cells");
  content = &Widget<platform::RectTransform>("Content").sceneObject();
  SceneObject& cell = Child(*content, "Cell");
  cell.SetActive(false);
  auto* cellPopulator = cell.AddComponent<UiCellPopulator>();
  populator = content->AddComponent<UiListPopulator>();
  populator->listData = list;
  populator->element = platform::Ref<UiPopulator>(cellPopulator);
  std::vector<AssetRef<UiDataStorageNodeCell>> cells;
  // "bench" occurs twice, at indices 0 and 3, and one cell gets no identifier. Four copies
  // therefore give two locators, with "bench" belonging to cell 3.
  for (const char* id : {"bench", "squat", "", "bench"}) {
    auto node = Node<UiDataStorageNodeCell>(std::string("cell ") + std::to_string(cells.size()));
    if (*id != 0) node->customIdentifier = id;
    list->AddNode(*node, false);
    cells.push_back(node);
  }
  Step(2);
  std::map<std::string, IUiLocator*> locators = populator->GetLocators();
  ASSERT_EQ(locators.size(), 2u);
  // The map holds interface pointers, so the component is cast to the same interface before the
  // addresses are compared.
  EXPECT_EQ(locators["bench"], dynamic_cast<IUiLocator*>(CopyOf(*cells[3])->GetComponent<UiCellPopulator>()));
  EXPECT_EQ(locators["squat"], dynamic_cast<IUiLocator*>(CopyOf(*cells[1])->GetComponent<UiCellPopulator>()));
}

// Each list element is itself a template populator, so an update passes through list, row
// populator and instance controller. Every row has a fill image, an animator parameter and a
// disabler, which keeps those branches busy in the measurement.
TEST_F(ListPopulatorsTest, AnUnchangedListOfTemplateRowsAllocatesNothingOnceWarm) {
  list = Ready<UiDataStorageNodeList>("rows");
  content = &Widget<platform::RectTransform>("Content").sceneObject();
  SceneObject& row = Child(*content, "Row");
  row.SetActive(false);
  auto* element = row.AddComponent<UiPrefabPopulator>();
  populator = content->AddComponent<UiListPopulator>();
  populator->listData = list;
  populator->element = platform::Ref<UiPopulator>(element);
  auto rowTemplate = Template("RowTemplate");
  Child(*rowTemplate, "bar").AddComponent<TarvolinImage>();
  Child(*rowTemplate, "Badge").AddComponent<SceneObjectDisabler>()->id = "new";
  rowTemplate->AddComponent<platform::Animator>()->set_runtimeAnimatorController(
      Controller({{"progress_bar", ParameterType::Float, 0, 0, false}}));
  std::vector<AssetRef<UiDataStorageNode>> held;
  for (int i = 0; i < 10; ++i) {
    auto node = Node<UiDataStorageNodePrefab>("row " + std::to_string(i));
    auto progress = Node<UiDataStorageNodeProgress>("bar " + std::to_string(i));
    auto fresh = Node<UiDataStorageNodeEnable>("new " + std::to_string(i));
    progress->progressValue.SetValue(0.1f * static_cast<float>(i));
    // Even rows are enabled and odd ones disabled, so the measured updates cover controllers with
    // and without a held handle.
    fresh->enabledSelf.SetValue(i % 2 == 0);
    node->prefab.SetValue(Asset(rowTemplate));
    node->progressList.push_back({"bar", platform::Ref<UiDataStorageNodeProgress>(progress.get())});
    node->enableList.push_back({"new", platform::Ref<UiDataStorageNodeEnable>(fresh.get())});
    list->AddNode(*node, false);
    // Keeps three nodes per row in the order template, progress, enable, so held[0] is the first
    // row's template node and can serve as the map key below.
    held.insert(held.end(), {node, progress, fresh});
  }
  Step(4);
  std::vector<UiPopulator*> populators{populator};
  for (const auto& [node, copy] : populator->elementMap) populators.push_back(copy.get());
  // The list populator plus its ten copies; fewer would mean that some row was not being measured.
  ASSERT_EQ(populators.size(), 11u);
  for (UiPopulator* p : populators) ASSERT_TRUE(p->WasSetup());
  auto* first = static_cast<UiPrefabPopulator*>(populator->elementMap.at(held[0].get()).get());
  // Row 0 is enabled, so its controller holds no handle. Together with the bound progress value,
  // this confirms that the row was really wired before allocations are counted.
  EXPECT_EQ(first->controller.sceneObjectDisablerMap.size(), 0u);
  EXPECT_EQ(first->controller.progressValueMap.size(), 1u);
  // Warm-up rounds let buffers reach their working size, so that one-time growth is not counted.
  for (int i = 0; i < 3; ++i) {
    for (UiPopulator* p : populators) p->OnUpdate();
  }
  // Opened after the pointer list is filled. OnUpdate is called directly, not through Step(), so
  // the count covers the 220 populator updates and not the work of the surrounding frame.
  const platform::testing::AllocationScope allocations;
  for (int i = 0; i < 20; ++i) {
    for (UiPopulator* p : populators) p->OnUpdate();
  }
  EXPECT_EQ(allocations.count(), 0u);
}

// ---- particles -----------------------------------------------------------------------

class ParticlePopulatorsTest : public TemplatePopulatorsTest {
 protected:
  void Make() {
    node = Ready<UiDataStorageNodeParticlePrefab>("burst");
    auto burst = Template("Burst");
    burst->transform().set_localPosition({10, 0, 0});
    auto* system = burst->AddComponent<platform::ParticleSystem>();
    // The system must not start by itself, otherwise the tests could not tell playing at spawn
    // from playing on a trigger.
    system->main.playOnAwake = false;
    system->main.loop = false;
    system->main.duration = 0.5f;
    system->main.startLifetime = 0.25f;
    system->emission.rateOverTime = 600.f;  // ten a frame at 60 frames a second
    effect = burst;
    node->prefab.SetValue(Asset(burst));
    auto& rect = Widget<platform::RectTransform>("Effect");
    // The populator is offset from the canvas and the template from the populator, so a mix-up of
    // local and world placement shows in the reattach test.
    rect.transform().set_localPosition({0, 100, 0});
    populator = rect.sceneObject().AddComponent<UiParticlePrefabPopulator>();
    populator->prefabData = node;
  }
  // Needs a live instance: a test has to run Step() after Make() before calling it, and call it
  // again after a respawn.
  platform::ParticleSystem& System() const {
    return *populator->prefabInstance->GetComponent<platform::ParticleSystem>();
  }

  AssetRef<UiDataStorageNodeParticlePrefab> node;
  std::shared_ptr<SceneObject> effect;
  UiParticlePrefabPopulator* populator = nullptr;
};

// A trigger starts the effect, a second one during play is absorbed, and the end of the trigger
// stops emission. The emitted count tells continuing from restarting.
TEST_F(ParticlePopulatorsTest, EachTriggerPlaysTheEffectOnceAndATriggerDuringItDoesNotRestartIt) {
  Make();
  Step();
  ASSERT_TRUE(populator->WasSetup());
  ASSERT_EQ(populator->particleSystemList.size(), 1u);
  platform::ParticleSystem& system = System();
  EXPECT_FALSE(system.isPlaying());
  EXPECT_FALSE(populator->isActive);

  node->Trigger();
  Step();
  EXPECT_TRUE(populator->isActive);
  EXPECT_TRUE(system.isPlaying());
  const auto afterFirst = system.emittedCount();
  EXPECT_GT(afterFirst, 0);
  // At about ten particles a frame the count should go from about 10 to about 20. A restart would
  // count from none and not rise above the first reading.
  node->Trigger();  // while it plays
  Step();
  EXPECT_GT(system.emittedCount(), afterFirst) << "not restarted from none";
  Step(3);
  EXPECT_FALSE(populator->activeValue->Value()) << "a trigger lasts about a frame";
  EXPECT_FALSE(populator->isActive);
  EXPECT_FALSE(system.isEmitting()) << "stopped emitting when the trigger ended";
  const auto emitted = system.emittedCount();
  Step(2);
  EXPECT_EQ(system.emittedCount(), emitted);

  node->Trigger();
  Step();
  EXPECT_TRUE(system.isPlaying()) << "the next trigger plays it again";
  EXPECT_LT(system.emittedCount(), emitted) << "a new play counts from none";
}

// The value is held on instead of pulsed. The effect plays to its end, then starts again on the
// following frame because the value is still true.
TEST_F(ParticlePopulatorsTest, HeldActiveItReplaysOnlyOnceTheEffectIsOver) {
  Make();
  Step();
  platform::ParticleSystem& system = System();
  node->active.SetValue(true);
  Step();
  EXPECT_TRUE(populator->isActive);
  int frames = 0;
  // The limit of 120 frames makes an effect that never ends fail the range check below instead of
  // hanging the test.
  while (populator->isActive && frames < 120) {
    Step();
    ++frames;
  }
  // Half a second of emission and a quarter of lifetime: over after about 45 frames.
  EXPECT_GE(frames, 40);
  EXPECT_LE(frames, 50);
  EXPECT_FALSE(system.isPlaying());
  Step();
  EXPECT_TRUE(populator->isActive) << "played again while the value holds";
  EXPECT_TRUE(system.isPlaying());
  // At 600 particles a second and 60 frames a second, one frame emits at most 10, so this shows
  // that the replay counts from none and has just begun.
  EXPECT_LE(system.emittedCount(), 10);
  node->active.SetValue(false);
  Step();
  EXPECT_FALSE(system.isEmitting());
  EXPECT_FALSE(populator->isActive);
}

TEST_F(ParticlePopulatorsTest, ADisabledPopulatorStopsItsEffectAndAReattachedInstanceDiesWithIt) {
  Make();
  auto& elsewhere = Widget<platform::RectTransform>("Elsewhere");
  elsewhere.transform().set_localPosition({-50, 0, 0});
  // Set before the first Step(), because the move takes place when the instance is attached at
  // spawn.
  populator->reattachTransform = platform::Ref<platform::Transform>(&elsewhere.transform());
  Step();
  const platform::Vector3 world = populator->prefabInstance->transform().position();
  EXPECT_EQ(populator->prefabInstance->parent(), &elsewhere.sceneObject()) << "moved at the spawn's attach";
  // Elsewhere lies at -50 while the populator does not, so an instance that kept its local
  // position in the move would end up at a different world point.
  EXPECT_EQ(world, populator->transform().TransformPoint({10, 0, 0})) << "keeping its world placement";
  node->Trigger();
  Step();
  platform::ParticleSystem& system = System();
  EXPECT_TRUE(system.isEmitting());
  // The checks follow with no Step() between, so disabling must stop the emission immediately and
  // not on a later update.
  populator->set_enabled(false);
  EXPECT_FALSE(system.isEmitting());
  EXPECT_FALSE(populator->isActive);

  // Copied first, since the populator that holds the original reference is about to be destroyed.
  platform::Ref<SceneObject> instance = populator->prefabInstance;
  // Destruction asked for here is checked after the next Step(). The instance hangs under
  // Elsewhere by now, so the populator has to take it along itself.
  platform::Destroy(&populator->sceneObject());
  Step();
  EXPECT_FALSE(instance) << "not a child of the populator's object, so destroyed with it";
}

// Until the node has a colour, the colour set on the widget's system stays in force; after that
// the node's colour reaches both the widget and its particle system.
TEST_F(ParticlePopulatorsTest, TheParticleColourDefaultsToTheWidgetsStartColour) {
  auto colourNode = Ready<UiDataStorageNodeParticles>("sparks");
  SceneObject& o = Widget<platform::RectTransform>("Sparks").sceneObject();
  auto* system = o.AddComponent<platform::ParticleSystem>();
  system->main.startColor = platform::Color::yellow;
  auto* widget = o.AddComponent<platform::UiParticles>();
  auto* p = o.AddComponent<UiParticlesPopulator>();
  p->particlesData = colourNode;
  p->particles = platform::Ref<platform::UiParticles>(widget);
  // Has the node but no particle widget, so its setup must fail while the complete populator on
  // the same node works.
  auto* bare = Widget<platform::RectTransform>("Bare").sceneObject().AddComponent<UiParticlesPopulator>();
  bare->particlesData = colourNode;
  Step();
  ASSERT_TRUE(p->WasSetup());
  EXPECT_FALSE(bare->WasSetup());
  EXPECT_EQ(system->main.startColor, platform::Color::yellow);
  colourNode->colour.SetValue(platform::Color::cyan);
  Step();
  EXPECT_EQ(system->main.startColor, platform::Color::cyan);
  EXPECT_EQ(widget->startColor(), platform::Color::cyan);
}

}  // namespace
}  // namespace tv::ui::populators::testing
