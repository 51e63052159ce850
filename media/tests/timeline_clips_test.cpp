// The timeline clips on a director driven by the stepped clock, and their
// behaviours evaluated at chosen clip times where the numbers matter.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/services/notification_manager.hpp"
#include "framework/startup/framework_startup_initialiser.hpp"
#include "media/timeline/timeline_clips.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::media::testing {
namespace {

using platform::AssetRef;
using platform::Color;
using platform::DataObject;
using platform::PlayableDirector;
using platform::RectTransform;
using platform::SceneObject;
using platform::TimelineAsset;

class TimelineClipsTest : public platform::testing::EngineFixture {
 protected:
  // Makes an object with a rect of the given height, at the top level when the parent is null. The
  // height matters because a bar's slide distance is its own height.
  RectTransform& Rect(const char* name, platform::Transform* parent, float height) {
    engine();
    SceneObject* o = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    rt->set_sizeDelta({1080, height});
    return *rt;
  }
  // A bars root with a top bar 200 high and a bottom bar 150 high.
  RectTransform& Bars() {
    // The order of creation counts: the clip takes the first child as the top bar and the second
    // as the bottom one.
    RectTransform& root = Rect("Bars", nullptr, 1920);
    Rect("Top", &root, 200);
    Rect("Bottom", &root, 150);
    return root;
  }
  // A director on "Intro" playing one clip of the asset over [0, length).
  PlayableDirector& Director(AssetRef<platform::PlayableAsset> clip, double length) {
    engine();
    auto timeline = DataObject::CreateInstance<TimelineAsset>();
    timeline->tracks.push_back({"track", false, {{0, length, std::move(clip)}}});
    auto* d = SceneObject::Create("Intro")->AddComponent<PlayableDirector>();
    // Nothing plays until a test calls Play or Evaluate, so references and asset fields can still
    // be filled in after this helper returns.
    d->playOnAwake = false;
    d->set_playableAsset(timeline);
    return *d;
  }
  // Builds the frame data a director would pass, so a behaviour can be evaluated at one clip time
  // without a timeline. The delta stays 0 unless given, so no frame time is added.
  static PlayableFrame At(double time, double length, float delta = 0) {
    PlayableFrame f;
    f.time = time;
    f.duration = length;
    f.deltaTime = delta;
    return f;
  }
};

float TopY(const CutsceneBarsPlayable& p) { return p.topBar->anchoredPosition().y; }
float BottomY(const CutsceneBarsPlayable& p) { return p.bottomBar->anchoredPosition().y; }

TEST_F(TimelineClipsTest, CutsceneBarsSlideInStayAndSlideOutOverAFourSecondClip) {
  auto asset = DataObject::CreateInstance<CutsceneBarsPlayableAsset>();
  RectTransform& root = Bars();
  // The root starts hidden so that its being active later proves the clip showed it.
  root.sceneObject().SetActive(false);
  PlayableDirector& d = Director(asset, 4);
  // The director's table maps the name to the object and the asset holds only the name. Both
  // halves must be in place before Play, when the bars are looked up.
  d.SetReferenceValue("bars", &root);
  asset->barsRoot.exposedName = "bars";
  d.Play();
  // Creation took the root's first two children as the bars, on the asset too.
  ASSERT_TRUE(asset->topBar);
  EXPECT_EQ(asset->topBar->name(), "Top");
  EXPECT_EQ(asset->bottomBar->name(), "Bottom");

  // Played on the stepped clock: the first frame is at 0, the bars pushed out.
  Frame(0.25);
  EXPECT_TRUE(root.sceneObject().IsActiveSelf());
  // Each bar is pushed out by its own height, the top one upwards and the bottom one downwards,
  // hence 200 and -150.
  EXPECT_FLOAT_EQ(asset->topBar->anchoredPosition().y, 200);
  EXPECT_FLOAT_EQ(asset->bottomBar->anchoredPosition().y, -150);
  Frame(0.25);  // 0.25 s: ease-in-out of h = 0.75 is 0.875
  // The share still hidden is 1 - 2 x 0.25 x 0.25 = 0.875, and 200 x 0.875 = 175.
  EXPECT_NEAR(asset->topBar->anchoredPosition().y, 175, 1e-3f);
  RunFor(4, 0.25);  // past the end: stopped, bars reset and their root hidden
  EXPECT_FALSE(root.sceneObject().IsActiveSelf());
  EXPECT_FLOAT_EQ(asset->topBar->anchoredPosition().y, 0);
}

TEST_F(TimelineClipsTest, CutsceneBarHeightsOverTimeFollowTheEaseAndTheClosingWindow) {
  RectTransform& root = Bars();
  struct Case {
    CutsceneBarsPlayable::EaseType ease;
    bool in, out;
    double time;
    float top;  // as a fraction of the top bar's height
  };
  using E = CutsceneBarsPlayable::EaseType;
  // The easing time is 1 s in a 4 s clip, so the bars move in from 0 to 1, rest until 3 and move
  // out until 4. For ease-in at 0.5 the hidden share is 0.5 x 0.5 = 0.25; at 3.5 it follows the
  // ease-out shape, 1 - 0.5 x 0.5 = 0.75.
  const Case cases[] = {
      {E::EaseInOut, true, true, 0, 1},     {E::EaseInOut, true, true, 0.5, 0.5}, {E::EaseInOut, true, true, 1, 0},
      {E::EaseInOut, true, true, 2, 0},     {E::EaseInOut, true, true, 3, 0},     {E::EaseInOut, true, true, 3.5, 0.5},
      {E::EaseInOut, true, true, 4, 1},     {E::EaseInOut, true, true, 0.25, 0.875f},
      {E::Linear, true, true, 0.25, 0.75f}, {E::Linear, true, true, 3.75, 0.75f},
      // In the closing window ease-in and ease-out swap.
      {E::EaseIn, true, true, 0.5, 0.25f},  {E::EaseIn, true, true, 3.5, 0.75f},
      {E::EaseOut, true, true, 0.5, 0.75f}, {E::EaseOut, true, true, 3.5, 0.25f},
      // A flag that is off leaves the bars in view for its half.
      {E::EaseInOut, false, true, 0, 0},    {E::EaseInOut, false, true, 3.5, 0.5},
      {E::EaseInOut, true, false, 4, 0},
  };
  for (const auto& c : cases) {
    // A new behaviour for each case keeps one case's setup out of the next. The two bars are
    // shared, but each ProcessFrame sets their positions again.
    CutsceneBarsPlayable p;
    p.Setup(c.ease, dynamic_cast<RectTransform*>(root.GetChild(0)), dynamic_cast<RectTransform*>(root.GetChild(1)),
            1, c.in, c.out);
    ASSERT_TRUE(p.valid);
    p.ProcessFrame(At(c.time, 4));
    EXPECT_NEAR(TopY(p), 200 * c.top, 1e-3f) << int(c.ease) << " at " << c.time;
    // The same fraction applies to both bars with opposite signs, so at 0.5 the top is at 100 and
    // the bottom at -75.
    EXPECT_NEAR(BottomY(p), -150 * c.top, 1e-3f) << int(c.ease) << " at " << c.time;
  }
}

TEST_F(TimelineClipsTest, CutsceneBarsNeedTwoBarsAndAnEasingTimeOfZeroShowsThemAtOnce) {
  RectTransform& lonely = Rect("Root", nullptr, 10);
  // With a single child there is a top bar candidate but nothing for the bottom.
  Rect("OnlyChild", &lonely, 50);
  auto asset = DataObject::CreateInstance<CutsceneBarsPlayableAsset>();
  PlayableDirector& d = Director(asset, 2);
  d.SetReferenceValue("bars", &lonely);
  asset->barsRoot.exposedName = "bars";
  d.Evaluate();  // no second bar: nothing happens and nothing breaks
  EXPECT_FALSE(asset->bottomBar);

  RectTransform& root = Bars();
  CutsceneBarsPlayable p;
  p.Setup(CutsceneBarsPlayable::EaseType::EaseInOut, dynamic_cast<RectTransform*>(root.GetChild(0)),
          dynamic_cast<RectTransform*>(root.GetChild(1)), 0, true, true);
  // At time 0 with an easing time of 0, a plain division would be 0 / 0. The bars must be fully in
  // view instead, where a 1 s easing would have them fully out.
  p.ProcessFrame(At(0, 2));
  EXPECT_EQ(TopY(p), 0);
  EXPECT_FALSE(std::isnan(BottomY(p)));
}

TEST_F(TimelineClipsTest, FadeToFromReachesTheDestinationHalfWayAndStopResets) {
  engine();
  SceneObject* panel = SceneObject::Create("Panel");
  auto* image = SceneObject::Create("Fade", panel->transform())->AddComponent<platform::Image>();
  // The image's parent is hidden, so the fade has to activate the parent and not just the image.
  // Stop hides that same parent again.
  panel->SetActive(false);
  auto asset = DataObject::CreateInstance<FadeToBlackPlayableAsset>();
  asset->fadeType = FadeToBlackPlayableAsset::FadeType::FadeToFrom;
  asset->sourceColor = Color(1, 1, 1, 0);
  asset->destinationColor = Color(0, 0, 0, 1);
  // The reset colour differs from both fade colours, so seeing it after Stop cannot be a leftover
  // of the fade.
  asset->resetColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
  asset->fadeUi.exposedName = "fade";
  PlayableDirector& d = Director(asset, 2);
  d.SetReferenceValue("fade", image);
  // Evaluated by hand at 0, 1 and just before 2 seconds.
  d.set_time(0);
  d.Evaluate();
  EXPECT_TRUE(panel->IsActiveSelf());
  EXPECT_EQ(image->color(), asset->sourceColor);
  // One second is half of the 2 s clip, where this kind of fade peaks at the destination colour.
  d.set_time(1);
  d.Evaluate();
  EXPECT_EQ(image->color(), asset->destinationColor);
  // The clip covers 0 up to but not including 2, so the return to the source is read just before
  // the end, while the clip is still active.
  d.set_time(1.9999);
  d.Evaluate();
  EXPECT_NEAR(image->color().a, 0, 1e-3f);
  d.Stop();
  EXPECT_EQ(image->color(), asset->resetColor);
  EXPECT_FALSE(panel->IsActiveSelf());
  EXPECT_EQ(asset->fadeCurve.keys().size(), 3u);  // the asset's curve became its kind's
}

TEST_F(TimelineClipsTest, FadeCurvesOfEachKind) {
  using F = FadeToBlackPlayableAsset::FadeType;
  // The flat 0.3 curve matches none of the built-in kinds at any sampled point, so it would show
  // if a kind other than Custom used it.
  const platform::Curve custom = platform::Curve::Constant(0, 1, 0.3f);
  struct Case {
    F type;
    float at0, atHalf, at1;
  };
  // The values are blend weights, 0 for the source colour and 1 for the destination. The first two
  // kinds run straight from one to the other; the next two turn round half way.
  const Case cases[] = {{F::FadeToBlack, 0, 0.5f, 1},
                        {F::FadeFromBlack, 1, 0.5f, 0},
                        {F::FadeToFrom, 0, 1, 0},
                        {F::FadeFromTo, 1, 0, 1},
                        {F::Custom, 0.3f, 0.3f, 0.3f}};
  for (const auto& c : cases) {
    const platform::Curve curve = FadeToBlackPlayableAsset::CurveFor(c.type, custom);
    EXPECT_NEAR(curve.Evaluate(0), c.at0, 1e-5f) << int(c.type);
    EXPECT_NEAR(curve.Evaluate(0.5f), c.atHalf, 1e-5f) << int(c.type);
    EXPECT_NEAR(curve.Evaluate(1), c.at1, 1e-5f) << int(c.type);
  }
}

TEST_F(TimelineClipsTest, FadeTypewriteTypesFadesInHoldsAndFadesOutOnTheFrameClock) {
  engine();
  auto* text = SceneObject::Create("Caption")->AddComponent<platform::Text>();
  auto asset = DataObject::CreateInstance<FadeTypewritePlayableAsset>();
  asset->textUi.exposedName = "caption";
  asset->text = "authored";
  // In order: the pause between characters, the fade-in time, the reading time, the fade-out time
  // and the target alpha.
  asset->parameters = {0.5f, 1, 0.5f, 1, 0.8f};
  // The localised text is the one that is typed; the authored text does not appear.
  asset->SetLocalisedText("Hi!");
  PlayableDirector& d = Director(asset, 10);
  d.SetReferenceValue("caption", text);
  d.Play();
  std::vector<std::string> shown;
  std::vector<float> alpha;
  for (int i = 0; i < 16; ++i) {
    // The state is recorded after each frame, so entry i belongs to clip time i x 0.25. Sixteen
    // frames reach 3.75 s, well inside the 10 s clip.
    Frame(0.25);  // clip time 0, 0.25, 0.5, ...
    shown.push_back(text->text());
    alpha.push_back(text->color().a);
  }
  // A character on every second frame once more than a pause has gone by.
  EXPECT_EQ(shown[2], "");
  // At entry 2 exactly 0.5 s has passed, which is not more than the pause; entry 3, at 0.75 s, is
  // the first that is.
  EXPECT_EQ(shown[3], "H");
  EXPECT_EQ(shown[4], "H");
  EXPECT_EQ(shown[5], "Hi");
  EXPECT_EQ(shown[7], "Hi!");
  // Fading in over the first second to the target alpha...
  EXPECT_NEAR(alpha[0], 0, 1e-5f);
  // Half of the one-second fade-in has gone by, so the alpha is 0.5 x 0.8. The fade runs alongside
  // the typing and does not wait for it.
  EXPECT_NEAR(alpha[2], 0.4f, 1e-5f);
  EXPECT_NEAR(alpha[4], 0.8f, 1e-5f);
  // ...held while reading: typing took 2 s of updates, then half a second...
  EXPECT_NEAR(alpha[10], 0.8f, 1e-5f);
  // ...then out over a second.
  EXPECT_NEAR(alpha[12], 0.4f, 1e-4f);
  // The fade-out starts around 2.5 s: entry 12, at 3 s, is half way down and entry 14, at 3.5 s,
  // has reached 0.
  EXPECT_NEAR(alpha[14], 0.0f, 1e-4f);
}

TEST_F(TimelineClipsTest, AFadeTimeOfZeroReachesTheEndValueAtOnce) {
  engine();
  auto* text = SceneObject::Create("Caption")->AddComponent<platform::Text>();
  FadeTypewritePlayable p;
  // With a pause of -1 the whole text is there after the first frame, and the three zero times
  // make each phase end as soon as it begins. The alpha must land on the phase's end value, 0.6 or
  // 0, with no time to divide by.
  p.Setup(text, std::string("ok"), {-1, 0, 0, 0, 0.6f});
  // The play callback comes before the first ProcessFrame, in the order a director would call
  // them.
  p.OnBehaviourPlay(At(0, 5));
  p.ProcessFrame(At(0, 5));
  EXPECT_FLOAT_EQ(text->color().a, 0.6f);  // fading in, no time: at the target
  EXPECT_EQ(text->text(), "ok");
  p.ProcessFrame(At(0.5, 5));
  EXPECT_FLOAT_EQ(text->color().a, 0.f);   // read, fading out, no time: gone
}

TEST_F(TimelineClipsTest, FadeTypewriteWithoutALocalisedTextShowsNothingAndAScrubStopHidesIt) {
  engine();
  auto* text = SceneObject::Create("Caption")->AddComponent<platform::Text>();
  text->set_text("before");
  auto asset = DataObject::CreateInstance<FadeTypewritePlayableAsset>();
  asset->textUi.exposedName = "caption";
  asset->text = "never shown";
  PlayableDirector& d = Director(asset, 1);
  d.SetReferenceValue("caption", text);
  d.Play();
  Step(10);
  // The asset's own text is no fallback: without a localised text the component keeps what it
  // showed before.
  EXPECT_EQ(text->text(), "before");

  auto shown = DataObject::CreateInstance<FadeTypewritePlayableAsset>();
  shown->textUi.exposedName = "caption";
  shown->SetLocalisedText("x");
  // The reading time of 10 s outlasts the 1 s clip, so the ordinary fade-out cannot be what hides
  // the text. Zero fade-in time makes it fully opaque at the first evaluation.
  shown->parameters = {0, 0, 10, 1, 1};
  PlayableDirector& scrubbed = Director(shown, 1);
  scrubbed.SetReferenceValue("caption", text);
  scrubbed.set_time(0.5);
  scrubbed.Evaluate();
  EXPECT_FLOAT_EQ(text->color().a, 1);
  // The jump from 0.5 to 3 leaves the clip without playing through its end, and the text must
  // still be hidden.
  scrubbed.set_time(3);
  scrubbed.Evaluate();
  EXPECT_FLOAT_EQ(text->color().a, 0);
}

TEST_F(TimelineClipsTest, AnimatorEnableLegacyAnimationAndDestroyObjectsActAtTheClipStart) {
  engine();
  auto* animator = SceneObject::Create("Hero")->AddComponent<platform::Animator>();
  auto* player = SceneObject::Create("Door")->AddComponent<platform::ClipPlayer>();
  auto clip = DataObject::CreateInstance<platform::AnimationClip>();
  // The clip has no curves, since the test asks only whether it is playing.
  player->AddClip(clip, "open");
  SceneObject* doomed = SceneObject::Create("Crate");

  auto enable = DataObject::CreateInstance<AnimatorEnablePlayableAsset>();
  enable->animatorBehaviour.exposedName = "hero";
  enable->toEnable = false;
  auto legacy = DataObject::CreateInstance<LegacyAnimationPlayableAsset>();
  legacy->legacyAnimation.exposedName = "door";
  legacy->animationName = "open";
  auto destroy = DataObject::CreateInstance<DestroyObjectsPlayableAsset>();
  // The second name is never bound on the director. It must be skipped without keeping the crate
  // from being destroyed.
  destroy->objectsToDestroy = std::vector<DestroyObjectsPlayableAsset::ObjectRef>{{{"crate"}}, {{"unbound"}}};

  auto timeline = DataObject::CreateInstance<TimelineAsset>();
  // Three tracks carry one clip each, all from 0.5 s for 1 s, so the three effects can be checked
  // on the same frame.
  timeline->tracks.push_back({"a", false, {{0.5, 1, enable}}});
  timeline->tracks.push_back({"b", false, {{0.5, 1, legacy}}});
  timeline->tracks.push_back({"c", false, {{0.5, 1, destroy}}});
  auto* d = SceneObject::Create("Cutscene")->AddComponent<PlayableDirector>();
  d->set_playableAsset(timeline);
  // The reference is the hero's Transform, not its Animator, so the clip has to find the animator
  // through the bound component's object.
  d->SetReferenceValue("hero", animator->sceneObject().GetComponent<platform::Transform>());
  d->SetReferenceValue("door", player);
  d->SetReferenceValue("crate", doomed);
  d->Play();
  // Nothing happens before the clips start at 0.5 s.
  Frame(0.25);
  EXPECT_TRUE(animator->enabled());
  EXPECT_FALSE(player->IsPlaying("open"));
  Frame(0.25);
  // The frames fall at 0, 0.25 and 0.5 s, so this third one is the first inside the clips.
  Frame(0.25);
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(player->IsPlaying("open"));
  EXPECT_EQ(SceneObject::FindByName("Crate"), nullptr);
}

TEST_F(TimelineClipsTest, SetAnimatorStateJumpsToTheStatesEndAndDisablesWhenAsked) {
  engine();
  SceneObject* hero = SceneObject::Create("Hero");
  auto* animator = hero->AddComponent<platform::Animator>();
  // Kept through the disabling, so the state it was sent to can be read.
  animator->set_keepStateOnDisable(true);
  hero->SetActive(false);
  auto asset = DataObject::CreateInstance<SetAnimatorStatePlayableAsset>();
  // The second entry's name has no binding; it is passed over and the first one still takes
  // effect.
  asset->animatorStates = {{false, {"hero"}, 0, "Sit", true}, {false, {"missing"}, 1, "Stand", false}};
  PlayableDirector& d = Director(asset, 1);
  d.SetReferenceValue("hero", animator);
  // A single evaluation is enough, as the states are set when the clip starts. The inactive hero
  // is activated as part of it.
  d.Evaluate();
  EXPECT_TRUE(hero->IsActiveSelf());
  // Play gets the state, layer 0 and normalised time 1, the state's end. The Update after it
  // applies the jump at once, and it has to come before the animator is disabled.
  EXPECT_EQ(animator->calls(), (std::vector<std::string>{"Play(Sit, 0, 1)", "Update(1)"}));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Sit"));
  EXPECT_FALSE(animator->enabled());
}

TEST_F(TimelineClipsTest, AGrownStateListDropsTheBindingOfADuplicatedEntry) {
  auto asset = DataObject::CreateInstance<SetAnimatorStatePlayableAsset>();
  EXPECT_TRUE(asset->initialised);  // set when it was first loaded, with the count
  EXPECT_EQ(asset->arraySize, 0);
  asset->animatorStates = {{false, {"a"}, 0, "S", false}};
  // Validation stores the list's length, now 1, which is how the next call can tell that the list
  // has grown.
  asset->OnValidate();
  // A copy of the last entry brings its binding name along, so two entries would then drive the
  // same animator.
  asset->animatorStates.push_back(asset->animatorStates.back());
  asset->animatorStates.push_back({false, {"b"}, 0, "S", false});
  asset->OnValidate();
  EXPECT_EQ(asset->arraySize, 3);
  EXPECT_EQ(asset->animatorStates[0].animator.exposedName, "a");
  // Only the added copy loses its name. The original keeps "a", and "b", which is new but not a
  // duplicate, is left alone.
  EXPECT_EQ(asset->animatorStates[1].animator.exposedName, "");
  EXPECT_EQ(asset->animatorStates[2].animator.exposedName, "b");
}

TEST_F(TimelineClipsTest, ANotificationClipTriggersItsKindNamedAfterTheTimelinesOwner) {
  engine();
  auto* initialiser = SceneObject::Create("Initialiser")->AddComponent<framework::FrameworkStartupInitialiser>();
  // The initialiser gets two frames to set up its managers before the notification manager is
  // asked for.
  Step(2);
  auto& bus = static_cast<const framework::IInitialiser&>(*initialiser).GetManager<framework::NotificationManager>();
  std::vector<std::string> heard;
  // The listener has no members: its address identifies the registrations, so one StopListener
  // call can end them.
  struct Listener : framework::INotificationListener {
  } listener;
  bus.Listen<NotificationTimelineEnd>(&listener, [&](const NotificationTimelineEnd& n) {
    heard.push_back("end " + n.timelineId);
  });
  // The start kind is listened to as well, so a notification of the wrong kind would appear in the
  // list as "start".
  bus.Listen<NotificationTimelineStart>(&listener, [&](const NotificationTimelineStart& n) {
    heard.push_back("start " + n.timelineId);
  });
  auto asset = DataObject::CreateInstance<NotificationTriggerPlayableAsset>();
  asset->initialiser.exposedName = "init";
  // The kind names the message, not the moment: it is sent when the clip starts, long before the 1
  // s clip is over.
  asset->notification = NotificationTriggerPlayableAsset::NotificationType::TimelineEnd;
  PlayableDirector& d = Director(asset, 1);
  d.SetReferenceValue("init", initialiser);
  d.Play();
  Step(2);
  // Stopping and playing again starts the clip anew and sends a second notification. Each run
  // lasts two frames but adds one entry, so nothing is sent per frame. "Intro" is the name of the
  // director's object.
  d.Stop();
  d.Play();
  Step(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"end Intro", "end Intro"}));
  // The callbacks hold a reference to the local list, so they are removed before the list and the
  // listener go out of scope.
  bus.StopListener(&listener);
  // A number that matches no notification kind throws instead of producing a message.
  EXPECT_THROW(MakeTimelineNotification(TimelineNotificationType(7), "x"), tv::InvalidCastException);
}

}  // namespace
}  // namespace tv::media::testing
