// The timeline director: graph building resolves exposed references, clips get
// their moments (create, start, frame with local time, stop, destroy) as the
// stepped clock plays through them, pausing and scrubbing by hand.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/anim/timeline.hpp"
#include "anim_fixture.hpp"

namespace tv::platform::testing {
namespace {

// Assets and behaviours both write here, which puts graph building and playback into one sequence
// that can be compared as a whole.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes each moment as a line of text. The label is copied from the asset, so lines of different
// clips can be told apart.
class RecordingBehaviour : public PlayableBehaviour {
 public:
  explicit RecordingBehaviour(std::string name) : name_(std::move(name)) {}
  void OnBehaviourPlay(const PlayableFrame& f) override { Note("start", f); }
  void ProcessFrame(const PlayableFrame& f) override { Note("frame", f); }
  void OnBehaviourPause(const PlayableFrame& f) override {
    // Both flags are needed for the scrub mark; a stop reached by normal playback or by Pause is
    // written plainly.
    Note(f.seekOccurred && f.evaluatedByHand ? "stop(scrub)" : "stop", f);
  }
  void OnPlayableDestroy() override { Journal().push_back(name_ + " destroy"); }

 private:
  // The time written is local to the clip: at 0.25 on the timeline, clip B, which starts at 0.125,
  // writes 0.125/0.375.
  void Note(const char* what, const PlayableFrame& f) {
    std::ostringstream line;
    line << name_ << ' ' << what << ' ' << f.time << '/' << f.duration;
    Journal().push_back(line.str());
  }
  std::string name_;
};

class RecordingAsset : public PlayableAsset {
 public:
  ExposedReference<SceneObject> target;
  std::string label;
  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableGraph& graph) override {
    // The reference is resolved while the graph is being built, so a name must be bound before
    // that. An unbound name gives null, which is written as "none".
    SceneObject* resolved = target.Resolve(&graph.resolver());
    Journal().push_back(label + " create on " + graph.owner().name() + " -> " +
                        (resolved ? resolved->name() : std::string("none")));
    return std::make_unique<RecordingBehaviour>(label);
  }
};

class TimelineTest : public AnimFixture {
 protected:
  TimelineTest() { Journal().clear(); }

  AssetRef<PlayableAsset> Asset(std::string label, std::string exposed = "") {
    auto a = DataObject::CreateInstance<RecordingAsset>();
    a->label = std::move(label);
    a->target.exposedName = std::move(exposed);
    return a;
  }
  // Clip A over [0, 0.25), clip B over [0.125, 0.5) on a second track.
  PlayableDirector& Director(bool playOnAwake = false) {
    auto timeline = DataObject::CreateInstance<TimelineAsset>();
    timeline->tracks.push_back({"first", false, {{0, 0.25, Asset("A", "door")}}});
    timeline->tracks.push_back({"second", false, {{0.125, 0.375, Asset("B", "gone")}}});
    engine();
    SceneObject* owner = SceneObject::Create("Intro");
    // The object stays inactive while the director is set up, so that with playOnAwake the asset
    // and the "door" binding are in place when activation starts playback. "gone" is left unbound
    // on purpose.
    owner->SetActive(false);
    auto* d = owner->AddComponent<PlayableDirector>();
    d->playOnAwake = playOnAwake;
    d->set_playableAsset(timeline);
    d->SetReferenceValue("door", SceneObject::Create("Door"));
    owner->SetActive(true);
    return *d;
  }
};

// Checks the whole sequence at once. Both clips are created before either starts, and within a
// frame the tracks are handled in order. A clip's end is exclusive: at 0.25 A gets a stop but no
// frame.
TEST_F(TimelineTest, PlaybackGivesEveryClipItsMomentsInOrder) {
  PlayableDirector& d = Director();
  EXPECT_DOUBLE_EQ(d.duration(), 0.5);
  d.Play();
  EXPECT_TRUE(d.playableGraphValid());
  EXPECT_EQ(d.state(), PlayState::Playing);
  Step(1, 0.125);  // t = 0: the first evaluation is at the start
  Step(1, 0.125);  // 0.125: B starts
  Step(1, 0.125);  // 0.25: A ends, B goes on
  Step(2, 0.125);  // 0.375, then 0.5: the end, stop and destroy
  // At 0.5 the timeline itself ends, and there B does get a frame at its full duration before the
  // stop. Destroying follows after the last stop.
  EXPECT_EQ(Journal(), (std::vector<std::string>{
                           "A create on Intro -> Door",
                           "B create on Intro -> none",
                           "A start 0/0.25",
                           "A frame 0/0.25",
                           "A frame 0.125/0.25",
                           "B start 0/0.375",
                           "B frame 0/0.375",
                           "A stop 0.25/0.25",
                           "B frame 0.125/0.375",
                           "B frame 0.25/0.375",
                           "B frame 0.375/0.375",
                           "B stop 0.375/0.375",
                           "A destroy",
                           "B destroy",
                       }));
  EXPECT_EQ(d.state(), PlayState::Paused);
  EXPECT_FALSE(d.playableGraphValid());
  // Reaching the end rewinds the time and drops the graph, unlike Pause, which keeps the time.
  EXPECT_DOUBLE_EQ(d.time(), 0);
}

TEST_F(TimelineTest, PlayOnAwakeStartsWithTheObjectAndPauseStopsActiveClips) {
  PlayableDirector& d = Director(true);
  EXPECT_EQ(d.state(), PlayState::Playing);
  Step(2, 0.125);
  Journal().clear();
  d.Pause();
  // Both clips are active at 0.125, B having just started, and each is stopped at its own local
  // time.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A stop 0.125/0.25", "B stop 0/0.375"}));
  Journal().clear();
  Step(3, 0.125);  // paused: time stands
  EXPECT_TRUE(Journal().empty());
  EXPECT_DOUBLE_EQ(d.time(), 0.125);
  // The next step moves to 0.25, where A is over, so only B starts again, at local time 0.125.
  // There is no new create line: the graph survived the pause.
  d.Resume();
  Step(1, 0.125);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"B start 0.125/0.375", "B frame 0.125/0.375"}));
}

TEST_F(TimelineTest, ScrubbingByHandMarksTheStopItCauses) {
  PlayableDirector& d = Director();
  d.set_time(0.0625);
  d.Evaluate();
  d.set_time(0.75);
  d.Evaluate();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A create on Intro -> Door", "B create on Intro -> none",
                                                 "A start 0.0625/0.25", "A frame 0.0625/0.25", "A stop(scrub) 0.25/0.25"}));
}

TEST_F(TimelineTest, ExposedReferencesResolveByNameAndForgetDestroyedObjects) {
  PlayableDirector& d = Director();
  // Starts as true so that the check below shows the call wrote false.
  bool valid = true;
  EXPECT_EQ(d.GetReferenceValue("missing", valid), nullptr);
  EXPECT_FALSE(valid);
  Object* door = d.GetReferenceValue("door", valid);
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(valid);
  // A component bound by name resolves to its object, an object to its component.
  ExposedReference<SceneObject> asObject{"door"};
  ExposedReference<Transform> asTransform{"door"};
  EXPECT_EQ(asObject.Resolve(&d), door);
  EXPECT_EQ(asTransform.Resolve(&d), &static_cast<SceneObject*>(door)->transform());
  // The binding still exists after this, but its object is gone: the lookup must return null and
  // not valid, never the old pointer.
  DestroyNow(door);
  EXPECT_EQ(d.GetReferenceValue("door", valid), nullptr);
  EXPECT_FALSE(valid);
  d.ClearReferenceValue("door");
  EXPECT_EQ(asObject.Resolve(&d), nullptr);
}

}  // namespace
}  // namespace tv::platform::testing
