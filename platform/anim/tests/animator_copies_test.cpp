// Animators that are copied or loaded from a file start from their
// controller's parameters, like one whose controller was just assigned.
#include <gtest/gtest.h>

#include "anim_fixture.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"

namespace tv::platform::testing {
namespace {

class AnimatorCopiesTest : public AnimFixture {};

TEST_F(AnimatorCopiesTest, CopiesAndLoadedAnimatorsHaveTheirControllersParameters) {
  Files().Add("animation/Runner.asset.json", R"({ "kind": "asset", "type": "AnimatorController", "id": 1, "fields": {
      "parameters": [ { "name": "MovementBlend", "type": 1, "defaultFloat": 1 },
                      { "name": "DanceMode", "type": 4 } ] } })");
  Files().Add("prefabs/Runner.prefab.json", R"({"objects": [{"id": 1, "name": "Runner", "active": true,
      "components": [{"type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "animation/runner"}}}]}]})");
  Boot();
  AssetRef<SceneObject> tpl = engine().GetResources().Load<SceneObject>("prefabs/runner");
  ASSERT_TRUE(tpl);
  const Animator& loaded = *tpl->GetComponent<Animator>();
  ASSERT_EQ(loaded.parameterCount(), 2);
  EXPECT_FLOAT_EQ(loaded.GetFloat("MovementBlend"), 1.f);

  SceneObject* copy = Instantiate(*tpl);
  Animator& animator = *copy->GetComponent<Animator>();
  ASSERT_EQ(animator.parameterCount(), 2);
  animator.SetBool("DanceMode", true);
  EXPECT_TRUE(animator.GetBool("DanceMode"));

  // A copy of a live animator starts from the defaults, not from the original's values.
  Animator& again = *Instantiate(*copy)->GetComponent<Animator>();
  EXPECT_FALSE(again.GetBool("DanceMode"));
  EXPECT_FLOAT_EQ(again.GetFloat("MovementBlend"), 1.f);
}

}  // namespace
}  // namespace tv::platform::testing
