// The progress populator: the node's progress in a bar and fill images,
// inverted before the direction of travel is judged, smoothed by the fraction
// left per second on scaled game time (at any frame rate) in the directions
// asked and jumping in the others, started from the first present widget, and
// a target that is no number leaving the bar as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/time.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/image.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/populators/prefab_populators.hpp"
#include "ui/populators/progress_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::AssetRef;
using platform::Ref;
using Direction = UiProgressPopulator::SmoothingDirection;

// Each test wires widgets and nodes by hand, runs frames with Step, then compares what reached the
// widget with a value worked out beforehand. Populators from earlier cases of a loop stay in the
// scene, so a loop needs a new node per case.
class ProgressPopulatorsTest : public PopulatorsFixture {
 protected:
  ProgressPopulatorsTest() { Start(); }

  // A bar under a 400 x 100 frame, on its own object.
  ProgressBarScaler& Bar(float progress) {
    auto& frame = Widget<platform::Image>("Frame");
    platform::SceneObject& bar = Child(frame.sceneObject(), "Bar");
    // The transform is used without a check, so Child has to hand back an object that already
    // carries a RectTransform.
    bar.GetComponent<platform::RectTransform>()->set_sizeDelta({400, 100});
    auto* scaler = bar.AddComponent<ProgressBarScaler>();
    scaler->progress = progress;
    return *scaler;
  }
  // The fields are filled in after AddComponent, which works because setup takes place in the
  // caller's next Step. A test that changes the start fill must also do it before that Step. The
  // default smoothing of 0 makes the fill land on its target in one frame.
  UiProgressPopulator& Populator(const AssetRef<UiDataStorageNodeProgress>& node, float smoothing = 0,
                                 Direction direction = Direction::Both, bool inverted = false) {
    auto& image = Widget<platform::Image>("Fill");
    auto* p = image.sceneObject().AddComponent<UiProgressPopulator>();
    p->filledImage = Ref<platform::Image>(&image);
    p->progressData = node;
    p->smoothing = smoothing;
    p->smoothingDirection = direction;
    p->inverted = inverted;
    return *p;
  }
  // Reads the fill of the widget, not currentProgress, so an assertion on it also covers the write
  // to the image. It needs filledImage to be set and cannot be used for a populator that drives a
  // bar alone.
  static float Shown(const UiProgressPopulator& p) { return p.filledImage->fillAmount(); }
};

// Smoothing is the fraction of the distance left after one second, so a frame of dt seconds must
// leave 0.5^dt of it. Sixty frames of 1/60 s and twenty of 1/20 s both multiply up to 0.5, whereas
// a fixed share per frame would tie the result to the frame rate.
TEST_F(ProgressPopulatorsTest, PositiveSmoothingLeavesHalfTheWayAfterASecondAtAnyFrameRateAndJumpsBack) {
  struct Case {
    double frame;
    int frames;
    float timeScale;
  };
  const std::vector<Case> cases = {
      {1.0 / 60, 60, 1},  // 60 frames a second
      {1.0 / 20, 20, 1},  // 20 frames a second
      {1.0 / 60, 30, 2},  // one second of game time in half a second
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames of " << c.frame << " s at time scale " << c.timeScale);
    // The last case runs at time scale 2. Going back to 1 here keeps the setup frame of a case
    // independent of the case before it.
    platform::Time::SetTimeScale(1);
    auto node = Ready<UiDataStorageNodeProgress>("xp" + std::to_string(index++));
    node->progressValue.SetValue(0.0f);
    UiProgressPopulator& p = Populator(node, 0.5f, Direction::Positive);
    Step();
    ASSERT_TRUE(p.WasSetup());
    // A fall is not smoothed under Positive, so the first refresh lands on exactly 0 even if the
    // new image starts with a higher fill.
    ASSERT_EQ(Shown(p), 0);

    platform::Time::SetTimeScale(c.timeScale);
    node->progressValue.SetValue(1.0f);
    // Frames times frame length times time scale is one second in each row: 60/60 x 1, 20/20 x 1
    // and 30/60 x 2. The third row fails if unscaled time is used, since only half a second would
    // have passed.
    Step(c.frames, c.frame);
    EXPECT_NEAR(Shown(p), 0.5f, 1e-4f);
    EXPECT_NEAR(p.currentProgress, 0.5f, 1e-4f);

    node->progressValue.SetValue(0.0f);
    Step(1, c.frame);
    EXPECT_EQ(Shown(p), 0) << "moving back: at once";
  }
}

// Direction is judged on the shown value. With inversion a node falling from 0.8 to 0.2 makes the
// bar rise from 0.2 to 0.8, so Positive smooths it, and after a second it stands at 0.8 + (0.2 -
// 0.8) x 0.25 = 0.65.
TEST_F(ProgressPopulatorsTest, SmoothingAppliesInTheDirectionsAskedAfterInversion) {
  struct Case {
    const char* what;
    Direction direction;
    bool inverted;
    float from, to;  // node values
    bool smoothed;
  };
  const std::vector<Case> cases = {
      {"both, up", Direction::Both, false, 0.2f, 0.8f, true},
      {"both, down", Direction::Both, false, 0.8f, 0.2f, true},
      {"positive, down", Direction::Positive, false, 0.8f, 0.2f, false},
      {"negative, up", Direction::Negative, false, 0.2f, 0.8f, false},
      {"negative, down", Direction::Negative, false, 0.8f, 0.2f, true},
      {"inverted positive, node falling", Direction::Positive, true, 0.8f, 0.2f, true},
      {"inverted positive, node rising", Direction::Positive, true, 0.2f, 0.8f, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Ready<UiDataStorageNodeProgress>("bar" + std::to_string(index++));
    node->progressValue.SetValue(c.from);
    UiProgressPopulator& p = Populator(node, 0.25f, c.direction, c.inverted);
    const float start = c.inverted ? 1 - c.from : c.from;
    const float target = c.inverted ? 1 - c.to : c.to;
    // Without this the first frame would smooth from whatever fill the image was created with, and
    // the distance measured afterwards would not begin at the node's value.
    p.filledImage->set_fillAmount(start);  // where the populator starts from
    Step();
    ASSERT_NEAR(Shown(p), start, 1e-6f) << "the first refresh is already at the node's value";

    node->progressValue.SetValue(c.to);
    Step(60);
    // 0.25 left after one second when smoothed.
    const float expected = c.smoothed ? target + (start - target) * 0.25f : target;
    EXPECT_NEAR(Shown(p), expected, 1e-4f);
  }
}

// The three start values lie 0.3 apart and the accepted range is 0.05 wide, so a start taken from
// the wrong widget cannot pass. From 0.3 towards 1, a frame of 1/60 s at smoothing 0.5 covers
// about 1.15% of the way and gives about 0.308.
TEST_F(ProgressPopulatorsTest, StartsFromTheFirstPresentWidgetAndShowsTheSameValueInEvery) {
  struct Case {
    bool bar, image, framework;
    float start;
  };
  const std::vector<Case> cases = {
      {true, true, true, 0.3f},
      {false, true, true, 0.6f},
      {false, false, true, 0.9f},
      {true, false, false, 0.3f},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bar " << c.bar << ", image " << c.image << ", framework " << c.framework);
    auto node = Ready<UiDataStorageNodeProgress>("p" + std::to_string(index++));
    node->progressValue.SetValue(1.0f);
    // The host's own image is not assigned to any field of the populator, so it plays no part in
    // the choice of the start value.
    auto& host = Widget<platform::Image>("Host");
    auto* p = host.sceneObject().AddComponent<UiProgressPopulator>();
    p->progressData = node;
    p->smoothing = 0.5f;  // both ways: the first frame shows where it started from
    ProgressBarScaler* bar = c.bar ? &Bar(0.3f) : nullptr;
    platform::Image* image = c.image ? &Widget<platform::Image>("Image") : nullptr;
    TarvolinImage* framework = c.framework ? &Widget<TarvolinImage>("Framework") : nullptr;
    if (bar) p->progressBar = Ref<ProgressBarScaler>(bar);
    if (image) {
      image->set_fillAmount(0.6f);
      p->filledImage = Ref<platform::Image>(image);
    }
    if (framework) {
      framework->set_fillAmount(0.9f);
      p->filledTarvolinImage = Ref<TarvolinImage>(framework);
    }
    Step();
    ASSERT_TRUE(p->WasSetup());
    // A frame of smoothing has only just left the start.
    const float expected = p->currentProgress;
    EXPECT_GT(expected, c.start);
    EXPECT_LT(expected, c.start + 0.05f);
    if (bar) {
      // Exact equality is intended: one computed value goes to every widget present, and smoothing
      // each widget from its own fill would make them differ.
      EXPECT_EQ(bar->progress, expected);
    }
    if (image) {
      EXPECT_EQ(image->fillAmount(), expected);
    }
    if (framework) {
      EXPECT_EQ(framework->fillAmount(), expected);
    }
  }
}

// A populator needs both halves to set up: one here has a node and no widget, the other a widget
// and no node. The third is complete and goes on to the cases of a node without a value, a NaN and
// a replaced node.
TEST_F(ProgressPopulatorsTest, NeedsANodeAndAWidgetAndKeepsItsValueForATargetThatIsNoNumber) {
  auto node = Ready<UiDataStorageNodeProgress>("xp");
  auto& image = Widget<platform::Image>("Image");
  auto* noWidget = image.sceneObject().AddComponent<UiProgressPopulator>();
  noWidget->progressData = node;
  auto* noNode = image.sceneObject().AddComponent<UiProgressPopulator>();
  noNode->filledImage = Ref<platform::Image>(&image);
  UiProgressPopulator& p = Populator(node);
  node->defaultValue = 0.4f;
  Step();
  EXPECT_FALSE(noWidget->WasSetup());
  EXPECT_FALSE(noNode->WasSetup());
  EXPECT_FLOAT_EQ(Shown(p), 0.4f) << "unassigned: the node's default";

  // A NaN taken into currentProgress would spoil each later step, because smoothing computes from
  // the current value. Holding 0.4 lets the next real target, 0.7, work as usual.
  node->progressValue.SetValue(std::numeric_limits<float>::quiet_NaN());
  Step();
  EXPECT_FLOAT_EQ(Shown(p), 0.4f);
  EXPECT_FALSE(std::isnan(p.currentProgress));
  node->progressValue.SetValue(0.7f);
  Step();
  EXPECT_FLOAT_EQ(Shown(p), 0.7f) << "and goes on from there";

  auto other = Ready<UiDataStorageNodeProgress>("other");
  other->progressValue.SetValue(0.1f);
  p.Register(other.get());
  Step();
  EXPECT_FLOAT_EQ(Shown(p), 0.1f);
  EXPECT_THROW(p.Register(Ready<UiDataStorageNodeText>("text").get()), InvalidCastException);
}

// Raising a negative fraction to the power of half a second gives NaN, and a NaN fraction stays
// NaN, so in both cases Evaluate must return the target itself.
TEST_F(ProgressPopulatorsTest, TheSharedSmoothingJumpsWhereItWouldMakeNoNumber) {
  // The template controller's fill images go through the same smoothing.
  UiPrefabController::Progress controller;
  controller.smoothing = -0.5f;
  controller.smoothingDirection = Direction::Positive;
  EXPECT_EQ(controller.Evaluate(0.2f, 0.9f, 0.5f), 0.9f);
  controller.smoothing = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(controller.Evaluate(0.2f, 0.9f, 0.5f), 0.9f);
  controller.smoothingDirection = Direction::Both;
  EXPECT_EQ(controller.Evaluate(0.2f, 0.9f, 0.5f), 0.9f);
  controller.smoothing = 0.5f;
  // Inversion applies to the target and not to the current value. The target 0.9 becomes 0.1, and
  // one second at 0.5 gives 0.1 + (0.9 - 0.1) x 0.5 = 0.5.
  controller.inverted = true;
  EXPECT_NEAR(controller.Evaluate(0.9f, 0.9f, 1), 0.5f, 1e-6f) << "inverted: towards 0.1, half left";
}

TEST_F(ProgressPopulatorsTest, WarmPolledFramesAllocateNothing) {
  auto node = Ready<UiDataStorageNodeProgress>("xp");
  node->progressValue.SetValue(1.0f);
  UiProgressPopulator& p = Populator(node, 0.5f);
  // Setup and the first refresh may allocate, so they run before the counting scope opens.
  // OnUpdate is then called directly, which keeps the work of the frame loop out of the count.
  Step(2);
  const platform::testing::AllocationScope allocations;
  for (int frame = 0; frame < 5; ++frame) p.OnUpdate();
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tv::ui::populators::testing
