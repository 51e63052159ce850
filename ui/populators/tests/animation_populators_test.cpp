// The animation populators: the length each hands its node, the curve values
// written as alpha, scale and shader floats (of a UI graphic's own material
// copy and of a mesh's material), the single clip sampled at rest only once,
// the animation controller's trigger, parameters, speed and per-layer
// completion, and the mesh colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/mesh.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/image.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/populators/animate_populators.hpp"
#include "ui/populators/animator_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::AssetRef;
using platform::Curve;
using platform::Keyframe;
using State = UiDataStorageNodeAnimate::State;
using ParameterType = platform::AnimatorControllerParameterType;

// Shared base of the curve, clip and animator fixtures below. Its helpers build components without
// running a frame, so a test can still fill in further fields before the first Step sets the
// populator up.
class AnimationPopulatorsTest : public PopulatorsFixture {
 protected:
  AnimationPopulatorsTest() { Start(); }

  // A curve populator of kind T on an image, over a fresh animate node.
  template <class T>
  T& CurvePopulator(const Curve& curve, AssetRef<UiDataStorageNodeAnimate>& node) {
    // The caller's reference is replaced with a new node on each call, so a test that needs
    // several nodes must store the earlier one first.
    node = Ready<UiDataStorageNodeAnimate>("clock" + std::to_string(clocks_++));
    auto& image = Widget<platform::Image>("Image");
    auto* p = image.sceneObject().AddComponent<T>();
    p->animationData = node;
    p->curve = curve;
    return *p;
  }
  // Puts the node at a playback time and refreshes the populator at once.
  static void ShowAt(UiPopulator& p, UiDataStorageNodeAnimate& node, State state, float time = 0) {
    // Calls OnUpdate directly instead of stepping a frame: a frame would also advance a playing
    // node, and the time given here would no longer be the time shown.
    node.AnimateState(state);
    node.NormalizedPlaybackTime(time);
    p.OnUpdate();
  }

 private:
  // Numbers the nodes clock0, clock1 and so on, so populators made in one test get differently
  // named nodes.
  int clocks_ = 0;
};

// ---- lengths -------------------------------------------------------------------------

TEST_F(AnimationPopulatorsTest, TheCurvesLastKeySetsTheNodesLengthAndSpeed) {
  struct Case {
    Curve curve;
    float length;
  };
  // The length is the time of the latest key, not of the key listed last: the third case lists 0.5
  // before 0.25 and still expects 0.5. The speed is its reciprocal, so 0.5 s gives 2 and 2 s gives
  // 0.5 of the whole range per second.
  const std::vector<Case> cases = {
      {Curve::Linear(0, 0, 0.5f, 1), 0.5f},
      {Curve({Keyframe(0, 0), Keyframe(0.25f, 1), Keyframe(2, 0)}), 2},
      {Curve({Keyframe(0.5f, 1), Keyframe(0.25f, 0)}), 0.5f},  // keys out of order
  };
  for (const Case& c : cases) {
    AssetRef<UiDataStorageNodeAnimate> node;
    auto& p = CurvePopulator<UiAnimatePopulatorAlpha>(c.curve, node);
    Step();
    ASSERT_TRUE(p.WasSetup());
    EXPECT_EQ(node->AnimationLength(), c.length);
    EXPECT_FLOAT_EQ(node->playbackSpeed, 1 / c.length);
    EXPECT_TRUE(node->hasHadEssentialValuesSet);
  }
}

TEST_F(AnimationPopulatorsTest, AHalfSecondCurvePlaysTheNodeThroughInHalfASecond) {
  AssetRef<UiDataStorageNodeAnimate> node;
  auto& p = CurvePopulator<UiAnimatePopulatorAlpha>(Curve::Linear(0, 0, 0.5f, 1), node);
  // The renderer is assigned before the first Step, so the final alpha has somewhere to go.
  p.canvasRenderer = platform::Ref<platform::Graphic>(p.GetComponent<platform::Image>());
  Step();
  node->AnimateState(State::Forward);
  // Six frames of 0.0625 s at speed 2 add 0.125 each, which makes 0.75, still short of the end.
  Step(6, 0.0625);  // an eighth of the way per frame at 2 per second
  EXPECT_EQ(node->AnimateState(), State::Forward);
  EXPECT_FLOAT_EQ(node->NormalizedPlaybackTime(), 0.75f);
  // Two more eighths reach 1, and the node leaves Forward for End by itself.
  Step(2, 0.0625);
  EXPECT_EQ(node->AnimateState(), State::End);
  // One more frame gives the populator a refresh after the node has reached End, so the check does
  // not depend on which of the two updates first.
  Step();
  EXPECT_FLOAT_EQ(p.GetComponent<platform::Image>()->canvasRenderer().GetAlpha(), 1);
}

TEST_F(AnimationPopulatorsTest, SetupFailsWithoutCurveOrRendererBeforeTheNodeHearsOfALength) {
  AssetRef<UiDataStorageNodeAnimate> node;
  // Three different gaps: this one has a node but a curve without keys, the next has a curve but
  // no mesh renderer, and the last has a curve but no node.
  auto& keyless = CurvePopulator<UiAnimatePopulatorScale>(Curve(), node);
  AssetRef<UiDataStorageNodeAnimate> meshNode;
  auto& meshless = CurvePopulator<Ui3dAnimatePopulatorShaderFloatProperty>(Curve::Linear(0, 0, 1, 1), meshNode);
  auto* nodeless = Widget<platform::Image>("Bare").sceneObject().AddComponent<UiAnimatePopulatorAlpha>();
  nodeless->curve = Curve::Linear(0, 0, 1, 1);
  Step();
  for (const UiPopulator* p : {static_cast<const UiPopulator*>(&keyless), static_cast<const UiPopulator*>(&meshless),
                               static_cast<const UiPopulator*>(nodeless)}) {
    EXPECT_FALSE(p->WasSetup());
    // A failed setup also switches the component off.
    EXPECT_FALSE(p->enabled());
  }
  // The flag is set together with the length, so false here proves that setup gave up before it
  // told the node anything.
  EXPECT_FALSE(node->hasHadEssentialValuesSet);
  EXPECT_FALSE(meshNode->hasHadEssentialValuesSet);
  // A node of another kind is refused with an exception even on a populator whose setup failed.
  EXPECT_THROW(keyless.Register(Node<UiDataStorageNodeAnimator>("animator").get()), InvalidCastException);
}

// ---- curve values --------------------------------------------------------------------

TEST_F(AnimationPopulatorsTest, AlphaGoesToTheRendererAndTheGroupEachWhenPresent) {
  AssetRef<UiDataStorageNodeAnimate> node;
  // Over 2 s: 0.2 at the start, 1 at the end, 0.6 halfway.
  auto& p = CurvePopulator<UiAnimatePopulatorAlpha>(Curve::Linear(0, 0.2f, 2, 1), node);
  auto& image = *p.GetComponent<platform::Image>();
  auto* group = image.sceneObject().AddComponent<platform::CanvasGroup>();
  p.canvasGroup = platform::Ref<platform::CanvasGroup>(group);
  // Only the group is assigned during this frame. The node rests at Start, so the group takes the
  // curve's first value, 0.2, while the image's renderer keeps its own 1.
  Step();
  EXPECT_FLOAT_EQ(group->alpha(), 0.2f);
  EXPECT_FLOAT_EQ(image.canvasRenderer().GetAlpha(), 1) << "no renderer given: left alone";
  // Assigned after setup and still honoured by the next refresh. Halfway the curve gives 0.2 + 0.8
  // * 0.5 = 0.6 for both targets.
  p.canvasRenderer = platform::Ref<platform::Graphic>(&image);
  ShowAt(p, *node, State::Forward, 0.5f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.6f);
  EXPECT_FLOAT_EQ(image.canvasRenderer().GetAlpha(), 0.6f);
  // The stored time of 0.5 would give 0.6 again; the expected 1 shows that the state End overrides
  // it.
  ShowAt(p, *node, State::End, 0.5f);  // End reads 1 whatever time is stored
  EXPECT_FLOAT_EQ(group->alpha(), 1);
}

TEST_F(AnimationPopulatorsTest, AnOvershootingScaleCurveNeverPassesTheInitialScale) {
  AssetRef<UiDataStorageNodeAnimate> node;
  // 0 -> 1.2 at 0.5 s -> 1 at 1 s, linear pieces.
  Curve overshoot({Keyframe(0, 0, 0, 2.4f), Keyframe(0.5f, 1.2f, 2.4f, -0.4f), Keyframe(1, 1, -0.4f, 0)});
  auto& p = CurvePopulator<UiAnimatePopulatorScale>(overshoot, node);
  // The scale has to be in place before the first Step, because setup records it as the initial
  // scale and the same frame then writes the curve's 0 over it.
  p.transform().set_localScale({2, 4, 1});
  Step();
  EXPECT_EQ(p.initialScale, platform::Vector3(2, 4, 1));
  EXPECT_EQ(p.transform().localScale(), platform::Vector3::zero) << "Start: the curve's 0";
  struct Case {
    float time;
    platform::Vector3 scale;
  };
  // The curve's value is capped at 1 and multiplied by the initial scale (2, 4, 1). At 0.25 it is
  // 0.6, giving (1.2, 2.4, 0.6). At 0.5 it is 1.2 and at 0.75 it is 1.1, and both are held to the
  // initial scale.
  for (const Case& c : {Case{0.25f, {1.2f, 2.4f, 0.6f}}, Case{0.5f, {2, 4, 1}}, Case{0.75f, {2, 4, 1}}}) {
    ShowAt(p, *node, State::Forward, c.time);
    const platform::Vector3 scale = p.transform().localScale();
    EXPECT_NEAR(scale.x, c.scale.x, 1e-4f) << "at " << c.time;
    EXPECT_NEAR(scale.y, c.scale.y, 1e-4f) << "at " << c.time;
    EXPECT_NEAR(scale.z, c.scale.z, 1e-4f) << "at " << c.time;
  }
}

TEST_F(AnimationPopulatorsTest, AGraphicsShaderFloatGoesOnItsOwnCopyThatDiesWithTheComponent) {
  auto node = Ready<UiDataStorageNodeAnimate>("glow");
  auto shared = platform::Material::Create("UI/Glow");
  shared->SetFloat("_Glow", 0.5f);
  // Authored: the fields are in place when the component is created.
  platform::SceneObject* o = platform::SceneObject::Create("Glowing", canvas->transform());
  // While the object is inactive its components' creation callbacks wait, so the graphic and
  // property name are filled in by the time SetActive(true) runs them.
  o->SetActive(false);
  o->AddComponent<platform::RectTransform>();
  auto* image = o->AddComponent<platform::Image>();
  image->set_material(shared);
  auto* p = o->AddComponent<UiAnimatePopulatorShaderFloatProperty>();
  p->animationData = node;
  p->maskableGraphic = platform::Ref<platform::MaskableGraphic>(image);
  p->shaderPropertyName = "_Glow";
  p->curve = Curve::Linear(0, 1, 1, 3);
  o->SetActive(true);
  // Read before any Step, so the copy can only come from creation and not from setup.
  AssetRef<platform::Material> own = p->material;
  ASSERT_TRUE(own) << "copied when the component was created";
  EXPECT_EQ(image->material(), own.get());
  Step();
  // The node is at Start, where the curve from 1 to 3 gives 1; halfway it gives 2.
  EXPECT_FLOAT_EQ(own->GetFloat("_Glow"), 1);
  ShowAt(*p, *node, State::Forward, 0.5f);
  EXPECT_FLOAT_EQ(own->GetFloat("_Glow"), 2);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0.5f) << "the shared material is left alone";

  // A graphic assigned after creation gets its copy at set-up.
  node->AnimateState(State::End);
  auto& late = Widget<platform::Image>("Late");
  late.set_material(shared);
  // This object is already active, so the component is created while its graphic is still
  // unassigned and has nothing to copy at that moment.
  auto* q = late.sceneObject().AddComponent<UiAnimatePopulatorShaderFloatProperty>();
  q->animationData = node;
  q->maskableGraphic = platform::Ref<platform::MaskableGraphic>(&late);
  q->shaderPropertyName = "_Glow";
  q->curve = Curve::Linear(0, 1, 1, 3);
  Step();
  ASSERT_TRUE(q->material);
  // Both images started from the same shared material, yet each populator holds a separate copy.
  EXPECT_NE(q->material.get(), own.get());
  // The node was put in End beforehand, so the first value written is the curve's last, 3.
  EXPECT_FLOAT_EQ(q->material->GetFloat("_Glow"), 3);

  // Destroy takes effect later in the frame, hence the Step before the copy is checked. The
  // reference tests false once its material is destroyed.
  platform::Destroy(o);
  Step();
  EXPECT_FALSE(own) << "destroyed with the component";
}

TEST_F(AnimationPopulatorsTest, AMeshsShaderFloatGoesOnTheRenderersOwnMaterial) {
  AssetRef<UiDataStorageNodeAnimate> node;
  auto& p = CurvePopulator<Ui3dAnimatePopulatorShaderFloatProperty>(Curve::Linear(0, 0, 1, 4), node);
  auto shared = platform::Material::Create("Standard");
  auto* renderer = platform::SceneObject::Create("Dumbbell")->AddComponent<platform::MeshRenderer>();
  renderer->set_sharedMaterial(shared);
  p.meshRenderer = platform::Ref<platform::MeshRenderer>(renderer);
  p.shaderPropertyName = "_Dissolve";
  Step();
  ASSERT_TRUE(p.WasSetup());
  // Playing backward does not mirror the curve: time 0.25 on the line from 0 to 4 reads 1, not 3.
  ShowAt(p, *node, State::Backward, 0.25f);
  EXPECT_FLOAT_EQ(renderer->material()->GetFloat("_Dissolve"), 1);
  // The property is missing from the shared material altogether, so the write went to the
  // renderer's own instance.
  EXPECT_FALSE(shared->HasFloat("_Dissolve"));
  // Destroyed immediately, so the next refresh already meets a dead reference and has to pass over
  // it without failing.
  platform::DestroyNow(renderer);
  ShowAt(p, *node, State::End);  // a renderer gone since is skipped
}

// ---- single clip ---------------------------------------------------------------------

class SingleClipTest : public AnimationPopulatorsTest {
 protected:
  // A clip moving its object from x = 0 to x = 10 over `length` seconds.
  static AssetRef<platform::AnimationClip> Slide(const std::string& name, float length) {
    auto clip = platform::DataObject::CreateInstance<platform::AnimationClip>();
    clip->set_name(name);
    clip->length = length;
    // The empty path addresses the object that carries the player, so sampling moves the dial
    // itself.
    clip->SetCurve("", "localPosition.x", Curve::Linear(0, 0, length, 10));
    return clip;
  }
  // The state is set before the populator exists, so the first sample at setup already shows that
  // state.
  void Make(State initial) {
    node = Ready<UiDataStorageNodeAnimate>("slide");
    node->AnimateState(initial);
    dial = &Child(canvas->sceneObject(), "Dial");
    player = dial->AddComponent<platform::ClipPlayer>();
    // With automatic play on, the player could move the dial by itself and hide whether the
    // populator had sampled it.
    player->playAutomatically = false;
    auto clip = Slide("Slide", 2);
    player->AddClip(clip, "Slide");
    player->set_clip(clip);
    populator = dial->AddComponent<UiAnimatePopulatorSingleClip>();
    populator->animationData = node;
    populator->cachedAnimation = platform::Ref<platform::ClipPlayer>(player);
  }
  float X() const { return dial->transform().localPosition().x; }
  // Puts the dial where the clip would not have it at that moment. If x keeps this value, no
  // sample was taken; if it jumps back, one was.
  void MoveTo(float x) const { dial->transform().set_localPosition({x, 0, 0}); }

  AssetRef<UiDataStorageNodeAnimate> node;
  platform::SceneObject* dial = nullptr;
  platform::ClipPlayer* player = nullptr;
  UiAnimatePopulatorSingleClip* populator = nullptr;
};

TEST_F(SingleClipTest, AtRestInEndTheLastFrameIsSampledOnceUntilTheStateChangesOrAReEnable) {
  Make(State::End);
  Step();
  ASSERT_TRUE(populator->WasSetup());
  EXPECT_EQ(node->AnimationLength(), 2) << "the clip's length";
  EXPECT_FLOAT_EQ(node->playbackSpeed, 0.5f);
  EXPECT_FLOAT_EQ(X(), 10);
  // Set after a sample at rest; while it holds, refreshes leave the dial alone, as the unmoved 3
  // below confirms.
  EXPECT_TRUE(populator->skipAnimationUpdate);
  MoveTo(3);
  Step(3);
  EXPECT_FLOAT_EQ(X(), 3) << "resting: not sampled again";

  // Leaving End for Start is a change between two resting states. It earns one new sample at x =
  // 0, after which the dial can again be moved freely.
  node->AnimateState(State::Start);
  Step();
  EXPECT_FLOAT_EQ(X(), 0) << "a state change samples once more";
  MoveTo(5);
  Step(2);
  EXPECT_FLOAT_EQ(X(), 5);

  // No Step lies between the toggle and the check, so the sample must come from enabling itself.
  populator->set_enabled(false);
  populator->set_enabled(true);
  EXPECT_FLOAT_EQ(X(), 0) << "enabling samples at once";
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(SingleClipTest, WhilePlayingEveryRefreshSamplesAndANewClipTakesItsLengthAtOnce) {
  Make(State::Start);
  Step();
  // Half of the 2 s clip puts the dial at x = 5.
  ShowAt(*populator, *node, State::Forward, 0.5f);
  EXPECT_FLOAT_EQ(X(), 5);
  MoveTo(1);
  populator->OnUpdate();
  EXPECT_FLOAT_EQ(X(), 5) << "playing: sampled every refresh";
  EXPECT_FALSE(populator->skipAnimationUpdate);

  // Started by hand to show that the populator's sampling stops a player that is running.
  player->Play("Slide");
  ShowAt(*populator, *node, State::End);
  EXPECT_FALSE(player->isPlaying()) << "a playing clip is stopped, the sampled one left still";

  auto longer = Slide("Long", 4);
  populator->AddClip(longer, "Long");
  MoveTo(2);
  // The node rests in End with its last frame already sampled, so without a forced sample the dial
  // would stay at 2. The new clip ends at x = 10 as well, and its 4 s replace the node's length of
  // 2.
  populator->SetClip(longer);
  EXPECT_EQ(node->AnimationLength(), 4);
  EXPECT_FLOAT_EQ(X(), 10) << "sampled at once, though the node rests";
  EXPECT_EQ(populator->AnimationDataStorageNode(), node.get());
}

TEST_F(SingleClipTest, SetupFailsWithoutThePlayer) {
  Make(State::End);
  populator->cachedAnimation = {};
  Step();
  // Setup was attempted and turned down, which the two flags tell apart; the node was given no
  // length.
  EXPECT_TRUE(populator->hasCalledSetup);
  EXPECT_FALSE(populator->WasSetup());
  EXPECT_FALSE(node->hasHadEssentialValuesSet);
}

// ---- animation controller ------------------------------------------------------------

class AnimatorPopulatorTest : public AnimationPopulatorsTest {
 protected:
  void Make() {
    node = Ready<UiDataStorageNodeAnimator>("lifter");
    // Counts the completions the node announces, which is how the tests see what the populator
    // reported.
    node->stateComplete += [this] { ++completions; };
    animator = platform::SceneObject::Create("Lifter")->AddComponent<platform::Animator>();
    // Idle sits on layer 0 and Wave on layer 1, so a test can finish a state on one layer while
    // the other is being watched.
    animator->set_runtimeAnimatorController(Controller(
        {{"Jump", ParameterType::Trigger, 0, 0, false},
         {"Run", ParameterType::Bool, 0, 0, false},
         {"Blend", ParameterType::Float, 0, 0, false},
         {"Reps", ParameterType::Int, 0, 0, false}},
        {{"Idle", 0, 1, 1}, {"Wave", 1, 1, 1}}));
    populator = animator->sceneObject().AddComponent<UiAnimatorPopulator>();
    populator->animatorData = node;
    populator->animator = platform::Ref<platform::Animator>(animator);
  }

  AssetRef<UiDataStorageNodeAnimator> node;
  platform::Animator* animator = nullptr;
  UiAnimatorPopulator* populator = nullptr;
  int completions = 0;
};

TEST_F(AnimatorPopulatorTest, AssignedValuesApplyAtSetupAndOnEveryAssignmentTheSameIncluded) {
  Make();
  // Assigned before the populator is set up, so these reach the animator during the first Step.
  // The expected log has them in the order trigger, parameter, speed.
  node->triggerValue.SetValue("Jump");
  node->stringBoolValue.SetValue({"Run", true});
  node->animatorSpeedValue.SetValue(0.5f);
  Step();
  ASSERT_TRUE(populator->WasSetup());
  EXPECT_TRUE(animator->keepStateOnDisable());
  EXPECT_EQ(animator->calls(), (std::vector<std::string>{"SetTrigger(Jump)", "SetBool(Run, true)", "speed=0.5"}));

  // From here no frame runs until the log is compared, so each entry stems directly from an
  // assignment. Equal values are not filtered out: Reps set to 4 twice gives two calls.
  animator->ClearCalls();
  node->triggerValue.SetValue("Jump");
  node->triggerValue.SetValue("Jump");
  node->stringFloatValue.SetValue({"Blend", 0.25f});
  node->stringIntValue.SetValue({"Reps", 4});
  node->stringIntValue.SetValue({"Reps", 4});
  node->animatorSpeedValue.SetValue(0.5f);
  EXPECT_EQ(animator->calls(), (std::vector<std::string>{"SetTrigger(Jump)", "SetTrigger(Jump)",
                                                         "SetFloat(Blend, 0.25)", "SetInteger(Reps, 4)",
                                                         "SetInteger(Reps, 4)", "speed=0.5"}))
      << "a trigger set twice fires twice";
  EXPECT_EQ(animator->GetInteger("Reps"), 4);
  Step(2);
  EXPECT_EQ(animator->calls().size(), 6u) << "frames apply nothing of their own";
}

TEST_F(AnimatorPopulatorTest, UnassignedValuesLeaveTheControllerAlone) {
  Make();
  Step();
  ASSERT_TRUE(populator->WasSetup());
  // The wrappers hold defaults (an empty trigger, speed 1, layer 0), but setup does not push them
  // to the animator.
  EXPECT_TRUE(animator->calls().empty());
  EXPECT_EQ(populator->triggerValue->Value(), std::optional<std::string>(""));
  EXPECT_FLOAT_EQ(populator->animatorSpeedValue->Value(), 1);
  EXPECT_EQ(populator->layerToCheckValue->Value(), 0);
  // An assignment does notify the populator, but without a parameter name it makes no call and
  // logs no warning.
  node->stringBoolValue.SetValue({std::nullopt, true});  // no name: nothing to set
  EXPECT_TRUE(animator->calls().empty());
  EXPECT_EQ(Log().Count(platform::LogType::Warning), 0u);
  EXPECT_THROW(populator->Register(Node<UiDataStorageNodeAnimate>("clock").get()), InvalidCastException);
}

TEST_F(AnimatorPopulatorTest, CompletionAtNormalisedTimeOneIsReportedOncePerPass) {
  Make();
  animator->set_speed(0);  // the states stay where they are put
  animator->Play("Idle", 0, 1.0f);
  // Idle stands at exactly 1 through all three frames; stateReachedEnd remembers the report, so
  // frames two and three add nothing.
  Step(3);
  EXPECT_EQ(completions, 1) << "exactly 1 completes, once";
  EXPECT_TRUE(populator->stateReachedEnd);
  animator->Play("Idle", 0, 1.5f);
  Step();
  EXPECT_EQ(completions, 1) << "still past the end: the same pass";
  // Falling below 1 clears the flag and arms the next report, which the following jump back to 1
  // triggers.
  animator->Play("Idle", 0, 0.5f);
  Step();
  EXPECT_FALSE(populator->stateReachedEnd);
  animator->Play("Idle", 0, 1.0f);
  Step();
  EXPECT_EQ(completions, 2);

  // Another layer is watched once the node names it.
  animator->Play("Idle", 0, 0.5f);
  // Layer 0 is below 1, so the Step clears the flag, and Wave's finished state on layer 1 goes
  // unnoticed while the node still names layer 0. With the flag clear, naming layer 1 is enough
  // for the third report.
  animator->Play("Wave", 1, 1.0f);
  Step();
  EXPECT_EQ(completions, 2);
  node->layerToCheckValue.SetValue(1);
  Step();
  EXPECT_EQ(completions, 3);
}

TEST_F(AnimatorPopulatorTest, OnTheEnginesClockAPassReportsOnceItCrossesOne) {
  Make();
  animator->Play("Idle", 0, 0);
  // One second per pass on the engine's clock; an Update past 1 is a new pass only once below 1 again.
  RunFor(1.25, 0.125);
  EXPECT_EQ(completions, 1);
  // Back at 0.75, the next frame still lies below 1 and clears the flag, so crossing 1 again
  // within the half second counts as a second pass.
  animator->Play("Idle", 0, 0.75f);
  RunFor(0.5, 0.125);
  EXPECT_EQ(completions, 2);
}

// ---- mesh colours --------------------------------------------------------------------

TEST_F(AnimationPopulatorsTest, MeshColoursDefaultToTheMaterialAndFollowTheNode) {
  auto node = Ready<UiDataStorageNodeMesh>("skin");
  node->shaderColourList.resize(2);
  node->shaderColourList[0].id = "_Tint";
  node->shaderColourList[1].id = "_Rim";
  auto shared = platform::Material::Create("Standard");
  shared->SetColor("_Tint", platform::Color::red);
  shared->SetColor("_Rim", platform::Color::blue);
  auto* renderer = platform::SceneObject::Create("Body")->AddComponent<platform::MeshRenderer>();
  renderer->set_sharedMaterial(shared);
  auto* p = renderer->sceneObject().AddComponent<Ui3dMeshPopulator>();
  p->meshData = node;
  p->meshRenderer = platform::Ref<platform::MeshRenderer>(renderer);
  Step();
  ASSERT_TRUE(p->WasSetup());
  ASSERT_EQ(p->shaderColourValueMap.size(), 2u);
  // Neither colour has been assigned on the node yet, so the value is the one read from the
  // material at setup.
  EXPECT_EQ(renderer->material()->GetColor("_Rim"), platform::Color::blue);
  // Assigned after setup and picked up by the next frame's refresh. Only this entry changes; the
  // shared material stays red because the write goes to the renderer's own.
  node->shaderColourList[0].colour.SetValue(platform::Color::green);
  Step();
  EXPECT_EQ(renderer->material()->GetColor("_Tint"), platform::Color::green);
  EXPECT_EQ(renderer->material()->GetColor("_Rim"), platform::Color::blue) << "unassigned: as the material had it";
  EXPECT_EQ(shared->GetColor("_Tint"), platform::Color::red);
}

TEST_F(AnimationPopulatorsTest, MeshColoursWithARepeatedIdAreRefusedWithAnError) {
  // Announced before the Step that logs it, since setup reports the repeated id as an error.
  ExpectError("An item with the same key has already been added");
  auto node = Ready<UiDataStorageNodeMesh>("skin");
  node->shaderColourList.resize(2);
  node->shaderColourList[0].id = "_Tint";
  node->shaderColourList[1].id = "_Tint";
  auto* renderer = platform::SceneObject::Create("Body")->AddComponent<platform::MeshRenderer>();
  auto* p = renderer->sceneObject().AddComponent<Ui3dMeshPopulator>();
  p->meshData = node;
  p->meshRenderer = platform::Ref<platform::MeshRenderer>(renderer);
  // Uses the same node with the repeated id but has no renderer. It fails before the ids are
  // looked at, which is why a single error is counted for two failed setups.
  auto* bare = platform::SceneObject::Create("Bare")->AddComponent<Ui3dMeshPopulator>();
  bare->meshData = node;
  Step();
  EXPECT_FALSE(p->WasSetup());
  EXPECT_FALSE(bare->WasSetup());
  EXPECT_EQ(Errors().size(), 1u);
}

// ---- warm frames ---------------------------------------------------------------------

TEST_F(AnimationPopulatorsTest, WarmPolledFramesAllocateNothing) {
  std::vector<UiPopulator*> populators;
  std::vector<AssetRef<UiDataStorageNodeAnimate>> clocks;
  const Curve curve = Curve::EaseInOut(0, 0, 0.5f, 1);
  auto shared = platform::Material::Create("UI/Glow");
  // Four rounds of four curve populators, each on its own node, give 16; the clip populator and
  // the animator watcher below bring the total to 18.
  for (int i = 0; i < 4; ++i) {
    AssetRef<UiDataStorageNodeAnimate> node;
    auto& alpha = CurvePopulator<UiAnimatePopulatorAlpha>(curve, node);
    alpha.canvasRenderer = platform::Ref<platform::Graphic>(alpha.GetComponent<platform::Image>());
    alpha.allowDisableSceneObjectOnState = true;
    // Covers the check that may disable the object. The nodes are put into Forward before the
    // first frame, so these objects are not switched off by Start before setup.
    alpha.disableSceneObjectState = State::Start;
    populators.push_back(&alpha);
    clocks.push_back(node);
    auto& scale = CurvePopulator<UiAnimatePopulatorScale>(curve, node);
    populators.push_back(&scale);
    clocks.push_back(node);
    auto& glow = CurvePopulator<UiAnimatePopulatorShaderFloatProperty>(curve, node);
    glow.GetComponent<platform::Image>()->set_material(shared);
    glow.maskableGraphic = platform::Ref<platform::MaskableGraphic>(glow.GetComponent<platform::Image>());
    glow.shaderPropertyName = "_Glow";
    populators.push_back(&glow);
    clocks.push_back(node);
    auto& dissolve = CurvePopulator<Ui3dAnimatePopulatorShaderFloatProperty>(curve, node);
    auto* renderer = dissolve.sceneObject().AddComponent<platform::MeshRenderer>();
    renderer->set_sharedMaterial(shared);
    dissolve.meshRenderer = platform::Ref<platform::MeshRenderer>(renderer);
    dissolve.shaderPropertyName = "_Dissolve";
    populators.push_back(&dissolve);
    clocks.push_back(node);
  }
  auto slideNode = Ready<UiDataStorageNodeAnimate>("slide");
  auto slide = platform::DataObject::CreateInstance<platform::AnimationClip>();
  slide->set_name("Slide");
  slide->SetCurve("", "localPosition.x", Curve::Linear(0, 0, 1, 10));
  auto& dial = Child(canvas->sceneObject(), "Dial");
  auto* player = dial.AddComponent<platform::ClipPlayer>();
  player->playAutomatically = false;
  player->AddClip(slide, "Slide");
  player->set_clip(slide);
  auto* clipPopulator = dial.AddComponent<UiAnimatePopulatorSingleClip>();
  clipPopulator->animationData = slideNode;
  clipPopulator->cachedAnimation = platform::Ref<platform::ClipPlayer>(player);
  populators.push_back(clipPopulator);
  clocks.push_back(slideNode);
  auto animatorNode = Ready<UiDataStorageNodeAnimator>("lifter");
  auto* animator = platform::SceneObject::Create("Lifter")->AddComponent<platform::Animator>();
  animator->set_runtimeAnimatorController(Controller({}, {{"Idle", 0, 0.1f, 1}}));
  animator->Play("Idle", 0, 0);
  auto* watcher = animator->sceneObject().AddComponent<UiAnimatorPopulator>();
  watcher->animatorData = animatorNode;
  watcher->animator = platform::Ref<platform::Animator>(animator);
  // The watcher has no entry among the clocks, because its node is not an animate node and is not
  // advanced by the passes.
  populators.push_back(watcher);
  for (const auto& clock : clocks) {
    // Looping keeps the nodes from coming to rest in End, where the clip populator would stop
    // sampling and the measurement would miss that work.
    clock->looping = true;
    clock->AnimateState(State::Forward);
  }
  Step(3);
  for (UiPopulator* p : populators) ASSERT_TRUE(p->WasSetup());
  // Advances the nodes and refreshes the populators by hand, so the count covers their work and
  // not that of a whole engine frame.
  auto pass = [&] {
    for (const auto& clock : clocks) clock->Advance(1.0f / 60);
    for (UiPopulator* p : populators) p->OnUpdate();
  };
  // Allocations made on first use happen in these passes, outside the measured part.
  for (int i = 0; i < 3; ++i) pass();
  // Counting begins when this object is constructed, so it must come after the warm-up and before
  // the measured loop.
  const platform::testing::AllocationScope allocations;
  for (int i = 0; i < 20; ++i) pass();
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tv::ui::populators::testing
