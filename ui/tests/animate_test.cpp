// The playback clock of a UI data tree: its timing with a given frame time, its
// states and events, the counts of the nodes it affects, its reversal sounds,
// and the frame loop driving it; the animator node's holder values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/audio/audio_notifications.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/data/value_nodes.hpp"
#include "ui/elements/ui_animate_populator.hpp"
#include "ui/elements/ui_prefab_event_handler.hpp"
#include "ui/elements/ui_prefab_instance.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/tests/ui_nodes_fixture.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = UiDataStorageNodeAnimate::State;

// Holds one data asset and a journal of clock events. A test files its nodes in the asset,
// initialises it, drives the clock by hand with Advance or through frames, and shuts the asset
// down. Tests that replace the asset do so before creating nodes, because Node files into
// whichever asset is current.
class AnimateTest : public UiNodesFixture {
 protected:
  template <class T>
  platform::AssetRef<T> Node(std::string id) {
    // The id serves as both identifier and object name. Filing the node is what makes it part of
    // the tree that Initialise and Shutdown work on.
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset->FileNode(node);
    return node;
  }
  // An animate node with a journal of its three events.
  platform::AssetRef<UiDataStorageNodeAnimate> Clock(float length, bool lengthGiven = true) {
    // With lengthGiven false the length is left unset, which is not the same as 0: an unset clock
    // stands still, while a zero length ends the play on the first update.
    auto clock = Node<UiDataStorageNodeAnimate>("clock");
    if (lengthGiven) clock->SetAnimationTimeValues(length);
    clock->stateHasChangedEvent += [this](bool inconsequential) {
      events.push_back(inconsequential ? "changed inconsequential" : "changed");
    };
    clock->reachedEndOfPlaybackEvent += [this] { events.push_back("end"); };
    clock->reachedStartOfPlaybackEvent += [this] { events.push_back("start"); };
    return clock;
  }

  platform::AssetRef<UiDataStorageAsset> asset = UiDataStorageAsset::Create();
  std::vector<std::string> events;
};

TEST_F(AnimateTest, ForwardAndBackwardPlayReachTheirEndsOnTheExpectedUpdate) {
  // Length 2 s, frame 0.5 s: a quarter per update.
  auto clock = Clock(2);
  asset->Initialise(nullptr);
  // The speed is the inverse of the length: 1 / 2 s = 0.5 per second. A 0.5 s frame therefore
  // moves the time by 0.25, and the fourth update reaches 1.
  EXPECT_FLOAT_EQ(clock->playbackSpeed, 0.5f);
  clock->AnimateState(State::Forward);
  EXPECT_THAT(events, ElementsAre("changed"));
  events.clear();
  for (float expected : {0.25f, 0.5f, 0.75f}) {
    clock->Advance(0.5f);
    EXPECT_EQ(clock->AnimateState(), State::Forward);
    EXPECT_FLOAT_EQ(clock->NormalizedPlaybackTime(), expected);
  }
  EXPECT_THAT(events, IsEmpty());
  clock->Advance(0.5f);
  EXPECT_EQ(clock->AnimateState(), State::End);
  // Compared exactly, unlike the times in mid-play: on arrival the stored time must be 1 itself
  // and not a rounded sum.
  EXPECT_EQ(clock->normalizedPlaybackTime, 1.0f);
  EXPECT_THAT(events, ElementsAre("changed", "end")) << "the state changes before the end is told";

  // The speed scale multiplies the step; back to the start in two updates.
  events.clear();
  // Each update now covers 0.5 s * 0.5 * 2 = 0.5, so the time goes from 1 to 0.5 to 0.
  clock->animationSpeedScale = 2;
  clock->AnimateState(State::Backward);
  clock->Advance(0.5f);
  EXPECT_FLOAT_EQ(clock->NormalizedPlaybackTime(), 0.5f);
  clock->Advance(0.5f);
  EXPECT_EQ(clock->AnimateState(), State::Start);
  EXPECT_EQ(clock->normalizedPlaybackTime, 0.0f);
  // The first change comes from the call that set Backward, the second from the clock moving
  // itself to Start, and the start event follows it.
  EXPECT_THAT(events, ElementsAre("changed", "changed", "start"));
  asset->Shutdown();
}

TEST_F(AnimateTest, LoopingWrapsWithoutEventsAndRestStatesHoldTheTime) {
  auto clock = Clock(1);
  asset->Initialise(nullptr);
  clock->looping = true;
  clock->AnimateState(State::Forward);
  clock->NormalizedPlaybackTime(0.9f);
  events.clear();
  // At length 1 the step is 0.3, so 0.9 becomes 1.2 and wraps to 0.2. Backward below, 0.1 becomes
  // -0.2 and wraps to 0.8.
  clock->Advance(0.3f);
  EXPECT_NEAR(clock->NormalizedPlaybackTime(), 0.2f, 1e-6);
  EXPECT_EQ(clock->AnimateState(), State::Forward);
  clock->AnimateState(State::Backward);
  clock->NormalizedPlaybackTime(0.1f);
  clock->Advance(0.3f);
  EXPECT_NEAR(clock->NormalizedPlaybackTime(), 0.8f, 1e-6);
  EXPECT_EQ(clock->AnimateState(), State::Backward);
  // The single entry belongs to the AnimateState call that turned the clock around; neither wrap
  // added one.
  EXPECT_THAT(events, ElementsAre("changed"));

  // At rest the reading is fixed whatever is stored, and updates leave it.
  clock->AnimateState(State::Start);
  clock->NormalizedPlaybackTime(0.7f);
  EXPECT_EQ(clock->NormalizedPlaybackTime(), 0.0f);
  clock->Advance(0.3f);
  // Reads the field itself, since the getter reports 0 at Start and would hide whether the stored
  // 0.7 was kept.
  EXPECT_EQ(clock->normalizedPlaybackTime, 0.7f);
  clock->AnimateState(State::End);
  clock->NormalizedPlaybackTime(0.3f);
  EXPECT_EQ(clock->NormalizedPlaybackTime(), 1.0f);
  asset->Shutdown();
}

// A change is inconsequential when it starts play towards the end where the clock already rests:
// Backward from Start, or Forward from End. Setting the state already held raises no event at all.
TEST_F(AnimateTest, StateChangesTellWhetherTheyCanMoveTheTime) {
  auto clock = Clock(1);
  asset->Initialise(nullptr);
  struct Step {
    State to;
    const char* event;  // null: no event
  };
  // From Start: Backward cannot move the time; then the ends and a repeat.
  const Step steps[] = {
      {State::Backward, "changed inconsequential"},
      {State::Start, "changed"},
      {State::Start, nullptr},
      {State::End, "changed"},
      {State::Forward, "changed inconsequential"},
      {State::Backward, "changed"},
      {State::Backward, nullptr},
  };
  // Read from the clock so that the first step is also checked against its real initial state.
  State before = clock->AnimateState();
  for (const Step& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.to));
    events.clear();
    clock->AnimateState(step.to);
    if (step.event) {
      EXPECT_THAT(events, ElementsAre(step.event));
    } else {
      EXPECT_THAT(events, IsEmpty());
    }
    EXPECT_EQ(clock->previousState, before) << "the state before, even on a repeat";
    before = step.to;
  }
  // A repeated Start or End still resets the stored time.
  clock->AnimateState(State::Start);
  // Written to the field while the state is already Start, so the next call is a pure repeat and
  // the reset to 0 can come from nothing else.
  clock->normalizedPlaybackTime = 0.4f;
  clock->AnimateState(State::Start);
  EXPECT_EQ(clock->normalizedPlaybackTime, 0.0f);

  // Forward from End: the next update passes 1 and returns to End.
  clock->AnimateState(State::End);
  clock->AnimateState(State::Forward);
  events.clear();
  // The time is already 1, so a step of 0.1 overshoots. Although the change to Forward was
  // inconsequential, the arrival is announced again in full.
  clock->Advance(0.1f);
  EXPECT_EQ(clock->AnimateState(), State::End);
  EXPECT_THAT(events, ElementsAre("changed", "end"));
  asset->Shutdown();
}

// Here no length was given at all. The state stays Forward and the time stays 0, and
// startedAnimators remains false, so a clock without a length does not count as playing for its
// affected nodes.
TEST_F(AnimateTest, WithoutALengthTheClockStandsStill) {
  auto clock = Clock(0, false);
  asset->Initialise(nullptr);
  clock->AnimateState(State::Forward);
  clock->Advance(0.5f);
  EXPECT_EQ(clock->normalizedPlaybackTime, 0.0f);
  EXPECT_EQ(clock->AnimateState(), State::Forward);
  EXPECT_FALSE(clock->startedAnimators);
  asset->Shutdown();
}

TEST_F(AnimateTest, NoLengthReachesTheEndOnTheFirstUpdateEvenWithoutFrameTime) {
  struct Case {
    const char* name;
    float length;
    float deltaTime;
    float speedScale;
    State from;
    State expected;
  };
  // The inverse of a zero length is infinite, and infinity times a zero frame time or a zero speed
  // scale is not a number. These rows make sure that such a product ends the play in the direction
  // of travel instead of reaching the stored time.
  const Case cases[] = {
      {"zero length, zero frame time", 0, 0, 1, State::Forward, State::End},
      {"zero length, frame time", 0, 0.05f, 1, State::Forward, State::End},
      {"zero length, zero speed scale", 0, 0.05f, 0, State::Forward, State::End},
      {"negative length", -2, 0.05f, 1, State::Forward, State::End},
      {"not a number", std::nanf(""), 0.05f, 1, State::Forward, State::End},
      {"zero length backward", 0, 0, 1, State::Backward, State::Start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh asset for each row keeps the clock of the previous row out of the tree being
    // initialised.
    asset = UiDataStorageAsset::Create();
    auto clock = Clock(c.length);
    asset->Initialise(nullptr);
    clock->animationSpeedScale = c.speedScale;
    clock->AnimateState(State::End);
    clock->AnimateState(c.from);
    // Forward set from End leaves the time at 1, where even an ordinary step would arrive.
    // Starting halfway means that only the missing length can finish the play in one update.
    clock->normalizedPlaybackTime = 0.5f;
    clock->Advance(c.deltaTime);
    EXPECT_EQ(clock->AnimateState(), c.expected);
    EXPECT_FALSE(std::isnan(clock->normalizedPlaybackTime));
    EXPECT_FALSE(std::isnan(clock->NormalizedPlaybackTime()));
    asset->Shutdown();
  }
  // Looping cannot wrap an infinite step: the time stays where it is.
  asset = UiDataStorageAsset::Create();
  auto clock = Clock(0);
  asset->Initialise(nullptr);
  clock->looping = true;
  clock->AnimateState(State::Forward);
  clock->normalizedPlaybackTime = 0.5f;
  clock->Advance(0);
  EXPECT_EQ(clock->AnimateState(), State::Forward);
  EXPECT_EQ(clock->normalizedPlaybackTime, 0.5f);
  asset->Shutdown();
}

TEST_F(AnimateTest, AffectedCountsRiseWhilePlayingOncePerEntry) {
  auto clock = Clock(1);
  auto twice = Node<UiDataStorageNodeIntegerValue>("twice");
  auto once = Node<UiDataStorageNodeIntegerValue>("once");
  // Listing the clock twice makes two entries, so the clock sees 2 + 1 = 3 although just two nodes
  // are involved. The lists are filled before Initialise, and the count is checked right after it.
  twice->animatorList = {platform::Ref<UiDataStorageNodeAnimate>(clock.get()),
                         platform::Ref<UiDataStorageNodeAnimate>(clock.get())};
  once->animatorList = {platform::Ref<UiDataStorageNodeAnimate>(clock.get())};
  asset->Initialise(nullptr);
  ASSERT_EQ(clock->AffectedCount(), 3u);

  clock->AnimateState(State::Forward);
  EXPECT_EQ(twice->AnimatorReferenceCount, 0) << "counts move in the update, not on the set";
  // An update first takes back what the previous one raised, then raises again if the clock is
  // playing. That is why the count follows the number of entries and not the number of updates.
  clock->Advance(0.1f);
  EXPECT_EQ(twice->AnimatorReferenceCount, 2);
  EXPECT_EQ(once->AnimatorReferenceCount, 1);
  clock->Advance(0.1f);
  EXPECT_EQ(twice->AnimatorReferenceCount, 2) << "lowered and raised again, not piled up";
  clock->AnimateState(State::End);
  EXPECT_EQ(twice->AnimatorReferenceCount, 2) << "still raised until the next update";
  clock->Advance(0.1f);
  EXPECT_EQ(twice->AnimatorReferenceCount, 0);
  EXPECT_EQ(once->AnimatorReferenceCount, 0);
  EXPECT_FALSE(clock->startedAnimators);

  // The update that reaches the end has raised them; the one after lowers them.
  clock->AnimateState(State::Start);
  clock->AnimateState(State::Forward);
  // One step of 1 covers the whole length. The counts still go up, because they are raised before
  // the time moves and the state turns to End.
  clock->Advance(1.0f);
  EXPECT_EQ(clock->AnimateState(), State::End);
  EXPECT_EQ(once->AnimatorReferenceCount, 1);
  clock->Advance(1.0f);
  EXPECT_EQ(once->AnimatorReferenceCount, 0);

  // A node that leaves while raised is lowered all the same, once.
  clock->AnimateState(State::Forward);
  // Forward from End arrives again within this update, and the counts are raised on the way as
  // before.
  clock->Advance(0.1f);
  // The node leaves with its count at 1. It must come back to exactly 0: staying at 1 would mean
  // it was forgotten, and -1 that it was lowered twice.
  clock->UnregisterAffectedNode(*once);
  clock->Advance(0.1f);
  EXPECT_EQ(once->AnimatorReferenceCount, 0);
  clock->RegisterAffectedNode(*once);
  asset->Shutdown();
  EXPECT_EQ(twice->AnimatorReferenceCount, 0) << "shutting down lowers what it raised";
  EXPECT_EQ(once->AnimatorReferenceCount, 0);
}

TEST_F(AnimateTest, AWarmClockAllocatesNothingPerUpdate) {
  // Built without Clock, whose journal pushes strings and could allocate by itself. The handler
  // below just increments an integer.
  auto clock = Node<UiDataStorageNodeAnimate>("clock");
  clock->SetAnimationTimeValues(100);
  int changes = 0;
  clock->stateHasChangedEvent += [&changes](bool) { ++changes; };
  std::vector<platform::AssetRef<UiDataStorageNodeIntegerValue>> nodes;
  for (int i = 0; i < 8; ++i) {
    nodes.push_back(Node<UiDataStorageNodeIntegerValue>("n" + std::to_string(i)));
    nodes.back()->animatorList = {platform::Ref<UiDataStorageNodeAnimate>(clock.get())};
  }
  asset->Initialise(nullptr);
  clock->looping = true;
  clock->AnimateState(State::Forward);
  // The first playing update runs outside the measured scope, so storage that grows on first use
  // is already in place when counting begins.
  clock->Advance(0.1f);
  const platform::testing::AllocationScope allocations;
  for (int i = 0; i < 50; ++i) clock->Advance(0.1f);
  clock->AnimateState(State::Backward);
  clock->Advance(0.1f);
  EXPECT_EQ(allocations.count(), 0u);
  // One change for Forward and one for Backward; the looping updates in between raise none.
  EXPECT_EQ(changes, 2);
  // After 52 updates the count is still 1, one for the single entry in the node's list.
  EXPECT_EQ(nodes[7]->AnimatorReferenceCount, 1);
  asset->Shutdown();
}

TEST_F(AnimateTest, DestroyedAffectedNodesAreSkipped) {
  auto clock = Clock(1);
  auto kept = Node<UiDataStorageNodeIntegerValue>("kept");
  asset->Initialise(nullptr);
  // Created directly and not filed in the asset, so the clock's own list is the one link between
  // the tree and this node. It is registered by call for the same reason.
  auto doomed = platform::DataObject::CreateInstance<UiDataStorageNodeIntegerValue>();
  clock->RegisterAffectedNode(*doomed);
  clock->RegisterAffectedNode(*kept);
  clock->AnimateState(State::Forward);
  clock->Advance(0.1f);
  // Destroyed while its count is raised, so the next update meets an entry that it would otherwise
  // lower.
  platform::DestroyNow(doomed.get());
  EXPECT_THAT(clock->AffectedNodes(), ElementsAre(kept.get()));
  clock->Advance(0.1f);  // lowers and raises the live entries only
  EXPECT_EQ(kept->AnimatorReferenceCount, 1);
  asset->Shutdown();
  // The clock is still playing at this point, with the count at 1, so it is the shutdown that
  // brings it to 0.
  EXPECT_EQ(kept->AnimatorReferenceCount, 0);
}

TEST_F(AnimateTest, ReversalSoundsFollowTheStateBeforeTheCurrentOne) {
  Start();
  asset = UiDataStorageAsset::Create();
  UiManager* manager = &Ui();
  auto clock = Clock(1);
  auto forward = Node<UiDataStorageNodeAudioClip>("forward");
  auto backward = Node<UiDataStorageNodeAudioClip>("backward");
  // Both clips start with a spatial blend above 0, so its removal shows in the notification and in
  // the nodes' own records.
  forward->audioClipProperties.clipName = "rise";
  forward->audioClipProperties.spatialBlend = 1;
  backward->audioClipProperties.clipName = "fall";
  backward->audioClipProperties.spatialBlend = 0.5f;
  clock->forwardAudio = platform::Ref<UiDataStorageNodeAudioClip>(forward.get());
  clock->backwardAudio = platform::Ref<UiDataStorageNodeAudioClip>(backward.get());
  asset->Initialise(manager);
  std::vector<std::string> played;
  struct Listener : framework::INotificationListener {} listener;
  manager->Listen<media::NotificationPlayAudioClip>(&listener, [&](const media::NotificationPlayAudioClip& n) {
    // The text gains a suffix for a parent, a delay or a spatial blend. The plain names expected
    // below therefore also state that the sounds are sent without these three.
    played.push_back(n.properties->clipName + (n.parent.get() ? " parent" : "") +
                     (n.delay != 0 ? " delayed" : "") + (n.properties->spatialBlend != 0 ? " spatial" : ""));
  });
  struct Case {
    std::vector<State> sequence;
    std::vector<std::string> sounds;
  };
  // A sound plays when the state before the current one was the opposite direction. In Forward,
  // End, Backward the clock is at End with Forward before it, so "fall" plays. In Forward,
  // Backward it is at Forward with Start before it, so nothing plays.
  const Case cases[] = {
      // The first Forward from rest plays nothing.
      {{State::Forward}, {}},
      // A reversal after resting at an end, each way.
      {{State::Forward, State::End, State::Backward}, {"fall"}},
      {{State::Forward, State::End, State::Backward, State::Start, State::Forward}, {"fall", "rise"}},
      // A direct reversal in mid-play plays nothing, either way...
      {{State::Forward, State::Backward}, {}},
      {{State::Forward, State::Backward, State::Forward}, {}},
      // ...but a repeated Forward makes the state before it Forward, so Backward sounds mid-play.
      {{State::Forward, State::Forward, State::Backward}, {"fall"}},
  };
  for (const Case& c : cases) {
    // Rest at Start with Start before it: no history.
    clock->AnimateState(State::Start);
    clock->AnimateState(State::Start);
    played.clear();
    for (State s : c.sequence) clock->AnimateState(s);
    EXPECT_EQ(played, c.sounds);
  }
  // The clip nodes' own records lost their spatial blend.
  EXPECT_EQ(forward->audioClipProperties.spatialBlend, 0.0f);
  EXPECT_EQ(backward->audioClipProperties.spatialBlend, 0.0f);

  // Without clips the reversals are silent.
  clock->forwardAudio = {};
  clock->backwardAudio = {};
  played.clear();
  // This contains the sequence that played "fall" and "rise" above, so the silence comes from the
  // missing clips and not from the order of states.
  for (State s : {State::Start, State::Forward, State::End, State::Backward, State::Start, State::Forward}) {
    clock->AnimateState(s);
  }
  EXPECT_THAT(played, IsEmpty());
  // The listener is a local object, so it is taken off the manager before it goes out of scope.
  manager->StopListener<media::NotificationPlayAudioClip>(&listener);
  asset->Shutdown();
}

TEST_F(AnimateTest, TheFrameLoopDrivesItWhileTheTreeIsInitialised) {
  Start();
  asset = UiDataStorageAsset::Create();
  auto clock = Clock(0.2f);
  asset->Initialise(&Ui());
  clock->AnimateState(State::Forward);
  events.clear();
  // At length 0.2 a frame of 0.05 s moves the time by a quarter, so three frames give 0.75 and the
  // fourth ends the play.
  for (int i = 0; i < 3; ++i) Frame(0.05);
  EXPECT_EQ(clock->AnimateState(), State::Forward);
  EXPECT_NEAR(clock->NormalizedPlaybackTime(), 0.75f, 1e-5);
  Frame(0.05);
  EXPECT_EQ(clock->AnimateState(), State::End);
  EXPECT_THAT(events, ElementsAre("changed", "end"));

  // A frame of no time with no length still ends the play.
  clock->SetAnimationTimeValues(0);
  clock->AnimateState(State::Forward);
  Frame(0);
  EXPECT_EQ(clock->AnimateState(), State::End);
  EXPECT_FALSE(std::isnan(clock->normalizedPlaybackTime));

  // After shutdown: no more updates, no subscribers.
  asset->Shutdown();
  EXPECT_FALSE(clock->IsRegisteredForUpdate(framework::UpdateType::PerFrame));
  clock->SetAnimationTimeValues(0.2f);
  // Setting the field bypasses AnimateState, which leaves the clock in a playing state without
  // going through its change handling.
  clock->animateState = State::Forward;
  events.clear();
  Frame(0.05);
  EXPECT_EQ(clock->normalizedPlaybackTime, 1.0f);
  // A real change, Forward to Start, that would have been journalled before the shutdown.
  clock->AnimateState(State::Start);
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(AnimateTest, AuthoredFieldsLoadIncludingTheOlderSpeedScaleKey) {
  // Builds an asset with a single animate node around the given fields. The reference in the map
  // entry and the id of the object must both be 2 for the loader to connect them.
  auto file = [](const std::string& fields) {
    return R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
        {"key": "UiDataStorageNodeAnimate", "value": [{"ref": 2}]}]},
        "objects": [{"id": 2, "type": "UiDataStorageNodeAnimate", "name": "a", "fields": )" +
           fields + "}]}";
  };
  // The file uses the key animationTimeScale; its 3 must arrive in animationSpeedScale, and the
  // accessor with the older name must return the same value.
  Files().Add("ui/data/older.asset.json",
              file(R"({"identifier": "a", "animationTimeScale": 3, "looping": true, "animateState": "Backward"})"));
  Files().Add("ui/data/plain.asset.json", file(R"({"identifier": "a"})"));
  auto& store = engine().GetResources();
  auto older = platform::AssetRefCast<UiDataStorageAsset>(
      store.LoadOrThrow("ui/data/older", &platform::TypeOf<UiDataStorageAsset>()));
  auto plain = platform::AssetRefCast<UiDataStorageAsset>(
      store.LoadOrThrow("ui/data/plain", &platform::TypeOf<UiDataStorageAsset>()));
  ASSERT_TRUE(older && plain);
  auto* a = older->GetSpecificDataStorage<UiDataStorageNodeAnimate>().at(0);
  EXPECT_EQ(a->animationSpeedScale, 3.0f);
  EXPECT_EQ(a->animationTimeScale(), 3.0f);
  EXPECT_TRUE(a->looping);
  EXPECT_EQ(a->AnimateState(), State::Backward);
  auto* b = plain->GetSpecificDataStorage<UiDataStorageNodeAnimate>().at(0);
  EXPECT_EQ(b->animationSpeedScale, 1.0f) << "the constructor's default";
  EXPECT_EQ(b->AnimateState(), State::Start);
  // Loading alone supplies no length, so the node still waits for SetAnimationTimeValues.
  EXPECT_FALSE(b->hasHadEssentialValuesSet);
}

TEST_F(AnimateTest, AnimatorRunsItsCompletionCallbackWhenSet) {
  auto animator = Node<UiDataStorageNodeAnimator>("animator");
  animator->StateComplete();  // nobody listening: nothing happens
  int completions = 0;
  animator->stateComplete += [&] { ++completions; };
  animator->StateComplete();
  animator->StateComplete();
  // Three calls were made, but the first came before the subscription and is not delivered later.
  EXPECT_EQ(completions, 2);
  animator->triggerValue.SetValue("Pulse");
  EXPECT_EQ(animator->triggerValue.Value(), "Pulse");
}

// ---- the animate populator and the spawned-object helpers --------------------------

// Shows the playback time; its animation is as long as it is told.
class TimePopulator : public UiAnimatePopulator {
 public:
  // Can be changed in mid-play, so a test can check that the node takes over a new length.
  float length = 2;
  std::vector<float> shown;

 protected:
  // Adds one entry per refresh, so the size of the list tells how often the populator refreshed
  // and its values tell what it would have drawn.
  void RefreshAnimate() override { shown.push_back(NormalizedPlaybackTime()); }
  float TotalAnimationTime() const override { return length; }
};

class AnimatePopulatorTest : public AnimateTest {
 protected:
  TimePopulator& Add(bool allow, State disableState, UiManager* manager = nullptr) {
    // The node gets no length here; the populator has to pass on its own when it is set up.
    clock = Node<UiDataStorageNodeAnimate>("clock");
    asset->Initialise(manager);
    platform::SceneObject* object = platform::SceneObject::Create("Fade");
    auto* populator = object->AddComponent<TimePopulator>();
    // Bound before the first Step, because setup happens there and fails without a node.
    populator->Register(clock.get());
    populator->allowDisableSceneObjectOnState = allow;
    populator->disableSceneObjectState = disableState;
    return *populator;
  }
  platform::AssetRef<UiDataStorageNodeAnimate> clock;
};

TEST_F(AnimatePopulatorTest, ItsObjectIsDeactivatedInTheConfiguredStateByConsequentialChanges) {
  TimePopulator& p = Add(true, State::End);
  platform::SceneObject& object = p.sceneObject();
  Step();
  ASSERT_TRUE(p.WasSetup());
  EXPECT_EQ(clock->AnimationLength(), 2.0f) << "the widget's length reaches the node at setup";
  EXPECT_FLOAT_EQ(clock->playbackSpeed, 0.5f);
  EXPECT_TRUE(object.IsActiveInHierarchy()) << "not synchronised at start";

  struct Change {
    State to;
    bool active;
  };
  // No frame runs between these changes, so the event itself has to switch the object. The third
  // row shows the effect of ignoring inconsequential changes: the clock is at Forward, no longer
  // at End, yet the object stays inactive.
  const Change changes[] = {
      {State::Forward, true},
      {State::End, false},      // into the disable state
      {State::Forward, false},  // from End: inconsequential, ignored
      {State::End, false},
      {State::Backward, true},  // out of it again
      {State::Start, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(static_cast<int>(c.to));
    clock->AnimateState(c.to);
    EXPECT_EQ(object.IsActiveInHierarchy(), c.active);
  }
  // Reactivation refreshes the animation at once, from the enable step.
  clock->AnimateState(State::End);
  p.shown.clear();
  clock->AnimateState(State::Backward);
  EXPECT_THAT(p.shown, ElementsAre(1.0f)) << "Backward shows the stored time, still 1";

  // While inactive the populator's frames stop.
  clock->AnimateState(State::End);
  p.shown.clear();
  Step(2);
  EXPECT_THAT(p.shown, IsEmpty());
  // Destroyed before the asset shuts down, which drops subscribers as well and would hide whether
  // the populator removed its own.
  platform::DestroyNow(&object);
  EXPECT_EQ(clock->stateHasChangedEvent.Count(), 0u) << "the listener leaves with the populator";
  asset->Shutdown();
}

TEST_F(AnimatePopulatorTest, WithTheFlagOffTheNodeValueDecidesAtTheNextRefresh) {
  TimePopulator& p = Add(false, State::Start);
  platform::SceneObject& object = p.sceneObject();
  Step();
  clock->AnimateState(State::Forward);
  clock->AnimateState(State::Start);
  // The clock is in the configured disable state and a refresh has run, so the flag alone keeps
  // the object active.
  Step();
  EXPECT_TRUE(object.IsActiveInHierarchy()) << "nothing touches the object while the flag is off";

  // Setting the node's value does not act at once: the populator picks it up on its next refresh,
  // copies it into its own flag and then applies the state rule.
  clock->allowDisableSceneObjectState.SetValue(true);
  EXPECT_TRUE(object.IsActiveInHierarchy());
  Step();
  EXPECT_FALSE(object.IsActiveInHierarchy()) << "the refresh saw the flag turn true and applied the rule";
  EXPECT_TRUE(p.allowDisableSceneObjectOnState);
  clock->AnimateState(State::Forward);
  EXPECT_TRUE(object.IsActiveInHierarchy());
  platform::DestroyNow(&object);
  asset->Shutdown();
}

TEST_F(AnimatePopulatorTest, EveryPolledFrameKeepsTheLengthAndShowsTheTime) {
  Start();
  asset = UiDataStorageAsset::Create();
  TimePopulator& p = Add(false, State::Start, &Ui());
  Step();
  clock->AnimateState(State::Forward);
  clock->NormalizedPlaybackTime(0.4f);
  // Changed after setup, so the node can learn of it just through the polled frames that follow.
  p.length = 4;
  p.shown.clear();
  Step(2);
  EXPECT_EQ(clock->AnimationLength(), 4.0f);
  ASSERT_EQ(p.shown.size(), 2u) << "once per polled frame";
  EXPECT_GT(p.shown.back(), 0.4f) << "the playback time as the clock moves it";
  // At length 4 the clock gains 0.25 per second, so getting from 0.4 to 0.5 would take 0.4 s.
  EXPECT_LT(p.shown.back(), 0.5f) << "at the new length's speed";
  clock->AnimateState(State::End);
  // No Step comes before this reading: it is taken from the node at the time of the call and not
  // from the last refresh.
  EXPECT_EQ(p.NormalizedPlaybackTime(), 1.0f);
  clock->AnimateState(State::Start);
  EXPECT_EQ(p.NormalizedPlaybackTime(), 0.0f);

  // Binding: another kind is refused and the binding kept; none clears it.
  auto other = Node<UiDataStorageNodeIntegerValue>("other");
  // The type check has to come before the binding is replaced, or the failed call would leave the
  // populator without its clock.
  EXPECT_THROW(p.Register(other.get()), InvalidCastException);
  EXPECT_EQ(p.Node(), clock.get());
  p.Register(nullptr);
  EXPECT_EQ(p.Node(), nullptr);
  platform::DestroyNow(&p.sceneObject());
  EXPECT_EQ(clock->stateHasChangedEvent.Count(), 0u) << "removed from the node it was set up with";
  asset->Shutdown();
}

// With no Register call the first Step cannot complete the setup. The populator is then disabled,
// so it does not go on to refresh without a node.
TEST_F(AnimatePopulatorTest, WithoutANodeSetupFails) {
  platform::SceneObject* object = platform::SceneObject::Create("Fade");
  auto* populator = object->AddComponent<TimePopulator>();
  Step();
  EXPECT_FALSE(populator->WasSetup());
  EXPECT_FALSE(populator->enabled());
  EXPECT_THAT(populator->shown, IsEmpty());
}

// Stores the manager as seen from inside the hook. Reading it after Initialise returns would not
// show whether it was set before the hook ran.
class MenuInstance : public UiPrefabInstance {
 public:
  UiManager* seen = nullptr;
  int initialised = 0;
  UiManager* Current() const { return Manager(); }

 protected:
  void OnInitialise() override {
    seen = Manager();
    ++initialised;
  }
};

TEST_F(AnimatePopulatorTest, PrefabInstanceReceivesTheManagerBeforeItsHook) {
  Start();
  auto* menu = platform::SceneObject::Create("Menu")->AddComponent<MenuInstance>();
  EXPECT_EQ(menu->Current(), nullptr);
  menu->Initialise(&Ui());
  EXPECT_EQ(menu->seen, &Ui());
  EXPECT_EQ(menu->initialised, 1);
}

TEST_F(AnimatePopulatorTest, PrefabEventsNameMembersInAnyLetterCase) {
  platform::SceneObject* object = platform::SceneObject::Create("Spawned");
  auto* handler = object->AddComponent<UiPrefabEventHandler>();
  std::vector<std::string> heard;
  platform::AnimationEvent event;
  event.stringParameter = "offSCREEN";
  // Fired before anything has subscribed, to check that both events may be empty.
  handler->Trigger(event);  // nobody listening: nothing to do
  handler->OnEvent += [&](UiPrefabEventHandler::Event e) {
    heard.push_back(e == UiPrefabEventHandler::Event::Onscreen ? "Onscreen" : "Offscreen");
  };
  // This event passes on each clip event with its text unchanged, while OnEvent above needs a
  // recognised name and comes first.
  handler->OnAnimationEvent += [&](platform::AnimationEvent e) { heard.push_back("clip " + e.stringParameter); };
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  };
  // Letter case is ignored but the rest must match exactly: a trailing space, an empty text or a
  // number raises no named event and is still passed on as a clip event.
  const Case cases[] = {
      {"offSCREEN", {"Offscreen", "clip offSCREEN"}},
      {"Onscreen", {"Onscreen", "clip Onscreen"}},
      {"onscreen", {"Onscreen", "clip onscreen"}},
      {"1", {"clip 1"}},  // a number is no member's name
      {"Onscreen ", {"clip Onscreen "}},
      {"", {"clip "}},
  };
  for (const Case& c : cases) {
    heard.clear();
    event.stringParameter = c.text;
    handler->Trigger(event);
    EXPECT_EQ(heard, c.expected) << '"' << c.text << '"';
  }

  // Delivered by name from a playing clip's event.
  auto clip = platform::DataObject::CreateInstance<platform::AnimationClip>();
  clip->length = 0.1f;
  platform::AnimationEvent onscreen;
  onscreen.time = 0.05f;
  // The player finds the handler's method by this name, so it must match the name under which
  // Trigger can be called.
  onscreen.functionName = "Trigger";
  onscreen.stringParameter = "ONSCREEN";
  clip->AddEvent(onscreen);
  auto* player = object->AddComponent<platform::ClipPlayer>();
  player->AddClip(clip, "Intro");
  heard.clear();
  player->Play("Intro");
  // The frames must carry playback past 0.05 s, where the event sits; the exact match below also
  // shows that it is delivered once.
  Step(4);
  EXPECT_THAT(heard, ElementsAre("Onscreen", "clip ONSCREEN"));
}

}  // namespace
}  // namespace tv::ui::testing
