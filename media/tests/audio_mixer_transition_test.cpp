// Parameter transitions and the mixer control: rate per second, arrival
// exactly on the target with one completion, silent replacement, and a refused
// write that still releases the walk.
#include <gtest/gtest.h>

#include "media/audio/mixer_parameter_control.hpp"
#include "media/tests/media_fixture.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace tv::media::testing {
namespace {

using framework::UpdateState;

// A step of 0.5 s at 10 per second moves the value by 5, so the 80 units from -80 to 0 need 16
// updates: update 15 leaves it at -5 and update 16 lands on 0. These values have exact float
// forms, which is why plain equality is used instead of a tolerance.
TEST(ParameterTransitionTest, TenPerSecondFromSilenceAtHalfSecondFramesArrivesOnTheSixteenthUpdate) {
  int completions = 0;
  ParameterTransition transition(-80.f, 0.f, 10.f, [&] { ++completions; });
  for (int update = 1; update <= 15; ++update) {
    ASSERT_EQ(transition.Update(0.5f), UpdateState::Updating) << update;
    EXPECT_EQ(transition.CurrentValue(), -80.f + 5.f * float(update));
  }
  // The callback must stay unheard up to the last step and then run within the update that returns
  // Finished.
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(transition.Update(0.5f), UpdateState::Finished);
  EXPECT_EQ(transition.CurrentValue(), 0.f);
  EXPECT_EQ(completions, 1);
}

TEST(ParameterTransitionTest, EdgeRates) {
  struct Case {
    float start, target, rate, step;
    UpdateState first;
    float after;
  };
  // The first row has no distance to cover, so it finishes even at rate 0. The third could move
  // 100 in its step but has only 1 to go and stops on the target. The last goes down by 4 * 0.5 =
  // 2, from 5 to 3.
  for (const Case& c : {Case{-3.f, -3.f, 0.f, 0.1f, UpdateState::Finished, -3.f},   // already there
                        Case{0.f, -10.f, 0.f, 1.f, UpdateState::Updating, 0.f},     // rate 0 never moves
                        Case{0.f, -1.f, 100.f, 1.f, UpdateState::Finished, -1.f},   // never overshoots
                        Case{5.f, -5.f, 4.f, 0.5f, UpdateState::Updating, 3.f}}) {  // downwards
    int completions = 0;
    ParameterTransition transition(c.start, c.target, c.rate, [&] { ++completions; });
    EXPECT_EQ(transition.Update(c.step), c.first);
    EXPECT_EQ(transition.CurrentValue(), c.after);
    EXPECT_EQ(completions, c.first == UpdateState::Finished ? 1 : 0);
  }
}

// Builds its own mixer with two exposed parameters, A at -80 and B at 0, and a control over it.
// The tests read values back from the mixer, not from the control, so they see what was really
// written.
class MixerControlTest : public MediaFixture {
 protected:
  MixerControlTest() {
    auto mixer = platform::DataObject::CreateInstance<platform::AudioMixer>();
    mixer->set_name("Mix");
    mixer->AddParameter("A", -80.f);
    mixer->AddParameter("B", 0.f);
    mixerRef = mixer;
    control = std::make_unique<MixerParameterControl>(mixer);
  }
  float Value(const char* parameter) {
    // No test here writes 99, so a read that leaves the variable alone shows up as a wrong value.
    float v = 99;
    mixerRef->GetFloat(parameter, v);
    return v;
  }
  platform::AssetRef<platform::AudioMixer> mixerRef;
  std::unique_ptr<MixerParameterControl> control;
};

TEST_F(MixerControlTest, UnexposedParametersAreArgumentErrorsWithTheirTexts) {
  Boot();
  // EXPECT_THROW checks only the exception type. The inner catch compares the text, then rethrows
  // so that the outer check still sees the exception.
  EXPECT_THROW(
      {
        try {
          control->GetParameterValue("Nope");
        } catch (const ArgumentException& e) {
          EXPECT_STREQ(e.what(),
                       "Trying to get float from parameter: 'Nope' on mixer: 'Mix' but the parameter doesn't exist / "
                       "isn't exposed");
          throw;
        }
      },
      ArgumentException);
  EXPECT_THROW(
      {
        try {
          control->SetParameterValue("Nope", 1.f);
        } catch (const ArgumentException& e) {
          EXPECT_STREQ(e.what(),
                       "Trying to set float on parameter: 'Nope' on mixer: 'Mix' but the parameter doesn't exist / "
                       "isn't exposed");
          throw;
        }
      },
      ArgumentException);
}

TEST_F(MixerControlTest, SetDuringATransitionEndsItSilentlyAndAReplacementDoesNotCompleteTheOldOne) {
  Boot();
  int first = 0, second = 0;
  control->TransitionParameterFloat("A", 0.f, 10.f, [&] { ++first; });
  // Asked for before any frame has run, so it takes over A while the first request is still at
  // -80. The 100 dB covered in one frame exceed the 80 needed, so a single update completes it.
  control->TransitionParameterFloat("A", 0.f, 6000.f, [&] { ++second; });
  Step();
  control->Update();  // one frame of 1/60 s: 100 dB at this rate
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Value("A"), 0.f);

  // Reuses the first counter, so the final check for 0 covers both the replaced transition and
  // this one ended by a direct set.
  control->TransitionParameterFloat("B", -80.f, 1.f, [&] { ++first; });
  control->SetParameterValue("B", -6.f);
  EXPECT_FALSE(control->IsTransitioning("B"));
  // Three more frames would pull B away from -6 if its transition were still registered.
  for (int frame = 0; frame < 3; ++frame) {
    Step();
    control->Update();
  }
  EXPECT_EQ(Value("B"), -6.f);
  EXPECT_EQ(first, 0);
}

TEST_F(MixerControlTest, ARefusedWriteDuringTheWalkReleasesIt) {
  Boot();
  control->TransitionParameterFloat("A", 0.f, 1.f, nullptr);
  control->TransitionParameterFloat("B", -10.f, 1.f, nullptr);
  // The mixer stops exposing A while its transition runs.
  ASSERT_TRUE(mixerRef->RemoveParameter("A"));
  // The walk tries to write A, which the mixer no longer has, and the exception leaves Update in
  // the middle of the walk. The walking state has to be cleared on that path too.
  EXPECT_THROW(control->Update(), ArgumentException);
  EXPECT_FALSE(control->IsWalking());
  // Changes apply at once again: nothing is stuck behind a held walk.
  control->SetParameterValue("B", -1.f);
  // The direct set ended B's transition, so the one left is A's, whose write was refused.
  EXPECT_EQ(control->TransitionCount(), 1);
  control->StopOverridingAll();
  EXPECT_EQ(control->TransitionCount(), 0);
}

}  // namespace
}  // namespace tv::media::testing

namespace tv::media::testing {
namespace {

// The per-frame walk of running transitions and the null device's pass allocate nothing once warm.
TEST_F(MixerControlTest, AWarmTransitionFrameAllocatesNothing) {
  Boot();
  // At 0.001 per second, 80 units take 80,000 seconds, so neither transition can arrive during the
  // test and both are walked in each update.
  control->TransitionParameterFloat("A", 0.f, 0.001f, nullptr);
  control->TransitionParameterFloat("B", -80.f, 0.001f, nullptr);
  for (int i = 0; i < 3; ++i) control->Update();
  // Counting starts here, after three updates have had the chance to make any first-use
  // allocations.
  platform::testing::AllocationScope count;
  for (int i = 0; i < 10; ++i) control->Update();
  EXPECT_EQ(count.count(), 0u);
  // Shows that the zero was measured with both transitions still running, not with an empty list.
  EXPECT_EQ(control->TransitionCount(), 2);
}

}  // namespace
}  // namespace tv::media::testing
