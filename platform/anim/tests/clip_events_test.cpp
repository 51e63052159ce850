// Clip events: fired once per pass of their time, in the order passed (forward,
// backward, across loop wraps and ping-pong turns, several in one frame), delivered
// through the type registry to the player's object, and authored in *.anim.json.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_fixture.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/resources.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace tv::platform::testing {

// One list shared by both listeners, which have no reference to the test that reads them. It
// outlives a single test, so the fixture clears it.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Takes the whole record.
class RecordListener : public Behaviour {
  TV_REFLECTABLE(RecordListener);

 public:
  void Hit(const AnimationEvent& e) {
    // The time is written in whole hundredths, so an event at 0.1 with the text "one" and the
    // number 7 reads "one@10/7".
    Heard().push_back(e.stringParameter + "@" + std::to_string(int(e.time * 100)) + "/" + std::to_string(e.intParameter));
  }
  void Hit2(std::string text) { Heard().push_back("ignored " + text); }  // another name: never chosen for Hit
};

// Takes the text, or nothing; the text form wins.
class TextListener : public Behaviour {
  TV_REFLECTABLE(TextListener);

 public:
  // Left null, the listener only records. When set, it calls back into the player from inside the
  // delivery of an event, which is how the tests change a clip in the middle of a pass.
  ClipPlayer* stopOn = nullptr;
  void Hit(std::string text) {
    Heard().push_back("text " + text);
    if (stopOn && text == "stop") stopOn->Stop();
    if (stopOn && text == "drop") stopOn->RemoveClip("Clip");
  }
  // Overloads Hit without an argument. Were it chosen over the text form, "never" would turn up in
  // the lists the tests compare.
  void Hit() { Heard().push_back("never"); }
  void Bang() { Heard().push_back("bang"); }
  void Fail() { throw InvalidOperationException("receiver failed"); }
};

// Names the methods that events can reach. The two Hit forms of TextListener are cast to their
// exact pointer types, since the bare name of an overloaded method does not say which one is
// meant.
TV_TYPE(RecordListener, Behaviour, "Tarvolin.Tests")
  TV_METHOD(Hit)
  TV_METHOD(Hit2)
TV_TYPE_END

TV_TYPE(TextListener, Behaviour, "Tarvolin.Tests")
  TV_METHOD_AS(Hit, static_cast<void (TextListener::*)(std::string)>(&TextListener::Hit))
  TV_METHOD_AS(Hit, static_cast<void (TextListener::*)()>(&TextListener::Hit))
  TV_METHOD(Bang)
  TV_METHOD(Fail)
TV_TYPE_END

namespace {

using ::testing::ElementsAre;

class ClipEventsTest : public AnimFixture {
 protected:
  ClipEventsTest() {
    TypeRegistry::Instance().Add<RecordListener>();
    TypeRegistry::Instance().Add<TextListener>();
    // The list is static and may still hold entries that an earlier test did not take.
    Heard().clear();
  }

  // A clip of length 1 whose "Bang" events carry no text, and "Hit" events their label.
  AssetRef<AnimationClip> Clip(ClipWrapMode mode, std::vector<std::pair<float, std::string>> events,
                               const char* function = "Hit") {
    auto clip = DataObject::CreateInstance<AnimationClip>();
    clip->set_name("Clip");
    clip->length = 1;
    clip->wrapMode = mode;
    // The final 7 is the intParameter; it shows up only through RecordListener, as the number
    // after the slash.
    for (auto& [time, text] : events) clip->AddEvent({time, function, text, 0, 7});
    return clip;
  }
  // Puts the clip on a new object together with one kind of listener. With records set, the
  // listener member stays null, so a test that uses it must leave records false.
  ClipPlayer& Player(AssetRef<AnimationClip> clip, bool records = false) {
    ClipPlayer& p = Make<ClipPlayer>("Rig");
    // Playback must begin at the test's own Play call, or the first stepped frame could already
    // have passed events.
    p.playAutomatically = false;
    if (records) {
      p.sceneObject().AddComponent<RecordListener>();
    } else {
      listener = p.sceneObject().AddComponent<TextListener>();
    }
    // The key is "Clip" whatever the clip itself is called; the clip loaded from a file as "Wave"
    // is also played under this key.
    p.AddClip(std::move(clip), "Clip");
    return p;
  }
  // Hands over the entries and empties the list, so each check sees just what was heard since the
  // previous one.
  std::vector<std::string> Take() {
    auto out = Heard();
    Heard().clear();
    return out;
  }
  TextListener* listener = nullptr;
};

TEST_F(ClipEventsTest, EventsFireOnceEachAsForwardPlaybackPassesThem) {
  // The events are added out of time order on purpose; they must still fire by time.
  ClipPlayer& p = Player(Clip(ClipWrapMode::Once, {{0.5f, "half"}, {0, "start"}, {0.25f, "quarter"}, {1, "end"}}));
  p.Play("Clip");
  Step(1, 0.125);  // the time playback starts from counts
  EXPECT_THAT(Take(), ElementsAre("text start"));
  Step(1, 0.125);  // reaching 0.25 exactly passes it
  EXPECT_THAT(Take(), ElementsAre("text quarter"));
  // 0.25 -> 0.375: the previous frame ended exactly on the event at 0.25, and starting from there
  // must not fire it again.
  Step(1, 0.125);
  EXPECT_TRUE(Take().empty());
  Step(1, 0.3);  // 0.375 -> 0.675
  EXPECT_THAT(Take(), ElementsAre("text half"));
  // The first of these frames reaches 0.975 and passes nothing; the second would go beyond the
  // length, and the event at 1 still fires before the stop.
  Step(2, 0.3);  // the end fires, then the clip stops
  EXPECT_THAT(Take(), ElementsAre("text end"));
  EXPECT_FALSE(p.IsPlaying("Clip"));
  Step(3, 0.3);
  EXPECT_TRUE(Take().empty());
  // Played again, the pass starts over.
  p.Play("Clip");
  Step(1, 0.3);
  EXPECT_THAT(Take(), ElementsAre("text start", "text quarter"));
}

TEST_F(ClipEventsTest, OneFrameOverSeveralLoopsFiresEveryPassInTimeOrder) {
  ClipPlayer& p = Player(Clip(ClipWrapMode::Loop, {{0, "start"}, {0.5f, "mid"}}));
  p.Play("Clip");
  Step(1, 0.25);
  EXPECT_THAT(Take(), ElementsAre("text start"));
  p["Clip"]->set_speed(10);  // 0.25 -> 2.75 in one frame
  // The frame passes 0.5, 1, 1.5, 2 and 2.5. Each whole number is a wrap that meets the event at 0
  // again, hence three "mid" and two "start".
  Step(1, 0.25);
  EXPECT_THAT(Take(), ElementsAre("text mid", "text start", "text mid", "text start", "text mid"));
  p["Clip"]->set_speed(1);
  Step(1, 0.25);  // 3.0: a wrap onto an event at 0 fires it, once
  EXPECT_THAT(Take(), ElementsAre("text start"));
  // 3.0 -> 3.25 starts on the wrap that has already fired, so nothing is heard.
  Step(1, 0.25);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ClipEventsTest, BackwardAndPingPongPlaybackPassEventsInTheOrderMet) {
  ClipPlayer& back = Player(Clip(ClipWrapMode::Once, {{0, "a"}, {0.25f, "b"}, {0.75f, "c"}, {1, "d"}}));
  AnimationState* s = back["Clip"];
  s->set_speed(-1);
  back.Play("Clip");
  s->set_time(1);
  // The starting time counts when running backward too, so the event at 1 fires first, then the
  // one at 0.75.
  Step(1, 0.3);  // 1 -> 0.7
  EXPECT_THAT(Take(), ElementsAre("text d", "text c"));
  Step(3, 0.3);  // down to 0: the clip ends there
  EXPECT_THAT(Take(), ElementsAre("text b", "text a"));
  EXPECT_FALSE(back.IsPlaying("Clip"));
  Destroy(&back.sceneObject());
  Step();

  ClipPlayer& pingPong = Player(Clip(ClipWrapMode::PingPong, {{0.25f, "up"}, {0.75f, "top"}}));
  pingPong.Play("Clip");
  pingPong["Clip"]->set_speed(8);
  // The way back mirrors the times: 0.75 is met again at 1.25 and 0.25 at 1.75, so the second half
  // repeats the events in reverse.
  Step(1, 0.25);  // 0 -> 2: up and back down
  EXPECT_THAT(Take(), ElementsAre("text up", "text top", "text top", "text up"));
}

TEST_F(ClipEventsTest, ReceiversTakeTheRecordTheTextOrNothingAndFailuresStayWithThem) {
  ExpectException("receiver failed");
  ExpectError("has no receiver");
  ClipPlayer& p = Player(Clip(ClipWrapMode::Once, {{0.1f, "one"}}), true);
  p.sceneObject().AddComponent<TextListener>();
  p.Play("Clip");
  Step(1, 0.2);
  // Both components hear the same event, in the order they were added, each through the form of
  // Hit it offers.
  EXPECT_THAT(Take(), ElementsAre("one@10/7", "text one"));

  auto clip = DataObject::CreateInstance<AnimationClip>();
  clip->set_name("Mixed");
  // Added in reverse so that by time Fail comes first, then Bang, then Nobody. Bang being heard
  // therefore shows that the exception did not cut the pass short.
  clip->AddEvent({0.3f, "Nobody", "", 0, 0});
  clip->AddEvent({0.2f, "Bang", "ignored", 0, 0});
  clip->AddEvent({0.1f, "Fail", "", 0, 0});
  p.AddClip(clip, "Mixed");
  p.Play("Mixed");
  Step(1, 0.5);
  // The failure is reported against its component; delivery goes on.
  EXPECT_THAT(Take(), ElementsAre("bang"));
  ASSERT_EQ(Exceptions().size(), 1u);
  EXPECT_EQ(Exceptions()[0].exceptionMessage, "receiver failed");
  // RecordListener has neither Bang nor Fail, but one component with the method is enough, even if
  // it throws; only Nobody is reported as lacking a receiver.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "The animation event 'Nobody' of the clip 'Mixed' has no receiver.");
  // An inactive object hears nothing.
  p.sceneObject().SetActive(false);
  p.Play("Clip");
  Step(1, 0.5);
  EXPECT_TRUE(Take().empty());
}

// One step of 0.5 passes all three events, so "b" is already due when the "stop" receiver calls
// Stop. The player has to look at its state again after each delivery instead of finishing a list
// made beforehand.
TEST_F(ClipEventsTest, AReceiverThatStopsOrDropsTheClipEndsThatPass) {
  ClipPlayer& p = Player(Clip(ClipWrapMode::Loop, {{0.1f, "a"}, {0.2f, "stop"}, {0.3f, "b"}}));
  listener->stopOn = &p;
  p.Play("Clip");
  Step(1, 0.5);
  EXPECT_THAT(Take(), ElementsAre("text a", "text stop"));
  EXPECT_FALSE(p.IsPlaying("Clip"));
  Step(1, 0.5);
  EXPECT_TRUE(Take().empty());

  // The key is reused, and Play runs the new clip's events. The "drop" receiver then removes the
  // clip whose event is being delivered.
  p.AddClip(Clip(ClipWrapMode::Loop, {{0.1f, "drop"}, {0.2f, "after"}}), "Clip");
  p.Play("Clip");
  Step(1, 0.5);  // the state is gone mid-pass: nothing after it, nothing freed in use
  EXPECT_THAT(Take(), ElementsAre("text drop"));
  EXPECT_EQ(p.GetState("Clip"), nullptr);
}

TEST_F(ClipEventsTest, FramesThatPassNoEventAllocateNothing) {
  ClipPlayer& p = Player(Clip(ClipWrapMode::Loop, {{0.5f, "mid"}}));
  p.Play("Clip");
  // One frame runs before counting starts, so work done just once is left out. AdvanceFrame is
  // called directly to keep the rest of the engine's frame out of the count.
  p.AdvanceFrame(0.1f);
  AllocationScope scope;
  for (int i = 0; i < 3; ++i) p.AdvanceFrame(0.1f);  // 0.1 -> 0.4
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ClipEventsTest, ClipsAreAuthoredAsAnimFilesWithTheirEventsInTimeOrder) {
  Files().Add("anim/Wave.anim.json", R"({ "kind": "anim", "length": 1, "wrapMode": "Once",
    "curves": [ { "path": "", "property": "localPosition.x",
                  "curve": { "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 4 } ] } } ],
    "events": [ { "time": 0.6, "functionName": "Hit", "stringParameter": "late" },
                { "time": 0.2, "functionName": "Hit", "stringParameter": "early", "intParameter": 3 } ] })");
  Files().Add("anim/Broken.anim.json", R"({ "length": 1, "events": [ { "time": "soon" } ] })");
  AssetRef<AnimationClip> wave = engine().GetResources().Load<AnimationClip>("anim/wave");
  ASSERT_TRUE(wave);
  // The path was asked for in lower case, but the name keeps the spelling of the file.
  EXPECT_EQ(wave->name(), "Wave");
  ASSERT_EQ(wave->events.size(), 2u);
  EXPECT_EQ(wave->events[0].stringParameter, "early");
  EXPECT_EQ(wave->events[0].intParameter, 3);
  ClipPlayer& p = Player(wave, true);
  p.Play("Clip");
  Step(1, 0.5);
  EXPECT_THAT(Take(), ElementsAre("early@20/3"));
  Step(1, 0.5);
  // The authored event has no intParameter, so it arrives as 0.
  EXPECT_THAT(Take(), ElementsAre("late@60/0"));

  // The event's time is text instead of a number. Loading must yield nothing and report an
  // exception that names the field at fault.
  ExpectException("Broken");
  EXPECT_FALSE(engine().GetResources().Load<AnimationClip>("anim/Broken"));
  ASSERT_EQ(Exceptions().size(), 1u);
  EXPECT_NE(Exceptions()[0].exceptionMessage.find("time"), std::string::npos) << Exceptions()[0].exceptionMessage;
}

}  // namespace
}  // namespace tv::platform::testing
