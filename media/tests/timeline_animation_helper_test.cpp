// Sampling legacy clips by hand: the path a clip moves its object along, and
// poses at chosen times.
#include <gtest/gtest.h>

#include "media/timeline/animation_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::media::testing {
namespace {

using platform::AnimationClip;
using platform::ClipPlayer;
using platform::Curve;
using platform::DataObject;
using platform::SceneObject;

class AnimationHelperTest : public platform::testing::EngineFixture {
 protected:
  // The player's own object slides along x from 0 to 10 over 2 s, from a parent at y = 1.
  ClipPlayer& Player() {
    engine();
    SceneObject* parent = SceneObject::Create("Track");
    // The raised parent separates world from local positions: the curve writes only the local x,
    // so a sampled y of 1 can only come from the parent.
    parent->transform().set_position({0, 1, 0});
    auto* player = SceneObject::Create("Cart", parent->transform())->AddComponent<ClipPlayer>();
    // Without automatic play, the cart is moved only by the helper calls in the tests.
    player->playAutomatically = false;
    auto clip = DataObject::CreateInstance<AnimationClip>();
    clip->length = 2;
    // The slide is linear at 5 units a second, so a normalised time t gives x = 10 t.
    clip->SetCurve("", "localPosition.x", Curve::Linear(0, 0, 2, 10));
    player->AddClip(clip, "slide");
    return *player;
  }
};

TEST_F(AnimationHelperTest, APathHasOneSampleMoreThanAskedEndingAtTheClipsEnd) {
  ClipPlayer& player = Player();
  // Four intervals need five samples. They lie 0.25 apart in normalised time, which is 0.5 s of
  // the clip and 2.5 units of x.
  const auto samples = AnimationHelper::SampleAnimationPath(player, "slide", 4);
  ASSERT_EQ(samples.size(), 5u);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_NEAR(samples[i].normalisedTime, 0.25f * float(i), 1e-6f) << i;
    EXPECT_NEAR(samples[i].value.x, 2.5f * float(i), 1e-4f) << i;
    EXPECT_FLOAT_EQ(samples[i].value.y, 1) << i;  // world positions
    // The gradient is a constant here and does not follow the movement along x.
    EXPECT_EQ(samples[i].gradient, platform::Vector3::forward) << i;
  }
  // The player was left on the clip, stopped in time.
  EXPECT_TRUE(player.IsPlaying("slide"));
  // The state stays enabled at the clip's end with speed 0, so later frames do not move it on.
  // Code that plays the clip afterwards has to reckon with that speed and time.
  EXPECT_FLOAT_EQ(player["slide"]->speed(), 0);
  EXPECT_FLOAT_EQ(player["slide"]->normalizedTime(), 1);
  EXPECT_EQ(player.GetClipCount(), 1);
}

TEST_F(AnimationHelperTest, OneSampleGivesBothEndsAndFewerIsAnArgumentError) {
  ClipPlayer& player = Player();
  const auto ends = AnimationHelper::SampleAnimationPath(player, "slide", 1);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[0].value.x, 0, 1e-5f);
  EXPECT_NEAR(ends[1].value.x, 10, 1e-5f);
  EXPECT_FLOAT_EQ(ends[1].normalisedTime, 1);
  // The count must be at least 1. A clip name the player does not have is a different error from a
  // bad count.
  EXPECT_THROW(AnimationHelper::SampleAnimationPath(player, "slide", 0), tv::ArgumentOutOfRangeException);
  EXPECT_THROW(AnimationHelper::SampleAnimationPath(player, "slide", -3), tv::ArgumentOutOfRangeException);
  EXPECT_THROW(AnimationHelper::SampleAnimationPath(player, "missing", 4), tv::ArgumentException);
}

TEST_F(AnimationHelperTest, TheConvertedSplineFollowsTheClipsPath) {
  ClipPlayer& player = Player();
  const framework::HermiteSpline3 spline = AnimationHelper::ConvertAnimationToHermiteSpline(player, "slide", 4);
  // Each sample becomes one node, so the spline has one node more than the count asked for.
  ASSERT_EQ(spline.size(), 5u);
  // The slide is linear in x, so the spline meets it between the nodes too.
  EXPECT_NEAR(spline.CalculateValue(0.5f).x, 5, 1e-3f);
  EXPECT_NEAR(spline.CalculateValue(1.0f).x, 10, 1e-3f);
  // The conversion refuses a count of zero just as the sampling does.
  EXPECT_THROW(AnimationHelper::ConvertAnimationToHermiteSpline(player, "slide", 0), tv::ArgumentOutOfRangeException);
}

TEST_F(AnimationHelperTest, SamplingAtATimePosesTheObjectAndStopsWhenAsked) {
  ClipPlayer& player = Player();
  platform::AnimationState& state = *player["slide"];
  // Half of the 2 s clip is 1 s, where x is 5. With the last argument false the clip is still
  // playing after the pose is taken.
  AnimationHelper::SampleAnimationNormalizedTime(player, state, 0.5f, false);
  EXPECT_NEAR(player.transform().localPosition().x, 5, 1e-4f);
  EXPECT_TRUE(player.IsPlaying("slide"));
  // This call takes seconds, not a fraction: 1.5 s x 5 units gives 7.5. The pose outlasts the
  // stop, as the position is read after it.
  AnimationHelper::SampleAnimationTime(player, state, 1.5f, true);
  EXPECT_NEAR(player.transform().localPosition().x, 7.5f, 1e-4f);
  EXPECT_FALSE(player.isPlaying());
}

}  // namespace
}  // namespace tv::media::testing
