// The canvas populators and their neighbours: a canvas's object shown unless
// disabled (observed, the canvas component's own flag as the default), a
// canvas group's alpha gliding on UI time without overshoot and its input
// flags, which taps count for a group (the traversal rule through nested
// groups, the pressable object first) and for a set of groups, an object
// switched by an enable node and restored when the value is unset, and the
// onboarding locator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/lifecycle.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/image.hpp"
#include "ui/input/standalone_input_module_extended.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/populators/canvas_populators.hpp"
#include "ui/populators/enable_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::AssetRef;
using platform::Ref;
using platform::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Tap = StandaloneInputModuleExtended::TouchedObjectInfo;

// The tests share one pattern: the fixture gives a node, a test puts a populator on a scene object
// and assigns its fields, and a Step sets it up, after which values set on the node are checked on
// the platform component. Some node values arrive through change events and show at once, others
// are polled and show after the next frame; the expectations keep the two apart. Taps travel the
// other way, from the input module's event through the populator to the node's handlers. Fields
// must be assigned before the first Step, because set-up reads them there.
class CanvasPopulatorsTest : public PopulatorsFixture {
 protected:
  CanvasPopulatorsTest() { Start(); }

  StandaloneInputModuleExtended& Module() {
    StandaloneInputModuleExtended* module = Ui().InputModule();
    // A throw is used because the fatal ASSERT macros of GoogleTest compile only in functions
    // returning void, and this one returns a reference. The running test fails with the message
    // instead of dereferencing null.
    if (module == nullptr) throw InvalidOperationException("no input module");
    return *module;
  }
  // Builds the tap record that the input module would report. With pressable left null, the
  // touched object alone decides the answer; when one is given, it takes precedence over the
  // touched object.
  static Tap TapOn(SceneObject* touched, SceneObject* pressable = nullptr) {
    Tap tap;
    tap.touchedObject = Ref<SceneObject>(touched);
    tap.relatedPressableObject = Ref<SceneObject>(pressable);
    return tap;
  }
  // A canvas group on its own object under `parent`, bound to `node` by a populator.
  UiCanvasGroupPopulator& Group(const std::string& name, SceneObject& parent,
                                const AssetRef<UiDataStorageNodeCanvasGroup>& node, bool allowTouchTraverse = true) {
    // Set-up does not happen inside AddComponent, so the fields can still be filled in afterwards.
    // The caller must run a Step before expecting the populator to act, and may change the group's
    // authored alpha or flags until then.
    SceneObject& object = Child(parent, name);
    auto* group = object.AddComponent<platform::CanvasGroup>();
    auto* p = object.AddComponent<UiCanvasGroupPopulator>();
    p->canvasGroup = Ref<platform::CanvasGroup>(group);
    p->canvasGroupData = node;
    p->allowTouchTraverse = allowTouchTraverse;
    return *p;
  }
  SceneObject& Root() { return canvas->sceneObject(); }
};

// ---- canvas ------------------------------------------------------------------------------

TEST_F(CanvasPopulatorsTest, TheCanvasObjectShowsUnlessDisabledAndTheCanvasFlagIsOnlyTheDefault) {
  // Both authored states run through the same steps with mirrored values. With an enabled canvas
  // the object starts active, disabled = true hides it and unsetting shows it; with a disabled
  // canvas it starts inactive, disabled = false shows it and unsetting hides it again.
  for (const bool canvasEnabled : {true, false}) {
    SCOPED_TRACE(canvasEnabled ? "canvas authored enabled" : "canvas authored disabled");
    auto node = Ready<UiDataStorageNodeCanvas>(canvasEnabled ? "shown" : "hidden");
    auto& panel = Widget<platform::Canvas>("Panel");
    // The three authored values must be in place before the Step that sets the populator up, since
    // they are what an unset node value falls back to later.
    panel.set_enabled(canvasEnabled);
    panel.set_overrideSorting(true);
    panel.set_sortingOrder(5);
    // On the canvas's own object: it must keep observing while that object is inactive.
    auto* p = panel.sceneObject().AddComponent<UiCanvasPopulator>();
    p->canvas = Ref<platform::Canvas>(&panel);
    p->canvasData = node;
    Step();
    ASSERT_TRUE(p->WasSetup());
    EXPECT_EQ(panel.sceneObject().IsActiveSelf(), canvasEnabled) << "nothing assigned: shown as the canvas was";
    EXPECT_TRUE(panel.overrideSorting());
    EXPECT_EQ(panel.sortingOrder(), 5);

    node->disabled.SetValue(canvasEnabled);  // the other way round
    EXPECT_EQ(panel.sceneObject().IsActiveSelf(), !canvasEnabled) << "observed: at once";
    EXPECT_EQ(panel.enabled(), canvasEnabled) << "the canvas component itself is never switched";
    // Both values differ from the authored true and 5, so neither check can pass on the default
    // alone.
    node->enableSorting.SetValue(false);
    node->sortOrder.SetValue(12);
    EXPECT_FALSE(panel.overrideSorting());
    EXPECT_EQ(panel.sortingOrder(), 12);

    // No Step follows, so the fallback has to come from the unset events themselves and not from a
    // later poll.
    node->disabled.Unset();
    node->enableSorting.Unset();
    node->sortOrder.Unset();
    EXPECT_EQ(panel.sceneObject().IsActiveSelf(), canvasEnabled) << "unset: the default again";
    EXPECT_TRUE(panel.overrideSorting());
    EXPECT_EQ(panel.sortingOrder(), 5);
  }
}

TEST_F(CanvasPopulatorsTest, ARegisteredCanvasNodeReplacesTheObservedOne) {
  auto first = Ready<UiDataStorageNodeCanvas>("first");
  auto second = Ready<UiDataStorageNodeCanvas>("second");
  auto& panel = Widget<platform::Canvas>("Panel");
  // This populator sits on the root while its canvas is on Panel, so the two need not share an
  // object.
  auto* p = Root().AddComponent<UiCanvasPopulator>();
  p->canvas = Ref<platform::Canvas>(&panel);
  p->canvasData = first;
  Step();
  // The order is set before the node is registered, so no change event can deliver it. The 3
  // reaches the canvas only if Register reads the new node's current values.
  second->sortOrder.SetValue(3);
  p->Register(second.get());
  EXPECT_EQ(panel.sortingOrder(), 3) << "the new node shows at once";
  first->disabled.SetValue(true);
  EXPECT_TRUE(panel.sceneObject().IsActiveSelf()) << "the old node is no longer observed";
  second->disabled.SetValue(true);
  EXPECT_FALSE(panel.sceneObject().IsActiveSelf());
  EXPECT_THROW(p->Register(Ready<UiDataStorageNodeText>("text").get()), InvalidCastException);

  // The panel is inactive at this point, so a handler still attached would switch it back on when
  // disabled turns false.
  platform::DestroyNow(p);
  second->disabled.SetValue(false);
  EXPECT_FALSE(panel.sceneObject().IsActiveSelf()) << "destroyed: no longer observing";
}

// ---- canvas group ------------------------------------------------------------------------

TEST_F(CanvasPopulatorsTest, AlphaGlidesOnUiTimeOverItsDurationAndEndsExactlyOnTheTarget) {
  struct Case {
    float from, to, duration;
    int frames;  // at 60 frames a second: the frame that arrives
  };
  // A glide moves at one unit of alpha per duration, so it arrives after |to - from| * duration *
  // 60 frames, and after one frame when the duration is zero or less. From 0.2 to 0.8 over 1 s
  // that is 0.6 * 60 = 36, and from 0 to 1 over 0.35 s it is 21.
  const std::vector<Case> cases = {
      {1, 0, 0.5f, 30},     // a full change takes the duration
      {0, 1, 0.35f, 21},    // a duration of no whole number of frames
      {0.2f, 0.8f, 1, 36},  // part of a change: that part of the duration
      {1, 0, 0, 1},         // no duration: at once
      {1, 0, -1, 1},        // nor a negative one
  };
  platform::Time::SetTimeScale(0);  // game time stands still; UI time does not
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " over " << c.duration << " s");
    // A new node for each case keeps values assigned in an earlier case from reaching the next
    // group, which would break the check that nothing is assigned yet.
    auto node = Ready<UiDataStorageNodeCanvasGroup>("group" + std::to_string(index++));
    UiCanvasGroupPopulator& p = Group("Group", Root(), node);
    p.canvasGroup->set_alpha(c.from);
    Step();
    ASSERT_FLOAT_EQ(p.canvasGroup->alpha(), c.from) << "nothing assigned: as authored";

    // Duration and target are both set before the next frame runs, so the first step of the glide
    // already uses the new duration.
    node->alphaChangeDuration.SetValue(c.duration);
    node->alpha.SetValue(c.to);
    std::vector<float> seen;
    // The five extra frames would reveal an overshoot or drift after arrival, and they give the
    // alpha time to settle on the exact target.
    for (int frame = 0; frame < c.frames + 5; ++frame) {
      Frame();
      seen.push_back(p.canvasGroup->alpha());
    }
    // The sign lets one pair of comparisons serve both directions. For a fade from 1 to 0 it is
    // -1, so a step from 0.5 to 0.48 gives -0.02 * -1 = 0.02, which counts as forward.
    const float direction = c.to > c.from ? 1.0f : -1.0f;
    float previous = c.from;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_GE((seen[i] - previous) * direction, 0) << "frame " << i + 1 << ": never back";
      EXPECT_LE((seen[i] - c.to) * direction, 0) << "frame " << i + 1 << ": never past the target";
      previous = seen[i];
    }
    // Cases that arrive in one frame are skipped, as frames - 2 would be -1 and index outside the
    // vector. For the others the remaining distance one frame early is at least 1/60, about 0.017,
    // which is above the 0.01 limit.
    if (c.frames > 1) {
      EXPECT_GT(std::fabs(seen[c.frames - 2] - c.to), 0.01f) << "not there a frame early";
    }
    // The arriving frame gets a small tolerance because summed float steps can land slightly off.
    // The last frame gets none, so the glide must finish by taking the target value itself.
    EXPECT_NEAR(seen[c.frames - 1], c.to, 1e-5f);
    EXPECT_EQ(seen.back(), c.to) << "exactly on the target";
  }
}

TEST_F(CanvasPopulatorsTest, TheInputFlagsFollowTheNodeAndStayAsAuthoredWhileUnassigned) {
  auto node = Ready<UiDataStorageNodeCanvasGroup>("group");
  UiCanvasGroupPopulator& p = Group("Group", Root(), node);
  platform::CanvasGroup& group = *p.canvasGroup;
  // The three flags are the opposite of what the node assigns further down, so those later checks
  // need a real write to pass.
  group.set_interactable(false);
  group.set_blocksRaycasts(false);
  group.set_ignoreParentGroups(true);
  group.set_alpha(0.4f);
  // Two frames are run so that a poll after set-up also gets the chance to overwrite the authored
  // values, which it must not do.
  Step(2);
  EXPECT_FALSE(group.interactable());
  EXPECT_FALSE(group.blocksRaycasts());
  EXPECT_TRUE(group.ignoreParentGroups());
  EXPECT_FLOAT_EQ(group.alpha(), 0.4f);

  node->interactable.SetValue(true);
  node->blocksRaycasts.SetValue(true);
  node->ignoreParentGroups.SetValue(false);
  EXPECT_FALSE(group.interactable()) << "polled: not before the next frame";
  Step();
  EXPECT_TRUE(group.interactable());
  EXPECT_TRUE(group.blocksRaycasts());
  EXPECT_FALSE(group.ignoreParentGroups());

  // The node changes while the populator is off, leaving the group with a stale true. No Step
  // follows the re-enabling below, so the false seen there comes from enabling itself.
  p.set_enabled(false);
  node->interactable.SetValue(false);
  Step();
  EXPECT_TRUE(group.interactable()) << "disabled: not refreshed";
  p.set_enabled(true);
  EXPECT_FALSE(group.interactable()) << "enabling refreshes at once";
}

TEST_F(CanvasPopulatorsTest, ATapCountsForAGroupOnItsObjectOrBelowUnlessAGroupOnTheWayForbidsTraversal) {
  //   Outer (group)            Outside
  //     Panel                    Stray
  //       Button
  //     Inner (group, no traversal)
  //       Icon
  auto outerNode = Ready<UiDataStorageNodeCanvasGroup>("outer");
  auto innerNode = Ready<UiDataStorageNodeCanvasGroup>("inner");
  UiCanvasGroupPopulator& outer = Group("Outer", Root(), outerNode);
  SceneObject& panel = Child(outer.sceneObject(), "Panel");
  SceneObject& button = Child(panel, "Button");
  // Passing false makes Inner a barrier: a tap on its own object still counts for it and for
  // Outer, but a tap below it counts for neither.
  UiCanvasGroupPopulator& inner = Group("Inner", outer.sceneObject(), innerNode, false);
  SceneObject& icon = Child(inner.sceneObject(), "Icon");
  SceneObject& outside = Child(Root(), "Outside");
  SceneObject& stray = Child(outside, "Stray");
  SceneObject* gone = &Child(Root(), "Gone");
  // The tap is built while the object is alive and used after its destruction, which covers a
  // reference that has gone dead rather than one that was null from the start.
  const Tap onGone = TapOn(gone);
  platform::DestroyNow(gone);
  // The whole tree stands before this Step, which sets up both populators so that their nodes have
  // someone to answer the tap question.
  Step();

  struct Case {
    const char* what;
    Tap tap;
    bool outerCounts, innerCounts;
  };
  // The search starts at the pressable object if there is one, otherwise at the touched one, and
  // climbs the parents. From Icon it meets Inner, which forbids traversal and is not the start, so
  // it ends before Outer and both answers are false. Starting at Inner's own object, Inner counts
  // and the climb goes on to Outer. For Stray with Button as pressable the start is Button, so
  // Outer counts.
  const std::vector<Case> cases = {
      {"the outer group's object", TapOn(&outer.sceneObject()), true, false},
      {"a child", TapOn(&panel), true, false},
      {"a grandchild", TapOn(&button), true, false},
      {"the inner group's object", TapOn(&inner.sceneObject()), true, true},
      {"below the group without traversal", TapOn(&icon), false, false},
      {"outside", TapOn(&stray), false, false},
      {"outside, on a button inside", TapOn(&stray, &button), true, false},
      {"inside, on a button outside", TapOn(&button, &outside), false, false},
      {"a destroyed object", onGone, false, false},
  };
  // The handler is attached once and records the answer for every tap, including the false ones.
  // Matching exactly one element below therefore proves that a tap is reported once, and not
  // merely that the right answer occurs.
  std::vector<bool> outerHeard;
  outerNode->validUiTapAction += [&](bool inside, const Tap&) { outerHeard.push_back(inside); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outerNode->CheckValidUiTapOnChild(c.tap), c.outerCounts);
    EXPECT_EQ(innerNode->CheckValidUiTapOnChild(c.tap), c.innerCounts);
    // The input module's report reaches the game's handler through the populator's answer.
    outerHeard.clear();
    Module().validTapOnUiObjectEvent.Invoke(c.tap);
    EXPECT_THAT(outerHeard, ElementsAre(c.outerCounts));
  }

  // The outer group forbidding traversal too: only its own object counts for it.
  outer.allowTouchTraverse = false;
  // No Step follows the change of allowTouchTraverse, so the flag must be read when the question
  // is asked. A copy kept from set-up would still accept Button.
  EXPECT_TRUE(outerNode->CheckValidUiTapOnChild(TapOn(&outer.sceneObject())));
  EXPECT_FALSE(outerNode->CheckValidUiTapOnChild(TapOn(&button)));

  platform::DestroyNow(&outer);
  EXPECT_FALSE(outerNode->CheckValidUiTapOnChild(TapOn(&outer.sceneObject()))) << "no populator, no answer";
}

TEST_F(CanvasPopulatorsTest, ACombinedGroupTellsTapsInsideAnyOfItsGroupsFromTapsOutside) {
  auto node = Ready<UiDataStorageNodeCombinedCanvasGroup>("combined");
  SceneObject& left = Child(Root(), "Left");
  SceneObject& leftButton = Child(left, "Button");
  SceneObject& right = Child(Root(), "Right");
  // The label is a grandchild of Right, so its tap counts only if the search climbs past Row to
  // reach the group.
  SceneObject& rightLabel = Child(Child(right, "Row"), "Label");
  SceneObject& elsewhere = Child(Root(), "Elsewhere");
  auto* p = Root().AddComponent<UiCanvasGroupCombinedPopulator>();
  p->canvasGroupCombinedData = node;
  p->combinedCanvasGroup = {Ref<platform::CanvasGroup>(left.AddComponent<platform::CanvasGroup>()),
                            Ref<platform::CanvasGroup>(right.AddComponent<platform::CanvasGroup>())};
  // The list has an entry, but its reference is null, so a non-empty list is not enough for
  // set-up. This populator shares the node with the working one, and any report from it would add
  // extra entries to the list checked below.
  auto* noGroups = Root().AddComponent<UiCanvasGroupCombinedPopulator>();
  noGroups->canvasGroupCombinedData = node;
  noGroups->combinedCanvasGroup = {Ref<platform::CanvasGroup>()};
  Step();
  ASSERT_TRUE(p->WasSetup());
  EXPECT_FALSE(noGroups->WasSetup()) << "at least one group is needed";

  std::vector<std::string> heard;
  node->onCanvasGroupCombinedClicked += [&] { heard.push_back("inside"); };
  node->onOutsideCanvasGroupClicked += [&] { heard.push_back("outside"); };
  // The taps cover, in order: a child of Left, a grandchild of Right, Right itself, an object in
  // neither group, and two pairs where the pressable object overrules the touched one. Touching
  // Elsewhere with Left's button as pressable is inside; the reverse is outside.
  for (const Tap& tap : {TapOn(&leftButton), TapOn(&rightLabel), TapOn(&right), TapOn(&elsewhere),
                         TapOn(&elsewhere, &leftButton), TapOn(&leftButton, &elsewhere)}) {
    Module().validTapOnUiObjectEvent.Invoke(tap);
  }
  EXPECT_THAT(heard, ElementsAre("inside", "inside", "inside", "outside", "inside", "outside"));

  heard.clear();
  platform::DestroyNow(p);
  // The same tap was reported as inside above, so silence here can only come from the populator's
  // removal.
  Module().validTapOnUiObjectEvent.Invoke(TapOn(&leftButton));
  EXPECT_THAT(heard, IsEmpty()) << "detached at shutdown";
}

// ---- enable ------------------------------------------------------------------------------

TEST_F(CanvasPopulatorsTest, AnEnableNodeSwitchesItsObjectAndUnsettingRestoresTheAuthoredFlag) {
  for (const bool authoredActive : {true, false}) {
    SCOPED_TRACE(authoredActive ? "authored active" : "authored inactive");
    auto node = Ready<UiDataStorageNodeEnable>(authoredActive ? "on" : "off");
    SceneObject& target = Child(Root(), "Target");
    target.SetActive(authoredActive);
    // The populator lives on the root and not on the target, so switching the target off leaves
    // the populator's own object active.
    auto* p = Root().AddComponent<UiEnablePopulator>();
    p->enableData = node;
    p->enableSceneObject = Ref<SceneObject>(&target);
    Step();
    ASSERT_TRUE(p->WasSetup());
    EXPECT_EQ(target.IsActiveSelf(), authoredActive) << "unset: as authored";

    node->enabledSelf.SetValue(!authoredActive);
    EXPECT_EQ(target.IsActiveSelf(), !authoredActive) << "the first set, at once";
    node->enabledSelf.SetValue(authoredActive);
    EXPECT_EQ(target.IsActiveSelf(), authoredActive) << "a change";
    // With an authored active target, the node now holds false and the object is off. The direct
    // SetActive turns it on behind the node's back, and assigning false again raises no change
    // event, so the object stays on. A polling populator would switch it off again.
    node->enabledSelf.SetValue(!authoredActive);
    target.SetActive(authoredActive);  // someone else switches it
    node->enabledSelf.SetValue(!authoredActive);
    EXPECT_EQ(target.IsActiveSelf(), authoredActive) << "an equal value is no change: not observed";
    node->enabledSelf.Unset();
    EXPECT_EQ(target.IsActiveSelf(), authoredActive) << "unset: the flag it had at set-up";

    // Destroyed: the handlers that were added are gone (none is left to run on a dead populator).
    platform::DestroyNow(p);
    node->enabledSelf.SetValue(!authoredActive);
    node->enabledSelf.Unset();
    EXPECT_EQ(target.IsActiveSelf(), authoredActive);
  }
}

TEST_F(CanvasPopulatorsTest, AnEnablePopulatorLeavesTheNodesEventsAsItFoundThem) {
  auto node = Ready<UiDataStorageNodeEnable>("enable");
  // The lambda reads the live handler counts of the change, set and unset events at every call, in
  // that order, so snapshots taken at different times can be compared as a whole.
  const auto counts = [&] {
    return std::vector<std::size_t>{node->enabledSelf.onChanged.Count(), node->enabledSelf.onSet.Count(),
                                    node->enabledSelf.onUnset.Count()};
  };
  // The baseline is taken before the populator exists, so the later comparisons do not assume that
  // a new node starts with zero handlers.
  const std::vector<std::size_t> before = counts();
  SceneObject& target = Child(Root(), "Target");
  auto* p = Root().AddComponent<UiEnablePopulator>();
  p->enableData = node;
  p->enableSceneObject = Ref<SceneObject>(&target);
  Step();
  // This guards the equality checks below: without proof that set-up added handlers, they would
  // also pass for a populator that never subscribed.
  EXPECT_NE(counts(), before);
  auto other = Ready<UiDataStorageNodeEnable>("other");
  p->Register(other.get());
  EXPECT_EQ(counts(), before) << "re-bound: the old node's handlers are gone";
  // The new node switches the target, so the handlers moved over and were not just dropped from
  // the old one. Unsetting then brings back the active flag, which was remembered at set-up.
  other->enabledSelf.SetValue(false);
  EXPECT_FALSE(target.IsActiveSelf());
  other->enabledSelf.Unset();
  EXPECT_TRUE(target.IsActiveSelf()) << "the flag of the first set-up";
  // Going back to the first node before the destruction makes the last count cover the shutdown
  // path, where the check after the first Register covered the re-binding path.
  p->Register(node.get());
  platform::DestroyNow(p);
  EXPECT_EQ(counts(), before);
}

// ---- onboarding --------------------------------------------------------------------------

TEST_F(CanvasPopulatorsTest, TheOnboardingLocatorNamesItsElementByTheNodeElseItsOwnId) {
  auto node = Ready<UiDataStorageNodeOnboarding>("onboarding");
  auto& image = Widget<platform::Image>("Upgrade");
  auto* p = image.sceneObject().AddComponent<UiOnboardingPopulator>();
  p->onboardingData = node;
  p->_selectedComponent = Ref<platform::Component>(&image);
  p->_id = "upgrade_button";
  // The three populators share one object and one node that has no id assigned yet, so the
  // difference in set-up comes from their own _id alone. The field is optional, and a missing
  // value is told apart from an empty one.
  auto* noId = image.sceneObject().AddComponent<UiOnboardingPopulator>();
  noId->onboardingData = node;
  noId->_id.reset();
  auto* emptyId = image.sceneObject().AddComponent<UiOnboardingPopulator>();
  emptyId->onboardingData = node;
  Step();
  ASSERT_TRUE(p->WasSetup());
  EXPECT_FALSE(noId->WasSetup()) << "an absent id fails";
  EXPECT_TRUE(emptyId->WasSetup()) << "an empty one does not";
  EXPECT_EQ(emptyId->Id(), "");

  const IOnboardingObjectLocator& locator = *p;
  EXPECT_EQ(locator.Id(), "upgrade_button");
  EXPECT_EQ(locator.GetLinkedSceneObject(), &image.sceneObject());
  EXPECT_EQ(locator.GetLinkedTransform(), &image.sceneObject().transform());
  // A request for the base type Graphic gives back the very same Image. A type the linked
  // component does not have throws instead of returning null, so callers can tell a wrong request
  // from a missing link.
  EXPECT_EQ(locator.GetLinkedComponent<platform::Graphic>(), &image);
  EXPECT_THROW(locator.GetLinkedComponent<platform::Canvas>(), InvalidCastException);

  // Id() prefers the node's value at once, while _id takes it over only when the next frame polls.
  // Between the two, the field still holds the old text, so readers should go through Id().
  node->onboardingElementId.SetValue(std::string("shop_button"));
  EXPECT_EQ(locator.Id(), "shop_button");
  Step();
  EXPECT_EQ(p->_id, "shop_button") << "refreshed into the authored id";

  EXPECT_THROW(p->Register(nullptr), ArgumentNullException);
  EXPECT_THROW(p->Register(Ready<UiDataStorageNodeText>("text").get()), InvalidCastException);
  auto other = Ready<UiDataStorageNodeOnboarding>("other");
  // The fallback is shop_button and not the authored upgrade_button, because the earlier poll
  // overwrote _id. Binding another node does not bring the authored text back.
  p->Register(other.get());
  EXPECT_EQ(locator.Id(), "shop_button") << "the new node has none: the id as it now stands";

  // With no component linked, the three getters return null, the typed one included, rather than
  // throwing as it does for a wrong type.
  p->_selectedComponent = {};
  EXPECT_EQ(locator.GetLinkedSceneObject(), nullptr);
  EXPECT_EQ(locator.GetLinkedTransform(), nullptr);
  EXPECT_EQ(locator.GetLinkedComponent<platform::Graphic>(), nullptr);
}

// ---- warm frames -------------------------------------------------------------------------

TEST_F(CanvasPopulatorsTest, WarmPolledFramesAllocateNothing) {
  auto groupNode = Ready<UiDataStorageNodeCanvasGroup>("group");
  auto onboardingNode = Ready<UiDataStorageNodeOnboarding>("onboarding");
  UiCanvasGroupPopulator& group = Group("Group", Root(), groupNode);
  // Ten seconds is about 600 frames at 60 a second, so the glide is still under way through the
  // few updates here and the measured frames do real work.
  groupNode->alphaChangeDuration.SetValue(10.0f);
  groupNode->alpha.SetValue(0.0f);
  auto* onboarding = Root().AddComponent<UiOnboardingPopulator>();
  onboarding->onboardingData = onboardingNode;
  // Both ids are too long for the small buffer inside a std::string, so a poll that copied one
  // into a fresh string would have to allocate and would be counted.
  onboarding->_id = "a_long_element_identifier_beyond_any_small_string";
  onboardingNode->onboardingElementId.SetValue(std::string("another_long_element_identifier_beyond_small"));
  // The warm-up frames take the one-time allocations of set-up and of the first copy of the id, so
  // that the scope below measures only the steady state.
  Step(2);
  const float before = group.canvasGroup->alpha();
  const platform::testing::AllocationScope allocations;
  for (int frame = 0; frame < 5; ++frame) {
    // OnUpdate is called directly instead of running whole frames, which keeps allocations made
    // elsewhere in a frame out of the count.
    group.OnUpdate();
    onboarding->OnUpdate();
  }
  EXPECT_EQ(allocations.count(), 0u);
  // Without this check an update that returned early would also pass with zero allocations.
  EXPECT_LT(group.canvasGroup->alpha(), before) << "the glide went on";
}

}  // namespace
}  // namespace tv::ui::populators::testing
