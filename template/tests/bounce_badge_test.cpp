// The bounce populator (its clips by name, a value set twice playing once, the
// restart trigger, the finished notification, the UI clock, a member without a
// clip stopping the bounce) and the badge with its populator (hidden at 0,
// any other count shown, the authored count while the node has none).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/clip_player.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "template/tests/template_fixture.hpp"
#include "template/ui/badge_populator.hpp"
#include "template/ui/bounce_populator.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::tmpl::testing {
namespace {

using Animation = UiDataStorageNodeBounce::Animation;

// A clip of `length` seconds that swells the x scale to 1.5 halfway and back.
std::string SwellClip(float length) {
  // For a length of 0.5 the keys fall at 0, 0.25 and 0.5 seconds. The scale is 1 at both ends, so
  // a clip that has ended and one that was rewound both read 1, and "Once" lets it end at all.
  const std::string half = std::to_string(length / 2), end = std::to_string(length);
  return R"({ "kind": "anim", "length": )" + end + R"(, "wrapMode": "Once", "curves": [
      { "path": "", "property": "localScale.x", "curve": { "keys": [
        { "time": 0, "value": 1 }, { "time": )" + half + R"(, "value": 1.5 }, { "time": )" + end +
         R"(, "value": 1 } ] } } ] })";
}

// ---- bounce --------------------------------------------------------------------------

class BounceTest : public TemplateFixture {
 protected:
  // The files are added before Start(), so the clips exist when a populator looks for them. Their
  // lengths of 0.5, 1 and 2 seconds set the frame counts used in the tests; the other animations
  // deliberately have no clip.
  BounceTest() {
    Files().Add("Animation/animation_bounce_default.anim.json", SwellClip(0.5f));
    Files().Add("Animation/animation_bounce_alert.anim.json", SwellClip(1));
    Files().Add("Animation/animation_bounce_wiggle.anim.json", SwellClip(2));
    Start();
  }

  // A bounce populator on a fresh widget over a fresh node, set up.
  UiBouncePopulator& Bounce() {
    // The counter gives every call its own node name, so a test that calls Bounce() twice does not
    // carry a value over from the first node.
    node = WidgetNode<UiDataStorageNodeBounce>("bounce" + std::to_string(bounces_++));
    node->finishedAction += [this] { ++finished; };
    platform::RectTransform& rect = WidgetRect("Bounce", {100, 100});
    // The object is inactive while the populator is added and given its node, so the component
    // cannot start without bounceData. The Step after activation lets the set-up run.
    rect.sceneObject().SetActive(false);
    auto* populator = rect.sceneObject().AddComponent<UiBouncePopulator>();
    populator->bounceData = node;
    rect.sceneObject().SetActive(true);
    Step();
    return *populator;
  }
  // Returns null for an animation without a clip, so callers use it only for Default, Alert and
  // Wiggle.
  static platform::AnimationState* State(UiBouncePopulator& p, Animation animation) {
    return p.animation->GetState(UiBouncePopulator::ClipName(animation));
  }
  static float ScaleX(UiBouncePopulator& p) { return p.transform().localScale().x; }

  // Both belong to the latest Bounce() call in use: node is replaced each time, but finished keeps
  // counting until a test resets it.
  platform::AssetRef<UiDataStorageNodeBounce> node;
  int finished = 0;

 private:
  int bounces_ = 0;
};

TEST_F(BounceTest, EveryAnimationFindsItsClipByItsLowerCaseName) {
  UiBouncePopulator& p = Bounce();
  ASSERT_TRUE(p.WasSetup());
  ASSERT_TRUE(p.animation);
  EXPECT_FALSE(p.animation->playAutomatically);
  struct Case {
    Animation animation;
    const char* name;
    bool authored;
  };
  for (const Case& c : {Case{Animation::None, "animation_bounce_none", false},
                        Case{Animation::Default, "animation_bounce_default", true},
                        Case{Animation::Alert, "animation_bounce_alert", true},
                        Case{Animation::SassyWiggle, "animation_bounce_sassywiggle", false},
                        Case{Animation::Wiggle, "animation_bounce_wiggle", true}}) {
    EXPECT_EQ(UiBouncePopulator::ClipName(c.animation), c.name);
    // Checked before the operator[] below, which would insert a missing entry and so hide the gap.
    // An animation without a clip still has an entry, holding null.
    ASSERT_EQ(p.animationMap.count(c.animation), 1u) << c.name;
    EXPECT_EQ(static_cast<bool>(p.animationMap[c.animation]), c.authored) << c.name;
    EXPECT_EQ(p.animation->GetState(c.name) != nullptr, c.authored) << c.name;
  }
  // The five cases above are a sample; the map holds an entry for every one of the seven
  // animations.
  EXPECT_EQ(p.animationMap.size(), 7u);
  EXPECT_FALSE(p.animation->isPlaying()) << "nothing plays while the node has no value";
}

TEST_F(BounceTest, AnAnimationSetTwicePlaysOnceAndATriggerRestartsIt) {
  UiBouncePopulator& p = Bounce();
  node->animation.SetValue(Animation::Alert);
  Step(12);
  ASSERT_TRUE(p.animation->IsPlaying("animation_bounce_alert"));
  // Twelve frames of 1/60 second make 0.2 seconds, well inside the one-second alert clip.
  const float playedFor = State(p, Animation::Alert)->time();
  EXPECT_NEAR(playedFor, 12 / 60.f, 1e-3f);

  node->animation.SetValue(Animation::Alert);  // the same again
  Step();
  // The clip has moved on by one frame to 13/60. A restart would have put it at 1/60.
  EXPECT_NEAR(State(p, Animation::Alert)->time(), playedFor + 1 / 60.f, 1e-3f) << "not restarted";

  // The trigger only raises the flag; the next frame restarts the clip and lowers it again. Were
  // the flag to stay up, each frame would restart the clip and the time would stay at 1/60 instead
  // of reaching 4/60.
  node->Trigger();
  EXPECT_TRUE(node->Restart);
  Step();
  EXPECT_NEAR(State(p, Animation::Alert)->time(), 1 / 60.f, 1e-3f) << "restarted by the trigger";
  EXPECT_FALSE(node->Restart) << "for one frame only";
  Step(3);
  EXPECT_NEAR(State(p, Animation::Alert)->time(), 4 / 60.f, 1e-3f) << "and only once";
  EXPECT_EQ(finished, 0);
}

TEST_F(BounceTest, ATriggerWhileOneIsPendingIsIgnored) {
  UiBouncePopulator& p = Bounce();
  node->animation.SetValue(Animation::Default);
  Step(6);
  // Two triggers in the same frame must cost one restart. The three frames after them give 3/60; a
  // second restart carried over to the next frame would leave 2/60.
  node->Trigger();
  node->Trigger();
  EXPECT_TRUE(node->ResetPending());
  Step();
  Step(2);
  EXPECT_NEAR(State(p, Animation::Default)->time(), 3 / 60.f, 1e-3f);
}

TEST_F(BounceTest, TheNodeHearsOnceWhenTheClipHasEnded) {
  UiBouncePopulator& p = Bounce();
  node->animation.SetValue(Animation::Default);  // half a second
  // 20 frames are about 0.33 seconds, short of the clip's 0.5. The next 20 bring it to about 0.67,
  // past the end, and the 30 after that show that the notification is not repeated.
  Step(20);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(p.startedPlaying);
  Step(20);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(p.startedPlaying);
  EXPECT_FLOAT_EQ(ScaleX(p), 1) << "the last pose";
  Step(30);
  EXPECT_EQ(finished, 1);
}

TEST_F(BounceTest, AnAnimationWithoutAClipOrNoValueStopsTheBounceAtItsFirstFrame) {
  struct Case {
    const char* name;
    bool unset;
  };
  for (const Case& c : {Case{"None, which has no clip", false}, Case{"the value unset", true}}) {
    SCOPED_TRACE(c.name);
    // The counter is shared by both cases, so it starts again from zero for each new bounce.
    finished = 0;
    UiBouncePopulator& p = Bounce();
    node->animation.SetValue(Animation::Wiggle);
    Step(30);  // a quarter of the way: swelling
    // Half a second into the two-second clip lies midway between the keys at 0 and 1 second, so
    // the scale is clearly away from 1 and the rewind below can be seen.
    ASSERT_GT(ScaleX(p), 1.2f);
    if (c.unset) {
      node->animation.Unset();
    } else {
      node->animation.SetValue(Animation::None);
    }
    Step();
    EXPECT_FALSE(p.animation->isPlaying());
    EXPECT_FLOAT_EQ(ScaleX(p), 1) << "rewound to the first frame";
    // None is a value like any other and remains the current animation, whereas unsetting the node
    // leaves no current animation at all.
    EXPECT_EQ(p.currentAnimation.has_value(), !c.unset);
    // Stopped before its end: the started clip is over all the same.
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(BounceTest, BouncesRunOnTheUiClockWhateverTheTimeScale) {
  UiBouncePopulator& p = Bounce();
  node->animation.SetValue(Animation::Wiggle);
  platform::Time::SetTimeScale(0.5f);
  Step(30);
  // At half time scale, 30 frames advance the game clock by 0.25 seconds. Playing at speed 2 makes
  // up for it, and the clip stands at 0.5.
  EXPECT_FLOAT_EQ(State(p, Animation::Wiggle)->speed(), 2);
  EXPECT_NEAR(State(p, Animation::Wiggle)->time(), 0.5f, 1e-3f) << "half a second of UI time";
  platform::Time::SetTimeScale(0);
  Step(6);
  EXPECT_NEAR(State(p, Animation::Wiggle)->time(), 0.5f, 1e-3f) << "the game clock stands still, and so does the clip";
  EXPECT_FLOAT_EQ(State(p, Animation::Wiggle)->speed(), 2) << "no speed from a frame of no time";
  // The scale is set through a static call rather than on this fixture's objects, so it is put
  // back before the test ends.
  platform::Time::SetTimeScale(1);
}

TEST_F(BounceTest, ABounceInterruptedByADisablePlaysOnWhenEnabledAgain) {
  UiBouncePopulator& p = Bounce();
  node->animation.SetValue(Animation::Default);
  Step(6);
  p.sceneObject().SetActive(false);
  EXPECT_TRUE(p.wasPlaying);
  // A full second passes while the object is disabled, twice the clip's length, yet the clip must
  // still be playing afterwards. The 30 frames after enabling are enough for it to end, whether it
  // resumes or starts over.
  Step(60);
  p.sceneObject().SetActive(true);
  EXPECT_TRUE(p.animation->IsPlaying("animation_bounce_default"));
  Step(30);
  EXPECT_EQ(finished, 1);
}

TEST_F(BounceTest, WithoutANodeThereIsNoSetUp) {
  platform::RectTransform& rect = WidgetRect("Bare", {100, 100});
  auto* p = rect.sceneObject().AddComponent<UiBouncePopulator>();
  Step();
  EXPECT_FALSE(p->WasSetup());
  EXPECT_FALSE(p->enabled());
  // Set-up gives up before it adds a ClipPlayer, so a widget without a node gains no component
  // besides the disabled populator.
  EXPECT_EQ(rect.sceneObject().GetComponent<platform::ClipPlayer>(), nullptr);
  // Register takes any node but accepts only the bounce type; a badge node is refused by an
  // exception, not ignored.
  EXPECT_THROW(p->Register(WidgetNode<UiDataStorageNodeBadge>("badge").get()), InvalidCastException);
}

// The clips the game ships, from the repository's resources.
class AuthoredBounceTest : public TemplateFixture {
 protected:
  // The resource root is set before Restart() and Start(), so the start-up already looks for its
  // clips there.
  AuthoredBounceTest() {
    Config().resourceRoot = TV_RESOURCES;
    Restart();
    Start();
  }
};

TEST_F(AuthoredBounceTest, EveryAnimationButNoneHasAClipThatMovesTheWidgetAndEnds) {
  auto node = WidgetNode<UiDataStorageNodeBounce>("bounce");
  platform::RectTransform& rect = WidgetRect("Bounce", {100, 100});
  auto* p = rect.sceneObject().AddComponent<UiBouncePopulator>();
  p->bounceData = node;
  Step();
  ASSERT_TRUE(p->WasSetup());
  // Walking the enumeration itself means that a newly added animation fails here until a clip with
  // the matching name is shipped.
  for (Animation animation : platform::EnumValues<Animation>()) {
    const std::string name = UiBouncePopulator::ClipName(animation);
    const platform::AnimationClip* clip = p->animationMap[animation].get();
    if (animation == Animation::None) {
      EXPECT_EQ(clip, nullptr);
      continue;
    }
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length, 0) << name;
    EXPECT_LE(clip->length, 2) << name << ": a short attention animation";
    EXPECT_FALSE(clip->curves.empty()) << name;
  }
}

// ---- badge ---------------------------------------------------------------------------

class BadgeTest : public TemplateFixture {
 protected:
  BadgeTest() {
    Start();
    // The populator sits on the badge's parent, which stays active.
    holder = &WidgetRect("Holder", {100, 100});
    platform::RectTransform& badgeRect = WidgetRect("Badge", {40, 40}, holder);
    badge = badgeRect.sceneObject().AddComponent<Badge>();
    label = WidgetRect("Label", {40, 40}, &badgeRect).sceneObject().AddComponent<ui::TarvolinRichText>();
    // A text no count could produce, so a test can tell that the label was never written to.
    label->set_text("authored");
    badge->text = platform::Ref<ui::TarvolinRichText>(label);
    node = WidgetNode<UiDataStorageNodeBadge>("badge");
  }
  // Created on demand and not in the constructor, so a test can change the badge first or work
  // without a populator.
  UiBadgePopulator& Populator() {
    auto* p = holder->sceneObject().AddComponent<UiBadgePopulator>();
    p->badgeData = node;
    p->badge = platform::Ref<Badge>(badge);
    Step();
    return *p;
  }
  // Asks for the badge's own active flag, leaving the state of its parents out of the answer.
  bool Shown() const { return badge->sceneObject().IsActiveSelf(); }

  platform::RectTransform* holder = nullptr;
  Badge* badge = nullptr;
  ui::TarvolinRichText* label = nullptr;
  platform::AssetRef<UiDataStorageNodeBadge> node;
};

TEST_F(BadgeTest, ACountThatIsNotZeroShowsAndZeroHidesKeepingTheText) {
  UiBadgePopulator& p = Populator();
  ASSERT_TRUE(p.WasSetup());
  struct Case {
    std::int32_t count;
    bool shown;
    const char* text;
  };
  // The rows run in order on one badge, so each zero row expects the text of the row before it:
  // after -1, a count of 0 hides the badge and leaves "-1". The lowest 32-bit value is written as
  // a subtraction because 2147483648 does not fit in an int.
  const std::vector<Case> cases = {
      {3, true, "3"},     {-1, true, "-1"}, {0, false, "-1"},
      {12345, true, "12345"}, {0, false, "12345"}, {-2147483647 - 1, true, "-2147483648"},
  };
  for (const Case& c : cases) {
    node->count.SetValue(c.count);
    Step();
    EXPECT_EQ(Shown(), c.shown) << c.count;
    EXPECT_EQ(label->text(), c.text) << c.count;
    EXPECT_EQ(badge->Count(), c.count);
  }
}

TEST_F(BadgeTest, WithoutANodeValueTheAuthoredCountShows) {
  // Set before the populator exists, so 4 is what it finds as the authored count. A node value of
  // 0 overrides it, and Unset() brings the 4 back.
  badge->count = 4;
  Populator();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(label->text(), "4");
  node->count.SetValue(0);
  Step();
  EXPECT_FALSE(Shown());
  node->count.Unset();
  Step();
  EXPECT_TRUE(Shown()) << "back to the authored 4";
  EXPECT_EQ(label->text(), "4");
}

TEST_F(BadgeTest, SettingTheCountDirectlyRefreshesAtOnce) {
  // No populator and no Step are involved here: the setter itself updates the label and the
  // visibility.
  badge->Count(9);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(label->text(), "9");
  badge->Count(0);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(label->text(), "9");
  badge->text = {};
  badge->Count(2);
  EXPECT_TRUE(Shown()) << "a badge without a label still shows and hides";
}

TEST_F(BadgeTest, SetUpNeedsTheNodeAndTheBadge) {
  // Each populator lacks one of its two references, and either gap alone must stop the set-up,
  // disable the component and leave the label untouched.
  auto* noBadge = holder->sceneObject().AddComponent<UiBadgePopulator>();
  noBadge->badgeData = node;
  auto* noNode = holder->sceneObject().AddComponent<UiBadgePopulator>();
  noNode->badge = platform::Ref<Badge>(badge);
  Step();
  EXPECT_FALSE(noBadge->WasSetup());
  EXPECT_FALSE(noNode->WasSetup());
  EXPECT_FALSE(noBadge->enabled());
  EXPECT_FALSE(noNode->enabled());
  EXPECT_EQ(label->text(), "authored");
  EXPECT_THROW(noNode->Register(WidgetNode<UiDataStorageNodeBounce>("bounce").get()), InvalidCastException);
}

}  // namespace
}  // namespace tv::tmpl::testing
