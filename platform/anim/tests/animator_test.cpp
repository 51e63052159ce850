// The animator stand-in: parameters of four kinds from the controller, states
// per layer with normalised time, the keep-state flag, recorded calls and the
// engine's per-frame advance on the stepped clock.
#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/engine/instantiate.hpp"
#include "anim_fixture.hpp"

namespace tv::platform::testing {
namespace {

class AnimatorTest : public AnimFixture {
 protected:
  // Builds a fresh controller on every call, so a test that changes its animator cannot affect the
  // defaults another test reads.
  AssetRef<AnimatorController> Controller() {
    auto c = DataObject::CreateInstance<AnimatorController>();
    // After the kind come the float, int and bool defaults in that order; the one matching the
    // kind is what an animator starts from, so Reps starts at 3 and Pace at 1.5.
    c->parameters = {
        {"Run", AnimatorControllerParameterType::Bool, 0, 0, false},
        {"Reps", AnimatorControllerParameterType::Int, 0, 3, false},
        {"Pace", AnimatorControllerParameterType::Float, 1.5f, 0, false},
        {"Jump", AnimatorControllerParameterType::Trigger, 0, 0, false},
    };
    // A state is given as name, layer, length in seconds and speed. Wave is the only one on layer
    // 1, which lets a test ask for it on the wrong layer.
    c->states = {{"Idle", 0, 2, 1}, {"Lift", 0, 4, 2}, {"Wave", 1, 1, 1}};
    return c;
  }
};

TEST_F(AnimatorTest, ParametersStartAtTheControllersDefaultsAndChangeByNameOrHash) {
  auto& a = Make<Animator>("Lifter");
  a.set_runtimeAnimatorController(Controller());
  ASSERT_EQ(a.parameterCount(), 4);
  EXPECT_EQ(a.parameters()[1].name, "Reps");
  EXPECT_EQ(a.parameters()[1].type, AnimatorControllerParameterType::Int);
  EXPECT_EQ(a.GetInteger("Reps"), 3);
  EXPECT_FLOAT_EQ(a.GetFloat("Pace"), 1.5f);

  a.SetBool("Run", true);
  a.SetInteger(Animator::StringToHash("Reps"), 7);
  a.SetFloat("Pace", 0.25f);
  a.SetTrigger(Animator::StringToHash("Jump"));
  EXPECT_TRUE(a.GetBool(Animator::StringToHash("Run")));
  EXPECT_EQ(a.GetInteger("Reps"), 7);
  EXPECT_FLOAT_EQ(a.GetFloat(Animator::StringToHash("Pace")), 0.25f);
  EXPECT_TRUE(a.IsTriggerSet("Jump"));
  a.ResetTrigger("Jump");
  EXPECT_FALSE(a.IsTriggerSet("Jump"));
}

// Reps exists but is an Int, and Missing does not exist; both writes are refused with a warning
// each. The count is taken after GetBool("Missing"), so reading an absent parameter gives false
// without a warning of its own.
TEST_F(AnimatorTest, AnUnknownParameterOrOneOfAnotherKindWarnsAndChangesNothing) {
  auto& a = Make<Animator>("Lifter");
  a.set_runtimeAnimatorController(Controller());
  a.SetFloat("Reps", 9);
  a.SetBool("Missing", true);
  EXPECT_EQ(a.GetInteger("Reps"), 3);
  EXPECT_FALSE(a.GetBool("Missing"));
  EXPECT_EQ(Log().Count(LogType::Warning), 2u);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUpdateAdvancesByLengthAndSpeeds) {
  auto& a = Make<Animator>("Lifter");
  a.set_runtimeAnimatorController(Controller());
  a.Play("Lift", 0, 0.25f);
  AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Lift"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(info.length, 4);
  // 1 s x state speed 2 x animator speed 0.5 over a 4 s state.
  a.set_speed(0.5f);
  // Play left the state at 0.25; this second adds 1 x 2 x 0.5 / 4 = 0.25, giving 0.5. Leaving out
  // either speed would give another result.
  a.Update(1);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(a.GetCurrentStateNormalizedTime(0), 0.5f) << "the lean read agrees with the record";
  // Layers are separate; a layer with no state reads empty.
  a.Play("Wave", 1);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(1).normalizedTime, 0);
  EXPECT_EQ(a.layerCount(), 2);
  // Layers 5 and -1 lie outside the two that exist. Both reads must cope with such an index and
  // return zeros, not fail.
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(5).shortNameHash, 0);
  EXPECT_FLOAT_EQ(a.GetCurrentStateNormalizedTime(5), 0);
  EXPECT_FLOAT_EQ(a.GetCurrentStateNormalizedTime(-1), 0);
  // A state the controller does not list on that layer is refused.
  a.Play("Wave", 0);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Lift"));
  // The single warning belongs to the refused Play; the reads of absent layers above added none.
  EXPECT_EQ(Log().Count(LogType::Warning), 1u);
}

TEST_F(AnimatorTest, TheEngineAdvancesEnabledAnimatorsEveryFrame) {
  auto& a = Make<Animator>("Lifter");
  a.set_runtimeAnimatorController(Controller());
  // The omitted layer and start time are recorded as -1, yet the state runs on layer 0 from time
  // 0: 0.5 s of a 2 s state is 0.25.
  a.Play("Idle");
  Step(30, 1.0 / 60);  // half a second of a 2 s state
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);
  // The flag must be set before disabling, because that is when the state would be forgotten. The
  // 30 frames run while disabled must leave the time at 0.25.
  a.set_keepStateOnDisable(true);
  a.set_enabled(false);
  Step(30);
  a.set_enabled(true);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);
  // The engine's own advance is not among the recorded calls.
  EXPECT_EQ(a.calls(), (std::vector<std::string>{"Play(Idle, -1, -1)"}));
}

// The counterpart of the keep flag: the current state is gone, so its hash reads 0, while the
// parameters are taken from the controller again and Reps falls from 11 back to 3.
TEST_F(AnimatorTest, DisablingWithoutTheKeepFlagForgetsStatesAndParameters) {
  auto& a = Make<Animator>("Lifter");
  a.set_runtimeAnimatorController(Controller());
  a.Play("Lift", 0, 0.5f);
  a.SetInteger("Reps", 11);
  a.set_enabled(false);
  a.set_enabled(true);
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
  EXPECT_EQ(a.GetInteger("Reps"), 3);
}

TEST_F(AnimatorTest, ACopyTakesItsControllersParametersWhenItWakes) {
  // Make is not used here, so the engine has to be asked for directly before any object is
  // created.
  engine();
  std::shared_ptr<SceneObject> authored = SceneObject::CreateDetached("Lifter");
  authored->AddComponent<Animator>()->set_runtimeAnimatorController(Controller());
  SceneObject* copy = Instantiate(*authored);
  Animator& a = *copy->GetComponent<Animator>();
  ASSERT_EQ(a.parameterCount(), 4) << "only the controller is an authored field";
  EXPECT_EQ(a.GetInteger("Reps"), 3);
  a.SetInteger("Reps", 5);
  a.set_keepStateOnDisable(true);
  a.set_enabled(false);
  a.set_enabled(true);
  EXPECT_EQ(a.GetInteger("Reps"), 5) << "a kept state is not taken again";
}

// With no controller there is no list to check a state name against, so any name plays; parameters
// still need one, and setting them warns. The calls are recorded even when they have no effect.
TEST_F(AnimatorTest, WithoutAControllerCallsAreRecordedAndStatesStillPlay) {
  auto& a = Make<Animator>("Camera");
  a.SetTrigger(42);
  a.SetFloat(7, 0.5f);
  a.Play("Anything", 0, 1);
  a.Update(1);
  EXPECT_EQ(a.calls(), (std::vector<std::string>{"SetTrigger(42)", "SetFloat(7, 0.5)", "Play(Anything, 0, 1)",
                                                 "Update(1)"}));
  // Play starts at 1 and Update(1) adds 1, so an unlisted state advances by one length per second,
  // and normalised time runs on past 1 without wrapping.
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 2);
  EXPECT_EQ(Log().Count(LogType::Warning), 2u);  // the two parameters do not exist
}

}  // namespace
}  // namespace tv::platform::testing
