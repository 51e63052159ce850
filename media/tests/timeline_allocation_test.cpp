// The animation pass is a per-frame hot path: once warm, frames that advance
// animators, clip players and a playing timeline allocate nothing.
#include <gtest/gtest.h>

#include "media/timeline/timeline_clips.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::media::testing {
namespace {

using platform::DataObject;
using platform::SceneObject;

class TimelineAllocationTest : public platform::testing::EngineFixture {};

TEST_F(TimelineAllocationTest, AWarmAnimationPassAllocatesNothing) {
  engine();
  for (int i = 0; i < 20; ++i) {
    auto* animator = SceneObject::Create("Animated")->AddComponent<platform::Animator>();
    animator->Play("Idle");
    auto* player = SceneObject::Create("Legacy")->AddComponent<platform::ClipPlayer>();
    auto clip = DataObject::CreateInstance<platform::AnimationClip>();
    clip->wrapMode = platform::ClipWrapMode::Loop;
    clip->SetCurve("", "localPosition.y", platform::Curve::Linear(0, 0, 1, 1));
    player->AddClip(clip, "bob");
    player->Play("bob");
  }
  auto* bars = SceneObject::Create("Bars")->AddComponent<platform::RectTransform>();
  SceneObject::Create("Top", *bars)->AddComponent<platform::RectTransform>();
  SceneObject::Create("Bottom", *bars)->AddComponent<platform::RectTransform>();
  auto asset = DataObject::CreateInstance<CutsceneBarsPlayableAsset>();
  asset->barsRoot.exposedName = "bars";
  auto timeline = DataObject::CreateInstance<platform::TimelineAsset>();
  timeline->tracks.push_back({"bars", false, {{0, 100, asset}}});
  auto* director = SceneObject::Create("Cutscene")->AddComponent<platform::PlayableDirector>();
  director->set_playableAsset(timeline);
  director->SetReferenceValue("bars", bars);
  director->Play();
  Step(10);

  platform::testing::AllocationScope allocations;
  Step(30);
  EXPECT_EQ(allocations.count(), 0u);
  // And the pass did run: 39 frames after the first, the 100-high top bar is at
  // the ease-in-out of 1 - 0.65, 2 x 0.35 x 0.35.
  auto* top = dynamic_cast<platform::RectTransform*>(bars->GetChild(0));
  ASSERT_NE(top, nullptr);
  EXPECT_NEAR(top->anchoredPosition().y, 24.5f, 0.01f);
}

}  // namespace
}  // namespace tv::media::testing
