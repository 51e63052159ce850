// The legacy clip player: clips by name, play and stop, state time and speed,
// the per-frame advance, once-clips that end, and sampling a pose by hand.
#include <gtest/gtest.h>

#include "platform/anim/clip_player.hpp"
#include "anim_fixture.hpp"

namespace tv::platform::testing {
namespace {

class ClipPlayerTest : public AnimFixture {
 protected:
  // Moves the child "Arm" along x from 0 to 10 over 2 s.
  AssetRef<AnimationClip> Slide(ClipWrapMode mode = ClipWrapMode::Once) {
    auto clip = DataObject::CreateInstance<AnimationClip>();
    clip->set_name("Slide");
    clip->length = 2;
    clip->wrapMode = mode;
    clip->SetCurve("Arm", "localPosition.x", Curve::Linear(0, 0, 2, 10));
    return clip;
  }
  ClipPlayer& Player() {
    auto& p = Make<ClipPlayer>("Rig");
    arm = SceneObject::Create("Arm", p.transform());
    return p;
  }
  SceneObject* arm = nullptr;
};

TEST_F(ClipPlayerTest, PlayingByNameAdvancesTheStateWithTheFramesAndPosesTheObject) {
  ClipPlayer& p = Player();
  p.playAutomatically = false;
  p.AddClip(Slide(), "slide");
  EXPECT_FALSE(p.IsPlaying("slide"));
  ASSERT_TRUE(p.Play("slide"));
  EXPECT_TRUE(p.IsPlaying("slide"));
  EXPECT_TRUE(p.isPlaying());
  Step(30);  // 0.5 s
  AnimationState* s = p["slide"];
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
  EXPECT_NEAR(s->normalizedTime(), 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(s->length(), 2);
  EXPECT_NEAR(arm->transform().localPosition().x, 2.5f, 1e-3f);
  // Twice the speed for another half second: a whole second more of the clip.
  s->set_speed(2);
  Step(30);
  EXPECT_NEAR(s->time(), 1.5f, 1e-3f);
  // A clip played once ends on its last pose, stopped and rewound.
  Step(30);
  EXPECT_FALSE(p.IsPlaying("slide"));
  EXPECT_FLOAT_EQ(s->time(), 0);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 10);
}

TEST_F(ClipPlayerTest, SampleAppliesTheCurrentTimeOfEnabledStatesAtOnce) {
  ClipPlayer& p = Player();
  p.AddClip(Slide(), "slide");
  AnimationState* s = p.GetState("slide");
  s->set_speed(0);
  p.Play("slide");
  s->set_normalizedTime(0.75f);
  p.Sample();
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 7.5f);
  p.Stop();
  EXPECT_FALSE(p.isPlaying());
  s->set_time(1);
  p.Sample();  // nothing plays, nothing moves
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 7.5f);
}

TEST_F(ClipPlayerTest, TheDefaultClipPlaysOnStartAndLoopingClipsWrap) {
  ClipPlayer& p = Player();
  p.set_clip(Slide(ClipWrapMode::Loop));
  EXPECT_EQ(p.GetClipCount(), 1);
  Step(150);  // 2.5 s
  EXPECT_TRUE(p.IsPlaying("Slide"));
  EXPECT_NEAR(arm->transform().localPosition().x, 2.5f, 0.2f);
}

TEST_F(ClipPlayerTest, AnUnknownClipWarnsAndPlaysNothing) {
  ClipPlayer& p = Player();
  EXPECT_FALSE(p.Play("nothing"));
  EXPECT_EQ(p.GetClip("nothing"), nullptr);
  EXPECT_EQ(Log().Count(LogType::Warning), 1u);
}

}  // namespace
}  // namespace tv::platform::testing
